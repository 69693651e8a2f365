#pragma once

#include "core/ColumnRules.h"
#include "core/Decimal.h"
#include "core/Settings.h"

#include <QString>

#include <functional>
#include <memory>

class QWidget;
class TRowPicker;
class TZQQuery;
namespace zq {
class Database;
class Dataset;
}

// The one status change of a bill ("未审核" → "待收款" → "已付款" and back) that every bill
// window runs from its status button: the bill editors, one room's bill list and the bill
// register. A change to "已付款" is a collection at the counter (TPOSPayForm); a change away
// from "已付款" is a reversal. Either is one transaction: the bill, the effect of each of its
// lines on the charges due and the rooms' fixed items, and the room's balance are written
// together or not at all, and only over the status the window loaded.

inline const QString BillUnverified = QStringLiteral("未审核");
inline const QString BillAwaiting = QStringLiteral("待收款");
inline const QString BillPaid = QStringLiteral("已付款");

// What a bill window hands to the status change. The datasets stay the window's.
struct TBillStatusWindow {
    QWidget* Owner = nullptr;
    // The bill query, its current row the bill (PAY_RECORD_ID, ROOM_RECORD_ID, CLIENT_NAME,
    // STATUS and the payment columns). The change writes the bill row by its own
    // statements, not through the query's update objects, and then brings the query's row
    // up to date without writing it again.
    TZQQuery* Bill = nullptr;
    // The bill's lines. With LoadLines (the bill lists) the change opens this dataset on all
    // lines of the bill ordered by DETAIL_RECORD_ID just before it runs and closes it
    // afterwards; without (the editors) it takes the lines the window shows.
    zq::Dataset* Lines = nullptr;
    bool LoadLines = false;
    // The room record of the opening window, given the room's new balance as stored (read
    // back, never written through this dataset); null: none (the any-room editor).
    zq::Dataset* RoomRecord = nullptr;
    // Decimals and rule of the fee name "物业收费管理".
    DecimalRule Decimals;
    // The counter dialog's print: the printable columns and the template binding of the
    // bill ("M,ClientPayMoneyForm.Query") and of its lines.
    TPrintFieldsArray PrintFields;
    QString MasterDataName;
    QString DetailDataName; // the lines' binding ("D,SelectClientPayMoneyDetailForm.QyDetail")
    // The window's kept employee picker; null: the counter creates one from
    // "SelectEmployeeForm" when the collector is picked, if that window is registered.
    TRowPicker* EmployeePicker = nullptr;
    // VERIFY_RIGHT of "物业收费管理" / "物业收费单据录入编辑": needed to leave "已付款".
    bool VerifyRight = false;
    // The head of the refusal when another user changed the bill's status meanwhile; the
    // stored status and "，请重新打开窗口刷新数据后再审核" follow it.
    QString ChangedByOtherText = QStringLiteral("该单据的状态已经被其他用户审核成 ");
};

// The status button: the status picker, then a plain stamp, a collection or a reversal of
// the window's current bill. Nothing happens on an empty bill list, a cancelled picker or
// the status already shown. Every refusal shows its message and writes nothing. True when
// the bill's status changed.
bool ChangeBillStatus(TBillStatusWindow& window);

// The effect of collecting (true) or reversing (false) the window's current line (the
// current row of Lines) of its current bill: a charge-due line recomputes that charge
// due's paid and owed amounts from the lines of the room's paid bills (this bill's lines
// counted when collecting, left out when reversing); a line with an end date moves the
// period of the room's fixed item of its charge item. Runs inside the change's
// transaction; false after it has shown its message (the caller rolls back).
bool UpdateChargeByPayDetail(const TBillStatusWindow& window, bool collecting);

// What the counter writes into the bill when it collects.
struct TBillCollection {
    QString PayDate; // "yyyy-MM-dd" or any date form users type
    QString PayModel;
    QString Collector;
    QString Note;
    Decimal PayMoney;       // 交费金额 as the counter showed it: the bill's total it collects
    Decimal PriorSurplus;   // 前次结转 as the counter showed it
    Decimal SumPayMoney;    // 应交金额
    Decimal RealPayMoney;   // 实交金额
    Decimal CurrentSurplus; // 本次结存: the room's new balance
};

// Collects the window's current bill in one transaction: the room's balance read again
// under a lock (a balance other than PriorSurplus refuses with "前次结转数据读取错误"), the
// bill written with the payment and "已付款" over its loaded status only, and only while
// its stored total is PayMoney and its stored lines are the window's (otherwise another
// user's change is refused, and the window's bill row and lines are read again), every
// line's effect, the room's new balance. Any refusal or failure shows its message and
// leaves every row as it was; true when collected. The window's bill row and room record
// then show what was stored.
//
// The balance is the room's while the bill's resident still lives there (ROOM_RECORD_ID
// and CLIENT_NAME); when another resident does, the bill finds none (0), the collection
// or reversal goes through without touching the room's balance, and the balance to enter
// by hand is named ("收费结存: …请手工修改下该房产的收费结存").
bool CollectBill(const TBillStatusWindow& window, const TBillCollection& collection);

// While it lives, the window's bill row reads as CollectBill would leave it with the
// collection: the payment, "已付款" and the verify stamp (what the counter prints before
// 结帐). Nothing is written and no window is told of the change; when it ends the row
// reads as stored again. Does nothing on a bill row being edited. PayDate is "yyyy-MM-dd"
// (another text leaves the bill's date).
class TCollectionPreview {
public:
    TCollectionPreview(const TBillStatusWindow& window, const TBillCollection& collection);
    ~TCollectionPreview();
    TCollectionPreview(const TCollectionPreview&) = delete;
    TCollectionPreview& operator=(const TCollectionPreview&) = delete;

private:
    void restore();
    struct Kept;
    std::unique_ptr<Kept> kept_;
};

// Reverses the window's paid bill to `target` ("未审核" or "待收款") in one transaction:
// every line's effect undone, the room's balance given back (stored balance +
// CLIENT_PRIOR_SURPLUS − CLIENT_CURRENTLY_SURPLUS), the bill's balances reset and the
// status stamped. Any failure shows its message and leaves every row as it was.
bool ReverseBill(const TBillStatusWindow& window, const QString& target);

// The room as the messages and the counter name it: its address and number written
// together; empty when there is no such room. Errors throw.
QString RoomPlace(zq::Database& db, const QString& roomRecordId);

// The room's stored balance for its resident (CLIENT_PAY_SURPLUS by ROOM_RECORD_ID and
// CLIENT_NAME); 0 when empty, when there is no such room or when another resident lives
// there now. Errors throw.
Decimal StoredRoomBalance(zq::Database& db, const QString& roomRecordId, const QString& clientName);

// For tests: called inside the change's transaction after each step ("bill", "line 1",
// "line 2", …, "lines", "balance"); what it throws fails the change. Empty: none.
void SetBillStatusProbe(std::function<void(const QString&)> probe);
