/*
 * Drives the numbering options window as a user would and compares its nine check boxes with the
 * settings stored in SYS_ID_TABLE. SetUp puts triggers on that table which copy inserts and
 * updates to WRITE_LOG, so the order of the writes can be checked as well as their values. The run
 * helper shows the window and hands it to two callbacks, one to look at or change the boxes and
 * one to leave; writes then reads the log. Saving also updates the global FinanceFormat, and a
 * failed write is reported by a message.
 */
#include "core/TSetAutoIDForm.h"

#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "platform/db/Dataset.h"
#include "tests/support/Responders.h"
#include "tests/support/TestDatabase.h"

#include <QCheckBox>
#include <QPushButton>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

const QString Db = QStringLiteral("ZQRoomDataBase");

// The boxes top to bottom, their settings and what a checked box stores.
struct Box {
    const char* caption;
    const char* setting;
    const char* storedWhenChecked;
};
// The index matches CheckBoxes in the form, not the order in which the settings are saved. Boxes 3
// and 8 are inverted: their settings are worded as negations, so a checked box stores 否.
// Accounting format switched on, for example, gives 非财务格式=否.
const Box Boxes[9] = {
    {"系统自动填写物业收费单据编号", "物业收费单据", "是"},
    {"系统自动填写投诉记录编号", "物业投诉编号", "是"},
    {"系统自动填写报修记录编号", "物业报修编号", "是"},
    {"系统按财务记帐格式显示金额", "非财务格式", "否"},
    {"系统自动填写员工编号", "员工编号", "是"},
    {"系统自动填写的物业收费单据编号按年编号", "物业单据按年编号", "是"},
    {"系统填写物业收费日期和单据编号不可以修改", "收费日期编号修改", "是"},
    {"物业收费单据里允许实交金额小于应交金额", "物业收费单据允许欠费", "是"},
    {"系统自动备份数据", "不自动数据备份", "否"},
};

class OptionsWindow : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Captions 1 and 2 in Boxes contain these two words, so they are set before a form is
        // built.
        ComplaintTitle = QStringLiteral("投诉记录");
        RepairTitle = QStringLiteral("报修记录");
        // Every stored write, in the order the database saw it.
        if (zqtest::UsePostgres()) {
            tdb.db().Exec("CREATE TABLE WRITE_LOG (N SERIAL PRIMARY KEY, NAME_ID VARCHAR(60), AUTO_ID VARCHAR(100))");
            // A PostgreSQL trigger calls a function, which has to exist first. One trigger can
            // then cover both inserts and updates.
            tdb.db().Exec("CREATE FUNCTION LOG_SETTING() RETURNS trigger AS $$ BEGIN "
                          "INSERT INTO WRITE_LOG (NAME_ID, AUTO_ID) VALUES (NEW.NAME_ID, NEW.AUTO_ID); RETURN NEW; "
                          "END $$ LANGUAGE plpgsql");
            tdb.db().Exec("CREATE TRIGGER SYS_ID_LOG AFTER INSERT OR UPDATE ON SYS_ID_TABLE "
                          "FOR EACH ROW EXECUTE FUNCTION LOG_SETTING()");
        } else {
            tdb.db().Exec("CREATE TABLE WRITE_LOG (N INTEGER PRIMARY KEY AUTOINCREMENT, NAME_ID VARCHAR(60), "
                          "AUTO_ID VARCHAR(100))");
            // An SQLite trigger handles a single event, so inserts and updates need one each.
            // Without the update trigger, saving over existing rows would leave nothing in the
            // log.
            tdb.db().Exec("CREATE TRIGGER SYS_ID_LOG_I AFTER INSERT ON SYS_ID_TABLE BEGIN "
                          "INSERT INTO WRITE_LOG (NAME_ID, AUTO_ID) VALUES (NEW.NAME_ID, NEW.AUTO_ID); END");
            tdb.db().Exec("CREATE TRIGGER SYS_ID_LOG_U AFTER UPDATE ON SYS_ID_TABLE BEGIN "
                          "INSERT INTO WRITE_LOG (NAME_ID, AUTO_ID) VALUES (NEW.NAME_ID, NEW.AUTO_ID); END");
        }
    }

    // Shows the window, lets `fill` look at it and change it, then leaves it by `leave`.
    void run(const std::function<void(TSetAutoIDForm&)>& fill, const std::function<void(TSetAutoIDForm&)>& leave)
    {
        TSetAutoIDForm form;
        // The callback runs while ExecModal shows the form, so the locals it captures by reference
        // are still alive.
        responder.onDialog([&](QDialog&) {
            fill(form);
            leave(form);
        });
        // The window must report Accepted whichever way it is left, which includes Escape.
        EXPECT_EQ(ExecModal(form), QDialog::Accepted);
    }

    QStringList writes()
    {
        QStringList out;
        // N grows with each logged row, so sorting by it gives the order of the writes.
        auto q = OpenSqlQuery(Db, QStringLiteral("SELECT NAME_ID, AUTO_ID FROM WRITE_LOG ORDER BY N"));
        for (q->First(); !q->Eof(); q->Next())
            out << q->FieldAt(0).AsString() + QLatin1Char('=') + q->FieldAt(1).AsString();
        return out;
    }

    zqtest::TestDatabase tdb;
    zqtest::ScopedResponder responder;
};

