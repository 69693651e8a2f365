#pragma once

#include "core/ColumnRules.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

#include <functional>

class TZQQuery;
namespace zq {
class Database;
class Dataset;
}

// The charge-due record (ZQ_CLIENT_OUGHT_MONEY_TABLE): what one room owes for one charge
// item in one charging period, the rules every writer keeps, the move of a room's
// fixed-item period when a charge due is verified or unverified, and the guarded status
// change and deletes every window of the charges uses.

inline const QString ChargeDueTable = QStringLiteral("ZQ_CLIENT_OUGHT_MONEY_TABLE");
inline const QString ChargeDueUnverified = QStringLiteral("未审核");
inline const QString ChargeDueVerified = QStringLiteral("已审核");

// The table's columns, in their stored order.
const QStringList& ChargeDueColumns();

// The column rules of one room's list, in the order it shows them: the resident's caption
// is the room field set-up's one for CLIENT_NAME.
TFieldsDataArray RoomChargeDueFieldsData(const QString& clientCaption);
// The column rules of the register (with the room's address, number and the joined row's
// derived address), the captions of the room number and resident from the field set-up.
TFieldsDataArray RegisterChargeDueFieldsData(const QString& roomIdCaption, const QString& clientCaption);
// The money columns drawn as digit cells while the financial format is on.
void ApplyFinanceFormat(TFieldsDataArray& rules, int width, int digits, const QStringList& fields);

// One row per room, resident, period and item ("收费项目重复,该费用年月该物业已有该收费项目记录");
// CHARGE_OUGHT_ID unique ("纪录编号重复").
TCheckDataArray ChargeDueCheckData();
// CREATE_NAME and CREATE_DATE the current user and the working date, CHARGE_OUGHT_ID the
// time stamp "yymmddhhnnss", STATUS "未审核".
TInsertDataArray ChargeDueInsertData();
// EDIT_NAME and EDIT_DATE.
TEditDataArray ChargeDueEditData();

// Makes the query a charge-due query: its table, its update object written over the
// table's columns only (the joined and derived columns of a list are left out), rows keyed
// by `keys`, its check rules, and the status guard that lets only "未审核" rows be edited.
void SetUpChargeDueQuery(TZQQuery& query, const QStringList& keys);

// The bill lines (ZQ_CLIENT_PAY_DETAIL_TABLE) that point at the charge due. Errors throw.
int BillLinesOf(zq::Database& db, const QString& oughtId);

// --- the paid-up period of a room's fixed charge item

// Which rows decide the period of the room's fixed item of one charge item. Charges due
// count when they are "已审核"; bill lines when their bill (of the same room) is "已付款".
// The caller names the one row whose change is being made: a charge due that counts as
// verified (being verified) or not (being unverified), a bill line that counts as paid (its
// bill being collected), or a bill whose lines do not count (being reversed).
struct FixedItemPeriodSources {
    QString RoomRecordId;
    QString ItemName;
    // The end date of the row being changed ("yyyy-MM-dd"); empty: nothing moves.
    QString EndDate;
    QString OughtId;
    bool OughtCounts = false;
    QString CountedPayRecordId; // with CountedDetailId: one line counted as paid
    int CountedDetailId = -1;
    QString ExcludedPayRecordId; // every line of this bill left out
};

// The period worked out for the fixed item, before it is written.
struct FixedItemPeriod {
    bool Move = false; // false: the fixed item is left as it is (no end date, no such item,
                       // or it is paid up beyond this row already)
    QDate Start;
    QDate End;
    QDate Reminder; // the day after End; null with End
};

// Reads what decides the period. The latest period of the charges due and that of the
// paid bill lines are each the group of the latest start date, with that group's latest
// end date; the bill lines' period wins when it ends later (or the charges due have none),
// equal ends keep the charges due's. Database errors throw.
FixedItemPeriod WorkOutFixedItemPeriod(zq::Database& db, const FixedItemPeriodSources& sources);

// Works out the period and writes it into the fixed item (PRIOR_START_DATE,
// PRIOR_END_DATE, CHARGE_AWAKE_DATE; null where there is none). A failure shows
// "物业位置: " + `roomText` + CR LF + "收费项目: " + the item + LF CR +
// "修改该物业该项收费的提醒日期发生错误" and returns false; true otherwise. With `failure` given the
// message is put there instead, for a caller that shows it once its transaction is over.
bool UpdateRoomChargeItemPeriod(zq::Database& db, const FixedItemPeriodSources& sources, const QString& roomText,
                                QString* failure = nullptr);

// --- status changes and deletes

// The room as the messages name it: its address and number written together, a blank and
// the resident.
QString RoomText(const QString& roomAdd, const QString& roomId, const QString& clientName);

enum class StatusChangeOutcome {
    Written,
    Refused, // another user changed or deleted the row, bill lines forbid it, or the period
             // could not move: nothing was written
};

// Verifies (to "已审核") or unverifies the query's current charge due: in one transaction
// the stored status is compared with the status as loaded, an unverify of a row with bill
// lines is refused, the room's fixed-item period is moved, and the status is written with
// the verifier, over the loaded status only. A refusal's reason is
// "该记录的状态已经被其他用户审核成 " + the stored status + "，请重新打开窗口刷新数据后再审核",
// "该记录已被其它用户删除或在其它窗口被删除" or "有该应收费用的收费记录，该应收费用不能取消审核":
// shown, or with `refusal` given put there for the caller to show (a batch says it once).
// A period that cannot move shows its own message either way.
StatusChangeOutcome ChangeChargeDueStatus(TZQQuery& query, const QString& status, const QString& roomText,
                                          QString* refusal = nullptr);

// Deletes the query's current charge due after the query's own guard and question: one
// statement that deletes the row only while it is stored "未审核" and no bill line points at
// it. Refused: "有该应收费用的收费记录，该应收费用不能删除", or the changed-by-another-user
// message, and the list keeps the row. True when the row went.
bool DeleteChargeDue(TZQQuery& query);

// Deletes, in one transaction, every row of the list that is stored "未审核" and has no bill
// lines, each by one conditional statement; the others stay. `step` is told each row as it
// is passed (1-based). Afterwards the list is read again. Returns the rows deleted; any
// failure leaves the table as it was and throws.
int DeleteUnverifiedChargeDues(TZQQuery& query, const std::function<void(int)>& step = {});

// --- the lists

// The charges due with their room's address, number and order, the derived CLIENT_ROOM_ADD
// (address, number, a blank and the resident) and the category's CHARGE_TYPE_NAME; charge
// due alias A, room alias B. The columns come in the order of `rules` (a grid shows them
// so), the others after them; without rules in the register's order. Conditions follow
// with " AND ".
QString ChargeDueListSelect(const TFieldsDataArray& rules = {});

// Paints the rows of a charge-due list: unverified rows on $00FFD2FF, verified ones still
// owing whose deadline is set and not after today on $00CBD3FE, both with the window-text
// font; in a selected cell only the text takes the row's colour.
class TZQNDBGrid;
void PaintChargeDueRows(TZQNDBGrid& grid);
// The colour of a row as PaintChargeDueRows paints it; invalid for an ordinary row.
QColor ChargeDueRowColour(const zq::Dataset& ds, int row);
