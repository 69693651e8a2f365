/*
 * Two small modal dialogs ask for the search terms of unpaid charges: the first takes a charge
 * item and a date, the second a date alone. Both are built from the same free helpers and share
 * one calendar routine, which writes the picked date into the edit as text. The confirm button
 * checks for blanks and accepts, the close button rejects, and the results are read from the edits
 * afterwards. The first dialog needs its ChargeItemPicker set from outside before an item can be
 * chosen.
 */
#include "rooms/TSelectClientOweMoneyForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/dialogs/PickDate.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/windows/WindowRegistry.h"

#include <QDate>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kNoItem = QStringLiteral("必须输入要查找的收费项目");
const QString kNoDate = QStringLiteral("必须输入要查找的费用日期");

// The offset of 3 centres the 16 pixel label on the 22 pixel input of the same row: with top 16
// the input spans 16 to 38 and the label 19 to 35. The parent owns the widget, as with the other
// two helpers.
QLabel* label(QWidget* parent, const char* name, const QString& text, int top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(20, top + 3, 60, 16);
    return l;
}

TZQComboEdit* input(QWidget* parent, const char* name, int top)
{
    auto* e = new TZQComboEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setGeometry(84, top, 180, 22);
    e->SetGlyphKind(gkEllipsis);
    return e;
}

QPushButton* button(QWidget* parent, const char* name, const QString& caption, int left, int top)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    // In a Qt dialog an auto-default button is pressed by Enter in an edit. Switching that off
    // leaves Enter to the returnPressed handlers, which open the calendar or move the focus.
    b->setAutoDefault(false);
    b->setGeometry(left, top, 75, 25);
    return b;
}

// The calendar, preset from the typed text or today; a picked date replaces the text.
bool pickDateInto(TZQComboEdit* edit)
{
    const QString picked = PickDate(edit->text(), QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    // An empty answer means no date was picked: the typed text stays, and false tells the Enter
    // handlers to leave the focus where it is.
    if (picked.isEmpty()) return false;
    edit->setText(picked);
    return true;
}

// Reads the global colours at each call. As it runs from showEvent, changed colours appear the
// next time a dialog is opened.
void colour(std::initializer_list<TZQComboEdit*> edits)
{
    for (TZQComboEdit* e : edits) {
        e->SetColor(DefaultEditColor);
        e->SetFocusColor(DefaultFocusColor);
    }
}

} // namespace

// --- the item and the date

TSelectClientOweMoneyForm::TSelectClientOweMoneyForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SelectClientOweMoneyForm"));
    setWindowTitle(QStringLiteral("住户未收费项目输入窗口"));
    // The flags leave out the minimise and maximise buttons, in keeping with the fixed size below.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(290, 130);
    Label1 = label(this, "Label1", QStringLiteral("费用日期"), 16);
    ZQEdit_Date = input(this, "ZQEdit_Date", 16);
    Label2 = label(this, "Label2", QStringLiteral("收费项目"), 48);
    ZQEdit_Item = input(this, "ZQEdit_Item", 48);
    // Only the picker fills it: a typed name could be an item that does not exist.
    ZQEdit_Item->SetDirectInput(false);
    ZQEdit_Item->SetReadOnly(true);
    // The button has to stay usable although the text is read-only, because it is the one way to
    // fill this edit.
    ZQEdit_Item->SetButtonEnabled(true);
    Button_ok = button(this, "Button_ok", QStringLiteral("确定"), 60, 88);
    Button_Close = button(this, "Button_Close", QStringLiteral("关闭"), 150, 88);
    setTabOrder(ZQEdit_Date, ZQEdit_Item);
    setTabOrder(ZQEdit_Item, Button_ok);
    setTabOrder(Button_ok, Button_Close);

    ZQEdit_Date->OnButtonClick = [this](QObject*) { ZQEdit_DateButtonClick(); };
    ZQEdit_Item->OnButtonClick = [this](QObject*) { ZQEdit_ItemButtonClick(); };
    // Enter opens the calendar even if a date is already there, and the focus moves on to the item
    // after a date was picked.
    connect(ZQEdit_Date, &QLineEdit::returnPressed, this, [this] {
        if (pickDateInto(ZQEdit_Date)) ZQEdit_Item->setFocus(Qt::TabFocusReason);
    });
    // Enter on the item goes straight to the confirm button; the picker opens from the edit's own
    // button.
    connect(ZQEdit_Item, &QLineEdit::returnPressed, this, [this] { Button_ok->setFocus(Qt::TabFocusReason); });
    BindClick(Button_ok, [this](QObject*) { Button_okClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
}

// The item comes back trimmed, the date exactly as it stands in its edit.
QString TSelectClientOweMoneyForm::Item() const { return ZQEdit_Item->text().trimmed(); }
QString TSelectClientOweMoneyForm::DateText() const { return ZQEdit_Date->text(); }

void TSelectClientOweMoneyForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // Spontaneous show events come from the window system, for example on restoring a minimised
    // window. They must not move the focus away from where the user was working.
    if (event->spontaneous()) return;
    colour({ZQEdit_Date, ZQEdit_Item});
    // The focus starts on the item although the date comes first in the tab order.
    ZQEdit_Item->setFocus(Qt::OtherFocusReason);
}

