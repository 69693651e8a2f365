/*
 * Shows the ledger switches as check boxes and stores each one at the click, so there is no OK
 * step and nothing to cancel. Showing the dialog records how the switches stand; closing compares
 * them with that record and turns the answer into the dialog result.
 */
#include "charges/TSetAccountForm.h"

#include "core/Guarded.h"

#include <QCheckBox>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

TSetAccountForm::TSetAccountForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SetAccountForm"));
    setWindowTitle(QStringLiteral("物业应收费用台帐设置窗口"));
    setFixedSize(280, 230);
    auto* layout = new QVBoxLayout(this);
    // The index ties everything together: box i stands for LedgerSwitch(i), so the enumerators
    // must run from 0 without gaps.
    for (int i = 0; i < LedgerSwitchCount; ++i) {
        auto* box = new QCheckBox(LedgerSwitchName(LedgerSwitch(i)), this);
        box->setObjectName(QStringLiteral("CheckBox%1").arg(i + 1));
        layout->addWidget(box);
        CheckBoxes[size_t(i)] = box;
        // Qt emits clicked for the user's action but not for setChecked, so filling or restoring a
        // box in code does not store the switch again.
        connect(box, &QCheckBox::clicked, this, [this, i] { Guarded(this, [&] { boxClicked(i); }); });
    }
    QFrame* panel = AddPanel(this, layout, "Panel1");
    Button_Close = AddButton(panel, "Button_Close", QStringLiteral("关闭[F12]"));
    BindClick(Button_Close, [this](QObject*) { reject(); });
}

void TSetAccountForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    if (const QScreen* screen = this->screen()) move(screen->availableGeometry().center() - rect().center());
    raise();
    activateWindow();
    for (int i = 0; i < LedgerSwitchCount; ++i) {
        // Taken anew at each show, so Changed() covers one showing only.
        shown_[size_t(i)] = LedgerSwitchOn(LedgerSwitch(i));
        CheckBoxes[size_t(i)]->setChecked(shown_[size_t(i)]);
    }
}

void TSetAccountForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F12) {
        reject();
        return;
    }
    TZQWindow::keyPressEvent(event);
}

void TSetAccountForm::boxClicked(int which)
{
    QCheckBox* box = CheckBoxes[size_t(which)];
    // A setting that could not be stored keeps its box as the switch stands.
    if (!SetLedgerSwitch(LedgerSwitch(which), box->isChecked())) box->setChecked(LedgerSwitchOn(LedgerSwitch(which)));
}

// Compares the switches as they stand, not the clicks: one turned on and off again counts as
// unchanged.
bool TSetAccountForm::Changed() const
{
    for (int i = 0; i < LedgerSwitchCount; ++i)
        if (LedgerSwitchOn(LedgerSwitch(i)) != shown_[size_t(i)]) return true;
    return false;
}

// Calls done directly, because the base reject would always answer Rejected.
void TSetAccountForm::reject() { done(Changed() ? QDialog::Accepted : QDialog::Rejected); }
