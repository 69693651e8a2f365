#pragma once

#include "platform/sheet/SheetReader.h"

namespace zq {

// Reads the first worksheet of a binary workbook (.xls, Excel 5 to 2003). The compound
// file, the workbook's records and its shared-text table are read and checked here:
// numbers, booleans, formulas' cached values and texts, with dates told by the cell's
// number format as the .xlsx reader tells them (DateKindOfFormat). FreeXL 1.0 leaves
// formula cells empty, gives booleans as numbers, tells dates by a rule of its own and
// reads past its buffers on a broken table of texts, so it never sees the file: it
// reads the shared texts the sheet uses back from a plain workbook built of them
// alone, and a text it gives back otherwise makes the file damaged. A compound file
// that holds an encrypted Office Open XML package is reported as locked.
class XlsReader final : public SheetReader {
public:
    SheetResult ReadFirstSheet(const QString& path) const override;
};

} // namespace zq
