/*
 * Asks for the name and the sort position of one item and gives them back as two strings. The
 * caller sets RoomTypeName and OrderId before showing the dialog, showEvent copies them into the
 * inputs, and Button_SaveClick checks the inputs and copies them back just before accepting. Until
 * then the two fields keep the caller's values, so closing without saving leaves them untouched.
 */
#include "rooms/TSetRoomTypeForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "framework/inputs/InputMethods.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Errors.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TSetRoomTypeForm::TSetRoomTypeForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SetRoomTypeForm"));
    setWindowTitle(QStringLiteral("物业项目编辑窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(321, 131);
    Label1 = new QLabel(QStringLiteral("物业项目"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(24, 22, 60, 16);
    ZQEdit1 = new TZQEdit(this);
    ZQEdit1->setObjectName(QStringLiteral("ZQEdit1"));
    ZQEdit1->SetEditType(etString);
    ZQEdit1->SetMaxLength(20);
    ZQEdit1->setGeometry(88, 20, 209, 21);
    Label2 = new QLabel(QStringLiteral("排列序号"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(24, 54, 60, 16);
    ZQEdit2 = new TZQEdit(this);
    ZQEdit2->setObjectName(QStringLiteral("ZQEdit2"));
    ZQEdit2->SetEditType(etInteger);
    ZQEdit2->SetMaxLength(2);
    ZQEdit2->setGeometry(88, 52, 60, 21);
    Button_Save = new QPushButton(QStringLiteral("保存"), this);
    Button_Save->setObjectName(QStringLiteral("Button_Save"));
    // Neither button is an auto-default one, so Enter in an input is left to the focus moves
    // connected below and does not press a button.
    Button_Save->setAutoDefault(false);
    Button_Save->setGeometry(80, 92, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    Button_Close->setGeometry(166, 92, 75, 25);
    setTabOrder(ZQEdit1, ZQEdit2);
    setTabOrder(ZQEdit2, Button_Save);
    setTabOrder(Button_Save, Button_Close);
    BindClick(Button_Save, [this](QObject*) { Button_SaveClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
    // Enter walks forward: from the name to the position, and from there to the save button, which
    // then has the focus but is not yet pressed.
    connect(ZQEdit1, &QLineEdit::returnPressed, this, [this] { ZQEdit2->setFocus(Qt::TabFocusReason); });
    connect(ZQEdit2, &QLineEdit::returnPressed, this, [this] { Button_Save->setFocus(Qt::TabFocusReason); });
}

void TSetRoomTypeForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // A show event sent by the window system must not go on, because the preset texts set below
    // would overwrite what the user has typed.
    if (event->spontaneous()) return;
    for (TZQEdit* e : {ZQEdit1, ZQEdit2}) {
        e->SetColor(DefaultEditColor);
        e->SetFocusColor(DefaultFocusColor);
    }
    // The input method is set for the name alone, since the position takes digits.
    ZQEdit1->SetImeName(ChosenImeName());
    ZQEdit1->setText(RoomTypeName);
    ZQEdit2->setText(OrderId);
    ZQEdit1->setFocus(Qt::OtherFocusReason);
}

void TSetRoomTypeForm::Button_SaveClick()
{
    // The text is trimmed before the test, so a name of blanks counts as empty. Each failed check
    // puts the focus on the input at fault and leaves the dialog open.
    if (ZQEdit1->text().trimmed().isEmpty()) {
        ShowHintBox(QStringLiteral("必须输入房产项目"));
        ZQEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (ZQEdit2->text().trimmed().isEmpty()) {
        ShowHintBox(QStringLiteral("必须有排列序号"));
        ZQEdit2->setFocus(Qt::OtherFocusReason);
        return;
    }
    // The position's first key may be any key (it replaces a selected text): what is no whole
    // number is refused here, by the input's name and with the name typed still in place,
    // not by the node's field once the editor is gone.
    bool whole = false;
    // The number itself is dropped and only the success flag is used: "7" and "07" pass, while "x"
    // or "1x" leaves the flag false.
    ZQEdit2->text().trimmed().toLongLong(&whole);
    if (!whole) {
        ShowHintBox(zq::ConvertError::ValueMessage(zq::ConvertError::Kind::Integer, ZQEdit2->text().trimmed(), Label2->text()));
        ZQEdit2->setFocus(Qt::OtherFocusReason);
        // With the wrong text selected, the next key typed replaces it.
        ZQEdit2->selectAll();
        return;
    }
    // Both fields are written together after the last check, so a refused save never leaves one of
    // them changed.
    RoomTypeName = ZQEdit1->text().trimmed();
    OrderId = ZQEdit2->text().trimmed();
    accept();
}

void TSetRoomTypeForm::Button_CloseClick() { reject(); }

void TSetRoomTypeForm::keyPressEvent(QKeyEvent* event)
{
    // "保存" is the dialog's cancel button: Esc saves.
    if (event->key() == Qt::Key_Escape) {
        // Escape therefore runs the same checks as a click, and with an empty name or position the
        // dialog stays open.
        ClickIfUsable(Button_Save);
        // Marks the key as handled, so it is not passed on to a parent widget.
        event->accept();
        return;
    }
    TZQWindow::keyPressEvent(event);
}
