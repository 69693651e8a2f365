#pragma once

#include <QString>

class TEditRecordCardForm;
class TZQDBComboEdit;

// Enter in a record card's combos, for the building and the project cards until the engine's
// card answers it itself. Both return what the combo's select handler leaves in its flag:
// true keeps the focus in the combo, false moves it on; outside adding and editing both are
// false and nothing opens.
// A date combo: an empty one opens the calendar for `column` (a pair's date column for a
// date-time pair); true when the calendar was cancelled. A filled one just moves on.
bool AnswerDateEnter(TEditRecordCardForm& card, TZQDBComboEdit* combo, const QString& column);
// A pick-list combo: its pick list, also over a value already there; true when nothing was
// chosen.
bool AnswerPickListEnter(TEditRecordCardForm& card, TZQDBComboEdit* combo, const QString& column);
