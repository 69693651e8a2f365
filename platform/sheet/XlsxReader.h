#pragma once

#include "platform/sheet/SheetReader.h"

namespace zq {

// Reads the first worksheet of an Office Open XML workbook (.xlsx): the zip package
// through libzip, its parts with QXmlStreamReader. Cells take their type from the
// file (shared and inline strings, numbers, booleans, formula results, ISO dates);
// a number becomes a date when its cell's number format is a date's (DateKindOfFormat).
// A workbook saved encrypted is a compound file, not a zip: the .xls reader reports it.
class XlsxReader final : public SheetReader {
public:
    SheetResult ReadFirstSheet(const QString& path) const override;
};

} // namespace zq
