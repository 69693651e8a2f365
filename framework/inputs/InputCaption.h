#pragma once

#include <QString>

class QWidget;

namespace zq {
class Field;
}

// The caption by which a message names an input: its "Caption" property when the window
// gave it one; the label that has it as its buddy; the label that stands just left of it on
// its row, as the cards and pop-ups lay out their captions; else the display label of its
// field, when that is more than the column's name. Mnemonics, colons and surrounding blanks
// are dropped. Empty when none is found.
QString InputCaption(const QWidget& input, const zq::Field* field = nullptr);
