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

Param& Params::ParamByName(const QString& name)
{
    for (Param& p : list_)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0) return p;
    list_.append(Param(name.toUpper()));
    return list_.last();
}

const Param* Params::Find(const QString& name, int* hint) const
{
    const int at = *hint;
    if (at >= 0 && at < list_.size() && list_[at].Name() == name) {
        *hint = at + 1;
        return &list_[at];
    }
    for (int i = 0; i < list_.size(); ++i)
        if (list_[i].Name().compare(name, Qt::CaseInsensitive) == 0) {
            *hint = i + 1;
            return &list_[i];
        }
    return nullptr;
}

const Param* Params::Find(const QString& name) const
{
    for (const Param& p : list_)
        if (p.Name().compare(name, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

} // namespace zq
