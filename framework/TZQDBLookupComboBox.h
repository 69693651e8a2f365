#pragma once

#include "framework/FieldLink.h"
#include "framework/LookupList.h"
#include "framework/TZQInput.h"

#include <QComboBox>

// A drop-down list over a second dataset (ListSource) that sets one field of the bound
// dataset: it shows the ListField of the list row whose KeyField equals the field, and
// picking a row puts the dataset in edit mode and writes that row's key to the field at
// once. Read-only (the binding's flag, or the field's), nothing can be picked.
class TZQDBLookupComboBox : public TZQInput<QComboBox>, public FieldLinkTarget {
    Q_OBJECT
    // What the window's data source writes (see TZQDataSource).
    Q_PROPERTY(QColor ColorOnFocus READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(QColor ExitColor READ Color WRITE SetColor)
    Q_PROPERTY(bool readOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TZQDBLookupComboBox(QWidget* parent = nullptr);

    zq::Dataset* DataSet() const { return link_.DataSet(); }
    void SetDataSet(zq::Dataset* ds) { link_.SetDataSet(ds); }
    const QString& DataField() const { return link_.DataField(); }
    void SetDataField(const QString& name) { link_.SetDataField(name); }
    zq::Field* GetField() const { return link_.GetField(); }
    bool ReadOnly() const { return link_.ReadOnly(); }
    void SetReadOnly(bool on) { link_.SetReadOnly(on); }

    zq::Dataset* ListSource() const { return list_.ListSource(); }
    void SetListSource(zq::Dataset* ds) { list_.SetListSource(ds); }
    const QString& KeyField() const { return list_.KeyField(); }
    void SetKeyField(const QString& name) { list_.SetKeyField(name); }
    const QString& ListField() const { return list_.ListField(); }
    void SetListField(const QString& name) { list_.SetListField(name); }
    // The key of the row shown (empty: none).
    QString KeyValue() const { return LinkText(); }

    void showPopup() override;

    // FieldLinkTarget
    QString LinkText() const override;
    void SetLinkText(const QString& key) override;
    void SetLinkReadOnly(bool) override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void fill();
    void picked();

    FieldLink link_;
    LookupList list_;
    bool loading_ = false;
};
