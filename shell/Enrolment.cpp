/*
 * Enrols an office in a database: in one transaction it writes the company, its administrator, the
 * rights, the room fields and the print catalogue. RunEnrolment asks the registered follow-ups
 * about the database first, then runs the stages in order, commits, and only then runs the actions
 * the follow-ups handed back. A failure in the first four stages undoes everything, while a
 * refused catalogue row only marks the result incomplete. The fixed lists at the end supply the
 * rows and table names for these writes. Apart from that, an install step adds the later catalogue
 * rows to databases that were enrolled before those rows came.
 */
#include "shell/Enrolment.h"

#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "platform/db/InstallSteps.h"
#include "shell/PasswordRule.h"

#include <QDate>

#include <algorithm>

namespace {

// The stored text for a set flag, used for SYS_USER and for every right. It is data in the tables,
// so a change here would no longer match rows already written.
const QString kYes = QStringLiteral("是");

// The local date as ISO text, such as "2024-03-05", so CREATE_DATE is bound as a string and not as
// a date value.
zq::Value today() { return zq::Value(QDate::currentDate().toString(Qt::ISODate)); }

// Thrown inside the transaction to name the step that failed; the transaction guard
// rolls everything back on the way out.
struct StageFailed {
    // Tells RunEnrolment which stage to report; the message of the database error travels beside
    // it in detail.
    TEnrolStage stage;
    QString detail;
};

// Runs the writes at once and turns a DbError into StageFailed, which adds the stage the error
// itself does not know. Exceptions of other types pass through unchanged, and RunEnrolment does
// not catch them either, though the transaction guard is still unwound.
template <typename F>
void stage(TEnrolStage which, F&& writes)
{
    try {
        writes();
    } catch (const zq::DbError& e) {
        throw StageFailed{which, QString::fromUtf8(e.what())};
    }
}

// Keeps the office in the single row G001: a second enrolment overwrites that row instead of
// adding another. Both statements share one parameter set, so a column added here has to go into
// the set, the UPDATE and the INSERT.
void writeCompany(zq::Database& db, const TEnrolInput& in)
{
    zq::Params p{{QStringLiteral("COMPANY_ID"), QStringLiteral("G001")},
                 {QStringLiteral("PRIOR_ID"), QStringLiteral("G002")},
                 {QStringLiteral("ORDER_ID"), zq::Value(qint64(1))},
                 {QStringLiteral("COMPANY_NAME"), in.CompanyName},
                 {QStringLiteral("COMPANY_POSTCODE"), in.Postcode},
                 {QStringLiteral("COMPANY_FAX"), in.Fax},
                 {QStringLiteral("COMPANY_PHONE"), in.Phone},
                 {QStringLiteral("COMPANY_ADDRESS"), in.Address},
                 {QStringLiteral("CREATE_NAME"), in.UserName},
                 {QStringLiteral("CREATE_DATE"), today()}};
    const qint64 found = db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_COMPANY_TABLE WHERE COMPANY_ID = :COMPANY_ID"),
                                        {{QStringLiteral("COMPANY_ID"), QStringLiteral("G001")}})
                             .toInt();
    // Updating in place leaves columns not named in the statement as they were, which deleting and
    // inserting again would not.
    if (found > 0)
        db.Exec(QStringLiteral("UPDATE SYS_COMPANY_TABLE SET PRIOR_ID = :PRIOR_ID, ORDER_ID = :ORDER_ID, "
                               "COMPANY_NAME = :COMPANY_NAME, COMPANY_POSTCODE = :COMPANY_POSTCODE, "
                               "COMPANY_FAX = :COMPANY_FAX, COMPANY_PHONE = :COMPANY_PHONE, "
                               "COMPANY_ADDRESS = :COMPANY_ADDRESS, CREATE_NAME = :CREATE_NAME, "
                               "CREATE_DATE = :CREATE_DATE WHERE COMPANY_ID = :COMPANY_ID"),
                p);
    else
        db.Exec(QStringLiteral("INSERT INTO SYS_COMPANY_TABLE (COMPANY_ID, PRIOR_ID, ORDER_ID, COMPANY_NAME, "
                               "COMPANY_POSTCODE, COMPANY_FAX, COMPANY_PHONE, COMPANY_ADDRESS, CREATE_NAME, CREATE_DATE) "
                               "VALUES (:COMPANY_ID, :PRIOR_ID, :ORDER_ID, :COMPANY_NAME, :COMPANY_POSTCODE, "
                               ":COMPANY_FAX, :COMPANY_PHONE, :COMPANY_ADDRESS, :CREATE_NAME, :CREATE_DATE)"),
                p);
}

