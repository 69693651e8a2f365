/*
 * Ties a combo edit's typing and Escape key to its field link.
 */
#include "framework/inputs/TZQDBComboEdit.h"

TZQDBComboEdit::TZQDBComboEdit(QWidget* parent) : TZQCustomComboEdit(parent), link_(*this)
{
    SetZQKind("dbcomboedit");
    SetLinkReadOnly(true); // until bound to an open field
    connect(this, &QLineEdit::textEdited, this, [this] { link_.TextEdited(); });
}

bool TZQDBComboEdit::HandleEscape()
{
    // False lets keyPressEvent pass an unused Escape on to QLineEdit.
    if (!link_.HandleEscape()) return false;
    if (!DirectInput()) deselect();
    return true;
}
