#pragma once

#include "platform/db/DataLink.h"

#include <QString>
#include <Qt>

namespace zq {
class Dataset;
class Field;
} // namespace zq

// The input side of a field binding: what FieldLink reads from and writes to the control.
class FieldLinkTarget {
public:
    virtual ~FieldLinkTarget() = default;
    // The text the field takes when the input is left (for lookups: the key picked).
    virtual QString LinkText() const = 0;
    virtual void SetLinkText(const QString& text) = 0;
    virtual void SelectLinkText() {}
    // The input's maximum length (0: none); inputs without one keep the defaults.
    virtual int LinkMaxLength() const { return 0; }
    virtual void SetLinkMaxLength(int) {}
    virtual void SetLinkAlignment(Qt::Alignment) {}
    // Read-only as the binding wants it (unbound, closed, field or link read-only).
    virtual void SetLinkReadOnly(bool on) = 0;
};

// Binds one own input to a field of a dataset, as the data-aware edits do: the edit shows
// the field of the current row, the first key that changes the text puts the dataset in
// edit mode, Escape puts the field's value back, and leaving writes the text to the field.
// The dataset must outlive the binding or be unbound first.
class FieldLink : public zq::DataLink {
public:
    explicit FieldLink(FieldLinkTarget& edit);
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
    void WriteOnLeave(); // throws the field's zq::ConvertError, told of the input (InputCaption)
    // The text changed by the user. A change that came through no key (the context
    // menu's paste, cut or delete, a drop) puts the row into editing as a typed one does;
    // when the dataset refuses, the field's value comes back into the input.
    void TextEdited();

    void DataChanged(zq::Dataset& ds, zq::DataChange change, int row) override;

private:
    void publish();
    void load();
    void updateReadOnly();
    void bindMaxLength();

    FieldLinkTarget& edit_;
    zq::Dataset* ds_ = nullptr;
    QString fieldName_;
    QString loaded_;
    bool modified_ = false;
    bool readOnly_ = false;
    int boundMaxLength_ = 0; // the maximum length taken from the field, to give back
};
