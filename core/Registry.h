#pragma once

#include <QString>

// The system's registry values under SOFTWARE\ZQSOFTWARE ("ZQRoomColor", "ZQRoomImes",
// "ZQRoomData", "ZQCharge", "RepMoneyAccountList"). When the key cannot be opened each
// helper shows "注册表打开错误" in an ordinary (not topmost) box, and reads give empty text.

void WriteRegString(const QString& name, const QString& value);
void WriteRegStringB(const QString& name, const QString& value);
// Empty text for a missing value.
QString ReadRegString(const QString& name);
// The value when it reads as an integer, else empty text.
QString ReadRegNumber(const QString& name);
