#pragma once

// Packed rows: one buffer per row, a table of (n + 1) 32-bit offsets followed by the
// cells, each a tag byte and its payload (8 bytes for numbers, UTF-8 for text).
// Private to platform/db.

#include "platform/db/Value.h"

#include <QByteArray>
#include <QByteArrayView>
#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

namespace zq::detail {

enum CellTag : char { TagNull = 0, TagInt = 1, TagDouble = 2, TagText = 3, TagBlob = 4 };

// Builds one packed row after another in a scratch buffer that keeps its room, so that a
// row costs one allocation of its own size.
class RowBuilder {
public:
    explicit RowBuilder(int columns) : n_(columns) {}

    void begin()
    {
        size_ = 0;
        reserve(std::size_t(n_ + 1) * 4);
        size_ = std::size_t(n_ + 1) * 4;
        col_ = 0;
    }
    void addNull() { mark(); put(TagNull, nullptr, 0); }
    void addInt(qint64 v) { mark(); put(TagInt, &v, 8); }
    void addDouble(double v) { mark(); put(TagDouble, &v, 8); }
    void addBytes(CellTag tag, const char* p, qsizetype len) { mark(); put(tag, p, std::size_t(len)); }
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
        setOffset(n_, quint32(size_));
        return QByteArray(buf_.data(), qsizetype(size_));
    }
    // The row kept in `store` rather than in an allocation of its own.
    QByteArray finishInto(class RowStore& store);

private:
    void mark() { setOffset(col_++, quint32(size_)); }
    void setOffset(int i, quint32 off) { std::memcpy(buf_.data() + std::size_t(i) * 4, &off, 4); }
    void reserve(std::size_t bytes)
    {
        if (bytes > buf_.size()) buf_.resize(std::max(bytes, buf_.size() * 2));
    }
    void put(char tag, const void* p, std::size_t len)
    {
        reserve(size_ + 1 + len);
        char* at = buf_.data() + size_;
        *at = tag;
        if (len) std::memcpy(at + 1, p, len);
        size_ += 1 + len;
    }

    int n_;
    int col_ = 0;
    std::size_t size_ = 0;   // bytes of the row so far
    std::vector<char> buf_;  // its room, only ever grown
};

// Room for the rows an open reads: large blocks handed out row by row, so that a row
// costs no allocation of its own. A row kept here is a QByteArray over the block's bytes,
// not a copy: every such row must be gone before the store is cleared or destroyed.
class RowStore {
public:
    QByteArray keep(const char* p, std::size_t n)
    {
        if (n > left_) {
            const std::size_t block = std::max(kBlock, n);
            blocks_.emplace_back(new char[block]);
            at_ = blocks_.back().get();
            left_ = block;
        }
        std::memcpy(at_, p, n);
        const QByteArray row = QByteArray::fromRawData(at_, qsizetype(n));
        at_ += n;
        left_ -= n;
        return row;
    }
    void clear()
    {
        blocks_.clear();
        at_ = nullptr;
        left_ = 0;
    }

private:
    static constexpr std::size_t kBlock = 256 * 1024;
    std::vector<std::unique_ptr<char[]>> blocks_;
    char* at_ = nullptr;
    std::size_t left_ = 0;
};

inline QByteArray RowBuilder::finishInto(RowStore& store)
{
    setOffset(n_, quint32(size_));
    return store.keep(buf_.data(), size_);
}

inline quint32 offsetAt(const QByteArray& buf, int i)
{
    quint32 off;
    std::memcpy(&off, buf.constData() + qsizetype(i) * 4, 4);
    return off;
}

// One cell as it is stored: its tag and the bytes after the tag.
struct CellView {
    CellTag tag = TagNull;
    const char* data = nullptr;
    qsizetype size = 0;

    qint64 asInt() const { qint64 v; std::memcpy(&v, data, 8); return v; }
    double asDouble() const { double v; std::memcpy(&v, data, 8); return v; }
    QByteArrayView bytes() const { return QByteArrayView(data, size); }
};

inline CellView CellAt(const QByteArray& buf, int i)
{
    if (buf.isEmpty()) return {};
    const quint32 a = offsetAt(buf, i), b = offsetAt(buf, i + 1);
    const char* p = buf.constData() + a;
    return CellView{CellTag(p[0]), p + 1, qsizetype(b - a - 1)};
}

inline Value ValueOf(const CellView& c)
{
    switch (c.tag) {
    case TagInt: return Value(c.asInt());
    case TagDouble: return Value(c.asDouble());
    case TagText: return Value(QString::fromUtf8(c.data, c.size));
    case TagBlob: return Value::blob(QByteArray(c.data, c.size));
    default: return Value();
    }
}

inline Value CellOf(const QByteArray& buf, int i) { return ValueOf(CellAt(buf, i)); }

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

// A row being edited is held as Values and packed once when it is posted.
inline std::vector<Value> Unpack(const QByteArray& buf, int columns)
{
    std::vector<Value> out(std::size_t(std::max(columns, 0)));
    if (buf.isEmpty()) return out;
    for (int c = 0; c < columns; ++c) out[std::size_t(c)] = CellOf(buf, c);
    return out;
}

inline QByteArray Pack(const std::vector<Value>& cells)
{
    RowBuilder b(int(cells.size()));
    b.begin();
    for (const Value& v : cells) b.add(v);
    return b.finish();
}

} // namespace zq::detail