void TSelectClientOweMoneyForm::ZQEdit_DateButtonClick() { pickDateInto(ZQEdit_Date); }

void TSelectClientOweMoneyForm::ZQEdit_ItemButtonClick()
{
    // Without a picker the button does nothing.
    if (!ChargeItemPicker) return;
    // Cancelling the picker keeps the item chosen before.
    if (ExecModal(ChargeItemPicker->Window()) != QDialog::Accepted) return;
    ZQEdit_Item->setText(ChargeItemPicker->ChosenText(QStringLiteral("CHARGE_ITEM_NAME")));
}

// Reports the first gap alone, the item before the date, and puts the focus there with the dialog
// still open. The date is tested for being blank but not parsed, so readers of DateText get free
// text.
void TSelectClientOweMoneyForm::Button_okClick()
{
    if (Item().isEmpty()) {
        ShowHintBox(kNoItem);
        ZQEdit_Item->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (DateText().trimmed().isEmpty()) {
        ShowHintBox(kNoDate);
        ZQEdit_Date->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

void TSelectClientOweMoneyForm::Button_CloseClick() { reject(); }

void TSelectClientOweMoneyForm::keyPressEvent(QKeyEvent* event)
{
    // "确定" is the dialog's cancel button: Esc confirms.
    if (event->key() == Qt::Key_Escape) {
        // Esc takes the same path as a click, so with a blank item it ends in the hint and the
        // dialog stays open.
        ClickIfUsable(Button_ok);
        // Returning here keeps Esc from the base class, where the usual Qt dialog handling would
        // reject.
        event->accept();
        return;
    }
    TZQWindow::keyPressEvent(event);
}

// --- the date alone

TSelectChargeOweMoneyForm::TSelectChargeOweMoneyForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SelectChargeOweMoneyForm"));
    setWindowTitle(QStringLiteral("未收费项目费用日期输入窗口"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                   Qt::WindowCloseButtonHint);
    setFixedSize(290, 100);
    Label1 = label(this, "Label1", QStringLiteral("费用日期"), 16);
    ZQEdit_Date = input(this, "ZQEdit_Date", 16);
    Button_ok = button(this, "Button_ok", QStringLiteral("确定"), 60, 58);
    Button_Close = button(this, "Button_Close", QStringLiteral("关闭"), 150, 58);
    setTabOrder(ZQEdit_Date, Button_ok);
    setTabOrder(Button_ok, Button_Close);
    // The edit's button opens the calendar and leaves the focus alone; the Enter handler below
    // also moves on to the confirm button.
    ZQEdit_Date->OnButtonClick = [this](QObject*) { pickDateInto(ZQEdit_Date); };
    connect(ZQEdit_Date, &QLineEdit::returnPressed, this, [this] {
        if (pickDateInto(ZQEdit_Date)) Button_ok->setFocus(Qt::TabFocusReason);
    });
    BindClick(Button_ok, [this](QObject*) { Button_okClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
}

QString TSelectChargeOweMoneyForm::DateText() const { return ZQEdit_Date->text(); }

void TSelectChargeOweMoneyForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // As in the dialog above, events from the window system leave colours and focus untouched.
    if (event->spontaneous()) return;
    colour({ZQEdit_Date});
    ZQEdit_Date->setFocus(Qt::OtherFocusReason);
}

// With no item to ask for, a date that is not blank is enough to accept.
void TSelectChargeOweMoneyForm::Button_okClick()
{
    if (DateText().trimmed().isEmpty()) {
        ShowHintBox(kNoDate);
        ZQEdit_Date->setFocus(Qt::OtherFocusReason);
        return;
    }
    accept();
}

void TSelectChargeOweMoneyForm::Button_CloseClick() { reject(); }

// Esc confirms here too, so leaving without a result takes the close button or the window's own
// close box.
void TSelectChargeOweMoneyForm::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape) {
        ClickIfUsable(Button_ok);
        event->accept();
        return;
    }
    TZQWindow::keyPressEvent(event);
}
