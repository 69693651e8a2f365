#pragma once

#include "platform/db/Database.h"

#include <QString>

// Bills and lines written straight into the tables, for the statistics and the ledger.
namespace stattest {

struct Bill {
    QString id;
    QString room;
    QString client = "张三";     // empty: null
    QString status = "已付款";
    QString date = "2024-01-15";
    QString money = "100";       // 交费金额; the other four amounts follow from it
    QString prior = "0";
    QString model = "现金";
};
void AddBill(zq::Database& db, const Bill& bill);

struct Line {
    QString bill;
    int line = 1;
    QString item = "水费"; // empty: null
    QString type = "001";  // empty: null
    QString real = "10";   // 实际应交; the line's other amounts follow from it
    QString ought = {};    // the charge due it pays
    QString usage = "0";
};
void AddLine(zq::Database& db, const Line& line);

void AddChargeType(zq::Database& db, const QString& id, const QString& name, int order);

// The current user's rights in one program, by group and program name: seven 'Y' or 'N'
// in the order add, edit, delete, browse, print, verify, currency.
void Grant(zq::Database& db, const QString& group, const QString& program, const char* rights = "YYYYYYN");

// The first column of the first row as text.
QString Text(zq::Database& db, const QString& sql, const zq::Params& params = {});

} // namespace stattest
