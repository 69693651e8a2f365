#pragma once

#include "fees/TFormulaChooser.h"

#include <QString>

#include <optional>

// "物业收费计算公式选择窗口": chooses the charge formula 101, 102, 107 or 108, and with 102
// its wear formula in the wear chooser. Result OK with both codes, or cancel.
class TDefineSelectFieldForm : public TFormulaChooser {
    Q_OBJECT
public:
    explicit TDefineSelectFieldForm(QWidget* parent = nullptr);

    int ChargeCode = 0; // 0: none
    int WearCode = 0;   // 201 to 204 with 102, else 0

    void Button_okClick(QObject* Sender) override;

protected:
    int Chosen() const override { return ChargeCode; }
    void SetChosen(int code) override { ChargeCode = code; }
};

// "计量仪表耗损计算公式选择窗口": chooses the wear formula 201 to 204.
class TDefineSelectWearFieldForm : public TFormulaChooser {
    Q_OBJECT
public:
    explicit TDefineSelectWearFieldForm(QWidget* parent = nullptr);

    int WearCode = 0; // 0: none

    void Button_okClick(QObject* Sender) override;

protected:
    int Chosen() const override { return WearCode; }
    void SetChosen(int code) override { WearCode = code; }
};

// Shows the wear chooser preset with the code; the chosen code, or nothing when it was
// left without OK.
std::optional<int> ChooseWearFormula(QWidget* owner, int preset);

// The formula code of an item chosen anew from its present code (characters 1 to 3 the
// charge code, 4 to 6 the wear code; empty counts as 0): "1010", "102203"; nothing when
// the chooser was left without OK.
std::optional<QString> ChooseChargeFormula(QWidget* owner, const QString& formula);
