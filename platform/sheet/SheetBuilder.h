#pragma once

// Shared by the .xls and .xlsx readers: collects a sheet's cells by position, with a
// limit on what it holds, and the failure the readers raise inside a read. The cell names
// serve the writer's number cells too.

#include "platform/sheet/SheetReader.h"

#include <new>

namespace zq::sheet_detail {

// A failure inside a read; the reader's entry point turns it into its result.
struct ReadFailure {
    SheetError error;
    QString reason;
    QString cell;
};

[[noreturn]] inline void Fail(SheetError error, const QString& reason, const QString& cell = {})
{
    throw ReadFailure{error, reason, cell};
}

// "B3" for row 2, column 1.
QString CellName(int row, int column);

// The text with each half of a surrogate pair that stands alone (a text cut in the
// middle of a character) replaced by U+FFFD, so that it converts to UTF-8 and back.
QString WholeCharacters(const QString& text);

// What the texts of a read hold together: past kMaxSheetCharacters the read fails
// (TooMuchText), before the texts past the limit are held.
class TextBudget {
public:
    // `what` names the texts in the reason ("the sheet's cells").
    void Add(qsizetype characters, const QString& what);

private:
    qint64 held_ = 0;
};

class SheetBuilder {
public:
    // The most cells (empty ones before a row's last cell included) a sheet may hold:
    // far above any estate's list of rooms, well below what exhausts a workstation.
    static constexpr qint64 kMaxCells = 2'000'000;

    // Sets the cell; a later cell at the same place replaces it. Raises TooLarge past
    // kMaxCells, TextTooLong for a text of more than kMaxCellCharacters, TooMuchText once
    // the texts of the cells hold more than kMaxSheetCharacters together.
    void Put(int row, int column, SheetCell cell);
    // The sheet, each row without its trailing empty cells, without trailing empty rows.
    Sheet Take(const QString& name);

private:
    std::vector<SheetRow> rows_;
    qint64 held_ = 0;
    TextBudget text_;
};

// Runs a reader's body: its failure, an allocation that fails and anything else thrown
// become a failed result.
template <typename Body>
SheetResult Guarded(Body&& body)
{
    try {
        return body();
    } catch (const ReadFailure& f) {
        SheetResult failed = SheetResult::Failure(f.error, f.reason);
        failed.cell = f.cell;
        return failed;
    } catch (const std::bad_alloc&) {
        return SheetResult::Failure(SheetError::TooLarge, QStringLiteral("the workbook needs more memory than there is"));
    } catch (...) {
        return SheetResult::Failure(SheetError::Damaged, QStringLiteral("the workbook could not be read"));
    }
}

} // namespace zq::sheet_detail
