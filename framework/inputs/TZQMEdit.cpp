#include "framework/inputs/TZQMEdit.h"

TZQMEdit::TZQMEdit(QWidget* parent) : TZQCustomEdit(parent)
{
    // The window's data source knows no masked edit: it leaves this input alone.
    SetZQKind("medit");
    SetImeMode(ImePolicy::AlwaysChosen);
}
