/*
 * Runs the charge item register and the windows it opens (card, item picker, note, batch, print)
 * as a user would, with keys and clicks, and checks messages, window state and stored rows.
 * Answers to modal windows are queued in the order the windows open and run inside the key press
 * or click that opens them; pendingAnswers() at 0 proves that each expected window came. Across
 * these windows F5 adds, F6 edits, F7 deletes, F8 saves, F9 cancels and F12 closes. Some tests add
 * a second connection that plays another workstation.
 */
#include "fees/TChargeItemForm.h"
#include "fees/TDefineSelectFieldForm.h"
#include "fees/TEditChargeItemForm.h"
#include "fees/TSelectChargeItemEditForm.h"
#include "fees/TSelectChargeItemPriceEditForm.h"
#include "fees/TSelectChargeTypeForm.h"
#include "fees/TSetChargeItemNoteForm.h"

#include "core/SaveTexts.h"
#include "fees/FormulaPanels.h"
#include "fees/tests/FeeWindowFixture.h"
#include "framework/dialogs/TSelectItemForm.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQDBMemo.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/SqlText.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/RoomFields.h"
#include "core/SaveTexts.h"
#include "tests/support/HeldWrite.h"
#include "tests/support/TestRows.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

#include <memory>
#include <optional>

namespace {

void Click(QAbstractButton* b) { QTest::mouseClick(b, Qt::LeftButton); }

// Answers an option list with its entry `n` (from 1), after checking the preselected one.
std::function<void(QDialog&)> Choose(int n, int preselected = 0)
{
    return [n, preselected](QDialog& d) {
        auto& list = dynamic_cast<TSelectItemQueryForm&>(d);
        // Entries count from 1 here and from 0 in the radio group. Preselected 0 means that the
        // check is left out.
        if (preselected) {
            EXPECT_EQ(list.RadioGroup->ItemIndex(), preselected - 1);
        }
        list.RadioGroup->SetItemIndex(n - 1);
        Click(list.Button_ok);
    };
}

// Gives each test the categories 001, its child 001001, and 002, so that a test can tell a node's
// own items from those of its subtree. The register is not opened here, because many tests must
// add their rows before it loads its list.
class ChargeItemWindows : public FeeWindowTest {
protected:
    void SetUp() override
    {
        FeeWindowTest::SetUp();
        savedRoot = DataRootFolder;
        // The windows look for attachment files under this global folder. It is put back in
        // TearDown so that later tests do not inherit it.
        DataRootFolder = t.programFolder();
        feetest::AddCategory(t.db(), "001", "水电类");
        feetest::AddCategory(t.db(), "001001", "水费类");
        feetest::AddCategory(t.db(), "002", "管理类", 2);
    }
    void TearDown() override
    {
        // Some tests delete the window themselves; the QPointer is then null and this does
        // nothing.
        delete form.data();
        DataRootFolder = savedRoot;
    }
    // Replaces the pointer without deleting the window it held, so a test that opens the register
    // again deletes the old one first.
    void open()
    {
        form = static_cast<TChargeItemForm*>(CreateModuleWindow("ChargeItemForm", {}));
        ASSERT_NE(form.data(), nullptr);
        show(form);
    }
    void select(const QString& code) { form->ZQTreeView1->setCurrentItem(FindCategory(*form->ZQTreeView1, code)); }
    bool locate(const QString& name) { return form->Query.Locate("CHARGE_ITEM_NAME", {name}); }
    // Reads the stored row, not the list, so it shows what was really saved. The column goes into
    // the SQL text because an identifier cannot be bound; the name is bound.
    QString item(const char* column, const QString& name = "水费")
    {
        return text(QStringLiteral("SELECT %1 FROM ZQ_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = :N").arg(QLatin1String(column)),
                    {{"N", name}});
    }
    // A stored file of an attachment row, as the store keeps it.
    QString storedFile(const QString& rowId)
    {
        QDir().mkpath(QDir(t.programFolder()).filePath("DataFile"));
        const QString path = QDir(QDir(t.programFolder()).filePath("DataFile")).filePath(rowId);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("picture");
        return path;
    }

