/*
 * These tests drive the popup windows with real key presses and clicks against a test database.
 * For a modal window the test first installs a handler with the responder and then calls
 * ExecModal, which returns only when the window is closed; the handler plays the user in between.
 * The responder also collects the texts of the messages shown, and comparing that list afterwards
 * proves both which messages came and that no others did. Windows that need no user are called
 * directly without being shown.
 */
#include "framework/windows/TZQAppPopForm.h"
#include "framework/windows/TZQAppPopShowForm.h"
#include "framework/windows/TZQBasePopEditShowForm.h"
#include "framework/windows/TZQBasePopForm.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "core/TZQDataSource.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/tests/FormSupport.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

// A small editor of the settings table.
class TTestPopEditor : public TZQBasePopForm {
public:
    TTestPopEditor()
    {
        setWindowTitle(QStringLiteral("参数编辑"));
        resize(640, 200);
        Query.SetTableName(QStringLiteral("SYS_ID_TABLE"));
        Query.SetSQL(QStringLiteral("SELECT * FROM SYS_ID_TABLE ORDER BY NAME_ID"));
        // NAME_ID is both a written column and the key by which a row is found again.
        UpdateSQL1 = zq::UpdateSql::ForTable(QStringLiteral("SYS_ID_TABLE"),
                                             {QStringLiteral("NAME_ID"), QStringLiteral("AUTO_ID")},
                                             {QStringLiteral("NAME_ID")});
        auto* layout = new QVBoxLayout(Panel1);
        layout->addWidget(new QLabel(QStringLiteral("参数名称"), Panel1));
        NameEdit = new TZQDBEdit(Panel1);
        NameEdit->setObjectName(QStringLiteral("NAME_ID"));
        NameEdit->SetDataSet(&Query);
        NameEdit->SetDataField(QStringLiteral("NAME_ID"));
        layout->addWidget(NameEdit);
        Rights.Add = true;
    }
    TZQDBEdit* NameEdit;

protected:
    void FormShow() override
    {
        // The base handles the showing first; the query is opened after it. On an empty table the
        // editor therefore starts without a row to choose.
        TZQBasePopForm::FormShow();
        Query.OpenWithHooks();
    }
};

// The database is built before the stub and destroyed after it, and windows created in a test body
// are gone before either.
class PopupForms : public ::testing::Test {
protected:
    zqtest::TestDatabase t;
    formtest::MainWindowStub main;
};

TEST_F(PopupForms, EditorAddsThroughItsKeysAndOkNeedsARow)
{
    std::unique_ptr<TTestPopEditor> editor(CreateForm<TTestPopEditor>());
    zqtest::ScopedResponder answers;
    bool shot = false;
    // Installed before ExecModal, because that call blocks until the window closes. A failed
    // ASSERT in here leaves only the handler, not the test.
    answers.onDialog([&](QDialog& d) {
        ASSERT_TRUE(formtest::ShowActive(&d));
        // F3 means OK, and with no row to choose it is refused with the first of the two expected
        // messages.
        formtest::Press(&d, Qt::Key_F3);
        EXPECT_TRUE(d.isVisible()) << "OK on an empty query";
        formtest::Press(&d, Qt::Key_F5);
        // The typing goes to the field directly, but the keys pressed afterwards go to the focused
        // control, so the focus must be here.
        editor->NameEdit->setFocus();
        formtest::TypeText(editor->NameEdit, QStringLiteral("收费名称"));
        shot = d.grab().save(formtest::ShotPath(QStringLiteral("pop-editor.png")));
        formtest::Press(&d, Qt::Key_F12);
        EXPECT_TRUE(d.isVisible()) << "closing during an edit is refused";
        // F8 saves the new row; only then does F3 find a record to accept and close the window.
        formtest::Press(&d, Qt::Key_F8);
        formtest::Press(&d, Qt::Key_F3);
    });
    EXPECT_EQ(ExecModal(*editor), QDialog::Accepted);
    EXPECT_TRUE(shot);
    // One text from F3 on the empty query and one from F12 during the edit; the save and the final
    // OK add none.
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("必须选择一个记录"),
                                            QStringLiteral("必须先保存或取消新增的数据或修改后的数据")}));
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = '收费名称'")).toInt(),
              1);
    EXPECT_FALSE(editor->isVisible());
}

