/*
 * Offers a list of states in a small fixed-size dialog and closes with OK only when a state is
 * chosen. The caller fills the box and CurrentStatus before showing the form, because showEvent
 * works out from both which entry to offer. OK goes through a check of the trimmed text, while
 * Close rejects at once.
 */
#include "framework/dialogs/TSetStatusForm.h"

#include "core/MessageBoxes.h"
#include "framework/inputs/InputMethods.h"
#include "framework/inputs/TZQComboBox.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

TSetStatusForm::TSetStatusForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("SetStatusForm"));
    setWindowTitle(QStringLiteral("状态选择窗口"));
    setFixedSize(301, 153);
    auto* layout = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    auto* label = new QLabel(QStringLiteral("状态"), this);
    label->setObjectName(QStringLiteral("Label1"));
    ComboBox1 = new TZQComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // Without editing, the text can only be one of the caller's items or, at index -1, empty.
    ComboBox1->setEditable(false);
    ComboBox1->setFixedWidth(145);
    ComboBox1->SetImeName(ChosenImeName());
    row->addStretch();
    row->addWidget(label);
    row->addWidget(ComboBox1);
    row->addStretch();
    layout->addLayout(row);
    auto* buttons = new QHBoxLayout;
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setDefault(true);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    buttons->addStretch();
    buttons->addWidget(Button_ok);
    buttons->addWidget(Button_Close);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(Button_ok, &QPushButton::clicked, this, &TSetStatusForm::Button_okClick);
    connect(Button_Close, &QPushButton::clicked, this, &QDialog::reject);
}

QString TSetStatusForm::Chosen() const
{
    return ComboBox1->currentText().trimmed();
}

// With the states A and B, a record in B (index 1) is offered A, and one in A (index 0) gets
// min(1, 1) = 1, which is B. A list holding A alone gives min(1, 0) = 0 and stays on A.
void TSetStatusForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // With the usual two states the one the record is not in is offered.
    const int current = ComboBox1->findText(CurrentStatus);
    // Nothing is chosen for the user when the record's state is not in the list.
    ComboBox1->setCurrentIndex(current < 0 ? -1 : current == 0 ? std::min(1, ComboBox1->count() - 1) : 0);
    ComboBox1->setFocus();
}

void TSetStatusForm::Button_okClick()
{
    // Index -1, an empty list and an item of blanks all give an empty text here. The dialog then
    // stays open, so an accepted dialog has a state to read.
    if (Chosen().isEmpty()) {
        ShowHintBox(QStringLiteral("必须选择状态"));
        ComboBox1->setFocus();
        return;
    }
    accept();
}