void writeUser(zq::Database& db, const TEnrolInput& in)
{
    // A user of the same number is replaced, not kept beside the new administrator.
    db.Exec(QStringLiteral("DELETE FROM SYS_USER_TABLE WHERE USE_ID = :USE_ID"), {{QStringLiteral("USE_ID"), in.UserId}});
    // Other users keep their rows here, but the next stage removes their rights. The password
    // column takes what PasswordStoredForm returns, and the new user is entered as its own
    // creator.
    db.Exec(QStringLiteral("INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT, "
                           "CREATE_NAME, CREATE_DATE) VALUES (:USE_ID, :USE_NAME, :USE_PASSWORD, :SYS_USER, "
                           ":STOP_RIGHT, :CREATE_NAME, :CREATE_DATE)"),
            {{QStringLiteral("USE_ID"), in.UserId},
             {QStringLiteral("USE_NAME"), in.UserName},
             {QStringLiteral("USE_PASSWORD"), PasswordStoredForm(in.Password)},
             {QStringLiteral("SYS_USER"), kYes},
             {QStringLiteral("STOP_RIGHT"), QStringLiteral("有效")},
             {QStringLiteral("CREATE_NAME"), in.UserName},
             {QStringLiteral("CREATE_DATE"), today()}});
}

void writeRights(zq::Database& db, const TEnrolInput& in)
{
    // Every user's rights go, not only the new administrator's: the database starts over.
    db.Exec(QStringLiteral("DELETE FROM SYS_RIGHT_TABLE"));
    // One row for each group and program pair, 33 in all. The single value R is bound once and
    // fills all seven right columns, so the administrator gets every right on every listed
    // program.
    for (const TProgramPair& pair : EnrolRightPairs())
        db.Exec(QStringLiteral("INSERT INTO SYS_RIGHT_TABLE (USE_ID, COMPOSE_ID, PROGRAM_ID, ADD_RIGHT, EDIT_RIGHT, "
                               "DELETE_RIGHT, BROWSE_RIGHT, PRINT_RIGHT, VERIFY_RIGHT, CURRENCY_RIGHT) VALUES "
                               "(:USE_ID, :COMPOSE_ID, :PROGRAM_ID, :R, :R, :R, :R, :R, :R, :R)"),
                {{QStringLiteral("USE_ID"), in.UserId},
                 {QStringLiteral("COMPOSE_ID"), zq::Value(qint64(pair.Group))},
                 {QStringLiteral("PROGRAM_ID"), zq::Value(qint64(pair.Program))},
                 {QStringLiteral("R"), kYes}});
}

