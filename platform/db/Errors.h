#pragma once

#include <QString>
#include <stdexcept>

namespace zq {

// Thrown to end an operation silently: the event-loop guard swallows it, no
// message follows. A Before* dataset event throws it to refuse the operation.
struct EAbort {
};

[[noreturn]] inline void Abort() { throw EAbort{}; }

enum class DbErrorKind {
    KeyViolation,  // a unique or primary key already holds the value
    ReferencedRow, // the row is referenced by another table (or a reference is missing)
    ValueTooLarge, // a text exceeds its declared size (CP936 width) or a number its range
    Locked,        // the table or row is in use by another user or window
    RowChanged,    // a write found its row changed or deleted by another user
    NotFound,      // a table, column, field, bookmark, alias or database that is not there
    ReadOnly,      // the database takes no writes: a write-protected file, a read-only server
    ConnectionLost, // the database server's connection went: a statement (or its transaction) cut by
                    // the loss, or a server still down when the connection is made again
    Other,
};

// A database failure with its kind, the native code and text, and the SQL that failed.
// The SQL is for the log; users see the text the exception handler maps the kind to.
class DbError : public std::runtime_error {
public:
    DbError(DbErrorKind kind, QString nativeCode, QString nativeText, QString sql = {})
        : std::runtime_error(nativeText.toStdString()), kind_(kind), code_(std::move(nativeCode)),
          text_(std::move(nativeText)), sql_(std::move(sql)) {}

    DbErrorKind kind() const { return kind_; }
    const QString& nativeCode() const { return code_; }
    const QString& nativeText() const { return text_; }
    const QString& sql() const { return sql_; }

private:
    DbErrorKind kind_;
    QString code_;
    QString text_;
    QString sql_;
};

} // namespace zq

namespace zq {

// A text that does not convert to the field's or parameter's type ("'2008-13-1' is not a
// valid date"). Reaches the user through the exception handler with its message.
class ConvertError : public std::runtime_error {
public:
    enum class Kind { Date, DateTime, Integer, Number, Other };
    explicit ConvertError(const QString& message, Kind kind = Kind::Other)
        : std::runtime_error(message.toStdString()), kind_(kind) {}
    Kind kind() const { return kind_; }

private:
    Kind kind_;
};

} // namespace zq
