/*
 * Runs the same register, list and card windows over modules whose records belong to a room, an
 * estate, a building or nothing, and checks how the owner decides the tree, the heading, the
 * picker and the stored link. Most expected values come from helpers that switch on the owner
 * kind, so these must agree with the rows and picker results set up in the constructor. Dialog
 * answers are queued in the order the dialogs open, including those opened from within another
 * dialog's answer. A second database connection plays another workstation.
 */
#include "recordcard/RecordCardOwner.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TRecordCardRegisterForm.h"
#include "recordcard/TSelectRecordCardForm.h"

#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "recordcard/AttachmentStore.h"
#include "recordcard/RecordCardFieldTable.h"
#include "recordcard/tests/RecordFixture.h"
#include "tests/support/TestRows.h"

#include <QFile>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <gtest/gtest.h>

namespace {

using zqtest::ScopedResponder;

// Compared with the shown message in full, so the wording must match to the character. The 已审核 in
// it is the status the other workstation has set.
const QString kRefused = QStringLiteral("该记录的状态已经被其他用户审核成 已审核，请重新打开窗口刷新数据后再审核");

// Accepts the status the picker opens with. The cast throws std::bad_cast if another dialog comes
// up in its place.
void PickOtherStatus(QDialog& d) { QTest::mouseClick(dynamic_cast<TSetStatusForm&>(d).Button_ok, Qt::LeftButton); }

// The four owner kinds side by side: rooms R1 (东区一号楼) and R3 (西区), estates 001 东区
// and 002 西区, buildings E1 东区 1号楼 and E2 西区 2号楼, and no owner at all.
class OwnerKinds : public rctest::RecordFixture {
protected:
    OwnerKinds()
    {
        // The tests queue a sort answer for the opening of a window. A list whose field table
        // marks no sortable column asks nothing and would leave that answer pending, so the tables
        // are seeded first.
        for (const TRecordCardDescriptor* d : rctest::OwnedInstances()) TRecordCardFieldTable(*d).Seed(true);
        rctest::AddBuilding(t.db(), QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("1号楼"));
        rctest::AddBuilding(t.db(), QStringLiteral("E2"), QStringLiteral("002"), QStringLiteral("2号楼"));
        StandInRoomWindows();
        StandInOwnerPickers();
        // What the pickers hand back. It has to match estate 0 of ownerIn() and headingIn(): the
        // room gives 东区一号楼, 101, a blank and 张三, the building 东区, a blank and 1号楼. The add test
        // compares both the caption and the stored link.
        pickedRoom = {{"ROOM_RECORD_ID", "R1"}, {"ROOM_ADD", "东区一号楼"}, {"ROOM_ID", "101"}, {"CLIENT_NAME", "张三"}};
        pickedBuilding = {{"EDIFICE_RECORD_ID", "E1"}, {"EDIFICE_NAME", "1号楼"}, {"ROOM_TYPE_ID", "001"}, {"ROOM_TYPE_NAME", "东区"}};
    }

    // The owner of a record under the first estate (东区) or the second (西区).
    static QString ownerIn(const TRecordCardDescriptor& d, int estate)
    {
        // There is no default label, so a compiler that warns about unhandled enum values points
        // here when a kind is added. A record without an owner gets an empty string.
        switch (d.Owner) {
        case TCardOwnerKind::Room: return estate == 0 ? QStringLiteral("R1") : QStringLiteral("R3");
        case TCardOwnerKind::Estate: return estate == 0 ? QStringLiteral("001") : QStringLiteral("002");
        case TCardOwnerKind::Building: return estate == 0 ? QStringLiteral("E1") : QStringLiteral("E2");
        case TCardOwnerKind::None: break;
        }
        return {};
    }
    // The heading of a record under the first estate.
    static QString headingIn(const TRecordCardDescriptor& d)
    {
        switch (d.Owner) {
        case TCardOwnerKind::Room: return QStringLiteral("东区一号楼101 张三");
        case TCardOwnerKind::Estate: return QStringLiteral("东区");
        case TCardOwnerKind::Building: return QStringLiteral("东区 1号楼");
        case TCardOwnerKind::None: break;
        }
        return {};
    }

