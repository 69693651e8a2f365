/*
 * Shows the panel of one formula, given by FormulaCode, in a window that can only be closed, by
 * its button or F12.
 */
#include "fees/TSelectChargeItemCalculateExpForm.h"

#include "core/Globals.h"
#include "fees/FormulaPanels.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

TSelectChargeItemCalculateExpForm::TSelectChargeItemCalculateExpForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SelectChargeItemCalculateExpForm"));
    setWindowTitle(QStringLiteral("物业计算公式显示窗口"));
    resize(460, 260);
    auto* layout = new QVBoxLayout(this);
    FormulaPanels = new TFormulaPanels(this);
    layout->addWidget(FormulaPanels, 1);
    auto* buttons = AddPanel(this, layout, "Panel2");
    button_close = AddButton(buttons, "button_close", QStringLiteral("关闭[F12]"));
    BindClick(button_close, [this](QObject*) { reject(); });
}

void TSelectChargeItemCalculateExpForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // Read at each showing, so FormulaCode must be set before the window is shown; a later change
    // appears at the next showing.
    FormulaPanels->ShowFormula(FormulaCode, DefaultBrowseColor);
}

void TSelectChargeItemCalculateExpForm::keyPressEvent(QKeyEvent* event)
{
    // F12 goes through the button's own click; keys not taken here keep the base window's
    // handling.
    if (ClickForKey(event, {{Qt::Key_F12, button_close}})) return;
    TZQWindow::keyPressEvent(event);
}
