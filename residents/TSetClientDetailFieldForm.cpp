/*
 * Adapts the slot set-up window to the family descriptor: it fixes the note editor's place,
 * captions the slot buttons while the field table has no rows, and supplies the family's slot
 * dialog and title window.
 */
#include "residents/TSetClientDetailFieldForm.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "framework/inputs/TZQDBEdit.h"
#include "residents/FamilyDescriptor.h"
#include "residents/TSelectClientDetailFieldForm.h"
#include "residents/TSetFamilyTitleNameForm.h"

#include <QToolButton>

TSetClientDetailFieldForm::TSetClientDetailFieldForm(QWidget* parent)
    : TSetClientDetailFieldForm(FamilyDescriptor(), parent)
{
}

TSetClientDetailFieldForm::TSetClientDetailFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TSetRecordCardFieldForm(descriptor, parent)
{
    NoteEditor->move(63, 109);
}

QString TSetClientDetailFieldForm::CaptionText() const { return QStringLiteral("字段设置窗口"); }

void TSetClientDetailFieldForm::FormShow()
{
    TSetRecordCardFieldForm::FormShow();
    // Runs after the base FormShow so that this position wins; an editor standing at 1000 or
    // further down keeps its place.
    if (NoteEditor->y() < 1000) NoteEditor->move(63, 109);
    if (HasRows) return;
    for (const TDesignerDefault& offered : Descriptor().DesignerDefaults)
        if (offered.WhenTableEmpty) SpeedButton(offered.Slot)->setText(offered.Row.DisplayName);
}

std::unique_ptr<TSelectRecordCardFieldForm> TSetClientDetailFieldForm::CreateSlotDialog()
{
    auto dialog = std::make_unique<TSelectClientDetailFieldForm>(Descriptor(), nullptr);
    dialog->Create();
    return dialog;
}

bool TSetClientDetailFieldForm::OpenTitleEditor()
{
    TSetFamilyTitleNameForm editor;
    editor.Create();
    editor.CurrentTitle = FamilyTitle;
    ExecModal(editor);
    // False whether the title was saved or not, because the result of ExecModal is not looked at.
    return false;
}