    // The register shown on every record (the sort asked and answered).
    std::unique_ptr<TRecordCardRegisterForm> open(const TRecordCardDescriptor& d, ScopedResponder& answers)
    {
        // Two questions come up while the register is shown, first which records to take and then
        // the sort, so both answers are queued before ShowActive. Callers queue their own answers
        // after this returns, or they would be used up in the wrong place.
        answers.onDialog(rctest::AllRecords).onDialog(rctest::SortBy(1));
        // Created without a parent, so the unique_ptr is the one owner.
        std::unique_ptr<TRecordCardRegisterForm> form(CreateForm<TRecordCardRegisterForm>(d, nullptr));
        EXPECT_TRUE(formtest::ShowActive(form.get()));
        return form;
    }

    // The manager's building query: every building with its estate's name.
    static void openBuildings(zq::Dataset& buildings)
    {
        // The left join keeps a building whose estate row is missing. Ordering by record id makes
        // E1 the current row after opening.
        buildings.SetSQL(QStringLiteral("SELECT B.*,C.ROOM_TYPE_NAME FROM ZQ_EDIFICE_TABLE B LEFT JOIN ZQ_ROOM_TYPE_TABLE C"
                                        " ON B.ROOM_TYPE_ID = C.ROOM_TYPE_ID ORDER BY B.EDIFICE_RECORD_ID"));
        buildings.Open();
    }

    // The list of the buildings' current one, shown (its sort answered).
    static std::unique_ptr<TSelectRecordCardForm> showList(const TRecordCardDescriptor& d, zq::Dataset& buildings,
                                                           ScopedResponder& answers)
    {
        auto list = std::make_unique<TSelectRecordCardForm>(d, TRecordListKind::OwnerList);
        list->Create();
        // The list gets a plain pointer, so the caller has to declare the dataset before the
        // returned list, which then is destroyed first.
        list->RoomDataSet = &buildings;
        list->Rights.Add = true;
        answers.onDialog(rctest::SortBy(1));
        EXPECT_TRUE(formtest::ShowActive(list.get()));
        return list;
    }

    static QString keyCaption(const TRecordCardDescriptor& d)
    {
        // Compares addresses, not contents: a changed copy of the Repairs descriptor would get 编号.
        return &d == &rctest::Repairs() ? QStringLiteral("报修编号") : QStringLiteral("编号");
    }

    static QStringList keys(TZQQuery& q, const TRecordCardDescriptor& d)
    {
        QStringList out;
        for (int row = 0; row < q.RecordCount(); ++row) out << q.CellText(row, q.FieldByName(d.KeyColumn));
        return out;
    }

    QString stored(const TRecordCardDescriptor& d, const QString& column, const QString& key)
    {
        // Table and column names cannot be bound as parameters, so arg() puts them into the text;
        // the key is bound. A missing row and an empty value both read as an empty string, which
        // the check after the delete relies on.
        return t.db()
            .SelectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :K").arg(column, d.MainTable, d.KeyColumn),
                         {{QStringLiteral("K"), key}})
            .toString();
    }
};

