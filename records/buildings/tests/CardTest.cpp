/*
 * Tests the building card from the outside: handlers queued on a ScopedResponder type, click and
 * read the card while the host's Add() or Edit() has it open. What happened is then checked
 * against the messages, the dialogs shown and the rows in the database. A test that changes the
 * field table must rebuild the host before opening the card, and one that inserts rows must do so
 * before the host's query is opened or refresh it afterwards. Answers for dialogs that the card
 * itself opens are queued just before the click or key that brings them up.
 */
#include "records/buildings/TEditEdificeForm.h"

#include "core/Colors.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/TDateForm.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "recordcard/AttachmentStore.h"
#include "records/buildings/tests/BuildingFixture.h"
#include "rooms/tests/RoomTestSupport.h"
#include "tests/support/TestRows.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using bdtest::OnCard;
using zqtest::ScopedResponder;

class BuildingCard : public bdtest::BuildingFixture {
protected:
    // Types a name into the card's key editor and saves.
    static void nameAndSave(TEditEdificeForm& card, const QString& name)
    {
        // Selecting everything makes the typed text replace the old name instead of extending it.
        // The save may be refused, so callers check the outcome themselves.
        card.KeyEditor->setFocus();
        card.KeyEditor->selectAll();
        formtest::TypeText(card.KeyEditor, name);
        QTest::mouseClick(card.button_save, Qt::LeftButton);
    }
    QStringList names(const QString& estate)
    {
        QStringList out;
        // Reads the database directly, so it shows what was really saved and not what the card
        // still holds.
        for (const auto& r : t.db()
                                 .Select(QStringLiteral("SELECT EDIFICE_NAME FROM ZQ_EDIFICE_TABLE WHERE ROOM_TYPE_ID = :E ORDER BY EDIFICE_NAME"),
                                         {{QStringLiteral("E"), estate}})
                                 .rows)
            out << r[0].toString();
        return out;
    }
};

// The same name is accepted in another estate but refused beside its namesake, and a name of
// blanks counts as no name.
TEST_F(BuildingCard, ANameIsUniqueWithinItsEstateOnly)
{
    AddBuilding(QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("002001"));
    struct Case {
        const char* estate;
        const char* name;
        const char* refusal; // empty: saved
    };
    // The first case saves a building in estate 002; the other two must add nothing. That is why
    // each estate ends up with exactly one "1号楼".
    for (const Case& c : {Case{"002", "1号楼", ""}, Case{"001", "1号楼", "楼号名称重复"}, Case{"001", "   ", "必须输入楼号名称"}}) {
        SCOPED_TRACE(std::string(c.estate) + " " + c.name);
        host().SelectEstate(QString::fromLatin1(c.estate));
        ScopedResponder answers;
        answers.onDialog(OnCard([&](TEditEdificeForm& card) {
            nameAndSave(card, QString::fromUtf8(c.name));
            // The refusal's first character tells the cases apart: an empty text means saved, and
            // the record must no longer be in edit. After a refusal it is still being added, and
            // OnCard() cancels it once the body is done.
            EXPECT_EQ(card.CardQuery->Editing(), *c.refusal != 0) << "a refused save keeps the record being added";
            if (*c.refusal) {
                EXPECT_TRUE(card.KeyEditor->hasFocus());
            }
        }));
        host().Add();
        EXPECT_EQ(answers.texts(), *c.refusal ? QStringList{QString::fromUtf8(c.refusal)} : QStringList{});
    }
    EXPECT_EQ(names(QStringLiteral("001")), QStringList{QStringLiteral("1号楼")});
    EXPECT_EQ(names(QStringLiteral("002")), QStringList{QStringLiteral("1号楼")});

    // The refusal follows the name's caption once the host has rebuilt its rules.
    t.db().Exec(QStringLiteral("UPDATE SYS_EDIFICE_FIELD_TABLE SET FIELD_DISPLAY_NAME = '楼名' WHERE FIELD_NAME = 'EDIFICE_NAME'"));
    // Rebuild() passes the new caption to the query's rules, so "楼号名称重复" becomes "楼名重复". Estate
    // 001 is still selected from the last case, where the name is taken.
    host().Rebuild();
    ScopedResponder answers;
    answers.onDialog(OnCard([&](TEditEdificeForm& card) { nameAndSave(card, QStringLiteral("1号楼")); }));
    host().Add();
    EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("楼名重复")});
}

