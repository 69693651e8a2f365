/*
 * Lets the user choose one value from a database list narrowed by what is already in the value
 * box. The query is prepared and opened before the window shows, so an empty result ends in a hint
 * and no window. The first field of the query is both the column given the caption and the value
 * returned.
 */
#include "framework/find/PickValueWindow.h"

#include "core/ForceFocus.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/dialogs/TSelectForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "platform/db/Dataset.h"


void PickValue(const PickValueSearch& search, const QString& caption, QString& value, QString& id)
{
    // The family members' window is owned by the application; the others by nobody:
    // either way no window of ours is its parent.
    TSelectForm form;
    QPalette palette = form.DBGrid->palette();
    palette.setColor(QPalette::Base, DefaultEditColor);
    form.DBGrid->setPalette(palette);
    // `value` goes in as the search text and is overwritten only at the end, so a missing match or
    // a cancelled choice keeps the user's entry.
    PreparePickValues(*form.Query_Select, search, value);
    form.Query_Select->Open();
    if (form.Query_Select->FieldCount() > 0) form.Query_Select->FieldAt(0).DisplayLabel = caption;
    if (form.Query_Select->IsEmpty()) {
        ShowHintBox(QStringLiteral("不能找到符合查找条件的") + caption);
        return;
    }
    if (search.focus == PickFocus::ForceFocus) {
        ForceFocus(&form);
    } else if (search.focus == PickFocus::Foreground) {
        form.raise();
        form.activateWindow();
    }
    if (ExecModal(form) != QDialog::Accepted || form.Query_Select->IsEmpty()) return;
    value = form.Query_Select->FieldAt(0).AsString();
    id = QStringLiteral("0");
}

void FindPayModel(QString& value, QString& id)
{
    // The lookup's result is dereferenced at once, so the key must be one it finds.
    PickValue(*FindPickValueSearch(QStringLiteral("CLIENT_PAY_MODEL")), QStringLiteral("付款方式"), value, id);
}
