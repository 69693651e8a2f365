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
// While the dataset's controls are disabled the model hears nothing and serves the rows as
// the dataset holds them, as long as they are still the rows it announced (RowsReadable).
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
    // The dataset's rows and fields are still the ones this model last told its views of,
    // row for row, so that a view may read them: true while the dataset is open and, with
    // its controls disabled, as long as it moved between its rows and changed values only.
    bool RowsReadable() const;

    void DataChanged(Dataset& ds, DataChange change, int row) override;
    void RowsAboutToChangeUnseen(Dataset& ds) override;

signals:
    void currentRowChanged(int row);
    void stateChanged();
    // The dataset, its controls disabled, is about to change its rows or fields without a
    // word to the views: the last moment a view can take a picture of the rows it shows,
    // for as long as RowsReadable is false. The next modelReset ends the spell.
    void rowsAboutToChangeUnseen();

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
