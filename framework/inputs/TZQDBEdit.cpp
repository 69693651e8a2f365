#include "framework/inputs/TZQDBEdit.h"

TZQDBEdit::TZQDBEdit(QWidget* parent) : TZQCustomEdit(parent), link_(*this)
{
    SetZQKind("dbedit");
    SetLinkReadOnly(true); // until bound to an open field
    connect(this, &QLineEdit::textEdited, this, [this] { link_.TextEdited(); });
}
