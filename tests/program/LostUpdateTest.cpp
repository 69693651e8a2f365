// Two workstations editing one row through the queries of a record card, the room
// register, a room's fixed items and the employee register, each set up as its window sets
// it up: another workstation's change of another column stays, a change of the same column
// refuses the save with nothing written, and a row nobody else touched is saved as before.
#include "core/Globals.h"
#include "core/TZQQuery.h"
#include "fees/FixedItems.h"
#include "framework/windows/tests/FormSupport.h"
#include "platform/db/Database.h"
#include "recordcard/RecordCardLists.h"
#include "records/parking/ClientParkingSpaceDescriptor.h"
#include "rooms/TRoomForm.h"
#include "staff/TEmployeeForm.h"
#include "tests/support/Responders.h"
#include "tests/support/SavedGlobals.h"
#include "tests/support/TestDatabase.h"
#include "tests/support/TestRows.h"

#include <QDialog>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

// The exact text a refused save has to show. It is compared as the whole list of messages, so a
// change of wording in the save has to be repeated here.
const QString kChanged = QStringLiteral("数据已被其它用户修改,请重新查找刷新该记录,查看其它用户修改后的数据");

// A stored value as the clerk reads it: numbers by value, dates by day.
QString readable(const zq::Value& v)
{
    // A null reads as an empty string, so a column that was never filled compares equal to the
    // empty QString() expected after a refusal.
    if (v.isNull()) return {};
    bool number = false;
    const double d = v.toString().toDouble(&number);
    // Fifteen significant digits drop the trailing zeros: a typed "2.80" and a stored 2.8 both
    // read "2.8". Anything that is not a number is cut to ten characters, which leaves
    // "2024-02-29" of a date with a time, so an expected text must not be longer than that.
    return number ? QString::number(d, 'g', 15) : v.toString().left(10);
}

class LostUpdate : public ::testing::Test {
protected:
    // The second connection plays the other workstation. It is opened from t, so t has to stay
    // declared before it.
    LostUpdate() : other(t.openSecond())
    {
        // The clerk at this workstation; the name set here is the one a successful save must leave
        // in EDIT_NAME.
        CurrentUserId = QStringLiteral("T01");
        CurrentUserName = QStringLiteral("甲");
        WorkDate = QStringLiteral("2024-03-05");
    }

    QString stored(const QString& table, const QString& key, const QString& id, const QString& column)
    {
        // Reads through the database and not through the query under test, so the checks see what
        // was really written and not the row the query holds. Table and column names cannot be
        // bound as parameters and are put into the text; the key value is bound.
        return readable(t.db().SelectValue(QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :ID").arg(column, table, key),
                                           {{QStringLiteral("ID"), id}}));
    }

    // Declared first so that it is initialised before the constructor body overwrites these three
    // globals.
    zqtest::SavedGlobals saved_{CurrentUserId, CurrentUserName, WorkDate};
    zqtest::TestDatabase t;
    zq::Database& other;
    formtest::MainWindowStub main;
};

