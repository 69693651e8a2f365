/*
 * Edits the family module's title and closes with 1 for saved or 2 for closed. showEvent fills the
 * editor from CurrentTitle, so the caller sets that before showing; Button_okClick trims and
 * checks the text and renames the module through the residents functions.
 */
#include "residents/TSetFamilyTitleNameForm.h"

#include "core/MessageBoxes.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/windows/RowButtons.h"
#include "residents/FamilyTitles.h"

#include <QKeyEvent>
#include <QPushButton>
#include <QShowEvent>

TSetFamilyTitleNameForm::TSetFamilyTitleNameForm(QWidget* parent) : TSetTitleNameForm(parent)
{
    setObjectName(QStringLiteral("SetFamilyTitleNameForm"));
    BindClick(Button_ok, [this](QObject*) { Button_okClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
}

void TSetFamilyTitleNameForm::showEvent(QShowEvent* event)
{
    TSetTitleNameForm::showEvent(event);
    // A spontaneous show comes from the window system, as when a minimized window is restored;
    // refilling then would overwrite typed text.
    if (event->spontaneous()) return;
    if (!CurrentTitle.isEmpty()) ZQEdit1->setText(CurrentTitle);
}

void TSetFamilyTitleNameForm::keyPressEvent(QKeyEvent* event)
{
    // "保存" is the window's cancel button: Escape saves, it never cancels.
    if (event->key() == Qt::Key_Escape) {
        ClickIfUsable(Button_ok);
        event->accept();
        return;
    }
    TSetTitleNameForm::keyPressEvent(event);
}

void TSetFamilyTitleNameForm::Button_okClick()
{
    const QString title = residents::TrimmedTitle(ZQEdit1->text());
    if (title.isEmpty()) {
        ShowHintBox(QStringLiteral("必须输入标题"));
        ZQEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An empty CurrentTitle skips the rename, yet the window still closes with 1.
    if (!CurrentTitle.isEmpty()) residents::RenameFamilyModule(title);
    done(1);
}

void TSetFamilyTitleNameForm::Button_CloseClick() { done(2); }
