/*
 * Runs the small modal pickers (date, one of several options, sort order, status) and checks what
 * they show and what they return. A picker blocks until its dialog closes, so each test first
 * hands a ScopedResponder a callback that inspects the open dialog and presses its buttons or
 * keys, and only then calls the picker. The responder also records dialog titles and message
 * texts, which are compared afterwards. Most tests walk a table of cases, with a fresh responder
 * for each case so that records do not mix.
 */
#include "framework/dialogs/OptionPickers.h"
#include "framework/dialogs/PickDate.h"
#include "framework/dialogs/TDateForm.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/dialogs/DateFormat.h"

#include "platform/db/Errors.h"
#include "tests/support/Responders.h"

#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The captions come in the order findChildren returns the buttons, and the tests compare that
// order with the order in which the options were passed.
QStringList Entries(QDialog& d)
{
    QStringList out;
    for (QRadioButton* b : d.findChildren<QRadioButton*>()) out << b->text();
    return out;
}

// Every entry of an option list at its full height, inside its group and the window, and
// none over another.
void ExpectEntriesWhole(QDialog& d)
{
    const QList<QRadioButton*> buttons = d.findChildren<QRadioButton*>();
    // Starts at -1 so that a first entry at y = 0 passes. The y and bottom values are relative to
    // the parent widget, so comparing one entry with the next relies on all of them sharing one
    // group.
    int bottom = -1;
    for (QRadioButton* b : buttons) {
        SCOPED_TRACE(b->text().toStdString());
        const QWidget* box = b->parentWidget();
        EXPECT_GE(b->height(), b->sizeHint().height());
        EXPECT_TRUE(box->contentsRect().contains(b->geometry())) << "inside its group";
        // The button's geometry is relative to its group, so it is mapped to the dialog before it
        // is compared with the dialog's rectangle.
        const QRect inWindow(b->mapTo(&d, QPoint(0, 0)), b->size());
        EXPECT_TRUE(d.rect().contains(inWindow)) << "inside the window";
        EXPECT_GE(b->y(), bottom) << "below the entry before it";
        bottom = b->geometry().bottom();
    }
}