// Covers both answers to the estate picker, cancelled and chosen, and then a building stored
// without an estate.
TEST_F(BuildingCard, AnAddWithoutAnEstateAsksForOneOnceAndASaveNeedsOne)
{
    // Cancelled: nothing is added and the card stays on its building.
    AddBuilding(QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("002001"));
    // The root stands for all buildings and is no estate to add to, so the card has to ask for
    // one.
    host().SelectEstate(QStringLiteral("G001"));
    {
        ScopedResponder answers;
        // The card asks the picker while it opens.
        answers.onDialog([](QDialog& d) { d.reject(); });
        answers.onDialog(OnCard([&](TEditEdificeForm& card) {
            EXPECT_FALSE(card.CardQuery->Editing());
            // The cancelled add leaves E1 as the current building, and the label shows the name of
            // its estate, 001.
            EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("东区"));
        }));
        host().Add();
        // The picker and the card are the two dialogs; the message box is recorded among the
        // texts.
        EXPECT_EQ(answers.dialogs().size(), 2);
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("必须选择一个物业项目节点")});
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_TABLE")), 1);
    }
    // Chosen: the building is numbered in the chosen estate, and the card's later adds keep it.
    ScopedResponder answers;
    answers.onDialog(roomtest::PickEstate(QStringLiteral("002")));
    answers.onDialog(OnCard([&](TEditEdificeForm& card) {
        ASSERT_EQ(card.CardQuery->State(), zq::DatasetState::Insert);
        EXPECT_EQ(card.CardQuery->FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString(), QStringLiteral("002"));
        EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("西区"));
        EXPECT_EQ(card.ZQ3DLabel1->width(), 777);
        nameAndSave(card, QStringLiteral("A座"));
        // The second add starts from the card itself. It must take over the estate picked for the
        // first, without another question.
        QTest::mouseClick(card.Button_add, Qt::LeftButton);
        EXPECT_EQ(card.CardQuery->FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString(), QStringLiteral("002"));
        nameAndSave(card, QStringLiteral("B座"));
    }));
    host().Add();
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(answers.dialogs().size(), 2) << "the picker is asked once";
    EXPECT_TRUE(answers.texts().isEmpty()) << answers.texts().join(u'|').toStdString();
    // Estate 002 has ORDER_ID 3, so its numbers begin with 003: A座 gets 003001 and B座 003002, the
    // highest. The E1 in estate 001 does not affect the count.
    EXPECT_EQ(t.db().SelectValue(QStringLiteral("SELECT MAX(EDIFICE_ORDER) FROM ZQ_EDIFICE_TABLE WHERE ROOM_TYPE_ID = '002'")).toString(),
              QStringLiteral("003002"));
    EXPECT_EQ(names(QStringLiteral("002")), (QStringList{QStringLiteral("A座"), QStringLiteral("B座")}));

    // A building without an estate is saved only once it has one.
    AddBuilding(QStringLiteral("E9"), QString(), QStringLiteral("无主楼"));
    // The row was inserted behind the open query, so the query is read again before E9 can be
    // located. The root is still selected, which is why a building without an estate is listed at
    // all.
    host().Refresh();
    ASSERT_TRUE(host().Query.Locate(QStringLiteral("EDIFICE_RECORD_ID"), {zq::Value(QStringLiteral("E9"))}));
    ScopedResponder again;
    again.onDialog(OnCard([&](TEditEdificeForm& card) {
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        // Nothing was changed on the card; the missing estate alone is enough to refuse the save
        // and keep the record in edit.
        QTest::mouseClick(card.button_save, Qt::LeftButton);
        EXPECT_TRUE(card.CardQuery->Editing());
    }));
    host().Edit();
    EXPECT_EQ(again.texts(), QStringList{QStringLiteral("必须选择一个物业项目")});
}