// Empties the purged tables for every variant, then fills the room card layout only if a variant
// was chosen and no layout exists yet.
void writeRoomFields(zq::Database& db, TRoomFieldVariant variant)
{
    // A database laid out before the layout tables came lacks them until it is brought up
    // to date; only those that exist are emptied, so that no failing statement spoils the
    // transaction.
    for (const QString& table : EnrolPurgedTables())
        if (db.HasTable(table)) db.ExecRaw(QStringLiteral("DELETE FROM ") + table);
    // This test has to stay below the purge: with None the tables above are still emptied, and
    // only the field rows are left out.
    if (variant == TRoomFieldVariant::None) return;
    // An office that already laid out its room card keeps it.
    if (db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_ROOM_FIELD_TABLE")).toInt() > 0) return;
    // Reached only with an empty field table, so the rows need no check for duplicates.
    for (const TRoomFieldRow& row : EnrolRoomFieldRows(variant))
        db.Exec(QStringLiteral("INSERT INTO SYS_ROOM_FIELD_TABLE (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, "
                               "FIELD_WIDTH, FIELD_DISPLAY_WIDTH, FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) "
                               "VALUES (:FIELD_NAME, :FIELD_DISPLAY_NAME, :FIELD_TYPE, :FIELD_WIDTH, "
                               ":FIELD_DISPLAY_WIDTH, :FIELD_FIND_TYPE, :FIELD_ORDER_TYPE, :FIELD_ORDER)"),
                {{QStringLiteral("FIELD_NAME"), row.FieldName},
                 {QStringLiteral("FIELD_DISPLAY_NAME"), row.DisplayName},
                 {QStringLiteral("FIELD_TYPE"), row.FieldType},
                 {QStringLiteral("FIELD_WIDTH"), zq::Value(qint64(row.Width))},
                 {QStringLiteral("FIELD_DISPLAY_WIDTH"), zq::Value(qint64(row.DisplayWidth))},
                 {QStringLiteral("FIELD_FIND_TYPE"), row.FindType},
                 {QStringLiteral("FIELD_ORDER_TYPE"), QString()},
                 {QStringLiteral("FIELD_ORDER"), zq::Value(qint64(row.Order))}});
}

// True when every row is in the catalogue. Each row is written under its own savepoint: a
// row the database refuses is taken back alone, the catalogue ends there, and the rows
// written before it stay with the rest of the enrolment.
bool writeCatalogue(zq::Database& db, const TCatalogueProgress& progress, QString& detail)
{
    // Counts the rows dealt with, including those found already present, so a full run reports 1
    // up to 39 even when nothing had to be inserted.
    int written = 0;
    for (const TCatalogueRow& row : EnrolCatalogueRows()) {
        try {
            zq::Transaction one(db);
            // A row already in the catalogue (a database enrolled before) is left as it is:
            // the office may have renamed it.
            const zq::Params key{{QStringLiteral("PRINT_INDEX"), row.PrintIndex}, {QStringLiteral("PRINT_ID"), row.PrintId}};
            // A row counts as present only if both the index and the id match. The index alone
            // would not do, because several rows share one: RoomForm stands in the list under two
            // ids.
            if (db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_INDEX = :PRINT_INDEX "
                                              "AND PRINT_ID = :PRINT_ID"),
                               key)
                    .toInt() == 0)
                db.Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                                       "VALUES (:PRINT_INDEX, :PRINT_NAME, :PRINT_TYPE, :PRINT_ID)"),
                        {{QStringLiteral("PRINT_INDEX"), row.PrintIndex},
                         {QStringLiteral("PRINT_NAME"), row.PrintName},
                         {QStringLiteral("PRINT_TYPE"), row.PrintType},
                         {QStringLiteral("PRINT_ID"), row.PrintId}});
            // Ends the savepoint of this row before progress is called. If a statement above
            // throws, the guard is destroyed uncommitted and takes back this row only; without it
            // PostgreSQL would refuse every later statement of the enrolment, the final commit
            // included.
            one.commit();
        } catch (const zq::DbError& e) {
            // The error ends here and is not thrown on, so the caller can still commit the earlier
            // stages. It learns of the gap from the return value and the text in detail.
            detail = QString::fromUtf8(e.what());
            return false;
        }
        // Runs while the outer transaction is still open, so even the last count does not mean
        // that the rows are committed. An empty callback is allowed.
        if (progress) progress(++written);
    }
    return true;
}

// The first catalogue row of the registers that came later: a database enrolled before them
// gets their rows when the installer brings it up to date.
const QString kFirstLaterRow = QStringLiteral("200100000016");