    QString savedRoot;
    QPointer<TChargeItemForm> form;
};

// A new item takes its category from the node selected in the tree, so the selection must come
// before F5. The card shows the whole path, 水电类-水费类, while its category field shows the last name
// alone.
TEST_F(ChargeItemWindows, AnItemAddedOnTheCardTakesTheSelectedCategory)
{
    open();
    EXPECT_EQ(form->windowTitle(), "收费项目资料录入编辑窗口");
    select("001001");
    answers.onDialog([&](QDialog& d) {
        auto& card = dynamic_cast<TEditChargeItemForm&>(d);
        show(&card);
        EXPECT_EQ(card.windowTitle(), "收费项目录入编辑窗口");
        EXPECT_EQ(card.CardQuery->State(), zq::DatasetState::Insert);
        EXPECT_EQ(card.Label_Title->text(), "水电类-水费类");
        EXPECT_EQ(card.ZQDBComboEdit1->text(), "水费类");
        type(card.ZQDBEdit1, "水费");
        type(card.ZQDBEdit2, "2.5");
        press(&card, Qt::Key_F8);
        // Out of edit mode means that the save went through; F12 then closes the card without an
        // open row.
        EXPECT_FALSE(card.CardQuery->Editing());
        press(&card, Qt::Key_F12);
    });
    press(form, Qt::Key_F5);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    EXPECT_EQ(item("CHARGE_TYPE_ID"), "001001");
    EXPECT_EQ(item("CHARGE_PRICE"), "2.5");
    EXPECT_EQ(item("CHARGE_ITEM_ORDER"), "1");
    EXPECT_EQ(item("CREATE_NAME"), "测试员");
    const QString id = item("CHARGE_ITEM_RECORD_ID");
    // The id is generated on saving: E and twelve more characters.
    EXPECT_TRUE(id.startsWith('E') && id.size() == 13) << id.toStdString();
    ASSERT_EQ(form->Query.RecordCount(), 1);
    EXPECT_EQ(form->Query.FieldByName("CHARGE_TYPE_NAME").AsString(), "水费类");

    // Edit with the list empty, and the attachment windows.
    select("002");
    struct Case {
        std::function<void()> act;
        const char* message;
    };
    const Case cases[] = {
        {[&] { press(form, Qt::Key_F6); }, "没有收费项目记录"},
        {[&] { Click(form->Button_Note); }, "没有收费项目记录,不能有收费项目说明资料"},
        {[&] { Click(form->Button_Picture); }, "没有收费项目记录,不能有收费项目图片资料"},
        {[&] { Click(form->Button_File); }, "没有收费项目记录,不能有收费项目电子文档"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        answers.clear();
        c.act();
        EXPECT_EQ(answers.texts(), QStringList{QString::fromUtf8(c.message)});
    }
}

// Each step goes through the card's formula button to one stored code. The code is the charge
// formula followed by the wear: 106 for bands and 204 give 106204. Closing the tier window without
// a band keeps the old 1020, so an item never gets formula 106 with nothing to charge by.
TEST_F(ChargeItemWindows, TheCardSetsTheFormulaAndTheBands)
{
    const QString id = feetest::AddItem(t.db(), "水费", "1020", "2", "001001", "0");
    open();
    // The step's fields decide which answers are queued, so they must match the windows that
    // really open. One answer too many shows up as pending at the end.
    struct Step {
        const char* name;
        int option;
        int band;     // tier window: 1 adds a band; 0 adds none
        int wear;     // wear chooser: 0 left without OK, -1 not shown
        int charge;   // charge chooser: the formula ticked
        const char* stored;
    };
    const Step steps[] = {
        {"bands with wear 204", 3, 1, 204, 0, "106204"},
        {"bands, the wear chooser cancelled", 3, 1, 0, 0, "106"},
        {"the tier window closed without bands", 3, 0, -1, 0, "1020"},
        {"102 with 203", 1, 0, 203, 102, "102203"},
        {"the formula deleted", 2, 0, -1, 0, "0"},
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Each step starts again from formula 102 without wear and without bands, whatever the
        // step before it stored.
        t.db().Exec("DELETE FROM ZQ_CHARGE_ITEM_PRICE_TABLE");
        t.db().Exec("UPDATE ZQ_CHARGE_ITEM_TABLE SET CALCULATE_EXP = 1020");
        // The update went past the window, so the query is reopened to show it before the card is
        // opened.
        form->Query.CloseQuery();
        form->Query.OpenWithHooks();
        answers.clear();
        // Queued first because the card opens first. The answers queued after it are used up while
        // this one is still running, by the windows its formula button opens.
        answers.onDialog([&](QDialog& d) {
            auto& card = dynamic_cast<TEditChargeItemForm&>(d);
        show(&card);
            EXPECT_EQ(card.CardQuery->State(), zq::DatasetState::Browse) << "a double click shows the item";
            EXPECT_EQ(card.FormulaPanels->ShownCodes(), QList<int>{102});
            Click(card.Button_Exp);
            EXPECT_FALSE(card.CardQuery->Editing()) << "the formula is saved at once";
            press(&card, Qt::Key_F12);
        });
        // "选择计算公式" preselected: Enter never deletes the formula.
        answers.onDialog(Choose(s.option, 1));
        if (s.option == 3)
            answers.onDialog([&](QDialog& d) {
                auto& tiers = dynamic_cast<TSelectChargeItemPriceEditForm&>(d);
                show(&tiers);
                // The tier window gets the item's id, under which bands are kept, and the wear
                // part of the code: 1020 gives 0.
                EXPECT_EQ(tiers.ItemRecordId, id);
                EXPECT_EQ(tiers.WearCode, "0");
                if (s.band) {
                    press(&tiers, Qt::Key_F5);
                    type(tiers.ZQDBEdit1, "0");
                    type(tiers.ZQDBEdit2, "100");
                    type(tiers.ZQDBEdit3, "1.5");
                    press(&tiers, Qt::Key_F8);
                }
                press(&tiers, Qt::Key_F12);
            });
        if (s.charge)
            answers.onDialog([&](QDialog& d) {
                auto& chooser = dynamic_cast<TDefineSelectFieldForm&>(d);
                chooser.SetTicked(s.charge, true);
                Click(chooser.Button_ok);
            });
        if (s.wear >= 0)
            answers.onDialog([&](QDialog& d) {
                auto& wear = dynamic_cast<TDefineSelectWearFieldForm&>(d);
                // Closing the chooser still leaves the formula changed: the bands are already
                // saved, and the code becomes 106 without a wear part.
                if (s.wear == 0) return Click(wear.Button_Close);
                wear.SetTicked(s.wear, true);
                Click(wear.Button_ok);
            });
        // Sent as a signal, so the test needs no mouse position over the row.
        emit form->ZQDBGrid1->doubleClicked(form->ZQDBGrid1->model()->index(0, 0));
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(item("CALCULATE_EXP"), s.stored);
    }
}

// The delete covers the item, its document, picture and note rows, and the stored files. It is
// tried three times: declined, failing halfway, and confirmed.
TEST_F(ChargeItemWindows, DeletingAnItemTakesItsAttachmentsAndNoteAfterTheQuestion)
{
    const QString id = feetest::AddItem(t.db(), "水费", "106", "2", "001001");
    feetest::AddItem(t.db(), "电费", "1010", "2", "001001");
    feetest::AddBand(t.db(), id, "0", "100", "1.5");
    zqtest::InsertRow(t.db(), "ZQ_CHARGE_ITEM_MASTER_FILE_TABLE",
                      {{"CHARGE_ITEM_RECORD_ID", id}, {"FILE_RECORD_ID", "I240101000001"}, {"FILE_TITLE_NAME", "价目表.doc"}});
    zqtest::InsertRow(t.db(), "ZQ_CHARGE_ITEM_MASTER_PICTURE_TABLE",
                      {{"CHARGE_ITEM_RECORD_ID", id}, {"PICTURE_RECORD_ID", "H240101000001"}, {"PICTURE_TITLE_NAME", "表.jpg"}});
    zqtest::InsertRow(t.db(), "ZQ_CHARGE_ITEM_NOTE_TABLE", {{"CHARGE_ITEM_RECORD_ID", id}, {"CHARGE_ITEM_NOTE", "说明"}});
    const QString document = storedFile("I240101000001");
    const QString picture = storedFile("H240101000001");
    // No row refers to this file. It shows that the delete removes files by the ids of the item's
    // rows and does not empty the folder.
    const QString other = storedFile("H240101000099");
    // Hides the fixture's item() inside this test.
    const zq::Params item{{"ID", id}};
    // Counts the rows of this item in each of the four tables, in a fixed order, so that one
    // comparison covers them all.
    auto left = [&] {
        return QList<qint64>{count("ZQ_CHARGE_ITEM_TABLE", "CHARGE_ITEM_RECORD_ID = :ID", item),
                             count("ZQ_CHARGE_ITEM_MASTER_FILE_TABLE", "CHARGE_ITEM_RECORD_ID = :ID", item),
                             count("ZQ_CHARGE_ITEM_MASTER_PICTURE_TABLE", "CHARGE_ITEM_RECORD_ID = :ID", item),
                             count("ZQ_CHARGE_ITEM_NOTE_TABLE", "CHARGE_ITEM_RECORD_ID = :ID", item)};
    };
    open();
    ASSERT_TRUE(locate("水费"));

    answers.answerNo();
    press(form, Qt::Key_F7);
    EXPECT_EQ(left(), (QList<qint64>{1, 1, 1, 1})) << "a declined question keeps everything";
    EXPECT_TRUE(QFile::exists(document) && QFile::exists(picture));

    // A row that cannot be deleted: the item and every row of it stay, and so do the files.
    t.db().ExecRaw("DROP TABLE ZQ_CHARGE_ITEM_NOTE_TABLE");
    answers.clear();
    answers.answerYes();
    press(form, Qt::Key_F7);
    // The note delete fails on the missing table. The rows checked next must still be there, which
    // needs one transaction around all the deletes, and the files may go only once the rows are
    // gone for good.
    EXPECT_EQ(answers.texts(), (QStringList{"请确认是否删除 ?", "该收费项目说明删除过程发生错误"}));
    EXPECT_EQ(count("ZQ_CHARGE_ITEM_MASTER_FILE_TABLE"), 1);
    EXPECT_EQ(count("ZQ_CHARGE_ITEM_MASTER_PICTURE_TABLE"), 1);
    EXPECT_EQ(count("ZQ_CHARGE_ITEM_TABLE", "CHARGE_ITEM_RECORD_ID = :ID", item), 1);
    EXPECT_TRUE(QFile::exists(document) && QFile::exists(picture));
    // The table comes back empty: the note row went with the drop.
    t.db().ExecRaw("CREATE TABLE ZQ_CHARGE_ITEM_NOTE_TABLE (CHARGE_ITEM_RECORD_ID VARCHAR(16) NOT NULL, "
                   "CHARGE_ITEM_NOTE TEXT, PRIMARY KEY (CHARGE_ITEM_RECORD_ID))");

    ASSERT_TRUE(locate("水费"));
    answers.clear();
    answers.answerYes();
    press(form, Qt::Key_F7);
    EXPECT_EQ(left(), (QList<qint64>{0, 0, 0, 0}));
    EXPECT_FALSE(QFile::exists(document));
    EXPECT_FALSE(QFile::exists(picture));
    EXPECT_TRUE(QFile::exists(other)) << "another row's file stays";
    // The delete leaves the price table alone, so a deleted item's bands remain under its id.
    EXPECT_EQ(count("ZQ_CHARGE_ITEM_PRICE_TABLE", "CHARGE_ITEM_RECORD_ID = :ID", item), 1) << "the bands stay";
    ASSERT_EQ(form->Query.RecordCount(), 1);
}

// These tables refer to an item by its name and not by its id, so a delete or a rename would leave
// their rows pointing to nothing. One row in any of them is enough to refuse both, with a message
// that says which kind of record is in the way.
TEST_F(ChargeItemWindows, AnItemOtherRowsNameIsNeitherDeletedNorRenamed)
{
    struct Case {
        const char* table;
        const char* rows;
    };
    const Case cases[] = {
        {"ZQ_CLIENT_PAY_DETAIL_TABLE", "收费记录"},
        {"ZQ_CLIENT_OUGHT_MONEY_TABLE", "应收费用记录"},
        {"ZQ_ROOM_CHARGE_ITEM_TABLE", "物业固定收费项目"},
        {"ZQ_TOTAL_METER_TABLE", "总表抄表数据"},
        {"ZQ_MONTH_TOTAL_METER_TABLE", "总表抄表数据"},
    };
    feetest::AddItem(t.db(), "水费", "1010", "2", "001001");
    open();
    // One picker serves all the cases: its window is run again for each of them.
    std::unique_ptr<TRowPicker> picker = CreateRowPicker("SelectChargeItemEditForm", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.table);
        t.db().Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table)));
        zqtest::InsertRow(t.db(), c.table, {{"CHARGE_ITEM_NAME", "水费"}});
        ASSERT_TRUE(locate("水费"));
        answers.clear();
        press(form, Qt::Key_F7);
        // The refusal is the only text, so the use of the item is checked before the user is asked
        // to confirm.
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("有该收费项目的%1，该收费项目不能删除").arg(QString::fromUtf8(c.rows))});
        EXPECT_EQ(count("ZQ_CHARGE_ITEM_TABLE"), 1);

        // A rename in the item picker: the formula and band lookups would find nothing.
        answers.clear();
        answers.onDialog([&](QDialog& d) {
            auto& p = dynamic_cast<TSelectChargeItemEditForm&>(d);
        show(&p);
            show(&p);
            ASSERT_TRUE(p.Query.Locate("CHARGE_ITEM_NAME", {QStringLiteral("水费")}));
            press(&p, Qt::Key_F6);
            p.ZQDBEdit1->selectAll();
            type(p.ZQDBEdit1, "水费新");
            press(&p, Qt::Key_F8);
            // A refused save stays in edit mode with the typed name, so the user can correct it.
            // The test has to cancel with F9 before it closes the window.
            EXPECT_TRUE(p.Query.Editing());
            press(&p, Qt::Key_F9);
            press(&p, Qt::Key_F12);
        });
        ExecModal(picker->Window());
        EXPECT_EQ(answers.texts(), QStringList{QStringLiteral("有该收费项目的%1，该收费项目名称不能修改").arg(QString::fromUtf8(c.rows))});
        EXPECT_EQ(count("ZQ_CHARGE_ITEM_TABLE", "CHARGE_ITEM_NAME = '水费'"), 1);
        // Leaves the next case with its own table as the only one that refers to the item.
        t.db().Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(c.table)));
    }
    // Unused, the item may be renamed.
    answers.clear();
    answers.onDialog([&](QDialog& d) {
        auto& p = dynamic_cast<TSelectChargeItemEditForm&>(d);
        show(&p);
        press(&p, Qt::Key_F6);
        p.ZQDBEdit1->selectAll();
        type(p.ZQDBEdit1, "自来水费");
        press(&p, Qt::Key_F8);
        EXPECT_FALSE(p.Query.Editing());
        press(&p, Qt::Key_F12);
    });
    ExecModal(picker->Window());
    EXPECT_TRUE(answers.texts().isEmpty());
    EXPECT_EQ(count("ZQ_CHARGE_ITEM_TABLE", "CHARGE_ITEM_NAME = '自来水费'"), 1);
}

