#pragma once

#include "charges/tests/ChargeRows.h"
#include "core/TZQQuery.h"
#include "payments/BillStatus.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"

#include <QHash>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <ostream>

// Texts as gtest shows them in a failure: readable.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }

// Rows and windows of the status change for the tests: a bill with its payment columns, a
// bill query and its lines as a bill window holds them, and a picture of every row the
// change may touch.
namespace statustest {

inline const QString kRoom = QStringLiteral("R00000000001");

struct PayBill {
    QString id;
    QString status = "待收款";
    QString money = "0"; // CLIENT_PAY_MONEY
    QString room = kRoom;
    QString client = "住户001";
    QString prior = "0";
    QString current = "0";
    QString sum = {};  // CLIENT_SUM_PAY_MONEY; empty: money − prior
    QString real = {}; // CLIENT_REAL_PAY_MONEY; empty: the sum
};
void AddPayBill(zq::Database& db, const PayBill& bill);
void SetRoomBalance(zq::Database& db, const QString& room, const QString& balance);
QString RoomBalance(zq::Database& db, const QString& room = kRoom);

// The bill query and lines of a bill window, on one bill.
struct BillWindow {
    explicit BillWindow(zq::Database& db, const QString& payRecordId, const QString& databaseName = QString());
    TZQQuery bill;
    zq::Dataset lines;
    std::unique_ptr<TZQQuery> room; // the room record, when asked for
    TBillStatusWindow window;
    void withRoom(const QString& roomRecordId = kRoom);
    // Reads the bill and its lines again.
    void reload();
};

// Every amount, date and balance the change may write, as one text: the charges due, the
// fixed items, the rooms' balances and (with `bills`) the bills, each in key order.
QString Picture(zq::Database& db, bool bills = true);

// The collection a counter makes of a bill whose room holds `prior`, paying `real`.
TBillCollection Counter(const QString& money, const QString& prior, const QString& real, const QString& payDate = "2024-02-10");

// An amount text in its shortest form ("0.00" is "0").
QString Plain(const QString& amount);

// Runs `childTest` (a disabled test of this program) in a process of its own with the
// environment variable `switchName` set, as another workstation, and waits until it
// prints `ready`. False, with what it printed in `output`, when it never does.
bool StartWorkstation(QProcess& child, const QString& childTest, const QString& switchName, const QByteArray& ready,
                      QByteArray* output);

// The other workstation's side of StartWorkstation: a clerk's save into the unverified bill
// `bill` of the main database, claimed as the bill editor claims it. Runs `write`, sets the
// bill's total to `total`, prints `ready` and holds the claim a moment before it commits.
void HoldBillSave(const QString& bill, const QString& total, const QByteArray& ready,
                  const std::function<void(zq::Database&)>& write);

// What must hold of the money whatever collections and reversals ran, each rule broken
// named: a charge due's paid amount is Σ 本次交费 of the lines of the room's paid bills
// that point at it, and its owed amount its amount less that; a paid bill's total is
// Σ 实际应交 of its lines; a room's balance is its opening balance (0 unless given) plus
// Σ (本次结存 − 前次结转) over its paid bills. Empty when everything holds.
QStringList BrokenInvariants(zq::Database& db, const QHash<QString, QString>& openingBalances = {});

} // namespace statustest
