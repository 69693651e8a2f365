/*
 * Presses OK in the data deletion window and counts rows to see which tables were emptied. The
 * fixture creates tables that are missing, puts a row into each and writes one attachment file, so
 * a table found empty afterwards was emptied by the window. The array Tables serves both as the
 * list to fill and as the expected result for each option. Replies to the questions are queued
 * before the click, and the recorded texts are compared after it. Further tests cover missing,
 * held and locked tables, the wording of the result, and the registration of the maintenance
 * windows.
 */
#include "shell/TDeleteDataForm.h"

#include "core/Globals.h"
#include "platform/db/TableUtils.h"
#include "shell/MaintenanceWindows.h"
#include "framework/windows/WindowRegistry.h"
#include "shell/OutdatedData.h"
#include "shell/TDM.h"
#include "shell/TDataRebuildForm.h"
#include "tests/support/Responders.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestRows.h"

#include <QButtonGroup>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace {

// Which option empties which table: a column per option 0 to 4, "x" for emptied.
struct TableRow {
    const char* table;
    // Indexed by option number, so each string needs five characters. "xx  x" has its x at 0, 1
    // and 4: those options empty the table, while 2 and 3 leave its row.
    const char* options;
};
// The expected lists and emptied() both walk this array from the top, so they can be compared
// without sorting.
const TableRow Tables[] = {
    {"ZQ_CLIENT_PAY_DETAIL_TABLE", "xx  x"},       {"ZQ_CLIENT_PAY_MASTER_TABLE", "xx  x"},
    {"ZQ_CLIENT_OUGHT_MONEY_TABLE", "xx  x"},      {"ZQ_ROOM_TABLE", "x   x"},
    {"ZQ_ROOM_CHARGE_ITEM_TABLE", "x   x"},        {"ZQ_ROOM_MASTER_FILE_TABLE", "x   x"},
    {"ZQ_ROOM_MASTER_PICTURE_TABLE", "x   x"},     {"ZQ_ROOM_NOTE_TABLE", "x   x"},
    {"ZQ_YEAR_CARRY_FORWARD_TABLE", "xx  x"},      {"ZQ_YEAR_CLIENT_PAY_DETAIL_TABLE", "xx  x"},
    {"ZQ_YEAR_CLIENT_PAY_MASTER_TABLE", "xx  x"},  {"ZQ_YEAR_CLIENT_OUGHT_MONEY_TABLE", "xx  x"},
    {"ZQ_YEAR_CHARGE_TYPE_TABLE", "xx  x"},        {"ZQ_YEAR_ROOM_TABLE", "x   x"},
    {"ZQ_YEAR_ROOM_TYPE_TABLE", "x   x"},          {"ZQ_CLIENT_TRUCK_TABLE", "  x x"},
    {"ZQ_TRUCK_MASTER_FILE_TABLE", "  x x"},       {"ZQ_CLIENT_DEMAND_TABLE", "  x x"},
    {"ZQ_DEMAND_MASTER_FILE_TABLE", "  x x"},      {"ZQ_CLIENT_SECURITY_TABLE", "  x x"},
    {"ZQ_SECURITY_MASTER_FILE_TABLE", "  x x"},    {"ZQ_CLIENT_PARKING_SPACE_TABLE", "  x x"},
    {"ZQ_PARKING_SPACE_MASTER_FILE_TABLE", "  x x"}, {"ZQ_EDIFICE_TABLE", "  x x"},
    {"ZQ_EDIFICE_MASTER_FILE_TABLE", "  x x"},     {"ZQ_EDIFICE_MASTER_PICTURE_TABLE", "  x x"},
    {"ZQ_EDIFICE_PROJECT_TABLE", "  x x"},         {"ZQ_PROJECT_MASTER_FILE_TABLE", "  x x"},
    {"ZQ_EMPLOYEE_TABLE", "   xx"},                {"ZQ_EMPLOYEE_MASTER_FILE_TABLE", "   x "},
    {"ZQ_EMPLOYEE_MASTER_PICTURE_TABLE", "   x "},
    // Never emptied.
    {"ZQ_CLIENT_FAMILY_TABLE", "     "},           {"ZQ_TOTAL_METER_TABLE", "     "},
    {"ZQ_CHARGE_ITEM_NOTE_TABLE", "     "},
};

const QString Done = QStringLiteral("数据成功删除");
const QString Failed = QStringLiteral("数据删除过程发生错误");

class DeleteDataFormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        DatabaseFolder = t.databaseFolder();
        DataRootFolder = t.programFolder();
        DM = new TDM;
        // Tables of modules whose schema this database does not hold yet stand in with one column.
        for (const TableRow& r : Tables) zqtest::EnsureTable(t.db(), QString::fromLatin1(r.table), QStringLiteral("ID VARCHAR(10)"));
        // Comes after the tables are ensured, because fill passes over a table that does not
        // exist.
        fill();
        QDir(t.programFolder()).mkpath(QStringLiteral("DataFile/ROOM"));
        QFile file(attachment());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // One byte is enough, as the tests ask only whether the file exists. It is flushed and
        // closed when file goes out of scope.
        file.write("x");
    }
    void TearDown() override
    {
        // The window is deleted while DM still exists, as it was when the window was created.
        form_.reset();
        delete DM;
        DM = nullptr;
    }

    // One row in every table.
    void fill()
    {
        for (const TableRow& r : Tables) {
            const QString table = QString::fromLatin1(r.table);
            // Tables that still hold a row are left alone, so a repeated call adds no second row.
            // Missing tables are skipped, since counting their rows would fail.
            if (t.db().HasTable(table) && rows(table) == 0) zqtest::InsertRow(t.db(), table);
        }
    }
    // A table name cannot be a bound parameter, so it is joined into the statement. The table has
    // to exist.
    int rows(const QString& table) { return t.db().SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt(); }
    QStringList emptied()
    {
        QStringList out;
        for (const TableRow& r : Tables) {
            const QString table = QString::fromLatin1(r.table);
            // A table that does not exist is not reported as emptied.
            if (t.db().HasTable(table) && rows(table) == 0) out << table;
        }
        return out;
    }
    QString attachment() const { return t.programFolder() + QStringLiteral("/DataFile/ROOM/a.jpg"); }

    TDeleteDataForm& form()
    {
        form_.reset(CreateForm<TDeleteDataForm>());
        // Shown at once, because the tests check that the window is still visible after the
        // deletion and send it keys.
        form_->show();
        return *form_;
    }

    zqtest::TestDatabase t;
    zqtest::ScopedResponder answers;
    std::unique_ptr<TDeleteDataForm> form_;
    // Built with the fixture, before SetUp assigns the two folders, so it is given their old
    // values. TearDown itself clears only DM.
    zqtest::SavedGlobals saved_{DatabaseFolder, DataRootFolder};
};

TEST_F(DeleteDataFormTest, TheWindowOffersFiveOptionsNoneChosen)
{
    TDeleteDataForm& f = form();
    EXPECT_EQ(f.windowTitle(), QStringLiteral("数据删除选择窗口"));
    QStringList items;
    for (QAbstractButton* b : f.RadioItems->buttons()) items << b->text();
    EXPECT_EQ(items, (QStringList{QStringLiteral("删除全部物业和物业收费资料"), QStringLiteral("删除全部物业收费资料"),
                                  QStringLiteral("删除全部日常管理资料"), QStringLiteral("删除全部员工资料"),
                                  QStringLiteral("删除全部数据资料")}));
    // -1 stands for no choice, the same value that the "no option" case passes to SetItemIndex.
    EXPECT_EQ(f.ItemIndex(), -1);
    EXPECT_EQ(f.Button_ok->text(), QStringLiteral("确定"));
    EXPECT_EQ(f.Button_Close->text(), QStringLiteral("关闭"));
}

TEST_F(DeleteDataFormTest, EachOptionEmptiesItsTablesOnlyAndOnlyTheLastTakesTheAttachments)
{
    const QString questions[] = {QStringLiteral("是否删除全部物业和物业收费资料"), QStringLiteral("是否删除全部物业收费资料"),
                                 QStringLiteral("是否删除全部日常管理资料"), QStringLiteral("是否删除全部员工资料"),
                                 QStringLiteral("是否删除全部数据库资料")};
    for (int option = 0; option < 5; ++option) {
        SCOPED_TRACE(option);
        // Gives the tables emptied in the round before their row back. Without it ZQ_ROOM_TABLE,
        // emptied by option 0, would still be empty after option 1, which has to leave it alone.
        fill();
        answers.clear();
        TDeleteDataForm& f = form();
        f.SetItemIndex(option);
        answers.answerYes();
        f.Button_ok->click();
        QStringList expected;
        for (const TableRow& r : Tables)
            if (r.options[option] == 'x') expected << QString::fromLatin1(r.table);
        // Equality catches both a table that was left full and one that was emptied without
        // belonging to the option.
        EXPECT_EQ(emptied(), expected);
        EXPECT_EQ(answers.texts(), (QStringList{questions[option] + QStringLiteral(" ?"), Done}));
        // The file is written once, in SetUp, and has to outlast options 0 to 3. Option 4 removes
        // it and therefore has to run last.
        EXPECT_EQ(QFile::exists(attachment()), option != 4);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(f.ItemIndex(), option);
    }
}

