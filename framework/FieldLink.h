#pragma once

#include "platform/db/DataLink.h"

#include <QString>

class TZQCustomEdit;
namespace zq {
class Dataset;
class Field;
} // namespace zq

// Binds one own edit to a field of a dataset, as the data-aware edits do: the edit shows
// the field of the current row, the first key that changes the text puts the dataset in
// edit mode, Escape puts the field's value back, and leaving writes the text to the field.
// The dataset must outlive the binding or be unbound first.
class FieldLink : public zq::DataLink {
public:
    explicit FieldLink(TZQCustomEdit& edit);
    ~FieldLink() override;
    FieldLink(const FieldLink&) = delete;
    FieldLink& operator=(const FieldLink&) = delete;

    zq::Dataset* DataSet() const { return ds_; }
    void SetDataSet(zq::Dataset* ds);
    const QString& DataField() const { return fieldName_; }
    void SetDataField(const QString& name);
    // The bound field of the open dataset (null when unbound, closed or unknown).
    zq::Field* GetField() const;

    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on);
    // True while the text holds typing not yet written to the field.
    bool Modified() const { return modified_; }

    // The edit's hooks.
    bool BeforeModify();
    bool AcceptsChar(QChar c) const;
    bool HandleEscape();
    void WriteOnLeave(); // throws what the field's conversion throws
    void TextEdited() { modified_ = true; }

    void DataChanged(zq::Dataset& ds, zq::DataChange change, int row) override;

private:
    void load();
    void updateReadOnly();
    void bindMaxLength();

    TZQCustomEdit& edit_;
    zq::Dataset* ds_ = nullptr;
    QString fieldName_;
    QString loaded_;
    bool modified_ = false;
    bool readOnly_ = false;
    int boundMaxLength_ = 0; // the maximum length taken from the field, to give back
};
