#include "platform/db/Value.h"

#include <charconv>
#include <cmath>

namespace zq {

QString ShortestText(double d)
{
    if (!std::isfinite(d))
        return QStringLiteral("0");
    if (d == 0)
        return QStringLiteral("0");
    char buf[64];
    // Fixed notation keeps money texts free of exponents; shortest round-trip digits.
    auto res = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
    if (res.ec != std::errc())
        res = std::to_chars(buf, buf + sizeof buf, d);
    return QString::fromLatin1(buf, int(res.ptr - buf));
}

qint64 Value::toInt() const
{
    switch (type()) {
    case Type::Null: return 0;
    case Type::Int: return std::get<qint64>(v_);
    case Type::Double: return qint64(std::llround(std::get<double>(v_)));
    case Type::Text: {
        bool ok = false;
        const QString& s = std::get<QString>(v_);
        qint64 i = s.trimmed().toLongLong(&ok);
        if (ok) return i;
        double d = s.trimmed().toDouble(&ok);
        return ok ? qint64(std::llround(d)) : 0;
    }
    case Type::Blob: return 0;
    }
    return 0;
}

double Value::toDouble() const
{
    switch (type()) {
    case Type::Null: return 0;
    case Type::Int: return double(std::get<qint64>(v_));
    case Type::Double: return std::get<double>(v_);
    case Type::Text: return std::get<QString>(v_).trimmed().toDouble();
    case Type::Blob: return 0;
    }
    return 0;
}

QString Value::toString() const
{
    switch (type()) {
    case Type::Null: return {};
    case Type::Int: return QString::number(std::get<qint64>(v_));
    case Type::Double: return ShortestText(std::get<double>(v_));
    case Type::Text: return std::get<QString>(v_);
    case Type::Blob: return QString::fromUtf8(std::get<QByteArray>(v_));
    }
    return {};
}

QByteArray Value::toBlob() const
{
    if (type() == Type::Blob)
        return std::get<QByteArray>(v_);
    return toString().toUtf8();
}

} // namespace zq
