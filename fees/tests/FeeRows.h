#pragma once

#include "platform/db/Database.h"

#include <QString>

// Rows of the fee catalogue and of the rooms for the tests: an item, its bands, a room,
// the room's fixed item of an item, a region's total meter.
namespace feetest {

void AddCategory(zq::Database& db, const QString& code, const QString& name, int order = 1);
// Returns the item's record identifier ("E" + the name's serial).
QString AddItem(zq::Database& db, const QString& name, const QString& formula, const QString& price = "2",
                const QString& category = "001", const QString& minimum = "0", const QString& modulus = "0");
void AddBand(zq::Database& db, const QString& itemRecordId, const QString& start, const QString& end,
             const QString& price);
void AddRoom(zq::Database& db, const QString& roomRecordId, const QString& roomTypeId, const QString& buildArea = "",
             const QString& insideArea = "", const QString& roomId = "");
struct FixedItem {
    QString usage = "0";
    QString start = "2024-01-01";
    QString end = "2024-01-31";
    QString modulus = "0";
    QString minimum = "0";
};
void AddFixedItem(zq::Database& db, const QString& roomRecordId, const QString& itemName, const FixedItem& item = {});
void AddTotalMeter(zq::Database& db, const QString& roomTypeId, const QString& itemName, const QString& usage,
                   const QString& start = "2024-01-01", const QString& end = "2024-01-31");

// The current user's rights row in program `program` of group 5 ("基本数据录入编辑"):
// 1 categories, 2 items, 4 decimal rules; `rights` holds "Y" or "N" for add, browse, print
// and verify, in that order.
void GrantRights(zq::Database& db, int program, const char* rights = "YYYY");

// The first column of the first row as text (its shortest form for numbers).
QString Text(zq::Database& db, const QString& sql, const zq::Params& params = {});
qint64 Count(zq::Database& db, const QString& table, const QString& where = "1 = 1", const zq::Params& params = {});

} // namespace feetest
