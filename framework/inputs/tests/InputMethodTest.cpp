/*
 * Checks which inputs of a window work with an input method, and how the chosen name passes
 * between the settings component, the process-wide choice and the inputs. The fixture builds a
 * fresh active window, and its tests then either apply a name to the whole window or move the
 * focus, since entering an input applies the choice and leaving a text input records it. Installed
 * methods come from environment variables, so the tests set and clear these around their checks.
 * The remaining tests need no such window: they cover the list of installed methods, the dialog
 * that picks one, and the fonts.
 */
#include "framework/inputs/Fonts.h"
#include "framework/inputs/InputMethods.h"
#include "framework/inputs/TSelectImesForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQSetForm.h"

#include "core/MessageHooks.h"
#include "tests/support/Responders.h"

#include <QApplication>
#include <QFontInfo>
#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <memory>

namespace {

// SetUp puts this name into QT_IM_MODULES, which makes it an installed method; a name outside that
// list is not recorded as the choice.
const QString Pinyin = QStringLiteral("fcitx");

// A shown window with one input of each kind the settings component tells apart.
class InputMethodWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        qputenv("QT_IM_MODULES", Pinyin.toUtf8());
        // The chosen and the active name belong to the process, not to the window, so a value left
        // by an earlier test would show up in this one.
        SetChosenImeName(QString());
        SetActiveInputMethod(QString());
        window = std::make_unique<QWidget>();
        auto* layout = new QVBoxLayout(window.get());
        text = add(new TZQEdit, etString);
        date = add(new TZQEdit, etDate);
        number = add(new TZQDBEdit, etInteger);
        phone = add(new TZQEdit, etPhone);
        designed = add(new TZQEdit, etString);
        // Tag 100 makes ApplyInputMethod leave an input alone. The name set beside it lets a test
        // see whether it was kept or overwritten.
        designed->setProperty("Tag", 100);
        designed->SetImeName("designed");
        combo = new TZQComboBox;
        combo->SetEditType(etFloat);
        grid = new QTableView;
        // Turned on here so that the test sees ApplyInputMethod turn it off, and not an attribute
        // that was off from the start.
        grid->setAttribute(Qt::WA_InputMethodEnabled, true);
        // The inputs were made without a parent; adding them to the layout hands them to the
        // window, which deletes them in TearDown.
        for (QWidget* w : {static_cast<QWidget*>(text), static_cast<QWidget*>(date), static_cast<QWidget*>(number),
                           static_cast<QWidget*>(phone), static_cast<QWidget*>(designed), static_cast<QWidget*>(combo),
                           static_cast<QWidget*>(grid)})
            layout->addWidget(w);
        setForm = new TZQSetForm(window.get());
        window->show();
        window->activateWindow();
        // Focus events reach the inputs of an active window only. If the wait fails, SetUp ends
        // here and the test body is not run.
        ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
        // The focus starts outside the inputs under test: a setFocus on an input that already
        // holds it would be no entry.
        grid->setFocus(Qt::TabFocusReason);
    }

    void TearDown() override
    {
        // The window goes first, so that nothing its inputs do while losing the focus outlasts the
        // clearing of the choice below.
        window.reset();
        qunsetenv("QT_IM_MODULES");
        SetChosenImeName(QString());
    }

    template <class Edit> Edit* add(Edit* e, TEditTypes kind)
    {
        e->SetEditType(kind);
        return e;
    }

    static bool imeOn(QWidget* w) { return w->testAttribute(Qt::WA_InputMethodEnabled); }

    std::unique_ptr<QWidget> window;
    TZQEdit* text = nullptr;
    TZQEdit* date = nullptr;
    TZQDBEdit* number = nullptr;
    TZQEdit* phone = nullptr;
    TZQEdit* designed = nullptr;
    TZQComboBox* combo = nullptr;
    QTableView* grid = nullptr;
    TZQSetForm* setForm = nullptr;
};

