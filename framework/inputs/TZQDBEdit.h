/*
 * Binds a single-line edit to one dataset field by handing the base edit's hooks to a field link:
 * a key that changes the text asks the link first, and leaving the input writes through it.
 */
#pragma once

#include "framework/inputs/FieldLink.h"
#include "framework/inputs/TZQCustomEdit.h"

// The data-aware own edit: shows and edits one field of a dataset's current row.
class TZQDBEdit : public TZQCustomEdit {
    Q_OBJECT
public:
    explicit TZQDBEdit(QWidget* parent = nullptr);

    zq::Dataset* DataSet() const { return link_.DataSet(); }
    void SetDataSet(zq::Dataset* ds) { link_.SetDataSet(ds); }
    const QString& DataField() const { return link_.DataField(); }
    void SetDataField(const QString& name) { link_.SetDataField(name); }
    zq::Field* GetField() const { return link_.GetField(); }
    bool ReadOnly() const override { return link_.ReadOnly(); }
    // Leaves the base's ownReadOnly_ untouched, so RefreshReadOnly follows only what arrives
    // through SetLinkReadOnly.
    void SetReadOnly(bool on) override { link_.SetReadOnly(on); }

protected:
    bool BeforeModify() override { return link_.BeforeModify(); }
    bool AcceptsChar(QChar c) override { return link_.AcceptsChar(c); }
    bool HandleEscape() override { return link_.HandleEscape(); }
    void WriteOnLeave() override { link_.WriteOnLeave(); }

private:
    FieldLink link_;
};