// The delete decides by the item as stored when it runs, not by the list: an item another
// workstation renamed, gave to a room under a name the list does not show, or deleted
// meanwhile is not deleted, and its rows and files stay.
TEST_F(ChargeItemWindows, AnItemAnotherWorkstationChangedMeanwhileIsNotDeleted)
{
    // In each case the list still shows 水费 as it was loaded, while the second connection changes
    // the database behind it.
    struct Case {
        const char* name;
        std::function<void(zq::Database&)> other; // what the other workstation does
        bool held;                                // its write is not committed yet when the delete runs
        QString refusal;
        qint64 items; // the item rows left
    };
    const auto giveToRoom = [](zq::Database& db, const char* name) {
        zqtest::InsertRow(db, "ZQ_ROOM_CHARGE_ITEM_TABLE", {{"ROOM_RECORD_ID", "E1"}, {"CHARGE_ITEM_NAME", name}});
    };
    // The three cases differ in what the delete finds when it reads the item again: another name,
    // a use that appeared while it waited for the row lock, or no row at all.
    const Case cases[] = {
        {"renamed 水费新 and given to a room",
         [&](zq::Database& db) {
             db.Exec("UPDATE ZQ_CHARGE_ITEM_TABLE SET CHARGE_ITEM_NAME = '水费新' WHERE CHARGE_ITEM_NAME = '水费'");
             giveToRoom(db, "水费新");
         },
         false, ChangedByOtherText, 1},
        {"given to a room while the delete waits for it",
         [&](zq::Database& db) {
             // As the batch assignment does it: the item's row held, then the room's row.
             db.Select(QStringLiteral("SELECT CHARGE_ITEM_NAME FROM ZQ_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = '水费'") +
                       zq::RowLockClause(db.dialect()));
             giveToRoom(db, "水费");
         },
         true, "有该收费项目的物业固定收费项目，该收费项目不能删除", 1},
        {"deleted", [](zq::Database& db) { db.Exec("DELETE FROM ZQ_CHARGE_ITEM_TABLE WHERE CHARGE_ITEM_NAME = '水费'"); }, false,
         DeletedByOtherText, 0},
    };
    zq::Database& second = t.openSecond();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one database, so what the last one left would spoil the counts below.
        for (const char* table : {"ZQ_CHARGE_ITEM_TABLE", "ZQ_ROOM_CHARGE_ITEM_TABLE", "ZQ_CHARGE_ITEM_MASTER_FILE_TABLE"})
            t.db().Exec(QStringLiteral("DELETE FROM %1").arg(QLatin1String(table)));
        const QString id = feetest::AddItem(t.db(), "水费", "1010", "2", "001001");
        zqtest::InsertRow(t.db(), "ZQ_CHARGE_ITEM_MASTER_FILE_TABLE",
                          {{"CHARGE_ITEM_RECORD_ID", id}, {"FILE_RECORD_ID", "I240101000001"}, {"FILE_TITLE_NAME", "价目表.doc"}});
        const QString document = storedFile("I240101000001");
        // Opened before the other workstation writes, so that the list is out of date when F7 is
        // pressed.
        open();
        ASSERT_TRUE(locate("水费"));
        answers.clear();
        answers.answerYes();
        // Declared outside the branch because the held write must last until the delete has run.
        std::optional<zqtest::HeldWrite> held;
        if (c.held)
            held.emplace(second, c.other);
        else
            c.other(second);
        press(form, Qt::Key_F7);
        if (held) {
            // The delete came back after the other write was committed, so it waited and then saw
            // the room's new row.
            EXPECT_TRUE(held->committed());
        }
        // The question comes first and the refusal second: the stored item is checked after the
        // user has agreed, since it can change while the question is open.
        EXPECT_EQ(answers.texts().join(u'|').toStdString(), (QStringLiteral("请确认是否删除 ?|") + c.refusal).toStdString());
        EXPECT_EQ(count("ZQ_CHARGE_ITEM_TABLE"), c.items);
        // The expected item count serves here too: the two cases that give the item to a room keep
        // one row in each table, and the deleted item has none in either.
        EXPECT_EQ(count("ZQ_ROOM_CHARGE_ITEM_TABLE"), c.items) << "the room keeps an item that is there";
        EXPECT_EQ(count("ZQ_CHARGE_ITEM_MASTER_FILE_TABLE"), 1) << "the item's document row stays";
        EXPECT_TRUE(QFile::exists(document));
        // The next case opens its own register on fresh rows.
        delete form.data();
    }
}

