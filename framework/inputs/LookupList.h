#pragma once

#include "platform/db/DataLink.h"

#include <QString>

#include <functional>
#include <vector>

namespace zq {
class Dataset;
}

// The list side of a lookup box: the rows of a second dataset, each with the key the
// bound field takes (KeyField) and the text shown for it (ListField; of a ";" list the
// first). Read without moving the list dataset's current row; re-read at every change of
// its rows, after which Changed runs. The list dataset must outlive the list or be unset.
class LookupList : public zq::DataLink {
public:
    struct Row {
        QString key;
        QString text;
    };

    explicit LookupList(std::function<void()> changed);
    ~LookupList() override;
    LookupList(const LookupList&) = delete;
    LookupList& operator=(const LookupList&) = delete;

    zq::Dataset* ListSource() const { return ds_; }
    void SetListSource(zq::Dataset* ds);
    const QString& KeyField() const { return keyField_; }
    void SetKeyField(const QString& name);
    const QString& ListField() const { return listField_; }
    void SetListField(const QString& name);

    const std::vector<Row>& Rows() const { return rows_; }
    // The row holding the key (-1: none; an empty key matches no row).
    int IndexOfKey(const QString& key) const;

    void DataChanged(zq::Dataset& ds, zq::DataChange change, int row) override;

private:
    void reload();

    std::function<void()> changed_;
    zq::Dataset* ds_ = nullptr;
    QString keyField_;
    QString listField_;
    std::vector<Row> rows_;
};