// Pins the card's layout for the field table as the host seeds it: seven slots in use, the note
// below them and the order number at the foot.
TEST_F(BuildingCard, TheDefaultRowsLayTheCardOut)
{
    host().SelectEstate(QStringLiteral("001"), QStringLiteral("东区"));
    ScopedResponder answers;
    answers.onDialog(OnCard([&](TEditEdificeForm& card) {
        EXPECT_EQ(card.windowTitle(), QStringLiteral("物业资料录入编辑窗口"));
        const QStringList captions{"楼号名称", "楼体结构", "建设年代", "楼层数", "单元数", "建筑面积", "户数"};
        EXPECT_EQ(card.KeyLabel->text(), captions[0]);
        // Slots 2 to 7 carry a label and 8 to 32 must stay hidden. Slot 1 is the name, checked
        // through KeyLabel, and slot 33 is the note, checked further down.
        for (int n = 2; n <= 32; ++n) {
            SCOPED_TRACE(n);
            EXPECT_EQ(card.SlotLabel(n)->isVisibleTo(&card), n <= 7);
            if (n <= 7) {
                EXPECT_EQ(card.SlotLabel(n)->text(), captions[n - 1]);
            }
        }
        for (const char* name : {"ZQDBComboEdit_EDIFICE_TEXT_FIELD1", "ZQDBComboEdit_EDIFICE_TEXT_FIELD2",
                                 "ZQDBEdit_EDIFICE_NUMBER_FIELD1", "ZQDBEdit_EDIFICE_NUMBER_FIELD4"}) {
            QWidget* e = card.findChild<QWidget*>(QString::fromLatin1(name));
            ASSERT_NE(e, nullptr) << name;
            EXPECT_EQ(e->width(), 135) << name << " never widens";
        }
        // Slots run four to a row, 201 pixels apart and 20 pixels down. Slot 3 is the third of row
        // 1, at x = 63 + 2 * 201 = 465 and y = 10; slot 7 stands right below it at y = 30.
        EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("ZQDBComboEdit_EDIFICE_TEXT_FIELD2"))->geometry(), QRect(465, 10, 135, 20));
        EXPECT_EQ(card.findChild<QWidget*>(QStringLiteral("ZQDBEdit_EDIFICE_NUMBER_FIELD4"))->geometry(), QRect(465, 30, 135, 20));
        QWidget* note = card.findChild<QWidget*>(QStringLiteral("ZQDBEdit_EDIFICE_TEXT_NOTE"));
        // Two rows are in use, so the note starts at y = 10 + 2 * 20 = 50. It spans all four
        // columns: 135 + 3 * 201 = 738.
        EXPECT_EQ(note->geometry(), QRect(63, 50, 738, 20)) << "the note moves up to row 3";
        EXPECT_EQ(card.SlotLabel(33)->y(), 54);
        // The order number stands under the slots and is written while the record is edited.
        EXPECT_EQ(card.ZQDBEdit1->geometry(), QRect(63, 201, 135, 20));
        EXPECT_EQ(card.Label34->text(), QStringLiteral("排列序号"));
        EXPECT_TRUE(card.ZQDBEdit1->isVisibleTo(&card));
        EXPECT_FALSE(card.ZQDBEdit1->isReadOnly());
        // Hidden although the host grants the right to print, so this does not come from missing
        // rights.
        EXPECT_FALSE(card.Button_Print->isVisibleTo(&card));
        EXPECT_EQ(card.Button_Room->text(), QStringLiteral("物业项目"));
        EXPECT_TRUE(card.Button_Room->isEnabled());
        // Cancelling the add puts the card into browsing, where the order number and the estate
        // button must be locked again.
        QTest::mouseClick(card.button_cancel, Qt::LeftButton);
        EXPECT_TRUE(card.ZQDBEdit1->isReadOnly()) << "read-only while browsing";
        EXPECT_FALSE(card.Button_Room->isEnabled());
        EXPECT_EQ(card.Button_Room->text(), QStringLiteral("物业项目"));
    }));
    host().Add();
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// Which width an editor in slot 5 gets from the slots that follow it in its row.
TEST_F(BuildingCard, OnlyATextEditorWidensOverTheFreeSlotsToItsRight)
{
    struct Case {
        const char* what;
        std::vector<BuildingFixture::Slot> rows;
        const char* editor;
        int width;
    };
    // Slot 5 opens row 2, with slots 6 to 8 on its right. A text editor has 135 pixels plus 201
    // for each free slot up to the next one taken: three free give 738, one free gives 336, none
    // leaves 135. The date and the number have three free slots as well and still stay at 135.
    const std::vector<Case> cases{
        {"typed text, slots 6 to 8 free", {{"EDIFICE_TEXT_FIELD3", "T", 5, "朝向"}}, "ZQDBEdit_EDIFICE_TEXT_FIELD3", 738},
        {"picked text, slot 7 taken",
         {{"EDIFICE_TEXT_FIELD3", "DT", 5, "朝向"}, {"EDIFICE_TEXT_FIELD4", "T", 7, "外墙"}},
         "ZQDBComboEdit_EDIFICE_TEXT_FIELD3",
         336},
        {"typed text, slot 6 taken", {{"EDIFICE_TEXT_FIELD3", "T", 5, "朝向"}, {"EDIFICE_TEXT_FIELD4", "T", 6, "外墙"}},
         "ZQDBEdit_EDIFICE_TEXT_FIELD3", 135},
        {"a date", {{"EDIFICE_DATE_FIELD1", "D", 5, "建设日期"}}, "ZQDBComboEditEDIFICE_DATE_FIELD1", 135},
        {"a number", {{"EDIFICE_NUMBER_FIELD5", "T", 5, "电梯数"}}, "ZQDBEdit_EDIFICE_NUMBER_FIELD5", 135},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFieldTable(c.rows);
        // Without this the host would go on using the columns of the previous case.
        host().Rebuild();
        ScopedResponder answers;
        answers.onDialog(OnCard([&](TEditEdificeForm& card) {
            QWidget* e = card.findChild<QWidget*>(QString::fromLatin1(c.editor));
            ASSERT_NE(e, nullptr);
            EXPECT_EQ(e->geometry(), QRect(63, 30, c.width, 20));
            EXPECT_TRUE(card.SlotLabel(5)->isVisibleTo(&card));
        }));
        // The test adds no building, so the card opens without a record; the layout is all that is
        // looked at.
        host().Edit();
    }
}