// A move changes the category alone. The editor and edit date stay as they were, so moving an item
// does not count as editing its data.
TEST_F(ChargeItemWindows, MovingAnItemKeepsItsEditorAndMayChooseTheRoot)
{
    feetest::AddItem(t.db(), "水费", "1010", "2", "001001");
    t.db().Exec("UPDATE ZQ_CHARGE_ITEM_TABLE SET EDIT_NAME = '原修改人', EDIT_DATE = '2020-01-02'");
    // The last of the four letters decides the move button here: Y enables it, and N further down
    // disables it.
    feetest::GrantRights(t.db(), 2, "YYYY");
    open();
    EXPECT_EQ(form->button_check->text(), "移动");
    ASSERT_TRUE(form->button_check->isEnabled()) << "the verify right enables the move";
    ASSERT_TRUE(locate("水费"));
    answers.onDialog([&](QDialog& d) {
        auto& picker = dynamic_cast<TSelectChargeTypeForm&>(d);
        // The root can be chosen as well; the item is then stored under G001 and the list shows
        // 收费类别 as its category.
        picker.ZQTreeView1->setCurrentItem(picker.ZQTreeView1->topLevelItem(0));
        Click(picker.Button_ok);
    });
    Click(form->button_check);
    EXPECT_EQ(item("CHARGE_TYPE_ID"), "G001");
    EXPECT_EQ(item("EDIT_NAME"), "原修改人");
    EXPECT_EQ(item("EDIT_DATE"), "2020-01-02");
    EXPECT_EQ(form->Query.FieldByName("CHARGE_TYPE_NAME").AsString(), "收费类别");

    feetest::GrantRights(t.db(), 2, "YYYN");
    // The window is opened anew to take up the changed rights.
    delete form.data();
    open();
    EXPECT_FALSE(form->button_check->isEnabled());
}

