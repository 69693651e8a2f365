#pragma once

#include "platform/sheet/NumberCells.h"

#include <QString>

#include <vector>

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace zq {

// Writes one workbook file (.xlsx) with one sheet. Cells are addressed from row 0 and
// column 0. Nothing reaches the disk before Close; a writer dropped without Close still
// writes what it holds. Not copyable; main thread only.
class XlsxWriter {
public:
    // Starts the workbook; the sheet is named by a valid form of `sheetName` (see
    // SheetName). Open() is false when the workbook could not be started.
    XlsxWriter(const QString& path, const QString& sheetName);
    ~XlsxWriter();
    XlsxWriter(const XlsxWriter&) = delete;
    XlsxWriter& operator=(const XlsxWriter&) = delete;

    bool Open() const { return sheet_ != nullptr; }
    // A text cell; `asText` gives it the text number format ("@"), so that a spreadsheet
    // keeps digits and leading zeros of what is typed into it later, as it shows them now.
    bool WriteText(int row, int column, const QString& text, bool asText = false);
    // A number cell; the file holds the value at 15 significant digits, as a spreadsheet
    // shows it ("80.555", never "80.55500000000001").
    bool WriteNumber(int row, int column, double value);
    // Writes the file. False when it could not be written (a missing folder, no right to
    // write) or a cell was refused before; what the file then holds is not to be used.
    bool Close();

    // The name a sheet can take: the characters a workbook refuses in sheet names
    // ([ ] : * ? / \) become "_", a leading or trailing apostrophe goes, at most 31
    // characters; "Sheet1" for nothing left.
    static QString SheetName(const QString& wanted);

private:
    lxw_workbook* book_ = nullptr;
    lxw_worksheet* sheet_ = nullptr;
    lxw_format* text_ = nullptr;
    QString path_;
    bool failed_ = false;
    // Cells whose text the library writes with a sixteenth digit, put right after it closed
    // the file.
    std::vector<sheet_detail::NumberCell> longNumbers_;
};

} // namespace zq