// Of the kinds here only etString takes the name; the others end with an empty name and the
// attribute off. The phone input is refused here although it takes the chosen method on entry.
TEST_F(InputMethodWindow, SettingsGiveTheChosenMethodToTextInputsOnly)
{
    setForm->ApplyInputMethod(Pinyin);
    struct Case {
        const char* name;
        QWidget* input;
        QString ime;
        bool enabled;
    } const cases[] = {
        {"text", text, Pinyin, true},
        {"date", date, "", false},
        {"number", number, "", false},
        {"phone", phone, "", false},
        {"tag 100 keeps its own", designed, "designed", true},
        {"float combo box", combo, "", false},
        {"grid", grid, "", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The grid passes neither cast, so for it the attribute alone is checked.
        if (auto* e = qobject_cast<TZQCustomEdit*>(c.input)) {
            EXPECT_EQ(e->ImeName(), c.ime);
        }
        if (auto* cb = qobject_cast<TZQComboBox*>(c.input)) {
            EXPECT_EQ(cb->ImeName(), c.ime);
        }
        EXPECT_EQ(imeOn(c.input), c.enabled);
    }
    EXPECT_EQ(setForm->objectName(), "ZQSetForm");
}

// Unlike ApplyInputMethod, SetImeNames writes the name to date and number inputs too, and replaces
// the "designed" name despite its tag.
TEST_F(InputMethodWindow, SetImeNamesLooksAtNoKindOrTag)
{
    SetImeNames(window.get(), Pinyin);
    for (TZQCustomEdit* e : {static_cast<TZQCustomEdit*>(text), static_cast<TZQCustomEdit*>(date),
                             static_cast<TZQCustomEdit*>(number), static_cast<TZQCustomEdit*>(designed)}) {
        SCOPED_TRACE(e->EditType());
        EXPECT_EQ(e->ImeName(), Pinyin);
    }
    EXPECT_EQ(combo->ImeName(), Pinyin);
}

// The order matters: the date input is entered straight after one with the method on, so the empty
// active name proves that its entry switched the method off.
TEST_F(InputMethodWindow, EntryTakesTheChosenMethodByKind)
{
    SetChosenImeName(Pinyin);
    text->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(imeOn(text));
    EXPECT_EQ(ActiveInputMethod(), Pinyin);
    phone->setFocus(Qt::TabFocusReason);
    EXPECT_TRUE(imeOn(phone)) << "telephone inputs type like text";
    date->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(imeOn(date));
    EXPECT_EQ(ActiveInputMethod(), "");
    number->setFocus(Qt::TabFocusReason);
    EXPECT_FALSE(imeOn(number));
}

// Leaving a text input stores the active method as the choice if it is an installed one. What is
// active on leaving a date or number input is not stored.
TEST_F(InputMethodWindow, SwitchingWhileInATextInputBecomesTheChoice)
{
    struct Case {
        const char* name;
        TZQCustomEdit* input;
        QString switchedTo;
        QString chosenAfter;
    } const cases[] = {
        {"text input, installed method", text, Pinyin, Pinyin},
        {"text input, unknown layout", text, "not-installed", ""},
        {"date input", date, Pinyin, ""},
        {"number input", number, Pinyin, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the choice stored by the first row would still stand when the second row
        // starts.
        SetChosenImeName(QString());
        c.input->setFocus(Qt::TabFocusReason);
        // Has to follow the entry, which sets the active method itself and would undo an earlier
        // switch.
        SetActiveInputMethod(c.switchedTo); // the user's keyboard switch
        // Leaving is what records the choice; it also makes the next row's setFocus a real entry
        // when it names the same input.
        designed->setFocus(Qt::TabFocusReason);
        EXPECT_EQ(ChosenImeName(), c.chosenAfter);
    }
    // The next text input opens with the method switched to.
    text->setFocus(Qt::TabFocusReason);
    // The way leads through a date input on purpose: it switches the method off, yet the choice
    // made in the text input survives for the phone input.
    SetActiveInputMethod(Pinyin);
    date->setFocus(Qt::TabFocusReason);
    phone->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(phone->ImeName(), Pinyin);
}

// Repeated modules are listed once, in the order of their first appearance: "ibus;fcitx;ibus"
// gives the default name, ibus, fcitx.
TEST(InstalledInputMethods, DefaultFirstThenTheSessionsModules)
{
    qunsetenv("QT_IM_MODULES");
    qunsetenv("QT_IM_MODULE");
    EXPECT_EQ(InstalledInputMethods(), QStringList{DefaultInputMethodName()});
    qputenv("QT_IM_MODULES", "ibus;fcitx;ibus");
    EXPECT_EQ(InstalledInputMethods(), (QStringList{DefaultInputMethodName(), "ibus", "fcitx"}));
    qunsetenv("QT_IM_MODULES");
}

TEST(TSelectImesForm, ListsTheInstalledMethodsAndThreeEmptyEntries)
{
    qunsetenv("QT_IM_MODULES");
    qputenv("QT_IM_MODULE", "fcitx");
    TSelectImesForm form;
    // Can be cleared already, because the constructor has filled the combo box by now.
    qunsetenv("QT_IM_MODULE");
    EXPECT_EQ(form.windowTitle(), "输入法选择窗口");
    EXPECT_EQ(form.Label1->text(), "输入法");
    EXPECT_EQ(form.Button_ok->text(), "确定");
    EXPECT_EQ(form.Button_Close->text(), "关闭");
    QStringList items;
    for (int i = 0; i < form.ZQComboBox1->count(); ++i) items << form.ZQComboBox1->itemText(i);
    EXPECT_EQ(items, (QStringList{DefaultInputMethodName(), "fcitx", "", "", ""}));
}

// Escape ends this dialog as Accepted, where a plain QDialog would reject. Close changes the
// result only: the combo box still shows the picked entry.
TEST(TSelectImesForm, OkAndEscapeKeepTheChoiceCloseDropsIt)
{
    struct Case {
        const char* name;
        std::function<void(TSelectImesForm&)> act;
        int result;
    } const cases[] = {
        {"OK", [](TSelectImesForm& f) { QTest::mouseClick(f.Button_ok, Qt::LeftButton); }, QDialog::Accepted},
        {"Escape", [](TSelectImesForm& f) { QTest::keyClick(&f, Qt::Key_Escape); }, QDialog::Accepted},
        {"Close", [](TSelectImesForm& f) { QTest::mouseClick(f.Button_Close, Qt::LeftButton); }, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder responder;
        TSelectImesForm form;
        // The callback acts as the user while ExecModal runs the dialog, so it has to be
        // registered before that call.
        responder.onDialog([&](QDialog& d) {
            auto& f = static_cast<TSelectImesForm&>(d);
            // The last entry is one of the three empty ones that follow the installed methods.
            f.ZQComboBox1->setCurrentIndex(f.ZQComboBox1->count() - 1);
            c.act(f);
        });
        EXPECT_EQ(ExecModal(form), c.result);
        EXPECT_EQ(form.ZQComboBox1->currentText(), "") << "an empty entry chooses no input method";
        EXPECT_EQ(responder.dialogs(), QStringList{"输入法选择窗口"});
    }
}

TEST(Fonts, WindowsNamesFallBackToTheInstalledCjkFaces)
{
    struct Case {
        const char* name;
        QFont font;
        int points;
        const char* fallback;
    } const cases[] = {
        {"GB", LanguageFont("GB"), 9, "Noto"},
        {"BIG5", LanguageFont("BIG5"), 10, "Noto"},
        {"base window", BaseWindowFont(), 9, "Noto"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.font.pointSize(), c.points);
        // QFontInfo tells the face really used after matching; the font's own family() would just
        // repeat the name asked for.
        const QString family = QFontInfo(c.font).family();
        EXPECT_TRUE(family.contains(c.fallback)) << family.toStdString();
        EXPECT_TRUE(QFontMetrics(c.font).inFont(QChar(u'宋')));
    }
}

// Every face the windows and reports ask for, and the application's own font, come out as
// one typeface: no window mixes a serif and a sans face.
TEST(Fonts, ThePartsFaceNamesAndTheApplicationFontAreOneTypeface)
{
    // The application font is shared by the whole process, so it is put back at the end for the
    // tests that follow.
    const QFont before = QApplication::font();
    UseOneTypeface();
    const QString one = QFontInfo(QApplication::font()).family();
    EXPECT_EQ(QApplication::font().pointSize(), 9);
    for (const char* face : {"宋体", "楷体_GB2312", "黑体", "新宋体"}) {
        SCOPED_TRACE(face);
        EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(face), 12)).family(), one);
    }
    EXPECT_EQ(QFontInfo(LanguageFont(QStringLiteral("GB"))).family(), one);
    EXPECT_EQ(QFontInfo(BaseWindowFont()).family(), one);
    QWidget plain;
    EXPECT_EQ(QFontInfo(plain.font()).family(), one) << "a widget that sets no font of its own";
    // Compares the part before " CJK": from "Noto Sans CJK SC" it takes "Noto Sans", which a serif
    // face would not start with. Without " CJK" in the name, left(-1) gives the whole name.
    EXPECT_TRUE(QFontInfo(LanguageFont(QStringLiteral("BIG5"))).family().startsWith(one.left(one.indexOf(QLatin1String(" CJK")))))
        << "the traditional face of the same family";
    QApplication::setFont(before);
}

} // namespace
