/*
 * Binds the label combo edit to a field through its link; textEdited fires for the user's edits
 * only, so setText is not reported.
 */
#include "framework/inputs/TZQLDBComboEdit.h"

TZQLDBComboEdit::TZQLDBComboEdit(QWidget* parent) : TZQLCustomComboEdit(parent), link_(*this)
{
    SetZQKind("ldbcomboedit");
    SetLinkReadOnly(true); // until bound to an open field
    connect(this, &QLineEdit::textEdited, this, [this] { link_.TextEdited(); });
}

bool TZQLDBComboEdit::HandleEscape()
{
    if (!link_.HandleEscape()) return false;
    if (!DirectInput()) deselect();
    return true;
}
