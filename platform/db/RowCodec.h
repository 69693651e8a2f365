#pragma once

// Packed rows: one buffer per row, a table of (n + 1) 32-bit offsets followed by the
// cells, each a tag byte and its payload (8 bytes for numbers, UTF-8 for text).
// Private to platform/db.

#include "platform/db/Value.h"

#include <QByteArray>
#include <cstring>
#include <vector>

namespace zq::detail {

enum CellTag : char { TagNull = 0, TagInt = 1, TagDouble = 2, TagText = 3, TagBlob = 4 };

class RowBuilder {
public:
    explicit RowBuilder(int columns) : n_(columns) {}

    void begin()
    {
        buf_.clear();
        buf_.resize(qsizetype(n_ + 1) * 4);
        col_ = 0;
    }
    void addNull() { mark(); buf_.append(TagNull); }
    void addInt(qint64 v) { mark(); buf_.append(TagInt); buf_.append(reinterpret_cast<const char*>(&v), 8); }
    void addDouble(double v) { mark(); buf_.append(TagDouble); buf_.append(reinterpret_cast<const char*>(&v), 8); }
    void addBytes(CellTag tag, const char* p, qsizetype len) { mark(); buf_.append(tag); buf_.append(p, len); }
    void add(const Value& v)
    {
        switch (v.type()) {
        case Value::Type::Null: addNull(); break;
        case Value::Type::Int: addInt(v.toInt()); break;
        case Value::Type::Double: addDouble(v.toDouble()); break;
        case Value::Type::Text: { const QByteArray b = v.toString().toUtf8(); addBytes(TagText, b.constData(), b.size()); break; }
        case Value::Type::Blob: { const QByteArray b = v.toBlob(); addBytes(TagBlob, b.constData(), b.size()); break; }
        }
    }
    QByteArray finish()
    {
        setOffset(n_, quint32(buf_.size()));
        QByteArray out = buf_;
        out.squeeze();
        return out;
    }

private:
    void mark() { setOffset(col_++, quint32(buf_.size())); }
    void setOffset(int i, quint32 off) { std::memcpy(buf_.data() + qsizetype(i) * 4, &off, 4); }

    int n_;
    int col_ = 0;
    QByteArray buf_;
};

inline quint32 offsetAt(const QByteArray& buf, int i)
{
    quint32 off;
    std::memcpy(&off, buf.constData() + qsizetype(i) * 4, 4);
    return off;
}

inline Value CellOf(const QByteArray& buf, int i)
{
    if (buf.isEmpty()) return Value();
    const quint32 a = offsetAt(buf, i), b = offsetAt(buf, i + 1);
    const char* p = buf.constData() + a;
    switch (p[0]) {
    case TagInt: { qint64 v; std::memcpy(&v, p + 1, 8); return Value(v); }
    case TagDouble: { double v; std::memcpy(&v, p + 1, 8); return Value(v); }
    case TagText: return Value(QString::fromUtf8(p + 1, qsizetype(b - a - 1)));
    case TagBlob: return Value::blob(QByteArray(p + 1, qsizetype(b - a - 1)));
    default: return Value();
    }
}

inline bool CellIsNull(const QByteArray& buf, int i)
{
    return buf.isEmpty() || buf.constData()[offsetAt(buf, i)] == TagNull;
}

inline QByteArray NullRow(int columns)
{
    RowBuilder b(columns);
    b.begin();
    for (int i = 0; i < columns; ++i) b.addNull();
    return b.finish();
}

inline QByteArray WithCell(const QByteArray& buf, int columns, int i, const Value& v)
{
    RowBuilder b(columns);
    b.begin();
    for (int c = 0; c < columns; ++c) b.add(c == i ? v : CellOf(buf, c));
    return b.finish();
}

} // namespace zq::detail
