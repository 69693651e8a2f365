#pragma once

#include "framework/FieldLink.h"
#include "framework/LookupList.h"
#include "framework/TZQInput.h"

#include <QListWidget>

// A list over a second dataset (ListSource) that sets one field of the bound dataset: the
// row whose KeyField equals the field is the current one, and making another row current
// (click, arrow keys) puts the dataset in edit mode and writes its key to the field at
// once. Read-only (the binding's flag, or the field's), the current row cannot be moved.
class TZQDBLookupListBox : public TZQInput<QListWidget>, public FieldLinkTarget {
    Q_OBJECT
    // What the window's data source writes (see TZQDataSource).
    Q_PROPERTY(QColor ColorOnFocus READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(QColor ExitColor READ Color WRITE SetColor)
    Q_PROPERTY(bool readOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TZQDBLookupListBox(QWidget* parent = nullptr);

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
    // The key of the current row (empty: none).
    QString KeyValue() const { return LinkText(); }

    // FieldLinkTarget
    QString LinkText() const override;
    void SetLinkText(const QString& key) override;
    void SetLinkReadOnly(bool) override {}

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    void fill();
    void picked();

    FieldLink link_;
    LookupList list_;
    bool loading_ = false;
};