// With nothing saved yet, the two inverted boxes show as checked and the other seven as unchecked.
TEST_F(OptionsWindow, FreshDatabaseShowsAccountingFormatAndBackupOn)
{
    run(
        [](TSetAutoIDForm& f) {
            EXPECT_EQ(f.windowTitle(), QStringLiteral("编号方式设置窗口"));
            for (int i = 0; i < 9; ++i) {
                SCOPED_TRACE(Boxes[i].caption);
                EXPECT_EQ(f.CheckBoxes[i]->text(), QString::fromUtf8(Boxes[i].caption));
                EXPECT_EQ(f.CheckBoxes[i]->isChecked(), i == 3 || i == 8);
            }
        },
        [](TSetAutoIDForm& f) { f.button_ok->click(); });
}

TEST_F(OptionsWindow, SavingWritesTheNineSettingsInTheirOrder)
{
    // Starts from the opposite value, so the true expected after the save shows that the window
    // changed it.
    FinanceFormat = false;
    run([](TSetAutoIDForm&) {}, [](TSetAutoIDForm& f) { f.button_ok->click(); });
    // The save order differs from the order on screen: 非财务格式 belongs to box 3 but is the fifth
    // write. Its 否 comes from a checked box, the 否 of 物业收费单据 from an unchecked one.
    const QStringList inserted = {
        "物业收费单据=否", "物业投诉编号=否", "物业报修编号=否", "物业收费单据允许欠费=否", "非财务格式=否",
        "不自动数据备份=否", "员工编号=否", "物业单据按年编号=否", "收费日期编号修改=否",
    };
    EXPECT_EQ(writes(), inserted);
    EXPECT_EQ(QueryNumber(Db, QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE")), Decimal(9));
    EXPECT_TRUE(FinanceFormat);

    // Saving again updates the same nine rows, in the same order; Escape saves too.
    tdb.db().Exec("DELETE FROM WRITE_LOG");
    // Unchecking the inverted box 3 has to store 是 and turn FinanceFormat off.
    run([](TSetAutoIDForm& f) { f.CheckBoxes[3]->setChecked(false); },
        [](TSetAutoIDForm& f) { QTest::keyClick(&f, Qt::Key_Escape); });
    // Index 4 is the place of 非财务格式 in the save order. The other eight settings are written again
    // with the values they had.
    QStringList updated = inserted;
    updated[4] = QStringLiteral("非财务格式=是");
    EXPECT_EQ(writes(), updated);
    EXPECT_EQ(QueryNumber(Db, QStringLiteral("SELECT COUNT(*) FROM SYS_ID_TABLE")), Decimal(9));
    EXPECT_FALSE(FinanceFormat);
    EXPECT_TRUE(responder.messages().empty());
}

// Each round saves one state and then opens a second window to read it back. The unchecked round
// overwrites what the checked round stored, so the test also covers changing a stored value.
TEST_F(OptionsWindow, EachBoxStoresItsSettingAndShowsItBack)
{
    for (const bool checked : {true, false}) {
        SCOPED_TRACE(checked ? "all checked" : "all unchecked");
        run(
            [&](TSetAutoIDForm& f) {
                for (QCheckBox* b : f.CheckBoxes) b->setChecked(checked);
            },
            [](TSetAutoIDForm& f) { f.button_ok->click(); });
        for (const Box& b : Boxes) {
            SCOPED_TRACE(b.setting);
            const QString whenChecked = QString::fromUtf8(b.storedWhenChecked);
            // An unchecked box stores the opposite word: 否 for an ordinary box, 是 for an inverted
            // one.
            const QString other = whenChecked == QStringLiteral("是") ? QStringLiteral("否") : QStringLiteral("是");
            EXPECT_EQ(GetParameter(QString::fromUtf8(b.setting)), checked ? whenChecked : other);
        }
        run(
            [&](TSetAutoIDForm& f) {
                for (QCheckBox* b : f.CheckBoxes) EXPECT_EQ(b->isChecked(), checked) << b->objectName().toStdString();
            },
            [](TSetAutoIDForm& f) { f.button_ok->click(); });
    }
}

// 物业报修编号 is third in the save order, so six settings are still to come when it fails. One message,
// eight logged writes and a stored value for the ninth setting show that the save carried on to
// the end.
TEST_F(OptionsWindow, AFailedWriteIsReportedAndTheOthersStillRun)
{
    // The database refuses the third setting.
    if (zqtest::UsePostgres()) {
        // Both variants fire on inserts alone. That is enough here because the setting has no row
        // yet; an update of an existing row would not be refused.
        tdb.db().Exec("CREATE FUNCTION REFUSE_BILLS() RETURNS trigger AS $$ BEGIN "
                      "IF NEW.NAME_ID = '物业报修编号' THEN RAISE EXCEPTION 'refused'; END IF; RETURN NEW; "
                      "END $$ LANGUAGE plpgsql");
        tdb.db().Exec("CREATE TRIGGER SYS_ID_REFUSE BEFORE INSERT ON SYS_ID_TABLE "
                      "FOR EACH ROW EXECUTE FUNCTION REFUSE_BILLS()");
    } else {
        tdb.db().Exec("CREATE TRIGGER SYS_ID_REFUSE BEFORE INSERT ON SYS_ID_TABLE "
                      "WHEN NEW.NAME_ID = '物业报修编号' BEGIN SELECT RAISE(ABORT, 'refused'); END");
    }
    run([](TSetAutoIDForm&) {}, [](TSetAutoIDForm& f) { f.button_ok->click(); });
    EXPECT_EQ(responder.texts(), QStringList{QStringLiteral("参数保存过程发生错误")});
    // The refused insert does not reach the AFTER trigger that fills the log, which leaves nine
    // minus one.
    EXPECT_EQ(writes().size(), 8);
    EXPECT_EQ(GetParameter(QStringLiteral("收费日期编号修改")), QStringLiteral("否"));
}

} // namespace
