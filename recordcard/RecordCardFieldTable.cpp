/*
 * Reads and writes the rows that describe a module's columns, turning result rows into
 * TRecordCardFieldRow and such rows back into bound parameters. Row reads find their cells by
 * column name, so SELECT * works whatever order the table's columns stand in. The database is
 * looked up by name on each call, while the descriptor is held by reference and must outlive the
 * object. WriteSlot and Seed join several statements in one transaction, which keeps nothing when
 * it is left without a commit.
 */
#include "recordcard/RecordCardFieldTable.h"

#include "core/DbHelpers.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"

namespace {

// A column the result lacks reads as an empty text. `row` is not checked and must be below
// rows.rows.size().
QString cell(const zq::ResultRows& rows, size_t row, const char* column)
{
    const int i = rows.columnIndex(QString::fromLatin1(column));
    return i < 0 ? QString() : rows.rows[row][size_t(i)].toString();
}

// Goes through a double so that "12.0" gives 12, where QString::toInt would give 0; a fraction is
// cut, so "8.7" gives 8.
int number(const zq::ResultRows& rows, size_t row, const char* column)
{
    // Stored as whole numbers; a text or an empty cell reads as 0.
    return int(cell(rows, row, column).trimmed().toDouble());
}

std::vector<TRecordCardFieldRow> rowsOf(const zq::ResultRows& rows)
{
    std::vector<TRecordCardFieldRow> out;
    for (size_t r = 0; r < rows.rows.size(); ++r) {
        TRecordCardFieldRow row;
        row.FieldName = cell(rows, r, "FIELD_NAME");
        row.DisplayName = cell(rows, r, "FIELD_DISPLAY_NAME");
        row.FieldType = cell(rows, r, "FIELD_TYPE");
        row.FindType = cell(rows, r, "FIELD_FIND_TYPE");
        row.Width = number(rows, r, "FIELD_WIDTH");
        row.DisplayWidth = number(rows, r, "FIELD_DISPLAY_WIDTH");
        row.Order = number(rows, r, "FIELD_ORDER");
        row.OrderType = cell(rows, r, "FIELD_ORDER_TYPE");
        out.push_back(row);
    }
    return out;
}

// When several rows match, the statement's ORDER BY decides which one is returned.
std::optional<TRecordCardFieldRow> firstOf(const zq::ResultRows& rows)
{
    std::vector<TRecordCardFieldRow> all = rowsOf(rows);
    if (all.empty()) return std::nullopt;
    return all.front();
}

// The names serve both insertRow's placeholders and WriteSlot's upsert, so a new column must be
// added in all three places, and in rowsOf to be read back. An empty sort flag is bound as a
// default Value, not as an empty text.
zq::Params rowParams(const TRecordCardFieldRow& row)
{
    return {{QStringLiteral("FIELD_NAME"), row.FieldName},
            {QStringLiteral("FIELD_DISPLAY_NAME"), row.DisplayName},
            {QStringLiteral("FIELD_TYPE"), row.FieldType},
            {QStringLiteral("FIELD_WIDTH"), row.Width},
            {QStringLiteral("FIELD_DISPLAY_WIDTH"), row.DisplayWidth},
            {QStringLiteral("FIELD_FIND_TYPE"), row.FindType},
            {QStringLiteral("FIELD_ORDER_TYPE"), row.OrderType.isEmpty() ? zq::Value() : zq::Value(row.OrderType)},
            {QStringLiteral("FIELD_ORDER"), row.Order}};
}

} // namespace

TRecordCardFieldTable::TRecordCardFieldTable(const TRecordCardDescriptor& descriptor, QString databaseName)
    : d_(descriptor), databaseName_(std::move(databaseName))
{
}

std::vector<TRecordCardFieldRow> TRecordCardFieldTable::Rows() const
{
    return rowsOf(zq::Database::ByName(databaseName_).Select(d_.FieldTableSelect()));
}

int TRecordCardFieldTable::count() const
{
    return int(zq::Database::ByName(databaseName_)
                   .SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + d_.FieldTable)
                   .toInt());
}

bool TRecordCardFieldTable::IsEmpty() const { return count() == 0; }

std::optional<TRecordCardFieldRow> TRecordCardFieldTable::RowOfColumn(const QString& column) const
{
    return firstOf(zq::Database::ByName(databaseName_)
                       .Select(QStringLiteral("SELECT * FROM ") + d_.FieldTable + QStringLiteral(" WHERE FIELD_NAME = :NAME"),
                               {{QStringLiteral("NAME"), column}}));
}

// Should two rows stand in one slot, the order by name makes the choice the same each time.
std::optional<TRecordCardFieldRow> TRecordCardFieldTable::RowInSlot(int slot) const
{
    return firstOf(zq::Database::ByName(databaseName_)
                       .Select(QStringLiteral("SELECT * FROM ") + d_.FieldTable +
                                   QStringLiteral(" WHERE FIELD_ORDER = :SLOT ORDER BY FIELD_NAME"),
                               {{QStringLiteral("SLOT"), slot}}));
}