TEST_F(OwnerKinds, TheRegisterListsTheRecordsOfATreeNodeWithTheirOwners)
{
    for (const TRecordCardDescriptor* d : rctest::OwnedInstances()) {
        SCOPED_TRACE(d->Stem.toStdString());
        // One record under each estate, so a node that did not filter would show both keys.
        rctest::AddRecord(t.db(), *d, QStringLiteral("A1"), ownerIn(*d, 0), QStringLiteral("K1"));
        rctest::AddRecord(t.db(), *d, QStringLiteral("A2"), ownerIn(*d, 1), QStringLiteral("K2"));
        ScopedResponder answers;
        auto form = open(*d, answers);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(keys(form->Query, *d), QStringList({"K1", "K2"}));
        form->Query.First();
        EXPECT_EQ(OwnerHeading(*d, form->Query), headingIn(*d));
        // The node checks and the search below need the tree. Here continue goes on with the next
        // descriptor, where a return would end the test.
        if (d->Owner == TCardOwnerKind::None) {
            EXPECT_FALSE(form->TreeView1->isVisibleTo(form.get())) << "no tree without an owner";
            continue;
        }
        QTreeWidgetItem* root = form->TreeView1->topLevelItem(0);
        // The two children are 东区 and 西区. ASSERT, because child() returns null past the end and
        // the loop below passes its result on.
        ASSERT_EQ(root->childCount(), 2);
        // The estates alone for records of an estate or a building; the regions below an
        // estate for rooms.
        EXPECT_EQ(root->child(0)->childCount() > 0, d->Owner == TCardOwnerKind::Room);
        // Choosing a node reads its records at once. No answer is queued, as this step is not
        // expected to ask anything.
        for (int estate : {0, 1}) {
            form->TreeView1->setCurrentItem(root->child(estate));
            EXPECT_EQ(keys(form->Query, *d), QStringList{estate == 0 ? QStringLiteral("K1") : QStringLiteral("K2")});
        }
        // A search narrows the node's records and asks the sort again.
        form->TreeView1->setCurrentItem(root);
        // At the root both records are in reach, so K2 alone is the search's doing. The condition
        // dialog comes first and the sort question after it.
        answers.onDialog(rctest::FindWhere(keyCaption(*d), QStringLiteral("等于"), QStringLiteral("K2")))
            .onDialog(rctest::SortBy(1));
        QTest::mouseClick(form->button_find, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(keys(form->Query, *d), QStringList{QStringLiteral("K2")});
    }
}

// Add (the owner preset by the tree node or picked on the card), edit, verify (refused
// once another workstation verified first) and delete with the documents.
TEST_F(OwnerKinds, TheCardAddsEditsVerifiesAndDeletesTheRecordsOfEveryOwner)
{
    // A second connection to the same database, for a change that the form's own query has not
    // read.
    zq::Database& other = t.openSecond();
    for (const TRecordCardDescriptor* d : rctest::OwnedInstances()) {
        SCOPED_TRACE(d->Stem.toStdString());
        ScopedResponder answers;
        auto form = open(*d, answers);
        // At the root some modules refuse to add, so an estate is chosen first. Child 0 is 东区,
        // which matches ownerIn(*d, 0).
        if (d->Owner != TCardOwnerKind::None) form->TreeView1->setCurrentItem(form->TreeView1->topLevelItem(0)->child(0));

        // Add: the estate comes from the node, a room or a building from the card's picker.
        QString header;
        // This runs while the click on button_add below is still being handled. The picker's
        // answer is queued behind it and used from inside it, when Button_Room is clicked.
        answers.onDialog([&](QDialog& dialog) {
            auto& card = dynamic_cast<TEditRecordCardForm&>(dialog);
            // A failed ASSERT leaves just the lambda. The header then stays empty, and for a
            // record with an owner the comparison after the click fails as well.
            ASSERT_TRUE(rctest::Activate(&card));
            EXPECT_EQ(card.Button_Room->isVisibleTo(&card), d->Owner != TCardOwnerKind::None);
            card.KeyEditor->setFocus();
            formtest::TypeText(card.KeyEditor, QStringLiteral("N1"));
            if (d->Owner == TCardOwnerKind::Room || d->Owner == TCardOwnerKind::Building)
                QTest::mouseClick(card.Button_Room, Qt::LeftButton);
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            header = card.ZQ3DLabel1->Caption();
        });
        if (d->Owner == TCardOwnerKind::Room || d->Owner == TCardOwnerKind::Building)
            answers.onDialog([](QDialog& picker) { picker.accept(); });
        QTest::mouseClick(form->button_add, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        // A refusal would show up as a message text, so the texts are printed on failure to tell
        // which one came.
        EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
        EXPECT_EQ(header, headingIn(*d));
        if (d->Owner != TCardOwnerKind::None) {
            EXPECT_EQ(stored(*d, OwnerLinkColumn(*d), QStringLiteral("N1")), ownerIn(*d, 0));
        }
        EXPECT_EQ(stored(*d, QStringLiteral("STATUS"), QStringLiteral("N1")), QStringLiteral("未审核"));

        // Edit and verify on the card; a second record verified meanwhile elsewhere is refused.
        rctest::AddRecord(t.db(), *d, QStringLiteral("A2"), ownerIn(*d, 0), QStringLiteral("N2"));
        // A2 went into the table behind the form's back, so the form has to read again.
        // LastNodeCode is emptied before RefreshQuery() because the chosen node is still the same;
        // the count of two shows that the reread took place.
        form->LastNodeCode.clear();
        form->RefreshQuery();
        ASSERT_EQ(form->Query.RecordCount(), 2);
        form->Query.First();
        // The whole sequence runs on one open card: N1 is edited, saved and verified, the other
        // connection then verifies A2 (key N2), and the card steps on to N2 and tries to verify it
        // too.
        answers.onDialog([&](QDialog& dialog) {
            auto& card = dynamic_cast<TEditRecordCardForm&>(dialog);
            QTest::mouseClick(card.button_edit, Qt::LeftButton);
            // The edit button must have put the query into edit mode before the test sets a field
            // directly.
            ASSERT_TRUE(form->Query.Editing());
            form->Query.FieldByName(d->ColumnPrefix + QStringLiteral("TEXT_FIELD1")).SetAsString(QStringLiteral("改过"));
            QTest::mouseClick(card.button_save, Qt::LeftButton);
            QTest::mouseClick(card.Button_Verify, Qt::LeftButton);
            // Comes after the form has read its rows, so its query was filled while N2 was still
            // 未审核. The verify has to find out the stored status for itself.
            other.Exec(QStringLiteral("UPDATE %1 SET STATUS = '已审核' WHERE %2 = 'A2'").arg(d->MainTable, d->RecordIdColumn));
            QTest::mouseClick(card.button1_next, Qt::LeftButton);
            QTest::mouseClick(card.Button_Verify, Qt::LeftButton);
        });
        // Two pickers, one for each Verify click: N2's opens as well, although its verify is
        // refused.
        answers.onDialog(PickOtherStatus).onDialog(PickOtherStatus);
        QTest::mouseClick(form->button_edit, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(answers.texts(), QStringList{kRefused});
        EXPECT_EQ(stored(*d, d->ColumnPrefix + QStringLiteral("TEXT_FIELD1"), QStringLiteral("N1")), QStringLiteral("改过"));
        EXPECT_EQ(stored(*d, QStringLiteral("STATUS"), QStringLiteral("N1")), QStringLiteral("已审核"));
        EXPECT_EQ(stored(*d, QStringLiteral("VERIFY_NAME"), QStringLiteral("N1")), QStringLiteral("测试员"));
        // The other connection wrote STATUS alone, so an empty VERIFY_NAME shows that the refused
        // verify wrote nothing to N2.
        EXPECT_EQ(stored(*d, QStringLiteral("VERIFY_NAME"), QStringLiteral("N2")), QString()) << "the other verify stands";

        // Delete an unverified record with its document and the stored file.
        rctest::AddRecord(t.db(), *d, QStringLiteral("A3"), ownerIn(*d, 0), QStringLiteral("N3"));
        // Takes the first letter of the module's column prefix: DEMAND_ gives FD.
        const QString fileId = QStringLiteral("F") + d->ColumnPrefix.left(1);
        zqtest::InsertRow(t.db(), d->FileTable,
                          {{d->RecordIdColumn, QStringLiteral("A3")},
                           {QStringLiteral("FILE_RECORD_ID"), fileId},
                           {QStringLiteral("FILE_TITLE_NAME"), QStringLiteral("a.txt")}});
        ASSERT_TRUE(attachments::EnsureFolder());
        {
            // The inner block ends the QFile and so closes the file before the delete; Windows
            // does not remove a file that is held open this way.
            QFile f(attachments::PathOf(fileId));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
        form->LastNodeCode.clear();
        form->RefreshQuery();
        // N3 sorts behind N1 and N2, which are both verified by now. The ASSERT makes sure the
        // delete is tried on the unverified record.
        form->Query.Last();
        ASSERT_EQ(form->Query.FieldByName(d->KeyColumn).AsString(), QStringLiteral("N3"));
        answers.clear();
        answers.answerYes();
        QTest::mouseClick(form->button_delete, Qt::LeftButton);
        EXPECT_EQ(stored(*d, d->RecordIdColumn, QStringLiteral("N3")), QString());
        // N3's document was the one row in this table, so the count needs no condition.
        EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + d->FileTable).toInt(), 0);
        EXPECT_FALSE(attachments::Exists(fileId));
    }
}

TEST_F(OwnerKinds, ARecordWhoseEstateWasDeletedStillListsAndOpens)
{
    const TRecordCardDescriptor& d = rctest::Events();
    // Estate 009 is neither of the two that exist, so the link leads nowhere, as after a delete.
    // An inner join to the estates would drop K1 from the list.
    rctest::AddRecord(t.db(), d, QStringLiteral("A1"), QStringLiteral("009"), QStringLiteral("K1"));
    rctest::AddRecord(t.db(), d, QStringLiteral("A2"), QStringLiteral("001"), QStringLiteral("K2"));
    ScopedResponder answers;
    auto form = open(d, answers);
    EXPECT_EQ(keys(form->Query, d), QStringList({"K1", "K2"}));
    form->Query.First();
    EXPECT_EQ(form->Query.FieldByName(QStringLiteral("ROOM_TYPE_NAME")).AsString(), QString());
    QString key;
    // The key is copied out and compared after the click, which also shows that this answer ran:
    // otherwise it would still be empty.
    answers.onDialog([&](QDialog& dialog) {
        auto& card = dynamic_cast<TEditRecordCardForm&>(dialog);
        key = card.KeyEditor->text();
        EXPECT_EQ(card.ZQ3DLabel1->Caption(), QString());
    });
    QTest::mouseClick(form->button_edit, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(key, QStringLiteral("K1"));
}

TEST_F(OwnerKinds, AddingIsRefusedAtTheRootUnlessTheModuleAddsThere)
{
    struct Case {
        const TRecordCardDescriptor* d;
        const char* refusal; // nullptr: the card opens
    };
    // The register opens at the root, with no estate chosen. Repairs and Works refuse to add
    // there, Events opens the card all the same, and Notes have no owner to choose.
    const Case cases[] = {{&rctest::Repairs(), "必须选择一个物业项目节点"},
                          {&rctest::Works(), "必须选择一个物业项目节点"},
                          {&rctest::Events(), nullptr},
                          {&rctest::Notes(), nullptr}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d->Stem.toStdString());
        ScopedResponder answers;
        auto form = open(*c.d, answers);
        bool opened = false;
        // When a refusal is expected no dialog answer is queued and the message lands in texts().
        // Otherwise the card is cancelled at once, without a save.
        if (!c.refusal) {
            answers.onDialog([&](QDialog& dialog) {
                opened = true;
                dynamic_cast<TEditRecordCardForm&>(dialog).button_cancel->click();
            });
        }
        QTest::mouseClick(form->button_add, Qt::LeftButton);
        EXPECT_EQ(opened, !c.refusal);
        EXPECT_EQ(answers.texts(), c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList());
    }
}

// The projects of one building: the building's records, its heading, and a new record that
// takes the building.
TEST_F(OwnerKinds, TheListOfOneBuildingShowsAndAddsItsRecords)
{
    const TRecordCardDescriptor& d = rctest::Works();
    rctest::AddRecord(t.db(), d, QStringLiteral("A1"), QStringLiteral("E1"), QStringLiteral("K1"));
    rctest::AddRecord(t.db(), d, QStringLiteral("A2"), QStringLiteral("E2"), QStringLiteral("K2"));
    // Declared before the list that points to it, so it is destroyed after the list.
    zq::Dataset buildings;
    openBuildings(buildings);
    ScopedResponder answers;
    auto owned = showList(d, buildings, answers);
    TSelectRecordCardForm& list = *owned;
    EXPECT_EQ(list.Label_Room->Caption(), QStringLiteral("东区 1号楼"));
    EXPECT_EQ(keys(list.Query, d), QStringList{QStringLiteral("K1")});

    answers.onDialog([&](QDialog& dialog) {
        auto& card = dynamic_cast<TEditRecordCardForm&>(dialog);
        ASSERT_TRUE(rctest::Activate(&card));
        EXPECT_FALSE(card.Button_Room->isVisibleTo(&card)) << "the building is the list's";
        card.KeyEditor->setFocus();
        formtest::TypeText(card.KeyEditor, QStringLiteral("N1"));
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("东区 1号楼"));
    });
    QTest::mouseClick(list.button_add, Qt::LeftButton);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    EXPECT_EQ(stored(d, QStringLiteral("EDIFICE_RECORD_ID"), QStringLiteral("N1")), QStringLiteral("E1"));

    // Moves on to E2 and reads its records. No sort answer is queued, as the question came at the
    // opening.
    QTest::mouseClick(list.button1_next, Qt::LeftButton);
    EXPECT_EQ(list.Label_Room->Caption(), QStringLiteral("西区 2号楼"));
    EXPECT_EQ(keys(list.Query, d), QStringList{QStringLiteral("K2")});
}

// A card that sets its own insert rules when it shows numbers the records it adds as the
// register does ("N"), whichever list opened it ("M").
TEST_F(OwnerKinds, ACardThatSetsItsOwnInsertRulesIdentifiesWhatItAdds)
{
    // One dataset serves both passes. The test does not step through it, so E1 stays the current
    // building.
    zq::Dataset buildings;
    openBuildings(buildings);
    struct Case {
        const char* name;
        bool cardSetsRules;
        char prefix;
    };
    for (const Case& c : {Case{"the list's rules", false, 'M'}, Case{"the card's own", true, 'N'}}) {
        SCOPED_TRACE(c.name);
        // A copy with two different prefixes, so the first letter of the stored id tells whose
        // insert rules were used.
        TRecordCardDescriptor d = rctest::Works();
        d.RecordIdPrefix = QStringLiteral("N");
        d.OwnerListRecordIdPrefix = QStringLiteral("M");
        d.CardSetsInsertRules = c.cardSetsRules;
        // Both passes save a record with key N1. Emptying the table first makes stored() find the
        // one of this pass.
        t.db().Exec(QStringLiteral("DELETE FROM ") + d.MainTable);
        ScopedResponder answers;
        auto owned = showList(d, buildings, answers);
        TSelectRecordCardForm& list = *owned;
        answers.onDialog([&](QDialog& dialog) {
            auto& card = dynamic_cast<TEditRecordCardForm&>(dialog);
            ASSERT_TRUE(rctest::Activate(&card));
            card.KeyEditor->setFocus();
            // The typed key N1 has nothing to do with the prefix N, which shows up in the
            // generated record id.
            formtest::TypeText(card.KeyEditor, QStringLiteral("N1"));
            QTest::mouseClick(card.button_save, Qt::LeftButton);
        });
        QTest::mouseClick(list.button_add, Qt::LeftButton);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        const QString id = stored(d, d.RecordIdColumn, QStringLiteral("N1"));
        // The one-letter prefix and twelve more characters.
        EXPECT_EQ(id.size(), 13);
        EXPECT_EQ(id.left(1), QString(QLatin1Char(c.prefix)));
    }
}

} // namespace
