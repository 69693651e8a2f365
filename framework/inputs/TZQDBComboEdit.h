#pragma once

#include "framework/inputs/FieldLink.h"
#include "framework/inputs/TZQCustomComboEdit.h"

// The data-aware combo edit: a combo edit bound to one field, as TZQDBEdit is. Its
// ReadOnly is the data link's flag.
class TZQDBComboEdit : public TZQCustomComboEdit {
    Q_OBJECT
public:
    explicit TZQDBComboEdit(QWidget* parent = nullptr);

    zq::Dataset* DataSet() const { return link_.DataSet(); }
    void SetDataSet(zq::Dataset* ds) { link_.SetDataSet(ds); }
    const QString& DataField() const { return link_.DataField(); }
    void SetDataField(const QString& name) { link_.SetDataField(name); }
    zq::Field* GetField() const { return link_.GetField(); }
    bool ReadOnly() const override { return link_.ReadOnly(); }
    void SetReadOnly(bool on) override { link_.SetReadOnly(on); }

protected:
    bool BeforeModify() override { return link_.BeforeModify(); }
    bool AcceptsChar(QChar c) override { return link_.AcceptsChar(c); }
    bool HandleEscape() override;
    void WriteOnLeave() override { link_.WriteOnLeave(); }

private:
    FieldLink link_;
};
