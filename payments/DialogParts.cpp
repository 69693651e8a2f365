/*
 * Builds and colours the widgets of small dialogs; each new widget belongs to the parent passed
 * in, which deletes it.
 */
#include "payments/DialogParts.h"

#include "core/Globals.h"
#include "framework/dialogs/PickDate.h"
#include "framework/inputs/TZQCustomComboEdit.h"

#include <QDate>
#include <QLabel>
#include <QPushButton>

namespace payments {

QLabel* DialogLabel(QWidget* parent, const char* name, const QString& text, int left, int top)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(QString::fromLatin1(name));
    // The offset of 3 centres the 16-high label beside DialogInput's 22-high box at the same top:
    // 3 + 16 + 3 = 22.
    l->setGeometry(left, top + 3, 60, 16);
    return l;
}

QPushButton* DialogButton(QWidget* parent, const char* name, const QString& caption, int left, int top, int width)
{
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    b->setGeometry(left, top, width, 25);
    return b;
}

bool PickDateInto(TZQCustomComboEdit* edit)
{
    const QString today = QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"));
    // Text that does not parse as a date opens the calendar on today; the input itself stays
    // untouched until a date is chosen.
    const QString from = ParsePickedDate(edit->text().trimmed()).isValid() ? edit->text() : today;
    const QString picked = PickDate(from, today);
    if (picked.isEmpty()) return false;
    edit->setText(picked);
    return true;
}

void ColourInputs(QWidget* window)
{
    for (TZQCustomEdit* e : window->findChildren<TZQCustomEdit*>()) {
        // Computed amounts look as read-only as they are.
        e->SetColor(e->ReadOnly() ? DefaultBrowseColor : DefaultEditColor);
        e->SetFocusColor(DefaultFocusColor);
    }
}

} // namespace payments
