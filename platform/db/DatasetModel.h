#pragma once

#include "platform/db/DataLink.h"

#include <QAbstractTableModel>

namespace zq {

class Dataset;

// A Qt item model over a dataset: one column per visible field in field order, header
// text the display label. Several models (several windows) may show one dataset.
// A close empties the rows at once but keeps the columns until control returns to the
// event loop: most closes are the first half of a reopen (close, a new statement, open),
// and a header whose sections stay put is not laid out and measured twice again.
class DatasetModel : public QAbstractTableModel, public DataLink {
    Q_OBJECT
public:
    explicit DatasetModel(Dataset& ds, QObject* parent = nullptr);
    ~DatasetModel() override;

    Dataset& dataset() const { return ds_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;
    // The field shown in a model column, or -1.
    int fieldNoOfColumn(int column) const;

    void DataChanged(Dataset& ds, DataChange change, int row) override;

signals:
    void currentRowChanged(int row);
    void stateChanged();

private:
    void refreshColumns();
    void dropClosedColumns();

    Dataset& ds_;
    QList<int> columns_; // field numbers of the visible fields
    QStringList captions_; // their labels, shown while a close keeps the columns
    int rows_ = 0;
    bool dropQueued_ = false;
};

} // namespace zq
