/*
 * Turns a dataset's notifications into Qt model resets, row inserts, row removals and cell
 * changes, and answers the views' reads from the dataset itself. rows_ and the columns hold the
 * shape last announced to the views, so after construction they change only between a begin call
 * and its end call. Cell texts are not cached: each is fetched on request, and only while the rows
 * are readable. A row insert or removal must arrive as a pair, the notice before the change and
 * the one after it, since each half makes one of Qt's two calls.
 */
#include "platform/db/DatasetModel.h"
#include "platform/db/Dataset.h"

namespace zq {

DatasetModel::DatasetModel(Dataset& ds, QObject* parent) : QAbstractTableModel(parent), ds_(ds)
{
    ds_.AddLink(this);
    refreshColumns();
    rows_ = ds_.Active() ? ds_.RecordCount() : 0;
}

DatasetModel::~DatasetModel() { ds_.RemoveLink(this); }

void DatasetModel::refreshColumns()
{
    columns_.clear();
    captions_.clear();
    if (!ds_.Active()) return;
    for (Field* f : ds_.Fields())
        if (f->Visible) {
            // With fields 0, 1 and 2 in order and 1 hidden, columns_ becomes {0, 2}, so column 1
            // shows field 2.
            columns_ << f->FieldNo();
            captions_ << f->DisplayLabel;
        }
}

// Still closed once the reopen it may have begun did not come: no columns.
void DatasetModel::dropClosedColumns()
{
    // Cleared before the early return, so that a later close can queue its own drop even when this
    // one finds the dataset open again.
    dropQueued_ = false;
    if (ds_.Active() || columns_.isEmpty()) return;
    beginResetModel();
    columns_.clear();
    captions_.clear();
    endResetModel();
}

int DatasetModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : rows_; }
int DatasetModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(columns_.size()); }

int DatasetModel::fieldNoOfColumn(int column) const
{
    return ds_.Active() && column >= 0 && column < columns_.size() ? columns_[column] : -1;
}

bool DatasetModel::RowsReadable() const { return ds_.Active() && ds_.RowsAsShown(); }

void DatasetModel::RowsAboutToChangeUnseen(Dataset&) { emit rowsAboutToChangeUnseen(); }

QVariant DatasetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || role != Qt::DisplayRole) return {};
    if (!RowsReadable() || index.row() >= ds_.RecordCount()) return {};
    const int fieldNo = fieldNoOfColumn(index.column());
    if (fieldNo < 0) return {};
    for (Field* f : ds_.Fields())
        if (f->FieldNo() == fieldNo) return ds_.CellText(index.row(), *f);
    return {};
}

QVariant DatasetModel::headerData(int section, Qt::Orientation o, int role) const
{
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Vertical) return section + 1;
    // While closed the fields can't be asked; value() gives an empty text for a section out of
    // range.
    if (!RowsReadable()) return captions_.value(section);
    const int fieldNo = fieldNoOfColumn(section);
    for (Field* f : ds_.Fields())
        if (f->FieldNo() == fieldNo) return f->DisplayLabel;
    return {};
}

void DatasetModel::DataChanged(Dataset&, DataChange change, int row)
{
    switch (change) {
    case DataChange::Reset:
        beginResetModel();
        if (ds_.Active() || columns_.isEmpty()) refreshColumns();
        else if (!dropQueued_) {
            // Several resets while closed queue a single drop.
            dropQueued_ = true;
            QMetaObject::invokeMethod(this, &DatasetModel::dropClosedColumns, Qt::QueuedConnection);
        }
        rows_ = ds_.Active() ? ds_.RecordCount() : 0;
        endResetModel();
        emit currentRowChanged(ds_.CurrentRow());
        break;
    case DataChange::RowAboutToInsert:
        beginInsertRows({}, row, row);
        break;
    case DataChange::RowInserted:
        // Updated only now, so that rowCount still gave the old count when beginInsertRows ran.
        rows_ = ds_.RecordCount();
        endInsertRows();
        emit currentRowChanged(ds_.CurrentRow());
        break;
    case DataChange::RowAboutToRemove:
        beginRemoveRows({}, row, row);
        break;
    case DataChange::RowRemoved:
        rows_ = ds_.RecordCount();
        endRemoveRows();
        emit currentRowChanged(ds_.CurrentRow());
        break;
    case DataChange::RecordChanged:
        // After a close rows_ is 0, so no row passes even while the columns are kept.
        if (row >= 0 && row < rows_ && !columns_.isEmpty())
            emit dataChanged(index(row, 0), index(row, int(columns_.size()) - 1));
        break;
    case DataChange::Scrolled:
        emit currentRowChanged(row);
        break;
    case DataChange::StateChanged:
        emit stateChanged();
        break;
    }
}

} // namespace zq