TEST_F(DeleteDataFormTest, NothingIsDeletedWithoutAnOptionOrAYes)
{
    struct Case {
        const char* name;
        int option;
        bool byEsc;
        QStringList texts;
    } cases[] = {
        {"no option", -1, false, {QStringLiteral("必须选择一个删除选项")}},
        {"answered No", 0, false, {QStringLiteral("是否删除全部物业和物业收费资料 ?")}},
        {"Esc presses OK", 3, true, {QStringLiteral("是否删除全部员工资料 ?")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        answers.clear();
        TDeleteDataForm& f = form();
        f.SetItemIndex(c.option);
        // Without an option no question is asked; an answer queued for that case would stay unused
        // and fail the check of pendingAnswers below.
        if (c.option >= 0) answers.answerNo();
        if (c.byEsc) {
            f.activateWindow();
            // Escape has to raise the question as a click would. If it closed the window, as in a
            // plain QDialog, the texts and the isVisible check would fail.
            QTest::keyClick(f.Button_ok, Qt::Key_Escape);
        } else {
            f.Button_ok->click();
        }
        EXPECT_EQ(answers.texts(), c.texts);
        EXPECT_EQ(answers.pendingAnswers(), 0);
        // Nothing is refilled between the cases, so rows lost in one of them would show in the
        // later ones too.
        EXPECT_TRUE(emptied().isEmpty());
        EXPECT_TRUE(f.isVisible());
    }
}

TEST_F(DeleteDataFormTest, TablesNotEmptiedAreNamedAndASecondRunDeletesNothingMore)
{
    // A database not yet brought up to date lacks tables; a table whose rows another
    // program will not let go keeps them. Either is named, never taken for deleted.
    for (const char* table : {"ZQ_ROOM_TABLE", "ZQ_YEAR_ROOM_TYPE_TABLE", "ZQ_CLIENT_TRUCK_TABLE"})
        t.db().ExecRaw(QStringLiteral("DROP TABLE ") + QString::fromLatin1(table));
    if (t.db().dialect() == zq::Dialect::Sqlite) {
        // Both triggers fire per row, so it is the row put in by fill that makes the DELETE fail;
        // on an empty table it would go through.
        t.db().ExecRaw(QStringLiteral("CREATE TRIGGER HOLD_EDIFICE BEFORE DELETE ON ZQ_EDIFICE_TABLE BEGIN SELECT RAISE(ABORT, 'held'); END"));
    } else {
        t.db().ExecRaw(QStringLiteral("CREATE FUNCTION hold_rows() RETURNS trigger LANGUAGE plpgsql AS $$ BEGIN RAISE EXCEPTION 'held'; END $$"));
        t.db().ExecRaw(QStringLiteral("CREATE TRIGGER HOLD_EDIFICE BEFORE DELETE ON ZQ_EDIFICE_TABLE FOR EACH ROW EXECUTE FUNCTION hold_rows()"));
    }
    // Missing tables come first and the held one after them, each group under its own heading,
    // with no line break at the end.
    const QString notAll = QStringLiteral("数据没有全部删除\n以下数据表不存在,没有删除：\nZQ_ROOM_TABLE\nZQ_YEAR_ROOM_TYPE_TABLE\n"
                                          "ZQ_CLIENT_TRUCK_TABLE\n以下数据表删除失败,数据仍在：\nZQ_EDIFICE_TABLE");
    TDeleteDataForm& f = form();
    f.SetItemIndex(4);
    // The second run meets tables that the first has already emptied. The message has to stay the
    // same, so an empty table must not be listed as missing or failed.
    for (int run = 0; run < 2; ++run) {
        SCOPED_TRACE(run);
        answers.clear();
        answers.answerYes();
        f.Button_ok->click();
        // Text 0 is the question. value() gives an empty string if no second text was recorded, so
        // the check fails instead of reading past the end.
        EXPECT_EQ(answers.texts().value(1), notAll);
        EXPECT_EQ(rows(QStringLiteral("ZQ_EDIFICE_TABLE")), 1);
        // Emptied although ZQ_EDIFICE_TABLE was held: one failure does not stop the other
        // deletions.
        EXPECT_EQ(rows(QStringLiteral("ZQ_EDIFICE_PROJECT_TABLE")), 0);
        // Its options are "   x ", with the x at 3 only, so option 4 leaves the row where it is.
        EXPECT_EQ(rows(QStringLiteral("ZQ_EMPLOYEE_MASTER_FILE_TABLE")), 1);
    }
}

TEST(OutdatedDataMessage, SaysDeletedOnlyWhenEveryTableWasEmptied)
{
    // The three lists are the emptied, the missing and the failed tables, in that order. One name
    // in either of the last two is enough to replace the success text, and a heading appears only
    // when its list has names.
    EXPECT_EQ(OutdatedDataMessage({{QStringLiteral("A")}, {}, {}}), Done);
    EXPECT_EQ(OutdatedDataMessage({{}, {QStringLiteral("B")}, {}}), QStringLiteral("数据没有全部删除\n以下数据表不存在,没有删除：\nB"));
    EXPECT_EQ(OutdatedDataMessage({{}, {}, {QStringLiteral("C")}}), QStringLiteral("数据没有全部删除\n以下数据表删除失败,数据仍在：\nC"));
}

TEST_F(DeleteDataFormTest, AFailedPackingIsReportedAndRowsDeletedBeforeStayDeleted)
{
    zq::Database& other = t.openSecond();
    // Fail at once rather than wait for the other workstation.
    if (t.db().dialect() == zq::Dialect::Sqlite) t.db().ExecRaw(QStringLiteral("PRAGMA busy_timeout = 0"));
    // The locked table is not in Tables, so option 3 deletes nothing from it. On a server the
    // three employee tables are therefore emptied, and only the packing afterwards meets the lock.
    zq::TableUtils::BeginExclusive(other, QStringLiteral("SYS_USER_TABLE"));
    TDeleteDataForm& f = form();
    f.SetItemIndex(3);
    answers.answerYes();
    f.Button_ok->click();
    // The question and the error. It is an ASSERT because the next lines read the second message
    // by index.
    ASSERT_EQ(answers.messages().size(), 2u);
    EXPECT_EQ(answers.messages()[1].kind, MessageKind::Error);
    EXPECT_EQ(answers.messages()[1].text, Failed);
    // A server locks the one table: the deletion went through before the packing stopped.
    // SQLite locks the whole file, so nothing could be deleted at all.
    const QStringList expected = t.db().dialect() == zq::Dialect::Sqlite
                                     ? QStringList()
                                     : QStringList{QStringLiteral("ZQ_EMPLOYEE_TABLE"), QStringLiteral("ZQ_EMPLOYEE_MASTER_FILE_TABLE"),
                                                   QStringLiteral("ZQ_EMPLOYEE_MASTER_PICTURE_TABLE")};
    // Gives up the lock before the rows are counted: with the whole SQLite file locked and no
    // waiting time, the counting itself could fail.
    other.Rollback();
    EXPECT_EQ(emptied(), expected);
}

TEST_F(DeleteDataFormTest, TheMaintenanceWindowsRegisterUnderTheirCommandNames)
{
    RegisterMaintenanceWindows();
    struct Case {
        const char* name;
        const char* title;
    } cases[] = {{"DeleteDataForm", "数据删除选择窗口"}, {"DataRebuildForm", "数据修复管理窗口"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QString::fromLatin1(c.name);
        ASSERT_TRUE(IsModalWindow(name));
        // A responder for each round, so that dialogs() holds the title of this one window.
        zqtest::ScopedResponder responder;
        // Queued before the window opens: a modal window keeps ShowModalWindow from returning
        // until it is closed.
        responder.onDialog([](QDialog& d) { d.reject(); });
        ShowModalWindow(name, {});
        EXPECT_EQ(responder.dialogs(), QStringList{QString::fromUtf8(c.title)});
        // Takes the name out of the registry again, so that the registration does not carry over
        // into other tests.
        UnregisterWindow(name);
    }
}

} // namespace