// The picker lists a node with all the nodes below it, but a new item needs a category other than
// the root. The item added here is stored under 002, chosen with F3 and then read back through the
// TRowPicker interface.
TEST_F(ChargeItemWindows, ThePickerListsASubtreeAndAddsUnderANode)
{
    feetest::AddItem(t.db(), "水费", "1010", "2", "001001");
    feetest::AddItem(t.db(), "电费", "106203", "2", "001");
    feetest::AddItem(t.db(), "物业费", "1080", "2", "002");
    std::unique_ptr<TRowPicker> picker = CreateRowPicker("SelectChargeItemEditForm", nullptr);
    answers.onDialog([&](QDialog& d) {
        auto& p = dynamic_cast<TSelectChargeItemEditForm&>(d);
        show(&p);
        EXPECT_EQ(p.windowTitle(), "物业收费项目选择窗口");
        EXPECT_EQ(p.Query.RecordCount(), 3) << "the root lists every item";
        p.ZQTreeView1->setCurrentItem(FindCategory(*p.ZQTreeView1, "001"));
        ASSERT_EQ(p.Query.RecordCount(), 2) << "001 lists its subtree";
        p.Query.First();
        EXPECT_EQ(p.Query.FieldByName("CHARGE_ITEM_NAME").AsString(), "水费");
        // 1010 shows one panel: a wear part of 0 is no wear formula and gets no panel of its own.
        EXPECT_EQ(p.FormulaPanels->ShownCodes(), QList<int>{101});
        p.Query.Next();
        EXPECT_EQ(p.FormulaPanels->ShownCodes(), (QList<int>{106, 203})) << "the panels follow the row";

        p.ZQTreeView1->setCurrentItem(p.ZQTreeView1->topLevelItem(0));
        answers.clear();
        // The root node is selected, which does for listing but not for adding.
        press(&p, Qt::Key_F5);
        EXPECT_EQ(answers.texts(), QStringList{"必须选择一个收费类别节点"});
        p.ZQTreeView1->setCurrentItem(FindCategory(*p.ZQTreeView1, "002"));
        // The formula button works on a row being edited, so it is disabled while the list is only
        // browsed.
        EXPECT_FALSE(p.Button_Exp->isEnabled());
        press(&p, Qt::Key_F5);
        ASSERT_EQ(p.Query.State(), zq::DatasetState::Insert);
        EXPECT_TRUE(p.Button_Exp->isEnabled());
        // At most 12 CP936 bytes: six Chinese characters.
        type(p.ZQDBEdit1, "停车管理服务费用");
        // Eight characters were typed, 16 bytes in CP936; the field keeps the first six, which is
        // the name checked after the window closes.
        press(&p, Qt::Key_F8);
        press(&p, Qt::Key_F3);
    });
    ASSERT_EQ(ExecModal(picker->Window()), QDialog::Accepted);
    EXPECT_EQ(picker->ChosenText("CHARGE_ITEM_NAME"), "停车管理服务");
    EXPECT_EQ(picker->ChosenText("CHARGE_TYPE_ID"), "002");
    EXPECT_EQ(item("CHARGE_TYPE_ID", "停车管理服务"), "002");

    // The same picker shown again keeps its node and its list.
    answers.clear();
    answers.onDialog([&](QDialog& d) {
        auto& p = dynamic_cast<TSelectChargeItemEditForm&>(d);
        show(&p);
        // The picker keeps its window between calls, so node 002 is still selected. Its list holds
        // 物业费 and the item just added.
        EXPECT_EQ(p.ZQTreeView1->NodeId(p.ZQTreeView1->currentItem()), "002");
        EXPECT_EQ(p.Query.RecordCount(), 2);
        d.reject();
    });
    ExecModal(picker->Window());
}