// Brings the catalogue of an enrolled database up to the current list and returns one line for
// each row added. A second run finds all ids present and returns an empty list.
QStringList addLaterCatalogueRows(zq::Database& db)
{
    QStringList written;
    const std::vector<TCatalogueRow>& rows = EnrolCatalogueRows();
    // Every row from this id to the end of the list counts as later, so the order of the list
    // matters: a row placed before it would never reach a database enrolled earlier. If the id
    // were missing, the search would give the end and nothing would be added.
    const auto later = std::find_if(rows.begin(), rows.end(), [](const TCatalogueRow& r) { return r.PrintId == kFirstLaterRow; });
    // Not enrolled yet: the enrolment writes every row.
    if (db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :PRINT_ID"),
                       {{QStringLiteral("PRINT_ID"), rows.front().PrintId}})
            .toInt() == 0)
        return written;
    for (auto row = later; row != rows.end(); ++row) {
        const zq::Params id{{QStringLiteral("PRINT_ID"), row->PrintId}};
        // Looks at the id alone, unlike writeCatalogue, so a row that was renamed or stands under
        // another index is left as it is.
        if (db.SelectValue(QStringLiteral("SELECT COUNT(*) FROM SYS_PRINT_NAME_TABLE WHERE PRINT_ID = :PRINT_ID"), id).toInt() > 0)
            continue;
        db.Exec(QStringLiteral("INSERT INTO SYS_PRINT_NAME_TABLE (PRINT_INDEX, PRINT_NAME, PRINT_TYPE, PRINT_ID) "
                               "VALUES (:PRINT_INDEX, :PRINT_NAME, :PRINT_TYPE, :PRINT_ID)"),
                {{QStringLiteral("PRINT_INDEX"), row->PrintIndex},
                 {QStringLiteral("PRINT_NAME"), row->PrintName},
                 {QStringLiteral("PRINT_TYPE"), row->PrintType},
                 {QStringLiteral("PRINT_ID"), row->PrintId}});
        written << QStringLiteral("Catalogue row %1 of %2 added").arg(row->PrintName, row->PrintIndex);
    }
    return written;
}

// Looks unused, but its constructor registers the function at program start. Without this object
// the later rows would never be added, as nothing else here calls the function.
const zq::InstallStepRegistrar laterRows(addLaterCatalogueRows);

// The list is created on first use. Registrars in other source files may run during static
// initialisation before the globals of this one, and a plain global vector might not exist yet at
// that point.
std::vector<TEnrolmentFollowUp>& followUps()
{
    static std::vector<TEnrolmentFollowUp> steps;
    return steps;
}

} // namespace

// Follow-ups run in the order they register, and across source files C++ does not fix that order,
// so one must not rely on another having run before it.
EnrolmentFollowUpRegistrar::EnrolmentFollowUpRegistrar(TEnrolmentFollowUp step) { followUps().push_back(std::move(step)); }

// Gives the message for a failed stage. The Catalogue text also serves a failed commit, which
// RunEnrolment reports under that stage. The empty string after the switch is reached only by a
// value outside the enumeration.
QString EnrolFailureText(TEnrolStage stage)
{
    switch (stage) {
    case TEnrolStage::Company: return QStringLiteral("企业名称注册错误");
    case TEnrolStage::User: return QStringLiteral("用户注册错误");
    case TEnrolStage::Rights: return QStringLiteral("用户权限注册错误");
    case TEnrolStage::RoomFields: return QStringLiteral("物业字段设置错误");
    case TEnrolStage::Catalogue: return QStringLiteral("报表建立过程发生错误");
    }
    return {};
}

