// Run on every module on the repair requests' pattern: each test program instantiates
// ModuleVerify with its own descriptors.
#include "records/repairs/tests/ModuleVerify.h"

#include "core/TZQQuery.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "core/SaveTexts.h"
#include "tests/support/TestRows.h"
#include "tests/support/HeldWrite.h"
#include "platform/db/Database.h"
#include "platform/db/SqlText.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/TSelectRecordCardForm.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>

namespace repairtest {

using zqtest::ScopedResponder;

// Every test starts from one unverified record, A1 on room R1. The helpers below address it by
// that id.
ModuleVerify::ModuleVerify()
{
    Seed(d());
    // Dated, so that a module that requires its date saves the edit.
    AddRecord(d(), QStringLiteral("A1"), QStringLiteral("R1"), QStringLiteral("BX001"), QStringLiteral("未审核"),
              {{d().DateTimePairs.front().DateColumn, QStringLiteral("2024-05-01")}});
}

// The captions and the layout flags are reached through the descriptor and are not members of the
// fixture, so they would outlast a test. They are emptied here to keep one test's settings out of
// the next.
ModuleVerify::~ModuleVerify()
{
    RecordCardCaptions(d()).clear();
    LayoutResetFlags(d()) = {};
}

// Writes straight to the table through a second connection, so a window already open here goes on
// showing 未审核. The name 别人 differs from this workstation's user, which lets stored() tell whose
// verify stands.
void ModuleVerify::otherVerifies()
{
    // The second connection is opened on first use and kept for later cases; the pointer only
    // borrows it from `t`.
    if (!other_) other_ = &t.openSecond();
    other_->Exec(QStringLiteral("UPDATE %1 SET STATUS = '已审核', VERIFY_NAME = '别人' WHERE %2 = 'A1'")
                     .arg(d().MainTable, d().RecordIdColumn));
}

// Gives status, verifier and note of A1, an empty column as an empty string. It reads the first
// row without looking whether there is one, so A1 must still exist when it is called.
QStringList ModuleVerify::stored()
{
    const zq::ResultRows r = t.db().Select(QStringLiteral("SELECT STATUS, VERIFY_NAME, %1 FROM %2 WHERE %3 = 'A1'")
                                               .arg(d().NoteColumn, d().MainTable, d().RecordIdColumn));
    return {r.rows[0][0].toString(), r.rows[0][1].toString(), r.rows[0][2].toString()};
}

// Takes back a verify between the cases of a loop. It only updates rows: a deleted A1 does not
// return, and a changed note would stay.
void ModuleVerify::reset()
{
    t.db().Exec(QStringLiteral("UPDATE %1 SET STATUS = '未审核', VERIFY_NAME = NULL").arg(d().MainTable));
}

// Opens the wanted window, runs `act` on it while it is open, and lets it go on return, so `act`
// must not keep the widget. For the card and the room list `act` runs inside a dialog handler; for
// the register it is called directly.
void ModuleVerify::in(Window window, ScopedResponder& answers, const std::function<void(QWidget&)>& act)
{
    if (window == Window::RoomList) {
        ShowRoomList(d(), answers, [&](QDialog& dialog) { act(dialog); });
        return;
    }
    answers.onDialog(rctest::AllRecords).onDialog(SortBy(1));
    auto form = Open<TRecordCardRegisterForm>(d().RegisterName());
    // A failed ASSERT leaves only this function, not the calling test; the caller's checks on
    // answers and texts still run.
    ASSERT_TRUE(form);
    // A node below the root is made current before anything is clicked, so that the buttons have a
    // record to work on.
    form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0)->child(0));
    if (window == Window::Register) {
        act(*form);
        return;
    }
    // Queued before the click, because the click itself opens the card and `act` has to run while
    // that dialog is up.
    answers.onDialog([&](QDialog& dialog) { act(dialog); });
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
}

TEST_P(ModuleVerify, AVerifyAfterTheOtherWorkstationsIsRefusedAndWritesNothing)
{
    const QString refused = QStringLiteral("该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核");
    const struct {
        const char* name;
        Window window;
    } cases[] = {{"register", Window::Register}, {"card", Window::Card}, {"one room's list", Window::RoomList}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        ScopedResponder answers;
        // The other workstation writes inside `act`, after the window has loaded the record. Done
        // any earlier, the window would already show 已审核 and there would be no stale status to
        // refuse.
        in(c.window, answers, [&](QWidget& w) {
            otherVerifies();
            // The status dialog still opens and is answered; the refusal comes after the choice.
            // The check that no answer is left pending relies on this.
            answers.onDialog(PickOtherStatus);
            // `act` receives a plain QWidget, so the casts find out which of the three windows is
            // open and press that window's own verify button.
            if (auto* reg = qobject_cast<TRecordCardRegisterForm*>(&w)) QTest::mouseClick(reg->button_check, Qt::LeftButton);
            if (auto* list = qobject_cast<TSelectRecordCardForm*>(&w)) QTest::mouseClick(list->button_check, Qt::LeftButton);
            if (auto* card = qobject_cast<TEditRecordCardForm*>(&w)) QTest::mouseClick(card->Button_Verify, Qt::LeftButton);
        });
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(answers.texts(), QStringList{refused});
        // The verifier must still be 别人. The status alone would prove nothing, as a second verify
        // would have stored 已审核 as well.
        EXPECT_EQ(stored(), (QStringList{"已审核", "别人", ""})) << "the other workstation's verify stands";
    }
}