// Leaves slot 1 out of the field table. The name editor must still show the building's name, under
// the card's own caption, but is skipped by the Tab key.
TEST_F(BuildingCard, WithoutANameRowTheNameKeepsTheCardsCaptionAndIsNoTabStop)
{
    WriteFieldTable({{"EDIFICE_TEXT_FIELD1", "T", 2, "楼体结构"}}, false);
    AddBuilding(QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("002001"));
    host().Rebuild();
    ScopedResponder answers;
    answers.onDialog(OnCard([&](TEditEdificeForm& card) {
        EXPECT_EQ(card.KeyLabel->text(), QStringLiteral("物业名称"));
        EXPECT_TRUE(card.KeyLabel->isVisibleTo(&card));
        EXPECT_EQ(card.KeyEditor->text(), QStringLiteral("1号楼")) << "still bound";
        EXPECT_FALSE(card.KeyEditor->focusPolicy() & Qt::TabFocus);
    }));
    host().Edit();
    EXPECT_EQ(answers.pendingAnswers(), 0);
}

// Enter in a date combo opens the calendar only when the combo is empty; Enter in a
// pick-list combo always opens the pick list. A cancel keeps the focus, a choice moves on.
TEST_F(BuildingCard, EnterInADateOrPickListInputAsksForAValue)
{
    // The find type chooses the input: "D" gives a date combo and "DT" a pick-list combo. Their
    // object names differ too, as the date combo has no underscore before the column name.
    WriteFieldTable({{"EDIFICE_DATE_FIELD1", "D", 2, "建设日期"}, {"EDIFICE_TEXT_FIELD1", "DT", 3, "楼体结构"}});
    AddBuilding(QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("002001"));
    host().Rebuild();
    ScopedResponder answers;
    answers.onDialog(OnCard([&](TEditEdificeForm& card) {
        auto* date = card.findChild<TZQDBComboEdit*>(QStringLiteral("ZQDBComboEditEDIFICE_DATE_FIELD1"));
        auto* pick = card.findChild<TZQDBComboEdit*>(QStringLiteral("ZQDBComboEdit_EDIFICE_TEXT_FIELD1"));
        ASSERT_TRUE(date && pick);
        // Returns true when the focus is still on the input after Enter, and false when it has
        // moved on.
        auto enter = [&](QWidget* input) {
            input->setFocus();
            QTest::keyClick(input, Qt::Key_Return);
            return QApplication::focusWidget() == input;
        };
        // Browsing: Enter moves on and asks nothing.
        EXPECT_FALSE(enter(date));
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        ASSERT_TRUE(card.CardQuery->Editing());
        // Queued right before the Enter that opens the calendar. The cast is unchecked, so it
        // relies on the next dialog being the calendar.
        answers.onDialog([](QDialog& d) { static_cast<TDateForm&>(d).button_close->click(); });
        EXPECT_TRUE(enter(date)) << "a cancelled calendar keeps the focus";
        answers.onDialog([](QDialog& d) {
            auto& calendar = static_cast<TDateForm&>(d);
            calendar.SetDate(QDate(2001, 5, 1));
            calendar.button_ok->click();
        });
        EXPECT_FALSE(enter(date)) << "a chosen date moves on";
        EXPECT_EQ(card.CardQuery->FieldByName(QStringLiteral("EDIFICE_DATE_FIELD1")).AsString(), QStringLiteral("2001-05-01"));
        // No answer is queued for this Enter. A calendar opening here would also show up as an
        // extra title in the list of dialogs at the end.
        EXPECT_FALSE(enter(date)) << "a date in the input moves on without the calendar";
        answers.onDialog([](QDialog& d) { d.reject(); });
        EXPECT_TRUE(enter(pick)) << "a cancelled pick list keeps the focus";
        // Ends the edit, so the chosen date is not saved to the building.
        QTest::mouseClick(card.button_cancel, Qt::LeftButton);
    }));
    host().Edit();
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // The first title is the card itself and is skipped. Of the others, two are the cancelled and
    // the confirmed calendar and one is the pick list; Enter while browsing and Enter on a filled
    // date leave no entry.
    EXPECT_EQ(answers.dialogs().mid(1), (QStringList{QStringLiteral("日期选择窗口"), QStringLiteral("日期选择窗口"),
                                                     QStringLiteral("楼体结构数据选择编辑窗口")}));
}