// Here the formula button changes the row being edited and F8 stores it, whereas the card saves
// the formula at once. The wear chooser follows formula 102 but not 101, so an answer is queued
// for it in the first case alone.
TEST_F(ChargeItemWindows, ThePickersFormulaButtonAndItsRefusals)
{
    struct Case {
        const char* name;
        int option;
        const char* stored;
    };
    const Case cases[] = {{"102 with 203", 1, "102203"}, {"101", 1, "1010"}, {"deleted", 2, "0"}};
    feetest::AddItem(t.db(), "水费", "1070", "2", "001001");
    std::unique_ptr<TRowPicker> picker = CreateRowPicker("SelectChargeItemEditForm", nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        answers.onDialog([&](QDialog& d) {
            auto& p = dynamic_cast<TSelectChargeItemEditForm&>(d);
        show(&p);
            show(&p);
            press(&p, Qt::Key_F6);
            Click(p.Button_Exp);
            press(&p, Qt::Key_F8);
            press(&p, Qt::Key_F12);
        });
        answers.onDialog(Choose(c.option, 1)); // "选择计算公式" preselected
        if (c.option == 1)
            answers.onDialog([&](QDialog& d) {
                auto& chooser = dynamic_cast<TDefineSelectFieldForm&>(d);
                // The first three digits of the expected code are the formula to tick: 102203
                // gives 102 and 1010 gives 101.
                chooser.SetTicked(QString(c.stored).left(3).toInt(), true);
                Click(chooser.Button_ok);
            });
        if (QString(c.stored) == "102203")
            answers.onDialog([&](QDialog& d) {
                auto& wear = dynamic_cast<TDefineSelectWearFieldForm&>(d);
                wear.SetTicked(203, true);
                Click(wear.Button_ok);
            });
        ExecModal(picker->Window());
        EXPECT_EQ(answers.pendingAnswers(), 0);
        EXPECT_EQ(item("CALCULATE_EXP"), c.stored);
    }

    // With no category at all, and OK on an empty list.
    t.db().Exec("DELETE FROM ZQ_CHARGE_TYPE_TABLE");
    t.db().Exec("DELETE FROM ZQ_CHARGE_ITEM_TABLE");
    // A new picker is needed because the earlier one would keep its node and list from before the
    // tables were emptied.
    std::unique_ptr<TRowPicker> fresh = CreateRowPicker("SelectChargeItemEditForm", nullptr);
    answers.clear();
    answers.onDialog([&](QDialog& d) {
        show(&d);
        press(&d, Qt::Key_F5);
        press(&d, Qt::Key_F3);
        // F3 without a current row must not accept the window, or the caller would read a choice
        // that does not exist.
        EXPECT_TRUE(d.isVisible());
        d.reject();
    });
    EXPECT_EQ(ExecModal(fresh->Window()), QDialog::Rejected);
    EXPECT_EQ(answers.texts(), (QStringList{"必须先在“基本数据录入编辑”菜单下打开“收费类别录入编辑”窗口输入收费类别资料",
                                            "必须选择一个收费项目"}));
}