TEST_P(ModuleVerify, AnEditSavedAfterTheOtherWorkstationVerifiedIsRefused)
{
    // The register is not a case of its own, because the note is edited on the card: Window::Card
    // reaches it from the register, Window::RoomList through the list's edit button.
    for (Window window : {Window::Card, Window::RoomList}) {
        SCOPED_TRACE(window == Window::Card ? "from the register" : "from one room's list");
        reset();
        ScopedResponder answers;
        auto edit = [&](TEditRecordCardForm& card) {
            ASSERT_TRUE(rctest::Activate(&card));
            // The card may open already in edit mode, so the edit button is pressed only when it
            // is not.
            if (!card.CardQuery->Editing()) QTest::mouseClick(card.button_edit, Qt::LeftButton);
            ASSERT_TRUE(card.CardQuery->Editing());
            card.NoteEditor->setFocus();
            formtest::TypeText(card.NoteEditor, QStringLiteral("改过"));
            // Comes between typing and saving: the edit began on an unverified record, and only
            // the save can notice the change.
            otherVerifies();
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            EXPECT_TRUE(card.CardQuery->Editing()) << "the edit stays for the user to cancel";
            // Gives up the typed note. The empty third value of stored() below shows that 改过 never
            // reached the table.
            QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        };
        in(window, answers, [&](QWidget& w) {
            if (auto* card = qobject_cast<TEditRecordCardForm*>(&w)) {
                edit(*card);
                return;
            }
            auto& list = dynamic_cast<TSelectRecordCardForm&>(w);
            // From the room list the card is a second dialog on top of the first, so its handler
            // is queued while the list is already open.
            answers.onDialog([&](QDialog& dialog) { edit(dynamic_cast<TEditRecordCardForm&>(dialog)); });
            QTest::mouseClick(list.button_edit, Qt::LeftButton);
        });
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能保存您修改后的数据")});
        EXPECT_EQ(stored(), (QStringList{"已审核", "别人", ""}));
    }
}

