#pragma once

#include "platform/sheet/SheetReader.h"

namespace zq {

// Reads the first worksheet of a binary workbook (.xls, Excel 5 to 2003). The compound
// file and the workbook's records are first read and checked here; FreeXL then reads
// the workbook's texts. FreeXL 1.0 leaves formula cells empty, gives booleans as 0 and
// 1 and turns a date into a text by its own rule, so numbers, booleans, dates and
// formulas' cached values come from the records read here, with dates told by the
// cell's number format as the .xlsx reader tells them (DateKindOfFormat). A compound
// file that holds an encrypted Office Open XML package is reported as locked.
class XlsReader final : public SheetReader {
public:
    SheetResult ReadFirstSheet(const QString& path) const override;
};

} // namespace zq