// A save whose input refuses what was typed writes nothing and leaves the row in editing,
// the input holding the focus; mended, the same key saves it.
TEST_F(PopupForms, ASaveWhoseInputRefusesItsTextWritesNothing)
{
    std::unique_ptr<TTestPopEditor> editor(CreateForm<TTestPopEditor>());
    // Makes the field accept only a time; the name given here opens the message that is expected
    // below.
    editor->NameEdit->SetTimeInput(QStringLiteral("开始时间"));
    zqtest::ScopedResponder answers;
    QStringList refused;
    bool stillAdding = false;
    bool keptFocus = false;
    answers.onDialog([&](QDialog& d) {
        ASSERT_TRUE(formtest::ShowActive(&d));
        formtest::Press(&d, Qt::Key_F5);
        editor->NameEdit->setFocus();
        formtest::TypeText(editor->NameEdit, QStringLiteral("0930"));
        formtest::Press(&d, Qt::Key_F8);
        // The state is taken here, right after the refused save, because the mended save and the
        // closing below change it.
        refused = answers.texts();
        stillAdding = editor->Query.State() == zq::DatasetState::Insert;
        keptFocus = editor->NameEdit->hasFocus();
        // With the old text selected, typing replaces it; otherwise "09:30" would be joined to
        // "0930".
        editor->NameEdit->selectAll();
        formtest::TypeText(editor->NameEdit, QStringLiteral("09:30"));
        formtest::Press(&d, Qt::Key_F8);
        formtest::Press(&d, Qt::Key_F12);
    });
    ExecModal(*editor);
    EXPECT_EQ(refused, QStringList{QStringLiteral("开始时间只能是时间，如09:30")});
    EXPECT_TRUE(stillAdding);
    EXPECT_TRUE(keptFocus);
    // The two counts work together: one row among both spellings, and one row with the colon,
    // leave none for the refused "0930".
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID IN ('0930', '09:30')")).toInt(), 1);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE WHERE NAME_ID = '09:30'")).toInt(), 1);
}

TEST_F(PopupForms, CardOfTheCallersQuery)
{
    t.db().Exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('A', '1')"));
    TZQQuery callers;
    callers.SetTableName(QStringLiteral("SYS_ID_TABLE"));
    callers.SetSQL(QStringLiteral("SELECT * FROM SYS_ID_TABLE"));
    zq::UpdateSql update = zq::UpdateSql::ForTable(
        QStringLiteral("SYS_ID_TABLE"), {QStringLiteral("NAME_ID"), QStringLiteral("AUTO_ID")}, {QStringLiteral("NAME_ID")});
    // The query is given the address of a local object, which must stay alive for as long as the
    // query may save through it.
    callers.UpdateObject = &update;
    callers.CachedUpdates = true;
    callers.OpenWithHooks();
    std::unique_ptr<TZQBasePopEditShowForm> card(CreateForm<TZQBasePopEditShowForm>());
    // The card has no rows of its own here: it edits the caller's query, so its effects are
    // checked on callers.State().
    card->CardQuery = &callers;
    card->Rights.Add = true;
    zqtest::ScopedResponder answers;
    answers.onDialog([&](QDialog& d) {
        ASSERT_TRUE(formtest::ShowActive(&d));
        // F6 puts the caller's row into editing, and the close button is then refused with the
        // first expected message.
        formtest::Press(&d, Qt::Key_F6);
        EXPECT_EQ(callers.State(), zq::DatasetState::Edit);
        card->button_close->click();
        EXPECT_TRUE(d.isVisible());
        // Someone takes the save right away while the card is in the background.
        card->button_save->setEnabled(false);
        // The card reacts to becoming active again, so another window must take the activation
        // first. Returning with the save button disabled cancels the edit.
        QWidget other;
        ASSERT_TRUE(formtest::ShowActive(&other));
        ASSERT_TRUE(formtest::ShowActive(&d));
        EXPECT_EQ(callers.State(), zq::DatasetState::Browse) << "the edit is cancelled on activation";
        // Back in browsing on the first row, a step backwards only brings the second expected
        // message, and closing is allowed again.
        card->button1_prior->click();
        card->button_close->click();
    });
    EXPECT_EQ(ExecModal(*card), QDialog::Rejected);
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("必须先按“保存”或“取消”按钮后才能关闭窗口"),
                                            QStringLiteral("已到第一个纪录")}));
    // Frees the card while the query it points to still exists.
    card.reset();
}