// Turns the status to verified and back again, checking the colour of the bar, the stored columns
// and whether the card can be edited at each stage.
TEST_F(BuildingCard, VerifyingTurnsTheStatusBarAndLocksTheBuilding)
{
    AddBuilding(QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("002001"));
    host().SelectEstate(QStringLiteral("001"), QStringLiteral("东区"));
    ScopedResponder answers;
    answers.onDialog(OnCard([&](TEditEdificeForm& card) {
        // Reads the palette anew on every call, because the colour changes while the card stays
        // open.
        auto colour = [&] { return card.Panel_Status->palette().color(QPalette::Window); };
        EXPECT_EQ(card.Panel_Status->text(), QStringLiteral("未审核"));
        EXPECT_EQ(colour(), ColorFromBgr(255));
        // The status picker opens on top of the card, so its answer is queued from inside the
        // card's own handler.
        answers.onDialog([](QDialog& d) {
            auto& picker = dynamic_cast<TSetStatusForm&>(d);
            EXPECT_EQ(picker.ComboBox1->currentText(), QStringLiteral("已审核")) << "the other status is proposed";
            QTest::mouseClick(picker.Button_ok, Qt::LeftButton);
        });
        QTest::mouseClick(card.Button_Verify, Qt::LeftButton);
        EXPECT_EQ(card.Panel_Status->text(), QStringLiteral("已审核"));
        EXPECT_EQ(colour(), ColorFromBgr(0xFFC246));
        // No save button was clicked: verifying writes the status, the name and the date to the
        // database at once.
        EXPECT_EQ(stored(QStringLiteral("E1"), "STATUS"), QStringLiteral("已审核"));
        EXPECT_EQ(stored(QStringLiteral("E1"), "VERIFY_NAME"), QStringLiteral("测试员"));
        EXPECT_FALSE(stored(QStringLiteral("E1"), "VERIFY_DATE").isEmpty());
        // The host grants the right to edit, so it is the status that keeps the record from going
        // into edit.
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        EXPECT_FALSE(card.CardQuery->Editing()) << "a verified building is not edited";
        // The picker proposes the other status, so confirming it unchanged takes the building back
        // to unverified and makes it editable again.
        answers.onDialog([](QDialog& d) { QTest::mouseClick(dynamic_cast<TSetStatusForm&>(d).Button_ok, Qt::LeftButton); });
        QTest::mouseClick(card.Button_Verify, Qt::LeftButton);
        EXPECT_EQ(colour(), ColorFromBgr(255));
        QTest::mouseClick(card.button_edit, Qt::LeftButton);
        EXPECT_TRUE(card.CardQuery->Editing());
    }));
    host().Edit();
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // The edit opened last is cancelled by OnCard(), so the stored status can only come from the
    // second verification.
    EXPECT_EQ(stored(QStringLiteral("E1"), "STATUS"), QStringLiteral("未审核"));
}