// The note window steps through the register's items and reloads the note for each. The note row
// is created on the first edit, so F6 starts an insert when there is none and an edit when there
// is one.
TEST_F(ChargeItemWindows, TheNoteOfEachItem)
{
    feetest::AddItem(t.db(), "水费", "1010", "2", "001001");
    const QString second = feetest::AddItem(t.db(), "电费", "1010", "2", "001001");
    open();
    ASSERT_TRUE(locate("水费"));
    answers.onDialog([&](QDialog& d) {
        auto& note = dynamic_cast<TSetChargeItemNoteForm&>(d);
        show(&note);
        EXPECT_EQ(note.windowTitle(), "收费项目说明录入编辑窗口");
        EXPECT_EQ(note.Label_Title->text(), "收费项目: 水费");
        EXPECT_FALSE(note.Button_add->isVisible());
        Click(note.button1_next);
        EXPECT_EQ(note.Label_Title->text(), "收费项目: 电费");
        press(&note, Qt::Key_F6);
        ASSERT_EQ(note.Query.State(), zq::DatasetState::Insert) << "an item without a note gets its row";
        // Saved with no text typed: the row exists from here on, which the second edit depends on.
        press(&note, Qt::Key_F8);
        answers.clear();
        // There is no next item. The step reports this, stays on 电费 and still reloads its note, so
        // the row just saved shows up.
        Click(note.button1_next);
        EXPECT_EQ(answers.texts(), QStringList{"已到最后一个纪录"});
        EXPECT_EQ(note.Label_Title->text(), "收费项目: 电费");
        EXPECT_EQ(note.Query.RecordCount(), 1) << "the last item's note reloaded";
        press(&note, Qt::Key_F6);
        type(note.ZQDBMemo1, "按月收取");
        press(&note, Qt::Key_F8);
        press(&note, Qt::Key_F12);
    });
    Click(form->Button_Note);
    // Both saves went to one row, and stepping past 水费 created none for it.
    EXPECT_EQ(count("ZQ_CHARGE_ITEM_NOTE_TABLE"), 1);
    EXPECT_EQ(text("SELECT CHARGE_ITEM_NOTE FROM ZQ_CHARGE_ITEM_NOTE_TABLE WHERE CHARGE_ITEM_RECORD_ID = :ID", {{"ID", second}}),
              "按月收取");
    EXPECT_TRUE(form->Button_Note->isEnabled());
}

// The batch has three parts, each with its own window or question: add or delete, the search that
// picks the rooms, and, for a delete, a confirmation that gives the number of rooms.
TEST_F(ChargeItemWindows, TheBatchGivesTheItemToTheRoomsAndAsksBeforeTakingItAway)
{
    feetest::AddItem(t.db(), "物业费", "1080", "1.25", "001001");
    feetest::AddRoom(t.db(), "R00000000001", "001001", "88.5", "70.25");
    feetest::AddRoom(t.db(), "R00000000002", "001002", "90", "75.33");
    open();
    ASSERT_TRUE(locate("物业费"));
    auto allRooms = [](QDialog& d) { Click(dynamic_cast<TZQFindForm&>(d).AllDataButton); };
    // Adding is preselected, so confirming the list unchanged can never delete.
    answers.onDialog(Choose(1, 1));
    answers.onDialog(allRooms);
    Click(form->Button_Other);
    EXPECT_EQ(answers.texts(), QStringList{"物业费收费项目添加完成"});
    EXPECT_EQ(count("ZQ_ROOM_CHARGE_ITEM_TABLE"), 2);
    // Formula 108 charges the inside area: 70.25 x 1.25 = 87.8125, stored as 87.8.
    EXPECT_EQ(text("SELECT CHARGE_MONEY FROM ZQ_ROOM_CHARGE_ITEM_TABLE WHERE ROOM_RECORD_ID = 'R00000000001'"), "87.8");

    answers.clear();
    answers.onDialog(Choose(2));
    answers.onDialog(allRooms);
    answers.answerNo();
    Click(form->Button_Other);
    EXPECT_EQ(answers.texts(), QStringList{"将删除 2 个物业的物业费收费项目，是否继续 ?"});
    // The answer no leaves both rows, so the rooms are counted for the question before anything is
    // deleted.
    EXPECT_EQ(count("ZQ_ROOM_CHARGE_ITEM_TABLE"), 2);

    answers.clear();
    answers.onDialog(Choose(2));
    answers.onDialog(allRooms);
    answers.answerYes();
    Click(form->Button_Other);
    EXPECT_EQ(answers.texts(), (QStringList{"将删除 2 个物业的物业费收费项目，是否继续 ?", "物业费收费项目删除完成"}));
    EXPECT_EQ(count("ZQ_ROOM_CHARGE_ITEM_TABLE"), 0);

    // Nothing found.
    t.db().Exec("DELETE FROM ZQ_ROOM_TABLE");
    answers.clear();
    answers.onDialog(Choose(1));
    answers.onDialog(allRooms);
    Click(form->Button_Other);
    // No rooms match, so there is neither a question nor a report of completion.
    EXPECT_EQ(answers.texts(), QStringList{"没有找到符合条件的物业费记录"});
}

