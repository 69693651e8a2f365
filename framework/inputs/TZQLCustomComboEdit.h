#pragma once

#include "framework/inputs/TZQCustomComboEdit.h"

#include <QFont>

class QLabel;

// The combo edit whose button is a label: layout, ClickKey, DirectInput, ReadOnly and
// the key filter are the combo edit's; the label fills the button holder 2 pixels below
// its top and clicks like the button. It has no picture, and the window's data source
// leaves its button alone. The label takes the edit's font size and colour when created.
class TZQLCustomComboEdit : public TZQCustomComboEdit {
    Q_OBJECT
public:
    explicit TZQLCustomComboEdit(QWidget* parent = nullptr);

    QString ButtonCaption() const;
    void SetButtonCaption(const QString& caption);
    QString ButtonHint() const;
    void SetButtonHint(const QString& hint);
    QFont ButtonFont() const;
    void SetButtonFont(const QFont& font);
    // The label's background.
    QColor ButtonColor() const;
    void SetButtonColor(const QColor& colour);

    QLabel* ButtonLabel() const { return label_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QLabel* label_;
};

// The label combo edit of the windows: its text is the window's own.
class TZQLComboEdit : public TZQLCustomComboEdit {
    Q_OBJECT
public:
    explicit TZQLComboEdit(QWidget* parent = nullptr) : TZQLCustomComboEdit(parent) {}
};
