// "审核" on the record cards of the modules, each as its register opens it: only a stored
// record the card browses is verified; a record being added or edited is neither verified
// nor written.
#include "tests/program/RegisterTree.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "recordcard/RecordCardDescriptor.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "records/parking/ClientParkingSpaceDescriptor.h"
#include "records/repairs/ClientDemandDescriptor.h"
#include "records/security/ClientSecurityDescriptor.h"
#include "records/tests/ModuleFixture.h"
#include "rooms/tests/RoomTestSupport.h"

#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <functional>

namespace {

// The descriptor is kept as a function and the title as a pointer, so the table can be built at
// start-up without calling a descriptor or copying a title; the test follows both when it runs.
struct ModuleCase {
    const char* name;
    const TRecordCardDescriptor& (*descriptor)();
    QString* title;
    const char* titleText;
    const char* owner;     // the owner link of the stored record: an estate or a room
    const char* treeNode;  // the register's node the clerk stands on
};

// Security and parking records hang on the estate "001" itself. The repair hangs on room R1, yet
// the clerk still stands on the estate's node, so owner and node differ in that case.
const ModuleCase kModules[] = {
    {"security", &ClientSecurityDescriptor, &SecurityTitle, "保安事件", "001", "001"},
    {"parking", &ClientParkingSpaceDescriptor, &ParkingTitle, "停车位", "001", "001"},
    {"repairs", &ClientDemandDescriptor, &RepairTitle, "物业报修", "R1", "001"},
};

class CardVerify : public moduletest::ModuleFixture {
protected:
    // The base fixture is built first and `saved_` after it, so the three titles are kept as they
    // stood before the test overwrites them.
    CardVerify()
        : ModuleFixture({&ClientSecurityDescriptor(), &ClientParkingSpaceDescriptor(), &ClientDemandDescriptor()}),
          saved_(SecurityTitle, ParkingTitle, RepairTitle)
    {
        // Grants programs 0 to 8 of group 3 in full, so a refused verify comes from the state of
        // the card and not from a missing right.
        for (int program = 0; program <= 8; ++program) roomtest::GrantRights(t.db(), 3, program, "YYYYYYY");
    }

    // Reads the table and not the card's dataset, so a value typed but not saved does not show.
    // Column and table names cannot be bound as parameters and are put into the text; the key is
    // bound.
    QString stored(const TRecordCardDescriptor& d, const QString& column, const QString& key)
    {
        return t.db()
            .SelectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :K").arg(column, d.MainTable, d.KeyColumn),
                         {{QStringLiteral("K"), key}})
            .toString();
    }
    int count(const TRecordCardDescriptor& d)
    {
        return t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + d.MainTable).toInt();
    }

    // Every modal window the walk meets: the register's find and order are answered, the
    // status window is counted and answered with the other status, the card runs `onCard`.
    // Installed over the caller's ScopedResponder, which puts its own back when it goes.
    void answerWindows(const std::function<void(TEditRecordCardForm&)>* onCard)
    {
        // `onCard` is held as a pointer so that the test can put in a new function between steps
        // without installing the responder again. The function object must outlive the windows
        // opened meanwhile.
        SetModalResponder([this, onCard](QDialog& d) {
            if (qobject_cast<TZQFindForm*>(&d)) {
                rctest::AllRecords(d);
            } else if (qobject_cast<TSetStatusForm*>(&d)) {
                // Counted before it is answered, so a count of 0 proves that a verify was refused
                // before it asked for a status.
                ++statusWindows;
                moduletest::PickOtherStatus(d);
            } else if (auto* card = qobject_cast<TEditRecordCardForm*>(&d)) {
                ++cards;
                ASSERT_TRUE(rctest::Activate(card));
                if (onCard && *onCard) (*onCard)(*card);
                // A card still adding or editing is cancelled here, which throws away the pending
                // note of the editing step and lets the later checks find it unwritten.
                if (card->CardQuery->Editing()) QTest::mouseClick(card->button_cancel, Qt::LeftButton);
            } else if (dynamic_cast<TSelectItemQueryForm*>(&d)) {
                moduletest::SortBy(1)(d);
            } else {
                // A window outside this list fails the test by name, so an unplanned question
                // cannot pass unnoticed.
                ADD_FAILURE() << "window not expected: " << d.objectName().toStdString();
            }
        });
    }

    int statusWindows = 0;
    int cards = 0;

private:
    zqtest::SavedGlobals saved_;
};