// When Ok is false, nothing of the enrolment was kept, and FailedAt and Detail say why. When Ok is
// true, CatalogueIncomplete may still be set, with the reason in Detail; if several things went
// wrong, Detail holds the last.
TEnrolResult RunEnrolment(zq::Database& db, const TEnrolInput& input, TRoomFieldVariant variant,
                          const TCatalogueProgress& progress)
{
    TEnrolResult result;
    std::vector<std::function<void()>> afterCommit;
    try {
        // Each follow-up looks at the database as it is before the enrolment writes.
        for (const TEnrolmentFollowUp& step : followUps())
            if (std::function<void()> after = step(db)) afterCommit.push_back(std::move(after));
        // Opened only after the follow-ups have looked, so they see the state before the purge.
        // Leaving the block by an exception before the commit rolls back all stages.
        zq::Transaction t(db);
        stage(TEnrolStage::Company, [&] { writeCompany(db, input); });
        stage(TEnrolStage::User, [&] { writeUser(db, input); });
        stage(TEnrolStage::Rights, [&] { writeRights(db, input); });
        stage(TEnrolStage::RoomFields, [&] { writeRoomFields(db, variant); });
        // Not wrapped in stage() on purpose of the result: a false return is only noted, and the
        // commit below still keeps the first four stages and the catalogue rows written so far.
        result.CatalogueIncomplete = !writeCatalogue(db, progress, result.Detail);
        t.commit();
        // Set only once the commit has returned, so Ok never goes with changes that were rolled
        // back.
        result.Ok = true;
    } catch (const StageFailed& f) {
        result.FailedAt = f.stage;
        result.Detail = f.detail;
    } catch (const zq::DbError& e) {
        // The commit itself.
        result.FailedAt = TEnrolStage::Catalogue;
        // A DbError from a follow-up's first look, or from opening the transaction, arrives here
        // too and is reported in the same way.
        result.Detail = QString::fromUtf8(e.what());
    }
    // The collected actions are dropped when the enrolment failed, so they never act on a database
    // that was rolled back.
    if (!result.Ok) return result;
    // Outside the transaction: a template may be a file, and the office stays enrolled
    // whatever a follow-up meets.
    for (const std::function<void()>& after : afterCommit) {
        // Each action has a try of its own, so one that fails does not keep the next from running.
        // The failure shows as an incomplete catalogue, and Ok stays true.
        try {
            after();
        } catch (const std::exception& e) {
            result.CatalogueIncomplete = true;
            result.Detail = QString::fromUtf8(e.what());
        }
    }
    return result;
}

const std::vector<TProgramPair>& EnrolRightPairs()
{
    // Built once, on the first call, by a lambda that is invoked on the spot; the returned
    // reference stays valid while the program runs.
    static const std::vector<TProgramPair> pairs = [] {
        std::vector<TProgramPair> v;
        // Both ends of a range count: {2, 1, 3} gives (2,1), (2,2) and (2,3). Group 3 is the one
        // that starts at 0. The sizes 8, 3, 9, 4, 6 and 3 add up to 33 pairs.
        const struct {
            int group, first, last;
        } ranges[] = {{1, 1, 8}, {2, 1, 3}, {3, 0, 8}, {4, 1, 4}, {5, 1, 6}, {6, 1, 3}};
        for (const auto& r : ranges)
            for (int p = r.first; p <= r.last; ++p) v.push_back({r.group, p});
        return v;
    }();
    return pairs;
}

