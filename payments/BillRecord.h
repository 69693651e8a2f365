#pragma once

#include "core/ColumnRules.h"
#include "core/Decimal.h"
#include "payments/BillStatus.h"
#include "platform/db/UpdateSql.h"

#include <QString>
#include <QStringList>

#include <optional>

class QWidget;
class TZQQuery;
namespace zq {
class Database;
class Dataset;
}

// The bill record: one row of ZQ_CLIENT_PAY_MASTER_TABLE per bill and its lines in
// ZQ_CLIENT_PAY_DETAIL_TABLE, with the rules every window that writes bills keeps. The bill
// list, the register and the bill editors install them through SetUpBillQuery and
// SetUpBillLineQuery and never write their own.

inline const QString BillTable = QStringLiteral("ZQ_CLIENT_PAY_MASTER_TABLE");
inline const QString BillLineTable = QStringLiteral("ZQ_CLIENT_PAY_DETAIL_TABLE");
// The bill's statuses (BillUnverified, BillAwaiting, BillPaid) are the status change's.
// The names the bill windows use for a bill and a line in their messages.
inline const QString BillCaption = QStringLiteral("收费单据");
inline const QString BillLineCaption = QStringLiteral("收费明细");

// The settings of the bill numbers ("物业收费单据", "物业单据按年编号"), read when a bill
// window opens.
struct BillNumbering {
    bool On = false;
    bool Yearly = false;
    static BillNumbering FromSettings();
};

// The tables' columns, in their stored order.
const QStringList& BillColumns();
const QStringList& BillLineColumns();

// The bill's update texts: every column of the bill, rows addressed by PAY_RECORD_ID and
// ROOM_RECORD_ID (the ordinary one); the status change's leaves CLIENT_NAME as it is
// stored.
zq::UpdateSql BillUpdateSql();
zq::UpdateSql BillStatusUpdateSql();
// The lines' update texts: every column, addressed by PAY_RECORD_ID and DETAIL_RECORD_ID.
zq::UpdateSql BillLineUpdateSql();

// A new bill: PAY_RECORD_ID the time stamp "yymmddhhnnss", STATUS "未审核", CREATE_NAME and
// CREATE_DATE the user and the working date, CLIENT_PAY_DATE the working date, and with
// numbering on CLIENT_PAY_ID "YYYYMM" (or "YYYY" when yearly) and a serial, 12 characters
// in all. With numbering off the number stays null: the operator types it, and bills
// waiting for theirs never collide on the unique number.
TInsertDataArray BillInsertData(const BillNumbering& numbering);
// EDIT_NAME and EDIT_DATE.
TEditDataArray BillEditData();
// CLIENT_PAY_ID not on another bill ("单据编号重复", focus on `numberInput` when given; a
// taken number is drawn again from the insert rule while renumbering is on) and
// PAY_RECORD_ID new ("纪录编号重复"; a stamp taken meanwhile moves on). Both run on a bill's
// first write too, so that two workstations drawing one number at once end with two.
TCheckDataArray BillCheckData(QWidget* numberInput = nullptr);
// Switches the drawing of a fresh number for a taken one on or off. New bills of a window
// with numbering on renumber; a number the operator typed or edited is refused instead.
void SetBillRenumbering(TZQQuery& bill, bool on);
bool BillRenumbering(const TZQQuery& bill);

// Makes the query a bill query: its table, its update object (when it has one) on the bill's
// columns only, the insert, edit and check rules, the status guard that lets only "未审核"
// bills be edited or deleted (edits are written only over the status as loaded), and the
// bill's lines deleted with it in one transaction. Call before the first open and before
// setting the statement (naming the table replaces it); a joined list (the register)
// keeps its room columns out of the writes.
void SetUpBillQuery(TZQQuery& bill, const BillNumbering& numbering, QWidget* numberInput = nullptr);

// A save of a bill with no number (null or blanks) is refused: "单据编号必须有一个值", the
// focus on the number. True when refused.
bool RefuseBlankBillNumber(TZQQuery& bill, QWidget* numberInput = nullptr);

// --- lines

// A new line: PAY_RECORD_ID the bill's, CREATE_NAME and CREATE_DATE, DETAIL_RECORD_ID the
// highest of the bill plus one (RestrictLineNumbers names the bill before each insert).
TInsertDataArray BillLineInsertData(zq::Dataset& bill);
TEditDataArray BillLineEditData();
// A second line of the item in the bill asks "收费项目重复,是否保存" (No refuses, focus on
// `itemInput`); PAY_RECORD_ID + DETAIL_RECORD_ID new ("纪录编号重复"), a taken line number
// drawn again.
TCheckDataArray BillLineCheckData(QWidget* itemInput = nullptr);
// The lines query on its table, update object, insert, edit and check rules; its statement
// is set afterwards.
void SetUpBillLineQuery(TZQQuery& lines, zq::Dataset& bill, QWidget* itemInput = nullptr);
// The line numbers are counted among the lines of that bill.
void RestrictLineNumbers(TZQQuery& lines, const QString& payRecordId);

// A line that pays a charge due (its CHARGE_OUGHT_ID, trimmed, is not empty); any other
// line is free.
bool IsChargeDueLine(const zq::Dataset& lines);

// --- stored state

// The stored STATUS of the bill, as stored (untrimmed); empty text when the row is gone,
// and then `exists`, when given, false.
QString StoredBillStatus(zq::Database& db, const QString& payRecordId, const QString& roomRecordId,
                         bool* exists = nullptr);
// Σ CHARGE_REAL_MONEY of the bill's stored lines (0 without lines).
Decimal StoredBillTotal(zq::Database& db, const QString& payRecordId);

// A charge due stands in at most one open bill ("未审核" or "待收款"). Run inside the
// transaction that saves a line of bill `payRecordId` paying charge due `oughtId` of room
// `roomRecordId`: it claims the charge due (its row locked until the commit on
// PostgreSQL; SQLite's write transaction holds the whole database) and gives the number
// of another open bill that holds it already (its record id when it has no number yet),
// nothing when it is free. Errors throw.
std::optional<QString> ChargeDueHeldElsewhere(zq::Database& db, const QString& roomRecordId, const QString& oughtId,
                                              const QString& payRecordId);

// The refusal of a change to a bill whose stored status is no longer the one loaded:
// "该单据的状态已经被其他用户修改成 " + stored + "，" + `what`; a bill that is gone reads
// "该单据已被其它用户删除" + "，" + `what`.
QString BillChangedText(const QString& stored, bool exists, const QString& what);
