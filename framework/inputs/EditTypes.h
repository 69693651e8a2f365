#pragma once

#include <QChar>
#include <QColor>
#include <QString>

#include <functional>

// Input kinds of the system's own edits. etTime and etPhone type like etString; they only
// count as non-text kinds where the input method is chosen by kind.
enum TEditTypes { etString, etInteger, etFloat, etDate, etTime, etPhone };

// Called when Enter is pressed in an input; setting the flag stops the window's own
// Enter handling.
using TSelectEvent = std::function<void(bool& Value)>;

// The focus colour every own input starts with: aqua.
inline QColor DefaultColorOnFocus() { return QColor(0, 255, 255); }

// True for the kinds that take the chosen input method when their input-method name is
// chosen by kind (etString, etTime, etPhone); numbers and dates type without one.
bool TakesInputMethod(TEditTypes kind);

// The character codes the key filter speaks of.
inline constexpr char16_t KeyBackspace = 8;
inline constexpr char16_t KeyEnter = 13;
inline constexpr char16_t KeyEscape = 27;

struct KeyFilterResult {
    bool accepted = true;
    QChar key;         // the character to insert (the decimal separator in place of "," or ".")
    int maxLength = 0; // the input's maximum length afterwards (0: none)
};

// Decides what a typed character does in an input of the given kind. selStart is the
// first selected character (-1 without a selection). A refused key inserts nothing.
KeyFilterResult FilterEditKey(TEditTypes kind, const QString& text, int selStart, int selLength,
                              QChar key, int maxLength, QChar decimalSeparator);
