#pragma once

#include "platform/db/Database.h"

#include <QString>

// Bills, their lines and the bill program's rights for the tests of the bill lists and the
// register.
namespace registertest {

struct Bill {
    QString id;
    QString room = "R00000000001";
    QString status = "未审核";
    QString number = {}; // CLIENT_PAY_ID; the record identifier when empty
    QString date = "2024-01-15";
    QString client = "张三";
    QString money = "0";
    QString prior = "0";
    QString due = "0";
    QString real = "0";
    QString surplus = "0";
    QString collector = {};
    QString model = {};
};
void AddBill(zq::Database& db, const Bill& bill);

struct Line {
    QString bill;
    int line = 1;
    QString item = "水费";
    QString type = {};
    QString oughtId = {};
    QString start = {};
    QString end = {};
    QString pay = "5";
    QString real = {}; // CHARGE_REAL_MONEY; the paid amount when empty
};
void AddLine(zq::Database& db, const Line& line);

// The current user's rights in "物业收费单据录入编辑" of "物业收费管理": add, browse, print
// and verify as 'Y' or 'N'.
void GrantBillRights(zq::Database& db, const char* rights = "YYYY");

// The stored status of a bill (empty when it is gone).
QString StoredStatus(zq::Database& db, const QString& id);

} // namespace registertest

namespace registertest {

// Makes every `operation` ("DELETE" or "UPDATE") of a row of the table fail while the
// condition on the row's stored values (written with OLD.) holds, on either backend.
void FailWrites(zq::Database& db, const QString& table, const QString& operation, const QString& oldCondition);

} // namespace registertest
