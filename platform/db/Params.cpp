#include "platform/db/Params.h"
#include "platform/db/Errors.h"

#include <QRegularExpression>


namespace zq {

void Param::SetAsDate(const QDate& d)
{
    SetValue(d.isValid() ? Value(d.toString(QStringLiteral("yyyy-MM-dd"))) : Value());
}

void Param::SetAsDateText(const QString& s)
{
    const QString t = s.trimmed();
    if (t.isEmpty()) { Clear(); return; }
    static const QRegularExpression re(QStringLiteral("^(\\d{4})[-/](\\d{1,2})[-/](\\d{1,2})$"));
    const auto m = re.match(t);
    const QDate d = m.hasMatch() ? QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt()) : QDate();
    if (!d.isValid())
        throw ConvertError(ConvertError::Kind::Date, t);
    SetAsDate(d);
}

void Param::SetAsDateTime(const QDateTime& dt)
{
    SetValue(dt.isValid() ? Value(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))) : Value());
}

Params::Params(std::initializer_list<std::pair<QString, Value>> init)
{
    for (const auto& [name, value] : init) ParamByName(name).SetValue(value);
}

struct Params::NameKey {
    quint32 hash = 2166136261u; // of the name with its ASCII letters as upper case
    bool ascii = true;          // the name is plain ASCII
    bool lower = false;         // it has a lower-case ASCII letter
};

// Names that differ only in the case of plain letters share a key.
Params::NameKey Params::keyOf(const QString& name)
{
    NameKey k;
    char16_t any = 0;
    for (QChar qc : name) {
        char16_t c = qc.unicode();
        any |= c;
        if (c >= u'a' && c <= u'z') {
            c = char16_t(c - 32);
            k.lower = true;
        }
        k.hash = (k.hash ^ c) * 16777619u;
    }
    k.ascii = any < 0x80;
    return k;
}

namespace {

// Equal but for the case of ASCII letters; `upper` is upper case already.
bool sameAscii(const QString& upper, const QString& name)
{
    const qsizetype n = name.size();
    if (upper.size() != n) return false;
    const QChar* a = upper.constData();
    const QChar* b = name.constData();
    for (qsizetype i = 0; i < n; ++i) {
        char16_t c = b[i].unicode();
        if (c >= u'a' && c <= u'z') c = char16_t(c - 32);
        if (a[i].unicode() != c) return false;
    }
    return true;
}

} // namespace

// Names are kept upper case. While every name is plain ASCII, one that differs from another
// only in the case of its letters has the same key, and the keys are compared first; any
// other name is compared case-blind as Unicode has it. A statement asks for its names in
// the order they were given, so the one at `start` is tried before any key is worked out.
int Params::indexOf(const QString& name, int start, NameKey* key) const
{
    const int n = int(list_.size());
    const bool atStart = start >= 0 && start < n;
    if (ascii_ && atStart && sameAscii(list_[start].name_, name)) return start;
    *key = keyOf(name);
    if (ascii_ && key->ascii) {
        for (int i = 0; i < n; ++i)
            if (list_[i].key_ == key->hash && sameAscii(list_[i].name_, name)) return i;
        return -1;
    }
    if (atStart && list_[start].name_.compare(name, Qt::CaseInsensitive) == 0) return start;
    for (int i = 0; i < n; ++i)
        if (list_[i].name_.compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Param& Params::ParamByName(const QString& name)
{
    NameKey key;
    const int i = indexOf(name, next_, &key);
    if (i >= 0) {
        next_ = i + 1;
        return list_[i];
    }
    ascii_ = ascii_ && key.ascii;
    // A name of upper-case letters already is kept as it is given, without a copy.
    Param p(key.ascii && !key.lower ? name : name.toUpper());
    p.key_ = key.hash;
    if (list_.isEmpty()) list_.reserve(8);
    list_.append(std::move(p));
    next_ = int(list_.size());
    return list_.last();
}

const Param* Params::Find(const QString& name, int* hint) const
{
    NameKey key;
    const int i = indexOf(name, *hint, &key);
    if (i < 0) return nullptr;
    *hint = i + 1;
    return &list_[i];
}

const Param* Params::Find(const QString& name) const
{
    NameKey key;
    const int i = indexOf(name, 0, &key);
    return i < 0 ? nullptr : &list_[i];
}

} // namespace zq
