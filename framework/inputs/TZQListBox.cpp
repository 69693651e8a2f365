/*
 * Marks the list box's kind and keeps its input-method name on entry.
 */
#include "framework/inputs/TZQListBox.h"

TZQListBox::TZQListBox(QWidget* parent) : TZQInput<QListWidget>(parent)
{
    setProperty("ZQKind", QStringLiteral("listbox"));
    SetImeMode(ImePolicy::Unchanged);
}