// For each module the stored record K001 stays unverified throughout, while K002 is added, saved
// and then verified through the same button. The one thing that changes between the refusal and
// the success is the state of the card.
TEST_F(CardVerify, VerifyIsForAStoredRecordOnlyAndWritesNothingWhileTheCardAddsOrEdits)
{
    for (const ModuleCase& m : kModules) {
        SCOPED_TRACE(m.name);
        const TRecordCardDescriptor& d = m.descriptor();
        *m.title = QString::fromUtf8(m.titleText);
        Seed(d);
        QList<QPair<QString, zq::Value>> more;
        // The date is given for a module that has date columns; the others get no extra value.
        if (!d.DateTimePairs.empty()) more << qMakePair(d.DateTimePairs.front().DateColumn, zq::Value(QStringLiteral("2024-05-01")));
        AddRecord(d, QStringLiteral("A1"), QString::fromUtf8(m.owner), QStringLiteral("K001"), QStringLiteral("未审核"), more);

        zqtest::ScopedResponder answers;
        std::function<void(TEditRecordCardForm&)> onCard;
        // `onCard` is still empty while the register opens; the responder tests for that and then
        // leaves the card alone.
        answerWindows(&onCard);
        std::unique_ptr<TRecordCardRegisterForm> form = Open<TRecordCardRegisterForm>(d.RegisterName());
        ASSERT_TRUE(form);
        programtest::SelectNode(*form, QString::fromUtf8(m.treeNode));
        ASSERT_TRUE(form->Query.Locate(d.RecordIdColumn, {zq::Value(QStringLiteral("A1"))}));
        // Both counters start again here, so windows met while opening the register or in the
        // module before do not count.
        statusWindows = 0;
        cards = 0;

        // Adding: the button is off and the verify refused; then, saved, the record verifies.
        onCard = [&](TEditRecordCardForm& card) {
            // Proves the card really is adding; without it the refusals below could have another
            // cause.
            ASSERT_EQ(card.CardQuery->State(), zq::DatasetState::Insert);
            EXPECT_FALSE(card.Button_Verify->isEnabled()) << "while adding";
            QTest::mouseClick(card.Button_Verify, Qt::LeftButton);
            // The click above does nothing on a disabled button, so the handler is also called
            // directly, to show that it refuses by itself.
            Guarded(&card, [&] { card.Button_VerifyClick(); });
            EXPECT_EQ(statusWindows, 0);
            // The one row is A1, stored before the register opened.
            EXPECT_EQ(count(d), 1) << "the record being added is not written";
            EXPECT_EQ(card.CardQuery->State(), zq::DatasetState::Insert) << "the add goes on";

            // The key and, where the module has one, the date are filled in so that the save below
            // can go through.
            card.CardQuery->FieldByName(d.KeyColumn).SetAsString(QStringLiteral("K002"));
            if (!d.DateTimePairs.empty())
                card.CardQuery->FieldByName(d.DateTimePairs.front().DateColumn).SetAsString(QStringLiteral("2024-05-02"));
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            // If the save was refused, the messages shown on the way are printed with the failure.
            ASSERT_FALSE(card.CardQuery->Editing()) << answers.texts().join(QLatin1Char('|')).toStdString();
            EXPECT_EQ(stored(d, QStringLiteral("STATUS"), QStringLiteral("K002")), QStringLiteral("未审核"));
            EXPECT_TRUE(card.Button_Verify->isEnabled()) << "a stored record, browsed";
            QTest::mouseClick(card.Button_Verify, Qt::LeftButton);
            EXPECT_EQ(statusWindows, 1);
            // The record was saved as 未审核, so picking the other status gives 已审核.
            EXPECT_EQ(stored(d, QStringLiteral("STATUS"), QStringLiteral("K002")), QStringLiteral("已审核"));
            EXPECT_EQ(stored(d, QStringLiteral("VERIFY_NAME"), QStringLiteral("K002")), CurrentUserName);
        };
        // The card is modal and the function above runs inside this click, so its references to
        // locals are still good.
        QTest::mouseClick(form->button_add, Qt::LeftButton);

        // Editing: the card's verify and the register's are refused; the typed note stays
        // unwritten.
        statusWindows = 0;
        // The add may have left the register on K002; the edit must open K001.
        ASSERT_TRUE(form->Query.Locate(d.RecordIdColumn, {zq::Value(QStringLiteral("A1"))}));
        onCard = [&](TEditRecordCardForm& card) {
            // The card may open browsing or already in edit; either way the step continues in
            // edit.
            if (!card.CardQuery->Editing()) QTest::mouseClick(card.button_edit, Qt::LeftButton);
            ASSERT_EQ(card.CardQuery->State(), zq::DatasetState::Edit);
            EXPECT_FALSE(card.Button_Verify->isEnabled()) << "while editing";
            card.CardQuery->FieldByName(d.NoteColumn).SetAsString(QStringLiteral("改过"));
            QTest::mouseClick(card.Button_Verify, Qt::LeftButton);
            Guarded(&card, [&] { card.Button_VerifyClick(); });
            EXPECT_FALSE(form->button_check->isEnabled()) << "the register's verify, while its card edits";
            // Third way in: the register's own handler, called while its card is still open on the
            // same record.
            Guarded(form.get(), [&] { form->button_checkClick(form->button_check); });
            EXPECT_EQ(statusWindows, 0);
            EXPECT_EQ(card.CardQuery->State(), zq::DatasetState::Edit) << "the edit goes on";
            EXPECT_EQ(stored(d, QStringLiteral("STATUS"), QStringLiteral("K001")), QStringLiteral("未审核"));
            EXPECT_EQ(stored(d, d.NoteColumn, QStringLiteral("K001")), QString());
        };
        QTest::mouseClick(form->button_edit, Qt::LeftButton);
        // Checked again once the card has closed, as the cancel on the way out must not write
        // either.
        EXPECT_EQ(stored(d, QStringLiteral("STATUS"), QStringLiteral("K001")), QStringLiteral("未审核"));
        EXPECT_EQ(stored(d, QStringLiteral("VERIFY_NAME"), QStringLiteral("K001")), QString());
        EXPECT_EQ(stored(d, d.NoteColumn, QStringLiteral("K001")), QString());
        // K001 and K002 make 2 rows, and one card for the add and one for the edit make 2 cards.
        EXPECT_EQ(count(d), 2);
        EXPECT_EQ(cards, 2);
    }
}

} // namespace