TEST(PickDate, StartsOnTheInputsDateAndReturnsTheChosenOne)
{
    ApplySystemDateFormat();
    struct Case {
        const char* name;
        const char* dateText;
        const char* defaultText;
        // The date the form must open on. A time after the date is ignored, an empty input takes
        // the default, and a text that is no date, such as month 13, opens on today.
        QDate shown;
        bool accept;
        // Null stands for tomorrow, which has to be computed when the test runs. The empty string
        // is what a cancelled dialog returns.
        const char* result;
    };
    const Case cases[] = {
        {"a date", "2006-03-04", "2001-01-01", QDate(2006, 3, 4), true, "2006-03-05"},
        {"a date and the hours", "2006-03-04 10:30", "2001-01-01", QDate(2006, 3, 4), true, "2006-03-05"},
        {"a date and a one-digit hour", "2006-03-04 9:30:00", "2001-01-01", QDate(2006, 3, 4), true, "2006-03-05"},
        {"empty takes the default", "", "2001-12-31", QDate(2001, 12, 31), true, "2002-01-01"},
        {"no date leaves today", "2006-13-40", "2001-01-01", QDate::currentDate(), true,
         nullptr /* today + 1 */},
        {"cancelled", "2006-03-04", "2001-01-01", QDate(2006, 3, 4), false, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder answers;
        answers.onDialog([&](QDialog& d) {
            // The cast is unchecked and relies on PickDate opening a TDateForm.
            auto& f = static_cast<TDateForm&>(d);
            EXPECT_EQ(f.Date(), c.shown);
            // Moved by one day so that the result can only come from the form and not from the
            // input: 2001-12-31 must come back as 2002-01-01.
            f.SetDate(f.Date().addDays(1));
            (c.accept ? f.button_ok : f.button_close)->click();
        });
        const QString expected =
            c.result ? QString::fromUtf8(c.result) : QDate::currentDate().addDays(1).toString("yyyy-MM-dd");
        EXPECT_EQ(PickDate(QString::fromUtf8(c.dateText), QString::fromUtf8(c.defaultText)), expected);
        EXPECT_EQ(answers.dialogs(), QStringList{QStringLiteral("日期选择窗口")});
    }
}

TEST(PickDate, AnEmptyInputWithADefaultThatIsNoDateThrows)
{
    zqtest::ScopedResponder answers;
    // Unlike an input that is no date, which falls back to today, a default that is no date is an
    // error. It is raised before a window opens, hence the empty dialog list.
    EXPECT_THROW(PickDate(QString(), QStringLiteral("明天")), zq::ConvertError);
    EXPECT_TRUE(answers.dialogs().isEmpty());
}

TEST(OptionPickers, EntriesPreselectionAndChoice)
{
    struct Case {
        const char* name;
        // Holds the call itself, so that the picker runs only after the responder for its case is
        // in place.
        std::function<int()> pick;
        QStringList entries;
        int preselected; // from 0
        int choose;      // from 0; -1 closes without OK
        // Counted from 1, while the two fields above count from 0: choosing index 1 of two entries
        // returns 2. The value 0 is left for a dialog closed without OK.
        int result;
    };
    const QString cap = QStringLiteral("操作选择");
    // The pickers count their preselection argument differently. PickOneOfTwoAt takes it from 0,
    // so 1 means the second entry, while PickOneOfThreeAt and PickItemOfTwo take it from 1, so 3
    // means index 2 and 2 means index 1.
    const Case cases[] = {
        {"two", [&] { return PickOneOfTwo(cap, "浏览", "导出"); }, {"浏览", "导出"}, 0, 1, 2},
        {"two at the second", [&] { return PickOneOfTwoAt(cap, "浏览", "导出", 1); }, {"浏览", "导出"}, 1, 1, 2},
        {"three", [&] { return PickOneOfThree(cap, "a", "b", "c"); }, {"a", "b", "c"}, 0, 2, 3},
        {"three at the third, counted from 1",
         [&] { return PickOneOfThreeAt(cap, "物业应收帐款", "固定收费项目", "临时收费项目", 3); },
         {"物业应收帐款", "固定收费项目", "临时收费项目"}, 2, 0, 1},
        {"five", [&] { return PickOneOfFive(cap, {"1", "2", "3", "4", "5"}); }, {"1", "2", "3", "4", "5"}, 0, 4, 5},
        {"closed without OK", [&] { return PickOneOfTwo(cap, "浏览", "导出"); }, {"浏览", "导出"}, 0, -1, 0},
        {"the list left only by OK, at the second",
         [&] { return PickItemOfTwo(cap, "是", "否", 2); }, {"是", "否"}, 1, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder answers;
        answers.onDialog([&](QDialog& d) {
            // Unchecked cast: every picker in the table has to open this form type for the test to
            // be valid.
            auto& f = static_cast<TSelectItemQueryForm&>(d);
            EXPECT_EQ(Entries(d), c.entries);
            ExpectEntriesWhole(d);
            EXPECT_EQ(f.RadioGroup->ItemIndex(), c.preselected);
            if (c.choose < 0) {
                f.Button_Close->click();
                return;
            }
            f.RadioGroup->SetItemIndex(c.choose);
            f.Button_ok->click();
        });
        EXPECT_EQ(c.pick(), c.result);
        EXPECT_EQ(answers.dialogs(), QStringList{cap});
    }
}

TEST(OptionPickers, PickItemOfTwoTakesEscapeAsOk)
{
    zqtest::ScopedResponder answers;
    // Escape would normally reject a QDialog. Here the preselected second entry must come back as
    // 2, not the 0 of a closed dialog.
    answers.onDialog([](QDialog& d) { QTest::keyClick(&d, Qt::Key_Escape); });
    EXPECT_EQ(PickItemOfTwo(QStringLiteral("选择"), QStringLiteral("是"), QStringLiteral("否"), 2), 2);
}

TEST(PickOrderBy, EntriesWindowAndClause)
{
    QStringList captions, fields;
    // The two lists run in parallel: the caption at an index belongs to the field at the same
    // index, and both are cut to the same count for each case.
    for (int i = 1; i <= 13; ++i) {
        captions << QStringLiteral("列%1").arg(i);
        fields << QStringLiteral("FIELD_%1").arg(i);
    }
    struct Case {
        const char* name;
        int count;
        // An empty alias must leave out the dot as well, giving FIELD_1 and not .FIELD_1.
        const char* alias;
        int choose; // from 0; -1 presses Escape
        int entries;
        // When false, the height is not checked at all; only the entries' visibility is.
        bool tall;
        const char* clause;
    };
    // With thirteen fields only twelve entries appear, so index 11 is the last one and gives
    // FIELD_12. Nine entries are enough for the tall window, eight are not.
    const Case cases[] = {
        {"thirteen offer twelve", 13, "A", 11, 12, true, " ORDER BY A.FIELD_12"},
        {"nine make the window tall", 9, "", 0, 9, true, " ORDER BY FIELD_1"},
        {"eight keep it", 8, "", 7, 8, false, " ORDER BY FIELD_8"},
        {"six, as the employee sort offers", 6, "", 5, 6, false, " ORDER BY FIELD_6"},
        {"Escape takes the first, preselected", 3, "A", -1, 3, false, " ORDER BY A.FIELD_1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder answers;
        answers.onDialog([&](QDialog& d) {
            auto& f = static_cast<TSelectItemForm&>(d);
            const QStringList shown = Entries(d);
            // Ends the callback on a wrong count, before first() could be called on an empty list.
            ASSERT_EQ(shown.size(), c.entries);
            EXPECT_EQ(shown.first(), QStringLiteral("按列1排序"));
            // The designed tall window where its entries fit in it, taller where they do not.
            if (c.tall) {
                EXPECT_GE(f.height(), 252);
                EXPECT_GE(f.RadioGroup->height(), 166);
            }
            ExpectEntriesWhole(d);
            if (c.choose < 0) {
                // No entry is chosen on this path, so the clause must come from the preselected
                // first one.
                QTest::keyClick(&d, Qt::Key_Escape);
                return;
            }
            f.RadioGroup->SetItemIndex(c.choose);
            f.Button_ok->click();
        });
        EXPECT_EQ(PickOrderBy(captions.mid(0, c.count), fields.mid(0, c.count), QString::fromUtf8(c.alias),
                              QStringLiteral("排序选择")),
                  QString::fromUtf8(c.clause));
    }
}

TEST(SetStatusForm, OffersTheOtherStateAndRefusesNone)
{
    struct Case {
        const char* name;
        const char* current;
        const char* preselected; // "" none
    };
    const Case cases[] = {
        {"verified offers unverified", "已审核", "未审核"},
        {"unverified offers verified", "未审核", "已审核"},
        {"a state not in the list offers none", "作废", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        zqtest::ScopedResponder answers;
        TSetStatusForm f;
        EXPECT_EQ(f.windowTitle(), QStringLiteral("状态选择窗口"));
        // The list and the current state are filled in before the form runs, and the preselection
        // is read once it is open.
        f.ComboBox1->addItems({QStringLiteral("未审核"), QStringLiteral("已审核")});
        f.CurrentStatus = QString::fromUtf8(c.current);
        answers.onDialog([&](QDialog&) {
            EXPECT_EQ(f.ComboBox1->currentText(), QString::fromUtf8(c.preselected));
            EXPECT_EQ(f.focusWidget(), f.ComboBox1);
            f.Button_ok->click();
            // An empty preselection means OK has nothing to accept: the form must stay open and
            // report that a state is required. Close then ends it, since ExecModal would otherwise
            // not return, and the result is Rejected.
            if (*c.preselected == 0) {
                EXPECT_TRUE(f.isVisible());
                EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须选择状态")});
                f.Button_Close->click();
            }
        });
        EXPECT_EQ(ExecModal(f), *c.preselected ? QDialog::Accepted : QDialog::Rejected);
        if (*c.preselected) {
            EXPECT_EQ(f.Chosen(), QString::fromUtf8(c.preselected));
        }
    }
}

} // namespace
