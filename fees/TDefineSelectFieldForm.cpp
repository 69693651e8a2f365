/*
 * Lets the user pick a charge formula and, for formula 102 only, a wear formula in a second
 * dialog. The two Choose functions preset a dialog, run it modally and return the choice, or
 * nullopt when it is cancelled.
 */
#include "fees/TDefineSelectFieldForm.h"

#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "fees/ChargeCalculation.h"

#include <memory>

TDefineSelectFieldForm::TDefineSelectFieldForm(QWidget* parent) : TFormulaChooser(parent, {101, 102, 107, 108})
{
    setObjectName(QStringLiteral("DefineSelectFieldForm"));
    setWindowTitle(QStringLiteral("物业收费计算公式选择窗口"));
}

void TDefineSelectFieldForm::Button_okClick(QObject*)
{
    if (ChargeCode < 1) {
        ShowHintBox(QStringLiteral("必须选择一个物业收费计算公式"));
        return;
    }
    if (ChargeCode == 102) {
        const std::optional<int> wear = ChooseWearFormula(this, WearCode);
        // Cancelling the wear dialog leaves this one open with its previous WearCode.
        if (!wear) return;
        WearCode = *wear;
    } else {
        // Clears a wear code left from an earlier choice of 102, so it does not end up in the
        // result.
        WearCode = 0;
    }
    accept();
}

TDefineSelectWearFieldForm::TDefineSelectWearFieldForm(QWidget* parent) : TFormulaChooser(parent, {201, 202, 203, 204})
{
    setObjectName(QStringLiteral("DefineSelectWearFieldForm"));
    setWindowTitle(QStringLiteral("计量仪表耗损计算公式选择窗口"));
}

void TDefineSelectWearFieldForm::Button_okClick(QObject*)
{
    if (WearCode == 0) {
        ShowHintBox(QStringLiteral("必须选择一个物业耗损计算公式"));
        return;
    }
    accept();
}

std::optional<int> ChooseWearFormula(QWidget* owner, int preset)
{
    // The pointer deletes the dialog on return, instead of leaving it to its owner.
    std::unique_ptr<TDefineSelectWearFieldForm> chooser(CreateForm<TDefineSelectWearFieldForm>(owner));
    chooser->WearCode = preset;
    if (ExecModal(*chooser) != QDialog::Accepted) return std::nullopt;
    return chooser->WearCode;
}

std::optional<QString> ChooseChargeFormula(QWidget* owner, const QString& formula)
{
    std::unique_ptr<TDefineSelectFieldForm> chooser(CreateForm<TDefineSelectFieldForm>(owner));
    // Text that is not a number becomes 0, which the OK button refuses as no choice.
    chooser->ChargeCode = ChargeFormulaOf(formula).toInt();
    chooser->WearCode = WearFormulaOf(formula).toInt();
    if (ExecModal(*chooser) != QDialog::Accepted) return std::nullopt;
    // 102 with wear formula 203 gives "102203"; 101 gives "1010".
    return QString::number(chooser->ChargeCode) + QString::number(chooser->WearCode);
}
