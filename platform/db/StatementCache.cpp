/*
 * Puts values into statement parameters and lends out prepared statements by their text. take
 * finds or prepares an entry and marks it busy; the lease gives it back through release, which
 * resets it for the next user. A cached entry belongs to the cache and stands in byText_ and
 * recent_ together, while an uncached one belongs to its lease, which deletes it.
 */
#include "platform/db/StatementCache.h"
#include "platform/db/RowCodec.h"

#include <QRegularExpression>

#include <cstring>

namespace zq::detail {

void Statement::bindOwnedText(int index, QByteArray utf8)
{
    // The bound view points into this slot, so the bytes live until the index is bound again or
    // the statement is reset.
    if (int(held_.size()) <= index) held_.resize(std::size_t(index) + 1);
    held_[std::size_t(index)] = std::move(utf8);
    bindText(index, held_[std::size_t(index)]);
}

void Statement::bind(int index, const Value& v)
{
    switch (v.type()) {
    case Value::Type::Null: bindNull(index); return;
    case Value::Type::Int: bindInt(index, v.toInt()); return;
    case Value::Type::Double: bindDouble(index, v.toDouble()); return;
    case Value::Type::Text: bindOwnedText(index, v.toString().toUtf8()); return;
    case Value::Type::Blob: {
        if (int(held_.size()) <= index) held_.resize(std::size_t(index) + 1);
        held_[std::size_t(index)] = v.toBlob();
        bindBlob(index, held_[std::size_t(index)]);
        return;
    }
    }
}

void BindCell(Statement& st, int index, const CellView& c)
{
    switch (c.tag) {
    case TagInt: st.bindInt(index, c.asInt()); return;
    case TagDouble: st.bindDouble(index, c.asDouble()); return;
    case TagText:
        if (std::memchr(c.data, 0, std::size_t(c.size))) RefuseNul();
        st.bindText(index, c.bytes());
        return;
    case TagBlob: st.bindBlob(index, c.bytes()); return;
    default: st.bindNull(index); return;
    }
}

StatementLease& StatementLease::operator=(StatementLease&& o) noexcept
{
    if (this != &o) {
        release();
        entry_ = o.entry_;
        o.entry_ = nullptr;
    }
    return *this;
}

Statement* StatementLease::get() const { return entry_ ? entry_->statement.get() : nullptr; }

void StatementLease::release()
{
    CachedStatement* e = entry_;
    if (!e) return;
    entry_ = nullptr;
    // An entry dropped while leased has had its cached flag cleared, so its lease deletes it here.
    if (!e->cached) {
        delete e;
        return;
    }
    e->statement->reset();
    e->busy = false;
}

StatementLease StatementCache::take(const QString& text, bool cacheable)
{
    if (cacheable) {
        // The same characters as the last text taken (shared, so unchanged) need no look-up.
        CachedStatement* e = last_ && last_->text.constData() == text.constData() && last_->text.size() == text.size()
                                 ? last_
                                 : byText_.value(text, nullptr);
        if (e) {
            last_ = e;
            if (!e->busy) {
                e->busy = true;
                recent_.splice(recent_.begin(), recent_, e->recent);
                return StatementLease(e);
            }
            cacheable = false;
        }
    }
    auto e = std::make_unique<CachedStatement>();
    e->text = text;
    // Prepared before the entry is linked anywhere: if this throws, the unique_ptr frees it and
    // the cache keeps no trace of it.
    e->statement = conn_.prepare(text);
    e->busy = true;
    if (cacheable) {
        e->cached = true;
        recent_.push_front(e.get());
        e->recent = recent_.begin();
        byText_.insert(text, e.get());
        last_ = e.get();
        trim();
    }
    return StatementLease(e.release());
}

void StatementCache::drop(CachedStatement* e)
{
    if (last_ == e) last_ = nullptr;
    byText_.remove(e->text);
    recent_.erase(e->recent);
    e->cached = false;
    if (!e->busy) delete e;
}

void StatementCache::trim()
{
    // Walks from the least recently taken towards the front and skips busy entries, so the count
    // can stay above capacity_. With capacity 2 and C, B, A in recent_, only A idle, A is erased
    // and the count falls to 2. erase returns the following position, from which the next --it
    // goes on.
    for (auto it = recent_.end(); int(byText_.size()) > capacity_ && it != recent_.begin();) {
        --it;
        CachedStatement* e = *it;
        if (e->busy) continue;
        it = recent_.erase(it);
        byText_.remove(e->text);
        if (last_ == e) last_ = nullptr;
        delete e;
    }
}

void StatementCache::forgetTable(const QString& table)
{
    // ITEM matches in "select * from item" but not in ITEM_LOG, as the underscore counts as part
    // of a word.
    const QRegularExpression word(QStringLiteral("(?<![A-Za-z0-9_])%1(?![A-Za-z0-9_])").arg(QRegularExpression::escape(table)),
                                  QRegularExpression::CaseInsensitiveOption);
    // A copy of the values, because drop removes entries from byText_ during the loop.
    const QList<CachedStatement*> all = byText_.values();
    for (CachedStatement* e : all)
        if (word.match(e->text).hasMatch()) drop(e);
}

void StatementCache::clear()
{
    const QList<CachedStatement*> all = byText_.values();
    for (CachedStatement* e : all) drop(e);
}

} // namespace zq::detail