TEST_F(PopupForms, ListRefusesToCloseWhileEditing)
{
    std::unique_ptr<TZQAppPopForm> list(CreateForm<TZQAppPopForm>());
    list->Query.SetTableName(QStringLiteral("SYS_ID_TABLE"));
    list->Query.SetSQL(QStringLiteral("SELECT * FROM SYS_ID_TABLE"));
    list->UpdateSQL1 = zq::UpdateSql::ForTable(
        QStringLiteral("SYS_ID_TABLE"), {QStringLiteral("NAME_ID"), QStringLiteral("AUTO_ID")}, {QStringLiteral("NAME_ID")});
    list->Query.OpenWithHooks();
    zqtest::ScopedResponder answers;
    answers.onDialog([&](QDialog& d) {
        ASSERT_TRUE(formtest::ShowActive(&d));
        EXPECT_TRUE(list->button_add->isEnabled()) << "a list may add from creation";
        // F5 begins a row, so the first F12 is refused; F9 cancels the row and the second F12
        // closes. The single expected message belongs to the first F12.
        formtest::Press(&d, Qt::Key_F5);
        formtest::Press(&d, Qt::Key_F12);
        EXPECT_TRUE(d.isVisible());
        formtest::Press(&d, Qt::Key_F9);
        formtest::Press(&d, Qt::Key_F12);
    });
    EXPECT_EQ(ExecModal(*list), QDialog::Rejected);
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须先保存或取消新增的数据或修改后的数据")});
}

TEST_F(PopupForms, ReadOnlyListConfirmsOnlyThroughItsOkButtonAndTellsTheShellNothing)
{
    t.db().Exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('A', '1'), ('B', '2')"));
    struct Case {
        const char* name;
        bool okShown;
        int key;
        bool staysOpen;
        int result;
    };
    // With OK hidden, F3 and Escape must leave the window open; with OK shown, both accept. F12
    // ends in Rejected even though OK is available. In the first two cases the handler returns
    // with the window still open, and the result is Rejected all the same.
    const Case cases[] = {
        {"F3 with OK hidden does nothing", false, Qt::Key_F3, true, QDialog::Rejected},
        {"Escape with OK hidden does nothing", false, Qt::Key_Escape, true, QDialog::Rejected},
        {"F3 runs OK", true, Qt::Key_F3, false, QDialog::Accepted},
        {"Escape is OK as well", true, Qt::Key_Escape, false, QDialog::Accepted},
        {"F12 closes", true, Qt::Key_F12, false, QDialog::Rejected},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<TZQAppPopShowForm> list(CreateForm<TZQAppPopShowForm>());
        list->Query.SetSQL(QStringLiteral("SELECT * FROM SYS_ID_TABLE ORDER BY NAME_ID"));
        list->Query.OpenWithHooks();
        list->Button_ok->setVisible(c.okShown);
        zqtest::ScopedResponder answers;
        bool open = false;
        answers.onDialog([&](QDialog& d) {
            ASSERT_TRUE(formtest::ShowActive(&d));
            formtest::Press(&d, c.key);
            // Read inside the handler, since after ExecModal the window is no longer shown in any
            // of the cases.
            open = d.isVisible();
        });
        EXPECT_EQ(ExecModal(*list), c.result);
        EXPECT_EQ(open, c.staysOpen);
        EXPECT_TRUE(answers.texts().isEmpty());
    }
    // Checked once after all five cases; the call first handles what is still queued, so a late
    // message would be seen.
    EXPECT_TRUE(main.Delivered().empty()) << "no message reaches the shell";
}

