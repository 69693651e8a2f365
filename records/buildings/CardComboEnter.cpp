#include "records/buildings/CardComboEnter.h"

#include "core/TZQQuery.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "recordcard/TEditRecordCardForm.h"

namespace {

// The focus comes back to the input after the window it opened: the Enter that opened it
// then goes on from there (to the next input, or nowhere), and only once.
void refocus(QWidget* input)
{
    if (input) input->setFocus(Qt::OtherFocusReason);
}

} // namespace

bool AnswerDateEnter(TEditRecordCardForm& card, TZQDBComboEdit* combo, const QString& column)
{
    TZQQuery* q = card.CardQuery;
    if (!q || !q->Editing()) return false;
    // Only the input's own text decides: a date typed there moves on.
    if (combo && !combo->text().trimmed().isEmpty()) return false;
    card.PickDateField(column);
    refocus(combo);
    return q->Editing() && q->FieldByName(column).AsString().trimmed().isEmpty();
}

bool AnswerPickListEnter(TEditRecordCardForm& card, TZQDBComboEdit* combo, const QString& column)
{
    TZQQuery* q = card.CardQuery;
    if (!q || !q->Editing()) return false;
    const QString before = q->FieldByName(column).AsString();
    card.PickTextField(column);
    refocus(combo);
    return q->Editing() && q->FieldByName(column).AsString() == before;
}
