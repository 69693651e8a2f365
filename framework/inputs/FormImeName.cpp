#include "framework/inputs/FormImeName.h"

#include "framework/inputs/TZQSetForm.h"

void SetFormImeName(QWidget* window, const QString& name)
{
    if (!window) return;
    // The window's own settings component when it has one, else a passing one: both
    // walk the same controls by the same rules.
    if (auto* own = window->findChild<TZQSetForm*>(QString(), Qt::FindDirectChildrenOnly)) {
        own->ApplyInputMethod(name);
        return;
    }
    TZQSetForm passing(window);
    passing.ApplyInputMethod(name);
}
