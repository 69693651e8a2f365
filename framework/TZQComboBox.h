#pragma once

#include "framework/EditTypes.h"

#include <QComboBox>

// The own combo box: focus colour, key filter by kind on its text, and the input method
// by kind on entry.
class TZQComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit TZQComboBox(QWidget* parent = nullptr);

    QColor ColorOnFocus = DefaultColorOnFocus();
    bool FocusColorChange = true;

    TEditTypes EditType() const { return editType_; }
    void SetEditType(TEditTypes kind);
    const QString& ImeName() const { return imeName_; }
    void SetImeName(const QString& name);
    // The colour shown without the focus.
    QColor Color() const;
    void SetColor(const QColor& colour);

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void applyImeAttribute();
    void paintBase(const QColor& colour);

    TEditTypes editType_ = etString;
    QString imeName_;
    QColor savedColor_;
    bool entered_ = false;
};
