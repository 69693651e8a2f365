#pragma once

#include "fees/tests/FeeRows.h"
#include "platform/db/Database.h"

#include <QString>

// Rows of the charges and the bills for the tests, beside the fee catalogue's rows.
namespace chargetest {

struct ChargeDue {
    QString id = {};
    QString room = "R00000000001";
    QString item = "水费";
    QString month = "2024年01月";
    QString status = "未审核";
    QString start = "2024-01-01";
    QString end = "2024-01-31";
    QString client = "住户001";
    QString money = "10";
    QString pay = "0";
};
void AddChargeDue(zq::Database& db, const ChargeDue& row);

// A bill of the room in that status, and one line of it (without late fee or reduction:
// its 实际应交 is what it pays).
void AddBill(zq::Database& db, const QString& payRecordId, const QString& room, const QString& status);
struct BillLine {
    QString bill = {};
    int line = 1;
    QString item = "水费";
    QString oughtId = {};
    QString start = {};
    QString end = {};
    QString pay = "5";
};
void AddBillLine(zq::Database& db, const BillLine& line);

// The fixed item's paid-up period and reminder, "start|end|reminder" (empty parts for null).
QString FixedItemPeriod(zq::Database& db, const QString& room, const QString& item);
void SetFixedItemPeriod(zq::Database& db, const QString& room, const QString& item, const QString& start,
                        const QString& end);

// Rights of the current user in the program "物业应收费用录入编辑" (or another of the group)
// of group "物业应收费用管理": add, browse, print and verify as "Y"/"N".
void GrantChargeRights(zq::Database& db, const char* rights = "YYYY", const char* program = "物业应收费用录入编辑");

} // namespace chargetest
