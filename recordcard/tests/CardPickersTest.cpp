// The calendar and the pick list a card opens when Enter is pressed in an empty date or
// pick-list input: each is the active window while it is up, so that the clerk's keys reach
// it, and once it closes the card is active again and its next input takes what is typed.
// On a desktop (the tests labelled desktop) the window manager decides which window is
// active: the keys below go where the focus is, as a clerk's do.

#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TSelectEditForm.h"

#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TDateForm.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "recordcard/tests/RecordFixture.h"
#include "tests/support/Desktop.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

using rctest::Repairs;
using zqtest::ScopedResponder;

// Keys where the clerk's go: to the input that has the focus, whichever window holds it.
QWidget* const kWhereTheFocusIs = nullptr;

class CardPickers : public rctest::RecordFixture {
protected:
    CardPickers()
    {
        SeedRepairs();
        WriteFieldTable(Repairs(), {{"DEMAND_DATE_FIELD1", "D", 2, "回访日期"},
                                    {"DEMAND_TEXT_FIELD2", "T", 3, "联系电话"},
                                    {"DEMAND_TEXT_FIELD1", "DT", 4, "维修人员"},
                                    {"DEMAND_TEXT_FIELD3", "T", 5, "备注说明"}});
        t.db().Exec(QStringLiteral("INSERT INTO ZQ_TEST_DEMAND_TEXT_FIELD1_TABLE (DEMAND_TEXT_FIELD1) VALUES ('王师傅')"));
        rctest::AddDemand(t.db(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("2024001"));
        records = OpenRecords(Repairs());
        fields = OpenFieldTable(Repairs());
        card = std::make_unique<TEditRecordCardForm>(Repairs());
        card->Create();
        card->CardQuery = records.get();
        card->FieldQuery = fields.get();
        card->Rights.Add = true;
        card->Rights.Edit = true;
        EXPECT_TRUE(formtest::ShowActive(card.get()));
        EXPECT_TRUE(zqtest::WaitUntilFramed(card.get()));
    }
    ~CardPickers() override
    {
        if (records->Editing()) records->CancelRecord();
    }

    QWidget* editor(const char* name) { return card->Editor(QString::fromLatin1(name)); }

    std::unique_ptr<TZQQuery> records;
    std::unique_ptr<zq::Dataset> fields;
    std::unique_ptr<TEditRecordCardForm> card;
};

TEST_F(CardPickers, TheWindowEnterOpensTakesTheKeysAndTheCardsNextInputTakesThemAfterwards)
{
    struct Case {
        const char* name;
        const char* input;     // the empty input Enter is pressed in
        const char* next;      // the input that follows it
        const char* column;    // the column the window fills
        const char* expected;  // what the window put there
        // Answers the window with keys, as the clerk does.
        std::function<void(QDialog&)> answer;
    } const cases[] = {
        {"the calendar", "ZQDBComboEdit_DATE_FIELD1", "ZQDBEdit_TEXT_FIELD2", "DEMAND_DATE_FIELD1", "2024-05-01",
         [](QDialog& d) {
             auto& calendar = dynamic_cast<TDateForm&>(d);
             calendar.SetDate(QDate(2024, 5, 1));
             calendar.button_ok->setFocus();
             QTest::keyClick(kWhereTheFocusIs, Qt::Key_Space);
         }},
        {"the pick list", "ZQDBComboEdit_TEXT_FIELD1", "ZQDBEdit_TEXT_FIELD3", "DEMAND_TEXT_FIELD1", "王师傅",
         [](QDialog& d) {
             auto& list = dynamic_cast<TSelectEditForm&>(d);
             list.Query.First();
             QTest::mouseClick(list.button_Ok, Qt::LeftButton);
         }},
    };
    QTest::mouseClick(card->button_edit, Qt::LeftButton);
    ASSERT_TRUE(records->Editing());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScopedResponder answers;
        bool activeWhileUp = false;
        answers.onDialog([&](QDialog& d) {
            activeWhileUp = QTest::qWaitFor([&] { return QApplication::activeWindow() == &d; });
            EXPECT_TRUE(d.isAncestorOf(QApplication::focusWidget())) << "the keys go to the window that is up";
            c.answer(d);
        });
        QWidget* input = editor(c.input);
        ASSERT_TRUE(input);
        input->setFocus();
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == input; }));
        QTest::keyClick(kWhereTheFocusIs, Qt::Key_Return);
        EXPECT_EQ(answers.dialogs().size(), 1);
        EXPECT_TRUE(activeWhileUp) << "the window Enter opened is the active window";
        EXPECT_EQ(records->FieldByName(QString::fromLatin1(c.column)).AsString(), QString::fromUtf8(c.expected));

        // Back on the card: active again, its next input has the focus and takes the keys.
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == card.get(); }));
        zqtest::SettleDesktop(100);
        EXPECT_EQ(QApplication::activeWindow(), card.get());
        QWidget* next = editor(c.next);
        ASSERT_TRUE(next);
        EXPECT_EQ(QApplication::focusWidget(), next) << (QApplication::focusWidget() ? QApplication::focusWidget()->objectName().toStdString() : "no focus");
        QTest::keyClicks(kWhereTheFocusIs, QStringLiteral("12"));
        EXPECT_EQ(qobject_cast<TZQDBEdit*>(next)->text(), QStringLiteral("12"));
    }
}

} // namespace
