#pragma once

#include "framework/inputs/LookupInput.h"

#include <QComboBox>

// A drop-down list over a second dataset (ListSource) that sets one field of the bound
// dataset: it shows the ListField of the list row whose KeyField equals the field, and
// picking a row puts the dataset in edit mode and writes that row's key to the field at
// once. Read-only (the binding's flag, or the field's), nothing can be picked.
class TZQDBLookupComboBox : public LookupInput<QComboBox> {
    Q_OBJECT
    // What the window's data source writes (see TZQDataSource).
    Q_PROPERTY(QColor ColorOnFocus READ FocusColor WRITE SetFocusColor)
    Q_PROPERTY(QColor ExitColor READ Color WRITE SetColor)
    Q_PROPERTY(bool readOnly READ ReadOnly WRITE SetReadOnly)
public:
    explicit TZQDBLookupComboBox(QWidget* parent = nullptr);

    void showPopup() override;

    // FieldLinkTarget
    QString LinkText() const override;
    void SetLinkText(const QString& key) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
