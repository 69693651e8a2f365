/*
 * Builds the about dialog entirely in its constructor: a bold title above a credit text and one
 * button. The dialog is the parent of every widget, so Qt frees them with it, and the button ends
 * a modal showing through accept().
 */
#include "shell/TAboutForm.h"

#include "shell/ShellState.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("AboutForm"));
    setWindowTitle(QStringLiteral("关于"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new QLabel(ProductTitle, this);
    title->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold;"));
    layout->addWidget(title, 0, Qt::AlignCenter);
    layout->addWidget(new QLabel(CreditText, this), 0, Qt::AlignCenter);
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    layout->addWidget(ok, 0, Qt::AlignCenter);
}
