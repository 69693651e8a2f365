/*
 * Decides per input kind whether a typed character may enter, what is inserted in its place and
 * which length limit then holds. The filter changes nothing itself: the caller applies the
 * returned result.
 */
#include "framework/inputs/EditTypes.h"

namespace {

bool isCommonNumberKey(QChar c)
{
    const char16_t u = c.unicode();
    return u == KeyBackspace || u == KeyEnter || (u >= '0' && u <= '9') || u == '#' || u == '$' || u == '%'
        || u == '\'';
}

} // namespace

bool TakesInputMethod(TEditTypes kind)
{
    return kind == etString || kind == etTime || kind == etPhone;
}

KeyFilterResult FilterEditKey(TEditTypes kind, const QString& text, int selStart, int selLength,
                              QChar key, int maxLength, QChar decimalSeparator)
{
    KeyFilterResult r{true, key, maxLength};
    const bool selectionFromStart = selLength > 0 && selStart == 0;
    switch (kind) {
    case etInteger:
        // A selection from the first character is about to be replaced whole, so any key
        // may start the new text.
        if (selectionFromStart) return r;
        // Only an input without a limit (0) gets one here: a minus, typed or already present, caps
        // it at 11 characters, the sign and ten more. A limit already set stays.
        if ((text.contains(u'-') || key == u'-') && maxLength == 0) r.maxLength = 11;
        r.accepted = isCommonNumberKey(key) || (key == u'-' && !text.contains(u'-'));
        return r;
    case etFloat:
        if (selectionFromStart) return r;
        if (key == u',' || key == u'.') {
            // Either mark counts as the one separator allowed: "1.5" refuses ",", while "12" takes
            // "." and, with "," as separator, inserts ",".
            r.accepted = !text.contains(u',') && !text.contains(u'.') && !text.contains(decimalSeparator);
            r.key = decimalSeparator;
            return r;
        }
        r.accepted = isCommonNumberKey(key) || (key == u'-' && !text.contains(u'-'));
        return r;
    case etDate:
        r.accepted = isCommonNumberKey(key) || key == u'-' || key == u'/';
        return r;
    case etString:
    case etTime:
    case etPhone:
        return r;
    }
    return r;
}
