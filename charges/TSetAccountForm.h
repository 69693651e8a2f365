#pragma once

#include "charges/LedgerSwitches.h"
#include "framework/windows/TZQWindow.h"

#include <array>

class QCheckBox;
class QPushButton;

// "物业应收费用台帐设置窗口": the five switches of the ledgers, each stored as soon as it is
// clicked. The ledger windows show it modally, then ask Changed() whether any switch now
// differs from what it was when the dialog was shown; closed, it is accepted exactly then.
class TSetAccountForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSetAccountForm(QWidget* parent = nullptr);

    // In the order of LedgerSwitch.
    std::array<QCheckBox*, LedgerSwitchCount> CheckBoxes{};
    QPushButton* Button_Close;

    bool Changed() const;

    // Closing answers Changed(): accepted when a switch differs, rejected otherwise.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void boxClicked(int which);
    std::array<bool, LedgerSwitchCount> shown_{};
};
