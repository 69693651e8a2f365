#pragma once

// The prepared statements of one connection, kept by their text for the next use.
// Private to platform/db.

#include "platform/db/Backend.h"
#include "platform/db/Database.h"

#include <QHash>
#include <list>

namespace zq::detail {

struct CachedStatement {
    QString text;
    std::unique_ptr<Statement> statement;
    bool busy = false;   // leased out
    bool cached = false; // false: nobody keeps it, its lease deletes it
    std::list<CachedStatement*>::iterator recent;
};

// At most `capacity` idle statements, the least recently used let go first. A statement
// in use is never handed out again: a second user of the same text meanwhile gets one
// of its own, which is not kept.
class StatementCache {
public:
    StatementCache(Connection& conn, int capacity) : conn_(conn), capacity_(capacity) {}
    ~StatementCache() { clear(); }
    StatementCache(const StatementCache&) = delete;
    StatementCache& operator=(const StatementCache&) = delete;

    // Throws what preparing the text throws.
    StatementLease take(const QString& text, bool cacheable);
    // Lets go of every kept statement whose text names the table (as a whole word).
    void forgetTable(const QString& table);
    void clear();
    int size() const { return int(byText_.size()); }

private:
    void drop(CachedStatement* e);
    void trim();

    Connection& conn_;
    int capacity_;
    QHash<QString, CachedStatement*> byText_;
    std::list<CachedStatement*> recent_; // most recently taken first
    CachedStatement* last_ = nullptr;
};

} // namespace zq::detail
