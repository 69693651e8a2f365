/*
 * Lays out a small fixed-size dialog of radio buttons over one confirming button and decides when
 * it may close. A click on the button, Enter through its default role, and Escape all meet in
 * Button_okClick, which either ends the dialog with a result or shows a hint and leaves it open.
 * The choice itself is not stored: the radio buttons' own state holds it for whoever ran the
 * dialog.
 */
#include "framework/print/TSelectReportForm.h"

#include "core/MessageBoxes.h"
#include "framework/inputs/Fonts.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>

TSelectReportForm::TSelectReportForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("SelectReportForm"));
    setFont(BaseWindowFont());
    // A dialog border without the title bar's buttons: the window is left through OK.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint);

    RadioButton1 = new QRadioButton(this);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setGeometry(40, 20, 240, 24);
    RadioButton1->setChecked(true);

    RadioButton2 = new QRadioButton(this);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    RadioButton2->setGeometry(40, 52, 240, 24);

    RadioButton3 = new QRadioButton(this);
    RadioButton3->setObjectName(QStringLiteral("RadioButton3"));
    RadioButton3->setGeometry(40, 84, 240, 24);
    RadioButton3->hide();

    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(110, 120, 80, 26);
    Button_ok->setDefault(true);
    connect(Button_ok, &QPushButton::clicked, this, &TSelectReportForm::Button_okClick);

    setFixedSize(300, 160);
}

void TSelectReportForm::Button_okClick()
{
    // The visibility asked about is the window's own setting, not whether it is on screen.
    const bool first = RadioButton1->isChecked();
    const bool second = RadioButton2->isChecked();
    const bool third = RadioButton3->isChecked();
    const bool none = !RadioButton1->isHidden() ? !(first || second || third) : !(first || second);
    if (none) {
        ShowHintBox(QStringLiteral("必须选择一个选项"));
        return;
    }
    // 1 is the value of QDialog::Accepted, which the caller compares with.
    done(1);
}

void TSelectReportForm::keyPressEvent(QKeyEvent* event)
{
    // QDialog would take a plain Escape as a rejection; pressing the button instead puts it
    // through the same check as a click.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        Button_ok->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

void TSelectReportForm::showEvent(QShowEvent* event)
{
    // Runs at each showing, so a dialog moved earlier is centred again on the primary screen.
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    QDialog::showEvent(event);
}
