#pragma once

#include "framework/windows/TZQWindow.h"

class QPushButton;
class TFormulaPanels;

// "物业计算公式显示窗口": a formula code in words, read-only. The caller sets FormulaCode,
// shows it modally and frees it.
class TSelectChargeItemCalculateExpForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSelectChargeItemCalculateExpForm(QWidget* parent = nullptr);

    QString FormulaCode;
    TFormulaPanels* FormulaPanels;
    QPushButton* button_close;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