// The order carries meaning. The id of the first row is the mark by which addLaterCatalogueRows
// tells an enrolled database, so that row must stay in front, and new rows belong at the end to
// reach older databases. Ids are unique in the list, while indexes may repeat.
const std::vector<TCatalogueRow>& EnrolCatalogueRows()
{
    static const std::vector<TCatalogueRow> rows = {
        {"200700000007", "ChargeItemForm", "物业收费项目报表", "M"},
        {"200700000006", "ClientOughtMoneyForm", "物业应收费用单据", "M"},
        {"200700000009", "ClientPayMoneyForm", "物业收费单据", "M"},
        {"200700000010", "EmployeeFormMaster", "员工资料", "M"},
        {"200700000011", "RoomForm", "物业登记表", "M"},
        {"200700000012", "RoomForm", "物业资料报表", "M"},
        {"200700000013", "SumClientOughtMoney", "物业应收费用统计报表", "M"},
        {"200700000014", "SumClientPayChargeItem", "物业收费明细统计报表", "M"},
        {"200700000015", "SumClientPayMoneyBill", "物业收费单据统计报表", "M"},
        {"200700000016", "SelectClientPayMoneyBill", "物业收费单据资料", "MD"},
        {"200700000017", "SelectClientOughtChargeItem", "物业应收费用资料", "MD"},
        {"200700000018", "SelectClientPayMoneyOught", "物业收费明细资料", "MD"},
        {"200700000019", "RoomChargeItemNameForm", "物业计量仪表数据", "M"},
        {"200700000021", "ClientOughtMoneyForm", "物业应收费用资料", "M"},
        {"200700000022", "SelectRoomChargeItemEdit", "物业固定收费项目", "MD"},
        {"200700000023", "SelectClientPayMoneyDetail", "物业收费单据", "MD"},
        {"200700000033", "RoomSumForm", "物业数据统计报表", "M"},
        {"200100000006", "ClientDemandForm", "客户报修单", "M"},
        {"200100000007", "ClientDemandForm", "客户报修单资料", "M"},
        {"200100000008", "ClientDemandQueryForm", "客户报修统计报表", "M"},
        {"200100000010", "ClientTruckForm", "客户投诉单", "M"},
        {"200100000011", "ClientTruckForm", "客户投诉单资料", "M"},
        {"200100000012", "ClientTruckQueryForm", "客户投诉统计报表", "M"},
        {"200100000014", "SelectClientDemandForm", "客户报修资料报表", "M"},
        {"200100000015", "SelectClientTruckForm", "客户投诉资料报表", "M"},
        // The registers that came later, one row for each print key they hand their catalogue.
        {"200100000016", "ClientSecurityForm", "保安事件资料报表", "M"},
        {"200100000017", "QueryClientFamilyForm", "家庭成员资料报表", "M"},
        {"200100000018", "SelectClientDetailForm", "家庭成员表", "MD"},
        {"200100000019", "ClientParkingSpaceForm", "停车位资料报表", "M"},
        {"200100000020", "RoomProjectForm1", "楼宇资料报表", "M"},
        {"200100000021", "RoomProjectForm2", "维修工程资料报表", "M"},
        {"200100000022", "SelectEdificeProjectForm", "楼宇维修工程报表", "M"},
        // The print keys of the money lists' and the statistics' drill-downs and of the meter
        // register's two lists and its total meters' history.
        {"200100000023", "SumClientPayChargeItem2", "物业收费明细报表", "M"},
        {"200100000024", "ShowClientPayMoneyBill", "物业收费单据资料", "MD"},
        {"200100000025", "ShowClientPayMoneyForm", "物业收费明细资料", "MD"},
        {"200100000026", "ShowRoomDetailForm", "物业资料", "M"},
        {"200100000027", "RoomChargeItemNameForm1", "物业收费项目", "M"},
        {"200100000028", "RoomChargeItemNameForm2", "总表走表量", "M"},
        {"200100000029", "SelectEditTotalMeter", "总表历史数据", "M"},
    };
    return rows;
}

