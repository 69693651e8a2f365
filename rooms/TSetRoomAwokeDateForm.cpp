/*
 * Builds a small fixed-size dialog in which the user picks one entry from a drop-down list and
 * confirms it with a button. The list comes up empty from the constructor, so the caller fills it
 * before showing the dialog. The show event clears the selection, and Chosen then reads back
 * whatever the user picked.
 */
#include "rooms/TSetRoomAwokeDateForm.h"

#include "core/Globals.h"
#include "framework/inputs/TZQComboBox.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>

TSetRoomAwokeDateForm::TSetRoomAwokeDateForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SetRoomAwokeDateForm"));
    setWindowTitle(QStringLiteral("物业日期提醒字段选择设置窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(300, 110);
    Label1 = new QLabel(QStringLiteral("提醒字段选择"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(16, 24, 80, 16);
    ZQComboBox1 = new TZQComboBox(this);
    ZQComboBox1->setObjectName(QStringLiteral("ZQComboBox1"));
    ZQComboBox1->setEditable(false);
    ZQComboBox1->setGeometry(100, 20, 180, 22);
    Button1 = new QPushButton(QStringLiteral("确定"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button1->setAutoDefault(false);
    Button1->setGeometry(112, 66, 75, 25);
    BindClick(Button1, [this](QObject*) { accept(); });
}

QString TSetRoomAwokeDateForm::Chosen() const { return ZQComboBox1->currentText(); }

void TSetRoomAwokeDateForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // A spontaneous show comes from the window system, for example when a minimised window is
    // restored. Going on from here would wipe a choice already made.
    if (event->spontaneous()) return;
    ZQComboBox1->SetColor(DefaultEditColor);
    ZQComboBox1->SetFocusColor(DefaultFocusColor);
    // With index -1 a list that cannot be typed in has an empty current text, so Chosen returns an
    // empty string until an entry is picked.
    ZQComboBox1->setCurrentIndex(-1);
    ZQComboBox1->setFocus(Qt::OtherFocusReason);
}

void TSetRoomAwokeDateForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        // Escape goes through the button, so it ends in accept like a click, and the base handler
        // does not see the key.
        ClickIfUsable(Button1);
        return;
    }
    TZQWindow::keyPressEvent(event);
}