// A delete takes the building's documents and pictures with it; a building with projects stays.
TEST_F(BuildingCard, ADeleteTakesTheAttachmentsAlongUnlessTheHostRefuses)
{
    AddBuilding(QStringLiteral("E1"), QStringLiteral("001"), QStringLiteral("1号楼"), QStringLiteral("002001"));
    AddBuilding(QStringLiteral("E2"), QStringLiteral("001"), QStringLiteral("2号楼"), QStringLiteral("002002"));
    ASSERT_TRUE(attachments::EnsureFolder());
    // Attachment files are stored under their record ids, so these two belong to the document U1
    // and the picture I1 inserted below. Their content does not matter, just whether they still
    // exist later.
    for (const char* id : {"U1", "I1"}) {
        QFile f(attachments::PathOf(QString::fromLatin1(id)));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    zqtest::InsertRow(t.db(), QStringLiteral("ZQ_EDIFICE_MASTER_FILE_TABLE"),
                      {{QStringLiteral("FILE_RECORD_ID"), QStringLiteral("U1")},
                       {QStringLiteral("EDIFICE_RECORD_ID"), QStringLiteral("E1")},
                       {QStringLiteral("FILE_TITLE_NAME"), QStringLiteral("图纸.pdf")}});
    zqtest::InsertRow(t.db(), QStringLiteral("ZQ_EDIFICE_MASTER_PICTURE_TABLE"),
                      {{QStringLiteral("PICTURE_RECORD_ID"), QStringLiteral("I1")},
                       {QStringLiteral("EDIFICE_RECORD_ID"), QStringLiteral("E1")},
                       {QStringLiteral("PICTURE_TITLE_NAME"), QStringLiteral("外观.jpg")}});
    // This project makes the host's check before the delete refuse E2, while E1 has none and may
    // go.
    zqtest::InsertRow(t.db(), QStringLiteral("ZQ_EDIFICE_PROJECT_TABLE"),
                      {{QStringLiteral("PROJECT_RECORD_ID"), QStringLiteral("P1")}, {QStringLiteral("EDIFICE_RECORD_ID"), QStringLiteral("E2")}});
    // Opens the query after all the rows are in place, so both buildings can be reached with the
    // card's walking buttons.
    host().SelectEstate(QStringLiteral("001"), QStringLiteral("东区"));

    ScopedResponder answers;
    answers.onDialog(OnCard([&](TEditEdificeForm& card) {
        // The refused delete is tried first, while both buildings exist. E2 must remain
        // afterwards, as it is the one the card falls back to when E1 is deleted.
        QTest::mouseClick(card.button1_last, Qt::LeftButton);
        EXPECT_EQ(card.KeyEditor->text(), QStringLiteral("2号楼"));
        // The delete asks before it starts, so the yes has to be waiting. The question is the
        // first text and the host's refusal the second, which is why index 1 is checked below.
        answers.answerYes();
        QTest::mouseClick(card.button_delete, Qt::LeftButton);
        EXPECT_EQ(card.KeyEditor->text(), QStringLiteral("2号楼")) << "refused by the host";
        QTest::mouseClick(card.button1_first, Qt::LeftButton);
        answers.answerYes();
        QTest::mouseClick(card.button_delete, Qt::LeftButton);
        // The same name as before, for another reason: E1 was current and is now gone, so the card
        // has moved on to the remaining building.
        EXPECT_EQ(card.KeyEditor->text(), QStringLiteral("2号楼"));
        EXPECT_EQ(card.ZQ3DLabel1->Caption(), QStringLiteral("东区"));
    }));
    host().Edit();
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(answers.texts().value(1), QStringLiteral("该楼宇有维修工程项目,不能删除"));
    // E2 is the one building left. Both attachment tables are empty because the two rows belonged
    // to E1.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_TABLE")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_MASTER_FILE_TABLE")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM ZQ_EDIFICE_MASTER_PICTURE_TABLE")), 0);
    // The rows alone are not enough: the files on disk must go with the building too, or they
    // would stay behind without an owner.
    EXPECT_FALSE(attachments::Exists(QStringLiteral("U1")));
    EXPECT_FALSE(attachments::Exists(QStringLiteral("I1")));
}

} // namespace
