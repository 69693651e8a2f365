/*
 * Runs the modal pick lists: every picker passes its entries to Pick, which fills a form, shows it
 * and returns the form's choice, or 0 without OK. PickQuery serves the lists that may be closed
 * without choosing, while PickItemOfTwo and PickOrderBy use TSelectItemForm. Pick takes its
 * preselection counted from 0, so pickers whose index counts from 1 subtract one first.
 */
#include "framework/dialogs/OptionPickers.h"

#include "core/ForceFocus.h"
#include "core/MessageHooks.h"
#include "framework/dialogs/TSelectItemForm.h"

namespace {

// `preselect` counted from 0; -1 leaves the list to select its first entry on show.
int Pick(TSelectItemQueryForm& form, const QString& caption, const QStringList& entries, int preselect)
{
    // The entries must be in before the preselection, because SetItemIndex looks up a button that
    // already exists.
    form.RadioGroup->SetItems(entries);
    form.setWindowTitle(caption);
    if (preselect >= 0) form.RadioGroup->SetItemIndex(preselect);
    ForceFocus(&form);
    return ExecModal(form) == QDialog::Accepted ? form.Choice : 0;
}

int PickQuery(const QString& caption, const QStringList& entries, int preselect)
{
    TSelectItemQueryForm form;
    return Pick(form, caption, entries, preselect);
}

} // namespace

int PickOneOfTwo(const QString& caption, const QString& first, const QString& second)
{
    return PickQuery(caption, {first, second}, -1);
}

int PickOneOfTwoAt(const QString& caption, const QString& first, const QString& second, int index)
{
    return PickQuery(caption, {first, second}, index);
}

int PickOneOfThree(const QString& caption, const QString& first, const QString& second, const QString& third)
{
    return PickQuery(caption, {first, second, third}, -1);
}

int PickOneOfThreeAt(const QString& caption, const QString& first, const QString& second, const QString& third,
                     int index)
{
    // An index of 2 becomes 1, the second entry; 0 becomes -1, which leaves the first entry to be
    // checked on show.
    return PickQuery(caption, {first, second, third}, index - 1);
}

int PickOneOfFive(const QString& caption, const QStringList& entries)
{
    // A longer list is cut to its first five entries; a shorter one passes unchanged.
    return PickQuery(caption, entries.mid(0, 5), -1);
}

int PickItemOfTwo(const QString& caption, const QString& first, const QString& second, int index)
{
    TSelectItemForm form;
    return Pick(form, caption, {first, second}, index - 1);
}

QString PickOrderBy(const QStringList& captions, const QStringList& fieldNames, const QString& alias,
                    const QString& caption)
{
    TSelectItemForm form;
    // These sizes are a floor for long lists: the form's showEvent still grows both heights when
    // the entries need more.
    if (captions.size() > 8) {
        form.RadioGroup->setFixedHeight(166);
        form.setFixedHeight(252);
    }
    QStringList entries;
    for (const QString& c : captions.mid(0, 12)) entries << QStringLiteral("按") + c + QStringLiteral("排序");
    // Back to a count from 0, so no choice gives -1. Captions and field names are matched by
    // position only; a caption with no field at its position yields empty text.
    const int k = Pick(form, caption, entries, -1) - 1;
    if (k < 0 || k >= fieldNames.size()) return {};
    return alias.isEmpty() ? QStringLiteral(" ORDER BY ") + fieldNames[k]
                           : QStringLiteral(" ORDER BY ") + alias + QLatin1Char('.') + fieldNames[k];
}