// Example: slot 3 changes from column X to column Y. The row of Y is left out by its name and the
// row of X in slot 3 by the NOT, while a row of X in slot 5 still counts. COALESCE reads a missing
// order as 0; without it the NOT would give NULL for such a row of X, and the row would drop out
// of the count for every slot.
int TRecordCardFieldTable::CaptionUses(const QString& caption, const QString& column, const QString& oldColumn,
                                       int slot) const
{
    return int(zq::Database::ByName(databaseName_)
                   .SelectValue(QStringLiteral("SELECT COUNT(*) FROM ") + d_.FieldTable +
                                    QStringLiteral(" WHERE FIELD_DISPLAY_NAME = :CAPTION AND FIELD_NAME <> :COLUMN"
                                                   " AND NOT (FIELD_NAME = :OLD AND COALESCE(FIELD_ORDER, 0) = :SLOT)"),
                                {{QStringLiteral("CAPTION"), caption},
                                 {QStringLiteral("COLUMN"), column},
                                 {QStringLiteral("OLD"), oldColumn},
                                 {QStringLiteral("SLOT"), slot}})
                   .toInt());
}

bool TRecordCardFieldTable::ClearSlot(const QString& oldColumn, int slot)
{
    return ExecSqlFmt(databaseName_,
                      QStringLiteral("DELETE FROM ") + d_.FieldTable +
                          QStringLiteral(" WHERE FIELD_NAME = :NAME AND COALESCE(FIELD_ORDER, 0) = :SLOT"),
                      {{QStringLiteral("NAME"), oldColumn}, {QStringLiteral("SLOT"), slot}});
}

// A plain INSERT, unlike WriteSlot's upsert: Seed needs a column name that is already there to
// raise a key violation, for that is how it learns that another workstation came first.
void TRecordCardFieldTable::insertRow(const TRecordCardFieldRow& row)
{
    zq::Database::ByName(databaseName_)
        .Exec(QStringLiteral("INSERT INTO ") + d_.FieldTable +
                  QStringLiteral(" (FIELD_NAME, FIELD_DISPLAY_NAME, FIELD_TYPE, FIELD_WIDTH, FIELD_DISPLAY_WIDTH,"
                                 " FIELD_FIND_TYPE, FIELD_ORDER_TYPE, FIELD_ORDER) VALUES (:FIELD_NAME,"
                                 " :FIELD_DISPLAY_NAME, :FIELD_TYPE, :FIELD_WIDTH, :FIELD_DISPLAY_WIDTH,"
                                 " :FIELD_FIND_TYPE, :FIELD_ORDER_TYPE, :FIELD_ORDER)"),
              rowParams(row));
}

TRecordCardFieldTable::WriteResult TRecordCardFieldTable::WriteSlot(const TRecordCardFieldRow& row,
                                                                    const QString& oldColumn)
{
    zq::Database& db = zq::Database::ByName(databaseName_);
    zq::Transaction tx(db);
    // A name that differs only in case counts as the same column, so nothing is deleted for it.
    // ClearSlot works on the database of the same name, so its delete belongs to `tx`, and
    // returning here leaves that uncommitted.
    if (row.FieldName.compare(oldColumn, Qt::CaseInsensitive) != 0 && !ClearSlot(oldColumn, row.Order))
        return WriteResult::DeleteFailed;
    // Changed or added in one statement: two workstations giving a column its first row at
    // once would otherwise both add it, and the second would fail.
    db.Exec(zq::UpsertSql(d_.FieldTable, {QStringLiteral("FIELD_NAME")},
                          {QStringLiteral("FIELD_DISPLAY_NAME"), QStringLiteral("FIELD_TYPE"), QStringLiteral("FIELD_WIDTH"),
                           QStringLiteral("FIELD_DISPLAY_WIDTH"), QStringLiteral("FIELD_FIND_TYPE"),
                           QStringLiteral("FIELD_ORDER_TYPE"), QStringLiteral("FIELD_ORDER")}),
            rowParams(row));
    tx.commit();
    return WriteResult::Written;
}

bool TRecordCardFieldTable::Seed(bool withOrderType)
{
    if (!IsEmpty()) return false;
    try {
        zq::Transaction tx(zq::Database::ByName(databaseName_));
        // Looked at again inside the transaction: another workstation may have seeded since.
        if (!IsEmpty()) return false;
        if (BeforeSeedRows) BeforeSeedRows();
        // Each row is a copy, so clearing the sort flag leaves the descriptor's default rows as
        // they are.
        for (TRecordCardFieldRow row : d_.DefaultRows) {
            if (!withOrderType) row.OrderType.clear();
            insertRow(row);
        }
        tx.commit();
        return true;
    } catch (const zq::DbError& e) {
        // Two workstations found the table empty at once; the other one's rows stand (the
        // column names are the table's key) and this one's were rolled back.
        if (e.kind() == zq::DbErrorKind::KeyViolation && !IsEmpty()) return false;
        throw;
    }
}