TEST_F(LostUpdate, AnEditKeepsWhatAnotherWorkstationStoredAndIsRefusedOverTheSameColumn)
{
    struct Kind {
        const char* name;
        QString table, key, id;
        QList<QPair<QString, zq::Value>> row;
        // The query as its window sets it up: update object, edit stamps, status guard.
        std::function<void(TZQQuery&, zq::UpdateSql&)> prepare;
        QString mine, typed;      // the column this clerk changes and what is typed
        QString sameColumn;       // the other workstation's value of that column
        QString theirs, theirSql; // another column, and how the other workstation changes it
        // Compared as it stands, without passing through readable(), so it must already be in that
        // form: "100.5", or a bare day.
        QString theirValue;
    };
    const Kind kinds[] = {
        {"parking space card (status guard on)", "ZQ_CLIENT_PARKING_SPACE_TABLE", "PARKING_RECORD_ID", "P1",
         {{"PARKING_RECORD_ID", "P1"}, {"ROOM_TYPE_ID", "001"}, {"PARKING_ID", "A001"}, {"STATUS", "未审核"}},
         [](TZQQuery& q, zq::UpdateSql& u) {
             // The query keeps a pointer to the caller's update object, so that object has to
             // outlive the query.
             q.UpdateObject = &u;
             PrepareRecordQuery(q, ClientParkingSpaceDescriptor(), TRecordListKind::Register);
             q.SetEditData(RecordEditRules());
         },
         "PARKING_TEXT_FIELD2", "京A12345", "京B99999", "PARKING_TEXT_FIELD3",
         "UPDATE ZQ_CLIENT_PARKING_SPACE_TABLE SET PARKING_TEXT_FIELD3 = '王车主', EDIT_NAME = '乙'", "王车主"},
        {"room register (a decimal area)", "ZQ_ROOM_TABLE", "ROOM_RECORD_ID", "R1",
         {{"ROOM_RECORD_ID", "R1"}, {"ROOM_TYPE_ID", "001"}, {"ROOM_ID", "0101"}, {"CLIENT_NAME", "住户"},
          {"ROOM_INSIDE_AREA", 80.5}, {"CLIENT_PAY_SURPLUS", 12.3}},
         [this](TZQQuery& q, zq::UpdateSql& u) {
             std::unique_ptr<TRoomForm> form(CreateForm<TRoomForm>(&main));
             // The window is made only for the update object it carries. It is copied because the
             // form is destroyed when this function returns.
             u = form->UpdateSQL1;
             q.UpdateObject = &u;
             q.SetTableName(QStringLiteral("ZQ_ROOM_TABLE"));
             q.SetEditData(RecordEditRules());
         },
         "ROOM_INSIDE_AREA", "81.25", "79", "ROOM_BUILD_AREA",
         "UPDATE ZQ_ROOM_TABLE SET ROOM_BUILD_AREA = 100.5, CLIENT_PAY_SURPLUS = 0.3", "100.5"},
        {"a room's fixed item (its period moved by a verified charge due)", "ZQ_ROOM_CHARGE_ITEM_TABLE", "ROOM_RECORD_ID",
         "R1",
         {{"ROOM_RECORD_ID", "R1"}, {"CHARGE_ITEM_NAME", "水费"}, {"CHARGE_PRICE", 2.5},
          {"PRIOR_START_DATE", "2024-01-01"}, {"PRIOR_END_DATE", "2024-01-31"}, {"CHARGE_AWAKE_DATE", "2024-02-01"}},
         [](TZQQuery& q, zq::UpdateSql& u) {
             u = FixedItemUpdate();
             q.UpdateObject = &u;
             q.SetTableName(FixedItemTable);
             q.SetEditData(RecordEditRules());
         },
         "CHARGE_PRICE", "2.80", "3", "PRIOR_END_DATE",
         "UPDATE ZQ_ROOM_CHARGE_ITEM_TABLE SET PRIOR_START_DATE = '2024-02-01', PRIOR_END_DATE = '2024-02-29', "
         "CHARGE_AWAKE_DATE = '2024-03-01'",
         "2024-02-29"},
        {"employee register (composite key)", "ZQ_EMPLOYEE_TABLE", "EMPLOYEE_RECORD_ID", "E1",
         {{"COMPANY_ID", "G001"}, {"EMPLOYEE_RECORD_ID", "E1"}, {"EMPLOYEE_ID", "001"}, {"EMPLOYEE_NAME", "张三"}},
         [](TZQQuery& q, zq::UpdateSql& u) {
             // The register asks its order as it is made: no choice.
             zqtest::ScopedResponder order;
             // The answer has to be waiting before the form is created, since the dialog comes up
             // during its construction.
             order.onDialog([](QDialog& d) { d.done(QDialog::Rejected); });
             std::unique_ptr<TEmployeeForm> form(CreateForm<TEmployeeForm>());
             u = form->UpdateSQL1;
             q.UpdateObject = &u;
             q.SetTableName(QStringLiteral("ZQ_EMPLOYEE_TABLE"));
             q.SetEditData(RecordEditRules());
         },
         "EMPLOYEE_TEXT_FIELD1", "出纳", "会计", "EMPLOYEE_DATE_FIELD1",
         "UPDATE ZQ_EMPLOYEE_TABLE SET EMPLOYEE_DATE_FIELD1 = '2020-05-01'", "2020-05-01"},
    };
    enum class Meanwhile { AnotherColumn, SameColumn, Nothing };
    struct Case {
        const char* name;
        Meanwhile meanwhile;
    } cases[] = {
        {"another column changed meanwhile: both kept", Meanwhile::AnotherColumn},
        {"the same column changed meanwhile: refused, nothing written", Meanwhile::SameColumn},
        {"nothing changed meanwhile: saved as before", Meanwhile::Nothing},
    };
    // Each of the four kinds goes through each of the three cases, twelve runs in all.
    for (const Kind& k : kinds) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(k.name) + ": " + c.name);
            // Every run inserts the same key again, so the row of the run before has to go. The
            // table then holds a single row, which is why the other workstation's updates need no
            // WHERE.
            t.db().Exec(QStringLiteral("DELETE FROM ") + k.table);
            zqtest::InsertRow(t.db(), k.table, k.row);
            // Declared before the query, so it is destroyed after the query that points to it.
            zq::UpdateSql update;
            TZQQuery q;
            k.prepare(q, update);
            q.SetSQL(QStringLiteral("SELECT * FROM %1 WHERE %2 = '%3'").arg(k.table, k.key, k.id));
            q.CachedUpdates = true;
            q.OpenWithHooks();
            // The value as loaded, expected again at the end unless the other workstation changes
            // this column: "2024-01-31" for the fixed item, empty where the row was inserted
            // without it.
            const QString theirsBefore = readable(q.FieldByName(k.theirs).AsValue());
            q.EditRecord();
            q.FieldByName(k.mine).SetAsString(k.typed);
            // The other workstation writes after this row was loaded and its edit begun, but
            // before the save. Earlier, the query would load the new value and there would be no
            // conflict to find.
            if (c.meanwhile == Meanwhile::AnotherColumn) other.Exec(k.theirSql);
            if (c.meanwhile == Meanwhile::SameColumn)
                other.Exec(QStringLiteral("UPDATE %1 SET %2 = :V").arg(k.table, k.mine), {{QStringLiteral("V"), k.sameColumn}});

            // Created just before the save, so the texts it collects are those of the save alone.
            zqtest::ScopedResponder answers;
            q.SaveRecord();
            const bool refused = c.meanwhile == Meanwhile::SameColumn;
            EXPECT_EQ(q.Saved, !refused);
            EXPECT_EQ(answers.texts(), refused ? QStringList{kChanged} : QStringList{});
            EXPECT_EQ(q.Editing(), refused) << "a refused edit stays open";
            // For the fixed item the typed "2.80" is stored as 2.8, while a refusal leaves the
            // other workstation's 3.
            EXPECT_EQ(stored(k.table, k.key, k.id, k.mine), readable(zq::Value(refused ? k.sameColumn : k.typed)));
            EXPECT_EQ(stored(k.table, k.key, k.id, k.theirs),
                      c.meanwhile == Meanwhile::AnotherColumn ? k.theirValue : theirsBefore);
            // The inserted row has no EDIT_NAME, so a refused save must leave it empty. On the
            // parking card the other workstation stamps its own name along with its column; that
            // stamp is no conflict, and this save replaces it.
            EXPECT_EQ(stored(k.table, k.key, k.id, QStringLiteral("EDIT_NAME")),
                      refused ? QString() : QStringLiteral("甲"));
            // The query loaded a balance of 12.3 and the other workstation set it to 0.3. A save
            // that wrote back every loaded column would restore 12.3 and lose that change.
            if (k.table == QLatin1String("ZQ_ROOM_TABLE")) {
                EXPECT_EQ(stored(k.table, k.key, k.id, QStringLiteral("CLIENT_PAY_SURPLUS")),
                          c.meanwhile == Meanwhile::AnotherColumn ? QStringLiteral("0.3") : QStringLiteral("12.3"))
                    << "the balance is the payments' to write";
            }
            // The other workstation moves three dates together. The end date is checked above as
            // its column; these two must move with it or stay as inserted.
            if (k.table == FixedItemTable) {
                const bool moved = c.meanwhile == Meanwhile::AnotherColumn;
                EXPECT_EQ(stored(k.table, k.key, k.id, QStringLiteral("PRIOR_START_DATE")), moved ? "2024-02-01" : "2024-01-01");
                EXPECT_EQ(stored(k.table, k.key, k.id, QStringLiteral("CHARGE_AWAKE_DATE")), moved ? "2024-03-01" : "2024-02-01");
            }
            // After a refusal the edit is still open and is dropped here, before the query goes
            // out of scope.
            if (q.Editing()) q.CancelRecord();
        }
    }
}

} // namespace