// The batch that the database refuses for its own sake (the server's connection lost under
// it; on SQLite, another workstation writing longer than a write waits) says so, as every
// save says it, and writes nothing; the same batch afterwards does its work.
TEST_F(ChargeItemWindows, ABatchTheDatabaseRefusesSaysWhyAndWritesNothing)
{
    feetest::AddItem(t.db(), "物业费", "1080", "1.25", "001001");
    feetest::AddRoom(t.db(), "R00000000001", "001001", "88.5", "70.25");
    feetest::AddRoom(t.db(), "R00000000002", "001002", "90", "75.33");
    // Null on PostgreSQL, where the connection is cut instead. The pointer selects the kind of
    // failure and the message expected in the rest of the test.
    zq::Database* other = zqtest::UsePostgres() ? nullptr : &t.openSecond();
    // The wait of this workstation's writes, shortened: the other write outlasts it.
    if (other) t.db().ExecRaw("PRAGMA busy_timeout = 200");
    const QString refusal = other ? OtherWriterText : LostConnectionText;
    open();
    ASSERT_TRUE(locate("物业费"));
    auto allRooms = [](QDialog& d) { Click(dynamic_cast<TZQFindForm&>(d).AllDataButton); };
    const QString asked = "将删除 2 个物业的物业费收费项目，是否继续 ?";
    // The cases build on each other: the add leaves the two rows that the delete starts from, so
    // their order matters.
    struct Case {
        const char* name;
        int choice;
        QStringList refused;
        QStringList done;
        qint64 rowsBefore;
        qint64 rowsAfter;
    } const cases[] = {
        {"add", 1, {refusal}, {"物业费收费项目添加完成"}, 0, 2},
        {"delete", 2, {asked, refusal}, {asked, "物业费收费项目删除完成"}, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same sequence runs twice in each case, first refused and then let through, with its
        // answers queued anew each time.
        auto run = [&] {
            answers.clear();
            answers.onDialog(Choose(c.choice));
            answers.onDialog(allRooms);
            if (c.choice == 2) answers.answerYes();
            Click(form->Button_Other);
        };
        {
            // The inner block ends the held write before the second run, which must find the
            // database free.
            std::unique_ptr<zqtest::HeldWrite> held;
            if (other) {
                // SQLite locks the whole database for a write, so a delete in a table unrelated to
                // the batch is enough to block it. Held for 1200 ms, it outlasts the 200 ms that
                // the batch waits.
                held = std::make_unique<zqtest::HeldWrite>(
                    *other, [](zq::Database& w) { w.Exec("DELETE FROM SYS_ID_TABLE WHERE NAME_ID = '其它工作站'"); },
                    std::chrono::milliseconds(1200));
            } else {
                ASSERT_TRUE(t.loseConnectionAtWrite("ZQ_ROOM_CHARGE_ITEM_TABLE"));
            }
            run();
            EXPECT_EQ(answers.texts(), c.refused);
            // Both rooms are written or neither is: the count must be what it was, not one row in
            // between.
            EXPECT_EQ(count("ZQ_ROOM_CHARGE_ITEM_TABLE"), c.rowsBefore) << "nothing written";
            if (held) {
                EXPECT_TRUE(held->committed());
            }
        }
        run();
        EXPECT_EQ(answers.texts(), c.done);
        EXPECT_EQ(count("ZQ_ROOM_CHARGE_ITEM_TABLE"), c.rowsAfter);
    }
}

// Opening the register fills the room field table when it is empty and leaves it alone otherwise,
// so captions changed by the office survive. Orders 5 to 7 hold the public, inside and building
// area.
TEST_F(ChargeItemWindows, AnEmptyRoomFieldTableGetsTheRentalRowsWithTheAreasReversedOnce)
{
    ASSERT_EQ(count("SYS_ROOM_FIELD_TABLE"), 0);
    open();
    EXPECT_EQ(count("SYS_ROOM_FIELD_TABLE"), 13);
    const char* areas[][2] = {{"5", "ROOM_PUBLIC_AREA"}, {"6", "ROOM_INSIDE_AREA"}, {"7", "ROOM_BUILD_AREA"}};
    for (const auto& a : areas)
        EXPECT_EQ(text("SELECT FIELD_NAME FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_ORDER = :O", {{"O", QString(a[0]).toInt()}}),
                  a[1]);
    EXPECT_EQ(RoomFieldCaption("CLIENT_NAME"), "租户名称");
    QStringList offered;
    // The room search of the batch takes its captions and their order from this table, so a change
    // to the stored rows shows up here too.
    for (const TFieldsData& r : *form->RoomFind.Form().Rules) offered << r.Caption;
    EXPECT_EQ(offered.mid(0, 5), (QStringList{"物业位置", "物业地址", "房号", "租户名称", "物业类型"}));
    EXPECT_EQ(offered.last(), "审核日期");

    // Opened again, with a caption changed since: nothing is written.
    delete form.data();
    t.db().Exec("UPDATE SYS_ROOM_FIELD_TABLE SET FIELD_DISPLAY_NAME = '业主名称' WHERE FIELD_NAME = 'CLIENT_NAME'");
    // With one row missing the table is incomplete but not empty. The count staying at 12 shows
    // that the check is for an empty table and not for missing rows.
    t.db().Exec("DELETE FROM SYS_ROOM_FIELD_TABLE WHERE FIELD_ORDER = 13");
    open();
    EXPECT_EQ(count("SYS_ROOM_FIELD_TABLE"), 12);
    EXPECT_EQ(RoomFieldCaption("CLIENT_NAME"), "业主名称");
}

// The print window gets the register's live query as its data, named in DataSetStatement1. The
// window's controls are detached from that query while the dialog is open, so printing can walk
// the rows without moving the list on screen.
TEST_F(ChargeItemWindows, PrintOpensTheCatalogueOfTheRegister)
{
    feetest::AddItem(t.db(), "水费", "1010", "2", "001001");
    open();
    answers.onDialog([&](QDialog& d) {
        auto& print = dynamic_cast<TSelectPrintTableForm&>(d);
        EXPECT_EQ(print.PrintIndex, "ChargeItemForm");
        EXPECT_EQ(print.MasterCaption, "设置收费项目资料报表(报表模版)");
        EXPECT_EQ(print.DataSetStatement1, "D,ChargeItemForm.Query");
        EXPECT_EQ(print.TemplateTable, "SYS_PRINT_EMPLOYEE_TABLE");
        ASSERT_EQ(print.DetailFields.size(), 12u);
        EXPECT_EQ(print.DetailFields[1].FieldName, "CHARGE_TYPE_NAME");
        EXPECT_TRUE(form->Query.ControlsDisabled());
        d.reject();
    });
    press(form, Qt::Key_F11);
    EXPECT_EQ(answers.pendingAnswers(), 0);
    // Closing the dialog without printing must also attach the controls again, or the list would
    // stop following its query.
    EXPECT_FALSE(form->Query.ControlsDisabled());
}

} // namespace
