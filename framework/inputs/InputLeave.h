#pragma once

class QString;
class QWidget;

// Leaving an input hands its text to its field, or refuses: a text that does not convert,
// an amount with more decimals than it takes. A refusal keeps the focus in the input, with
// its text selected and the reason shown once.

// What a window does before it saves or runs on what the clerk typed: moves the focus to
// `away`, so that the input being edited hands its text over, and says whether it did.
// False when the input refused: the caller stops there and writes nothing, the record
// stays as it is, in edit, and the focus stays in that input.
bool LeaveInputs(QWidget& away);

// Kept by the inputs. ShouldShowRefusal is false when the same input refused with the same
// reason since the clerk last pressed a key or a mouse button in its window: one action that
// moves the focus twice (a window's save, then the save under it) shows the reason once.
bool ShouldShowRefusal(const QWidget& input, const QString& reason);
void NoteRefusedLeave(QWidget& input, const QString& reason);