TEST_F(PopupForms, ReadOnlyListNavigatesItsBrowsingQuery)
{
    t.db().Exec(QStringLiteral("INSERT INTO SYS_ID_TABLE (NAME_ID, AUTO_ID) VALUES ('A', '1'), ('B', '2')"));
    std::unique_ptr<TZQAppPopShowForm> list(CreateForm<TZQAppPopShowForm>());
    list->Query.SetSQL(QStringLiteral("SELECT * FROM SYS_ID_TABLE ORDER BY NAME_ID"));
    zqtest::ScopedResponder answers;
    // The button handlers are called directly, so the window is never shown. On a closed query the
    // step does nothing and brings no message.
    list->button1_nextClick(list.get());
    EXPECT_TRUE(answers.texts().isEmpty()) << "nothing on a closed query";
    list->Query.OpenWithHooks();
    // Record numbers count from 1. With two rows, stepping back from 1 stays at 1 and stepping on
    // from 2 stays at 2, each with its message; the jumps to the first and last row are silent.
    list->button1_priorClick(list.get());
    EXPECT_EQ(list->Query.RecNo(), 1);
    list->button1_lastClick(list.get());
    EXPECT_EQ(list->Query.RecNo(), 2);
    list->button1_nextClick(list.get());
    EXPECT_EQ(list->Query.RecNo(), 2);
    list->button1_firstClick(list.get());
    EXPECT_EQ(list->Query.RecNo(), 1);
    EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("已到第一个纪录"), QStringLiteral("已到最后一个纪录")}));
}

// A pick list with a text input, a date input, an input kept as designed and a find dialog.
class TTestPickList : public TZQAppPopForm {
public:
    TTestPickList()
    {
        // Beside the list's grid, in the panel's own layout: a second layout on the panel
        // would belong to no one.
        auto* layout = static_cast<QBoxLayout*>(Panel1->layout());
        // The loop runs over the addresses of the members, so each new input is stored in its own
        // field.
        for (TZQEdit** e : {&TextEdit, &DateEdit, &KeptEdit}) {
            *e = new TZQEdit(Panel1);
            layout->addWidget(*e);
        }
        DateEdit->SetEditType(etDate);
        // Tag 100 marks an input that keeps the input method set by its designer, the exception
        // tested below.
        SetTag(KeptEdit, 100);
        KeptEdit->SetImeName(QStringLiteral("设计输入法"));
        // The dialog is a member and not one of the panel's inputs, so it is made known separately
        // to receive the input method.
        ZQChild->AddFindDialog(Find);
    }
    TZQEdit* TextEdit;
    TZQEdit* DateEdit;
    TZQEdit* KeptEdit;
    TFindFormDialog Find;
};

TEST_F(PopupForms, ListGivesItsInputsAndFindDialogTheChosenInputMethod)
{
    const QString before = CurrentImeName;
    // The global is changed only around the creation, which shows that the input method is handed
    // out while the form is created. It must come after the constructor has run, as the inputs and
    // the tag are made there. Restoring it at once keeps other tests unaffected.
    CurrentImeName = QStringLiteral("拼音");
    std::unique_ptr<TTestPickList> list(CreateForm<TTestPickList>());
    CurrentImeName = before;
    EXPECT_EQ(list->TextEdit->ImeName(), QStringLiteral("拼音"));
    EXPECT_EQ(list->DateEdit->ImeName(), QString()) << "a date input takes none";
    EXPECT_EQ(list->KeptEdit->ImeName(), QStringLiteral("设计输入法")) << "Tag 100 keeps its own";
    EXPECT_EQ(list->Find.ImeName, QStringLiteral("拼音"));
}

} // namespace
