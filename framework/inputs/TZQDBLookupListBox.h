#pragma once

#include "framework/inputs/LookupInput.h"

#include <QListWidget>

// A list over a second dataset (ListSource) that sets one field of the bound dataset: the
// row whose KeyField equals the field is the current one, and making another row current
// (click, arrow keys) puts the dataset in edit mode and writes its key to the field at
// once. Read-only (the binding's flag, or the field's), the current row cannot be moved.
class TZQDBLookupListBox : public LookupInput<QListWidget> {
    Q_OBJECT
    // What the window's data source writes (see TZQDataSource).
    Q_PROPERTY(QColor ColorOnFocus READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(QColor ExitColor READ Color WRITE SetColor)
    Q_PROPERTY(bool readOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TZQDBLookupListBox(QWidget* parent = nullptr);

    // FieldLinkTarget
    QString LinkText() const override;
    void SetLinkText(const QString& key) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
};