// The other workstation verifies the record, or deletes it, while this one shows it: the
// delete takes nothing with it (the record as stored, its documents and pictures and their
// files stay) and the clerk reads which of the two happened.
TEST_P(ModuleVerify, ADeleteAfterTheOtherWorkstationChangedOrDeletedTheRecordKeepsItsAttachments)
{
    // The deleting case must stay last: reset() cannot bring A1 back, so a later case would find
    // no record to open.
    const struct {
        const char* name;
        Window window;
        bool deletes;
        QString told;
    } cases[] = {
        {"verified, from the register", Window::Register, false, QStringLiteral("该记录已被其它用户修改或删除")},
        {"verified, from the card", Window::Card, false, QStringLiteral("该记录已被其它用户修改或删除")},
        {"deleted, from the register", Window::Register, true, DeletedByOtherText},
    };
    ASSERT_TRUE(attachments::EnsureFolder());
    int n = 0;
    QStringList rowIds; // every attachment of the record, those of earlier cases too
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        // One document and one picture of the record, each with its file.
        for (const TAttachmentDescriptor& store : {d().FileStore(), d().PictureStore()}) {
            // A module may keep documents, pictures or both; a store it lacks is passed over, and
            // the check after the loop insists on at least one.
            if (!store.Present()) continue;
            // The number runs on over the cases. A module with both stores gets Z1 and Z2 in the
            // first case, Z3 and Z4 in the second, Z5 and Z6 in the third, and all six must be
            // left at the end.
            const QString rowId = QStringLiteral("Z%1").arg(++n);
            zqtest::InsertRow(t.db(), store.Table,
                              {{store.OwnerIdColumn, QStringLiteral("A1")}, {store.RowIdColumn(), rowId},
                               {store.TitleColumn(), QStringLiteral("合同.doc")}});
            // The file is closed when `f` goes out of scope at the end of the turn, so its content
            // is written before a window opens.
            QFile f(attachments::PathOf(rowId));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("attachment");
            rowIds << rowId;
        }
        ASSERT_FALSE(rowIds.isEmpty());
        ScopedResponder answers;
        in(c.window, answers, [&](QWidget& w) {
            if (c.deletes) {
                if (!other_) other_ = &t.openSecond();
                other_->Exec(QStringLiteral("DELETE FROM %1 WHERE %2 = 'A1'").arg(d().MainTable, d().RecordIdColumn));
            } else {
                otherVerifies();
            }
            // The question comes before the conflict is noticed, so it is answered with yes in
            // every case, and the expected texts list it first.
            answers.answerYes();
            if (auto* reg = qobject_cast<TRecordCardRegisterForm*>(&w)) QTest::mouseClick(reg->button_delete, Qt::LeftButton);
            if (auto* card = qobject_cast<TEditRecordCardForm*>(&w)) {
                ASSERT_TRUE(rctest::Activate(card));
                // The card was opened with the edit button and may be editing. That is cancelled
                // first, so that the delete meets a record that is merely shown.
                if (card->CardQuery->Editing()) QTest::mouseClick(card->button_cancel, Qt::LeftButton);
                QTest::mouseClick(card->button_delete, Qt::LeftButton);
                QTest::mouseClick(card->button_close, Qt::LeftButton);
            }
        });
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(answers.texts(), (QStringList{QStringLiteral("请确认是否删除 ?"), c.told}));
        // Skipped after a deletion, as stored() needs the row of A1.
        if (!c.deletes) {
            EXPECT_EQ(stored(), (QStringList{"已审核", "别人", ""})) << "the verified record stands";
        }
        for (const QString& rowId : rowIds) {
            SCOPED_TRACE(rowId.toStdString());
            EXPECT_TRUE(attachments::Exists(rowId));
        }
        // Counts the rows by their owner while the loop above looks for the files by id, so losing
        // either half of an attachment is noticed. After the deleting case the rows must still
        // carry A1, although the record itself is gone.
        int rows = 0;
        for (const TAttachmentDescriptor& store : {d().FileStore(), d().PictureStore()})
            if (store.Present())
                rows += t.db()
                            .SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'A1'").arg(store.Table, store.OwnerIdColumn))
                            .toInt();
        EXPECT_EQ(rows, rowIds.size());
    }
}

} // namespace repairtest

namespace repairtest {

// The other workstation stores a document of the record and has not committed it yet when
// this one deletes the record: the delete waits for it and takes that document, its row and
// its file, with the record, so that no document is left for a record that is gone.
TEST_P(ModuleVerify, ADocumentStoredMeanwhileGoesWithTheDeletedRecord)
{
    const TAttachmentDescriptor store = d().FileStore();
    if (!store.Present()) GTEST_SKIP() << "the module keeps no documents";
    ASSERT_TRUE(attachments::EnsureFolder());
    reset();
    const QString rowId = QStringLiteral("Z90");
    ScopedResponder answers;
    in(Window::Register, answers, [&](QWidget& w) {
        if (!other_) other_ = &t.openSecond();
        // As the attachment store writes: the owner held, the file in place, then the row.
        zqtest::HeldWrite held(*other_, [&](zq::Database& db) {
            // The read locks the owner's row in the wording of the database in use. The lock
            // belongs to the uncommitted write, and the delete from this workstation runs into it.
            db.Select(QStringLiteral("SELECT 1 FROM %1 WHERE %2 = 'A1'").arg(d().MainTable, d().RecordIdColumn) +
                      zq::RowLockClause(db.dialect()));
            QFile f(attachments::PathOf(rowId));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("attachment");
            // Closed before the row is inserted, so that the row never names a half-written file.
            f.close();
            zqtest::InsertRow(db, store.Table,
                              {{store.OwnerIdColumn, QStringLiteral("A1")}, {store.RowIdColumn(), rowId},
                               {store.TitleColumn(), QStringLiteral("合同.doc")}});
        });
        answers.answerYes();
        // The cast needs no check, because Window::Register hands the register form itself to
        // `act`.
        QTest::mouseClick(qobject_cast<TRecordCardRegisterForm*>(&w)->button_delete, Qt::LeftButton);
        // By the time the click returns the held write must have been committed. Otherwise the
        // checks below would pass simply because no document had ever been stored.
        EXPECT_TRUE(held.committed());
    });
    // Only the question appears: a document added to the record is no change of the record itself,
    // so the delete is not refused.
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("请确认是否删除 ?")});
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'A1'").arg(d().MainTable, d().RecordIdColumn)).toInt(), 0);
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2 = 'A1'").arg(store.Table, store.OwnerIdColumn)).toInt(), 0)
        << "no document row for the deleted record";
    EXPECT_FALSE(attachments::Exists(rowId)) << "no file for the deleted record";
}

} // namespace repairtest
