#include "platform/db/Params.h"
#include "platform/db/Errors.h"

#include <QRegularExpression>

#include <cstring>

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
        throw ConvertError(QStringLiteral("'%1' is not a valid date").arg(s), ConvertError::Kind::Date);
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

namespace {

bool isAscii(const QString& s)
{
    for (QChar c : s)
        if (c.unicode() >= 0x80) return false;
    return true;
}

bool same(const QString& a, const QString& b)
{
    return a.size() == b.size() && std::memcmp(a.constData(), b.constData(), std::size_t(a.size()) * sizeof(QChar)) == 0;
}

} // namespace

// Names are kept upper case: while every name is plain ASCII, an exact comparison with the
// upper case finds what a case-blind one would, without folding every name on the way.
int Params::indexOf(const QString& name, int start) const
{
    const int n = int(list_.size());
    if (start >= 0 && start < n && same(list_[start].Name(), name)) return start;
    if (ascii_ && isAscii(name)) {
        const QString upper = name.toUpper();
        for (int i = 0; i < n; ++i)
            if (same(list_[i].Name(), upper)) return i;
        return -1;
    }
    for (int i = 0; i < n; ++i)
        if (list_[i].Name().compare(name, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

Param& Params::ParamByName(const QString& name)
{
    const int i = indexOf(name, next_);
    if (i >= 0) {
        next_ = i + 1;
        return list_[i];
    }
    ascii_ = ascii_ && isAscii(name);
    list_.append(Param(name.toUpper()));
    next_ = int(list_.size());
    return list_.last();
}

const Param* Params::Find(const QString& name, int* hint) const
{
    const int i = indexOf(name, *hint);
    if (i < 0) return nullptr;
    *hint = i + 1;
    return &list_[i];
}

const Param* Params::Find(const QString& name) const
{
    const int i = indexOf(name, 0);
    return i < 0 ? nullptr : &list_[i];
}

} // namespace zq
