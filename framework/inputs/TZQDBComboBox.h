#pragma once

#include "framework/inputs/FieldLink.h"
#include "framework/inputs/TZQComboBox.h"

// The data-aware own combo box: its text is one field of a dataset's current row, the
// list offers the values the window put in it. Typing or picking an item puts the dataset
// in edit mode first; Escape puts the field's value back; leaving writes the text.
class TZQDBComboBox : public TZQComboBox, public FieldLinkTarget {
    Q_OBJECT
    Q_PROPERTY(bool readOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TZQDBComboBox(QWidget* parent = nullptr);

    zq::Dataset* DataSet() const { return link_.DataSet(); }
    void SetDataSet(zq::Dataset* ds) { link_.SetDataSet(ds); }
    const QString& DataField() const { return link_.DataField(); }
    void SetDataField(const QString& name) { link_.SetDataField(name); }
    zq::Field* GetField() const { return link_.GetField(); }
    // The binding's read-only flag.
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool on) { link_.SetReadOnly(on); }

    void showPopup() override;

    // FieldLinkTarget
    QString LinkText() const override { return currentText(); }
    void SetLinkText(const QString& text) override;
    void SelectLinkText() override { SelectAllText(); }
    void SetLinkReadOnly(bool on) override;

protected:
    bool BeforeModify() override { return link_.BeforeModify(); }
    bool AcceptsChar(QChar c) override { return link_.AcceptsChar(c); }
    bool HandleEscape() override { return link_.HandleEscape(); }
    void WriteOnLeave() override { link_.WriteOnLeave(); }
    void wheelEvent(QWheelEvent* event) override;

private:
    FieldLink link_;
    bool loading_ = false;
};
