#pragma once

#include "recordcard/RecordCardDescriptor.h"

#include <QString>

#include <functional>
#include <optional>
#include <vector>

// The reads and writes of one module's field table. Every value is bound; the table name
// is the descriptor's. Database errors throw zq::DbError unless a function says otherwise.
class TRecordCardFieldTable {
public:
    explicit TRecordCardFieldTable(const TRecordCardDescriptor& descriptor,
                                   QString databaseName = QStringLiteral("ZQRoomDataBase"));

    const TRecordCardDescriptor& Descriptor() const { return d_; }

    std::vector<TRecordCardFieldRow> Rows() const; // in slot order
    bool IsEmpty() const;
    std::optional<TRecordCardFieldRow> RowOfColumn(const QString& column) const;
    std::optional<TRecordCardFieldRow> RowInSlot(int slot) const;

    // The rows carrying this caption, leaving out the row of `column` and the slot's own
    // row (the row of `oldColumn` when it stands in `slot`).
    int CaptionUses(const QString& caption, const QString& column, const QString& oldColumn, int slot) const;

    enum class WriteResult { Written, DeleteFailed };
    // Defines `row.Order`'s slot as `row`, in one transaction: when the column differs from
    // `oldColumn`, the slot's old row (the row of `oldColumn` standing in that slot, never a
    // row of another slot) goes; then the column's row is changed, or added when it has
    // none. DeleteFailed when the old row could not be deleted; any other failure throws.
    // Either way nothing is written unless everything is.
    WriteResult WriteSlot(const TRecordCardFieldRow& row, const QString& oldColumn);
    // Deletes the row of `oldColumn` when it stands in `slot`; false when the statement
    // failed. A slot without a row deletes nothing and succeeds.
    bool ClearSlot(const QString& oldColumn, int slot);

    // Writes the descriptor's default rows into the field table when it is empty, all in
    // one transaction, and says whether it did. With `withOrderType` off the rows' sort
    // flags are left empty. Another workstation seeding at the same moment leaves one set
    // and no error here; any other failure throws and leaves the table empty.
    bool Seed(bool withOrderType);
    // Runs inside the seeding transaction once the table was found empty, before the first
    // row; tests let another workstation seed there.
    std::function<void()> BeforeSeedRows;

private:
    int count() const;
    void insertRow(const TRecordCardFieldRow& row);

    const TRecordCardDescriptor& d_;
    QString databaseName_;
};