std::vector<TRoomFieldRow> EnrolRoomFieldRows(TRoomFieldVariant variant)
{
    if (variant == TRoomFieldVariant::None) return {};
    // Any variant other than None and Lease gets the general labels and order.
    const bool lease = variant == TRoomFieldVariant::Lease;
    // Lease-only rows carry order 0 here and are skipped for general estates.
    struct Row {
        const char* name;
        const char* general;
        const char* leased;
        const char* type;
        const char* find;
        // An order of 0 leaves the field out for that kind of estate, and its label is then empty.
        // The orders are positions with gaps, not list indexes: 3 is unused and the note field
        // takes 21. Width is 0 on the Float and Date rows.
        int width, displayWidth, generalOrder, leaseOrder;
    };
    static const Row rows[] = {
        {"ROOM_ID", "房号", "房号", "String", "T", 50, 10, 1, 1},
        {"CLIENT_NAME", "住户名称", "租户名称", "String", "T", 50, 20, 2, 2},
        {"ROOM_TEXT_FIELD1", "物业类型", "物业类型", "String", "DT", 10, 10, 4, 4},
        {"ROOM_BUILD_AREA", "建筑面积", "建筑面积", "Float", "T", 0, 10, 5, 5},
        {"ROOM_INSIDE_AREA", "套内面积", "套内面积", "Float", "T", 0, 10, 6, 6},
        {"ROOM_PUBLIC_AREA", "公摊面积", "公摊面积", "Float", "T", 0, 10, 7, 7},
        {"ROOM_TEXT_FIELD2", "产权状况", "租金", "String", "DT", 10, 10, 8, 8},
        {"ROOM_TEXT_FIELD3", "", "合同编号", "String", "T", 50, 20, 0, 9},
        {"ROOM_DATE_FIELD1", "入住日期", "合同起日", "Date", "D", 0, 10, 9, 10},
        {"ROOM_DATE_FIELD2", "", "合同止日", "Date", "D", 0, 10, 0, 11},
        {"ROOM_TEXT_FIELD4", "联系电话", "联系电话", "String", "T", 50, 20, 10, 12},
        {"ROOM_TEXT_FIELD11", "联系地址", "联系地址", "String", "T", 160, 80, 11, 13},
        {"ROOM_TEXT_NOTE", "备注", "备注", "String", "T", 160, 80, 21, 21},
    };
    std::vector<TRoomFieldRow> out;
    for (const Row& r : rows) {
        // ROOM_DATE_FIELD1 comes out as "入住日期" with order 9 for a general estate and as "合同起日"
        // with order 10 for a lease. ROOM_TEXT_FIELD3 has general order 0 and appears only for a
        // lease, which gives 11 rows against 13.
        const int order = lease ? r.leaseOrder : r.generalOrder;
        if (order == 0) continue;
        // The labels hold Chinese text and must be read as UTF-8; the names, types and find codes
        // are plain ASCII, for which Latin-1 is enough.
        out.push_back({QString::fromLatin1(r.name), QString::fromUtf8(lease ? r.leased : r.general),
                       QString::fromLatin1(r.type), QString::fromLatin1(r.find), r.width, r.displayWidth, order});
    }
    return out;
}

// Tables that writeRoomFields empties completely, with no condition, on every enrolment, so a name
// added here loses all its rows when an office enrols again. The names are joined into the SQL
// text and must stay plain identifiers. SYS_ROOM_FIELD_TABLE is not among them, which is how an
// existing room card layout survives.
const QStringList& EnrolPurgedTables()
{
    static const QStringList tables = {
        "SYS_CHARGE_ITEM_DBGRID_TABLE",         "SYS_CLIENT_OUGHT_TABLE",
        "SYS_CLIENT_PAY_DETAIL_TABLE",          "SYS_CLIENT_PAY_TABLE",
        "SYS_EMPLOYEE_DBGRID_TABLE",            "SYS_ROOM_CHARGE_ITEM_TABLE",
        "SYS_ROOM_DBGRID_TABLE",                "SYS_SELECT_CHARGE_ITEM_FILE_TABLE",
        "SYS_SELECT_CHARGE_ITEM_NAME_TABLE",    "SYS_SELECT_CHARGE_ITEM_PICTURE_TABLE",
        "SYS_SELECT_EMPLOYEE_FILE_TABLE",       "SYS_SELECT_EMPLOYEE_PICTURE_TABLE",
        "SYS_SELECT_ROOM_CHARGE_ITEM_TABLE",    "SYS_SELECT_ROOM_FILE_TABLE",
        "SYS_SELECT_ROOM_PICTURE_TABLE",        "SYS_SHOW_CLIENT_PAY_TABLE",
        "SYS_SUM_CLIENT_PAY_BILL_TABLE",
    };
    return tables;
}
