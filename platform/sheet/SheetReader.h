#pragma once

#include "platform/sheet/NumberFormat.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace zq {

enum class SheetCellType { Empty, Text, Number, DateTime, Boolean };

// One cell of a sheet as the spreadsheet holds it. A formula's cell holds the value the
// spreadsheet computed last; an error value (#DIV/0! and the like) and a text of no
// characters are empty.
struct SheetCell {
    SheetCellType type = SheetCellType::Empty;
    double number = 0;      // Number; DateTime: the serial the sheet stores; Boolean: 1 or 0
    QDateTime dateTime;     // DateTime: the wall-clock value (see DateTimeOfSerial)
    SheetDateKind dateKind = SheetDateKind::Date; // DateTime: what the cell's format shows

    static SheetCell Text(const QString& text);
    static SheetCell Number(double value);
    static SheetCell Boolean(bool value);
    static SheetCell DateTime(const QDateTime& value, double serial, SheetDateKind kind);

    bool IsEmpty() const { return type == SheetCellType::Empty; }
    bool AsBoolean() const { return type == SheetCellType::Boolean && number != 0; }
    // A text cell's characters (UTF-16 code units), without making its text.
    qsizetype TextLength() const { return wide_ ? text_.size() / 2 : text_.size(); }
    // The cell as one text, for a column that takes any value: the text as it stands;
    // a number in plain fixed notation (NumberText); a date "yyyy-MM-dd", a date and
    // time "yyyy-MM-dd HH:mm:ss", a time "HH:mm:ss", by what the format shows; "TRUE" or
    // "FALSE"; an empty cell "".
    QString AsString() const;

private:
    // A text cell's characters, held compact until they are asked for: one byte a
    // character while every one is Latin-1, else their UTF-16 code units. Copies of one
    // cell (a shared string a thousand cells name) share the bytes.
    QByteArray text_;
    bool wide_ = false;
};

using SheetRow = std::vector<SheetCell>;

// The first worksheet of a workbook, from its first row (row 0) on. A row holds its
// cells from column 0 up to its last cell that is not empty; an empty row holds none;
// the rows end with the last one that holds a cell.
struct Sheet {
    QString name;
    std::vector<SheetRow> rows;

    int RowCount() const { return int(rows.size()); }
    // The widest row's cell count.
    int ColumnCount() const;
    // The cell at row and column; an empty cell outside the rows.
    const SheetCell& Cell(int row, int column) const;
    // The names of the columns when the first row is their header: each header cell's
    // text (AsString, blanks kept), "F" and the column's number from 1 for a header cell
    // that is empty, as the workbook drivers name them; ColumnCount names in all.
    QStringList ColumnNames() const;
};

enum class SheetError {
    None,
    CannotOpen,        // missing, unreadable
    NotWorkbook,       // no .xls or .xlsx workbook at all
    PasswordProtected, // the workbook opens only with its password
    Damaged,           // truncated, or its parts are broken or inconsistent
    TooLarge,          // more cells or bytes than a sheet of rooms can hold in memory
    TextTooLong,       // a cell holds more characters than a spreadsheet program allows
    TooMuchText,       // its cells (or its shared strings) hold more characters together than kMaxSheetCharacters
};

// The most characters a cell of a spreadsheet program holds.
inline constexpr int kMaxCellCharacters = 32767;
// The most characters the cells of one sheet hold together, and the shared strings of one
// workbook: far above any estate's list of rooms, and what a workstation holds at ease.
inline constexpr qint64 kMaxSheetCharacters = 50'000'000;

// What a read gives: the sheet, or the kind of failure and its reason (an English
// sentence naming what is wrong, for the log and to follow the program's own message).
struct SheetResult {
    SheetError error = SheetError::None;
    QString reason;
    QString cell; // the cell a failure is about ("B2"), when it is one cell's
    Sheet sheet;

    bool Ok() const { return error == SheetError::None; }
    static SheetResult Failure(SheetError error, const QString& reason);
};

// Reads the first worksheet of a workbook file. Reading never throws and never ends
// the program on a broken file: every failure is a result with its reason. A reader
// keeps no state between reads.
class SheetReader {
public:
    virtual ~SheetReader() = default;
    virtual SheetResult ReadFirstSheet(const QString& path) const = 0;
};

// The reader for a file: chosen by its first bytes (a compound file is read as .xls,
// a zip package as .xlsx); for a file that is neither or cannot be read, by its
// extension in any letter case (".xlsx" the .xlsx reader, any other the .xls reader),
// whose read then says what is wrong with it.
std::unique_ptr<SheetReader> SheetReaderFor(const QString& path);

// SheetReaderFor(path)->ReadFirstSheet(path).
SheetResult ReadFirstSheet(const QString& path);

} // namespace zq
