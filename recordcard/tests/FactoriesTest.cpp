/*
 * Checks that a module which supplies its own window classes gets them wherever the engine opens a
 * window. Each class is wrapped in a template that sets a property on the window, and the
 * descriptor's factories are pointed at the wrapped classes. The tests then open windows through
 * the register, the statistics and the window registry and look for that property. Answers are
 * queued before each opening click, as the windows run inside it.
 */
#include "recordcard/RecordCardFactories.h"

#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "recordcard/RecordCardModule.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardQueryForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "recordcard/TSetRecordCardFieldForm.h"
#include "recordcard/tests/RecordFixture.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using zqtest::ScopedResponder;

// A module's subclasses, each of which marks itself.
template <class Base>
class Marked : public Base {
public:
    // Takes whatever arguments the base window needs, so one template fits windows with different
    // constructors.
    template <class... Args>
    explicit Marked(Args&&... args) : Base(std::forward<Args>(args)...)
    {
        // A property is used because the template has no meta-object of its own: className() would
        // still give the name of the base class.
        this->setProperty("ModuleWindow", true);
    }
};

// Starts from the ordinary repairs module and replaces the factories only. The per-owner list and
// the statistics list are the same window class but have separate entries, so both must be set.
TRecordCardDescriptor markedRepairs()
{
    TRecordCardDescriptor d = rctest::Repairs();
    d.Factories.Card = RecordCardFactory<Marked<TEditRecordCardForm>>();
    d.Factories.FieldSetup = RecordCardFactory<Marked<TSetRecordCardFieldForm>>();
    d.Factories.OwnerList = RecordCardFactory<Marked<TSelectRecordCardForm>>();
    d.Factories.StatisticsList = RecordCardFactory<Marked<TSelectRecordCardForm>>();
    d.Factories.Attachments = RecordCardFactory<Marked<TSelectAttachmentForm>>();
    d.Factories.Register = RecordCardFactory<Marked<TRecordCardRegisterForm>>();
    d.Factories.Statistics = RecordCardFactory<Marked<TRecordCardQueryForm>>();
    return d;
}

const TRecordCardDescriptor& Module()
{
    // Built once and kept to the end of the run, so a reference to it stays valid for as long as a
    // window may use it.
    static const TRecordCardDescriptor d = markedRepairs();
    return d;
}

// The same module registered under names of its own, without a per-owner list.
const TRecordCardDescriptor& Registered()
{
    // A changed copy: the new stem gives the windows registry names of their own, and HasOwnerList
    // set to false keeps the per-owner list from being registered.
    static const TRecordCardDescriptor d = [] {
        TRecordCardDescriptor r = markedRepairs();
        r.Stem = QStringLiteral("TestMarked");
        r.HasOwnerList = false;
        return r;
    }();
    return d;
}

// A window that never set the property yields an invalid value, which reads as false.
bool marked(const QObject& window) { return window.property("ModuleWindow").toBool(); }

class Factories : public rctest::RecordFixture {
protected:
    Factories()
    {
        SeedRepairs();
        rctest::AddDemand(t.db(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("K1"));
        StandInRoomWindows();
    }
};

TEST_F(Factories, TheEnginesWindowsOpenTheModulesSubclasses)
{
    struct Case {
        const char* name;
        std::function<void(ScopedResponder&, TRecordCardRegisterForm&)> open; // queues what it opens last
    };
    // The check runs when the window opens; should none open, the answer stays pending and the
    // count after the click fails.
    auto expectMarked = [](ScopedResponder& answers) {
        answers.onDialog([](QDialog& d) { EXPECT_TRUE(marked(d)) << d.metaObject()->className(); });
    };
    const Case cases[] = {
        {"the register's card",
         [&](ScopedResponder& answers, TRecordCardRegisterForm& form) {
             // A record has to be current for the edit button, so an entry of the tree is selected
             // first.
             form.TreeView1->setCurrentItem(form.TreeView1->topLevelItem(0)->child(0));
             expectMarked(answers);
             QTest::mouseClick(form.button_edit, Qt::LeftButton);
         }},
        {"the set-up window",
         [&](ScopedResponder& answers, TRecordCardRegisterForm& form) {
             expectMarked(answers);
             QTest::mouseClick(form.Button_Set, Qt::LeftButton);
         }},
        {"the documents",
         [&](ScopedResponder& answers, TRecordCardRegisterForm& form) {
             expectMarked(answers);
             QTest::mouseClick(form.button_File, Qt::LeftButton);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedResponder answers;
        // Each case opens a new register, which again asks for the records and the sorting before
        // the case's own window comes.
        answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
        std::unique_ptr<TRecordCardRegisterForm> form(MakeRecordRegister(Module(), nullptr));
        EXPECT_TRUE(marked(*form));
        ASSERT_TRUE(formtest::ShowActive(form.get()));
        c.open(answers, *form);
        EXPECT_EQ(answers.pendingAnswers(), 0);
    }
}

TEST_F(Factories, TheStatisticsListAndItsCardAreTheModules)
{
    ScopedResponder answers;
    answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
    std::unique_ptr<TRecordCardQueryForm> form(MakeRecordStatistics(Module(), nullptr));
    EXPECT_TRUE(marked(*form));
    ASSERT_TRUE(formtest::ShowActive(form.get()));
    ASSERT_EQ(form->Query.RecordCount(), 1);
    // The list button first asks for a sorting and then shows the list. The double click opens the
    // card from inside the list's answer, so the card's answer, queued next, must be there before
    // the button is clicked.
    answers.onDialog(rctest::SortBy(1)).onDialog([](QDialog& d) {
        EXPECT_TRUE(marked(d));
        auto& list = dynamic_cast<TSelectRecordCardForm&>(d);
        list.DBGridDblClick(&list);
    });
    answers.onDialog([](QDialog& d) { EXPECT_TRUE(marked(d)) << "the list's card"; });
    QTest::mouseClick(form->button_List, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

TEST_F(Factories, TheRegistrationPutsTheModulesWindowsAndCanLeaveTheListOut)
{
    // The registration gets a function that returns the descriptor, not the descriptor itself.
    static const TRecordCardDescriptor& (*descriptor)() = &Registered;
    ASSERT_TRUE(RegisterRecordCardWindows(descriptor));
    // Takes the names out of the registry in its destructor, so they are also removed when an
    // ASSERT leaves the test early and do not reach other tests.
    struct Forget {
        ~Forget()
        {
            for (const QString& n : {Registered().RegisterName(), Registered().StatisticsName()}) UnregisterWindow(n);
        }
    } forget;
    EXPECT_FALSE(IsWindowRegistered(Registered().OwnerListName()));
    for (const QString& name : {Registered().RegisterName(), Registered().StatisticsName()}) {
        SCOPED_TRACE(name.toStdString());
        // Created by name alone, which shows that the registered entry leads to the module's class
        // and not to the engine's.
        std::unique_ptr<QWidget> window(CreateModuleWindow(name, {}));
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(marked(*window));
    }
}

} // namespace
