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

// A text that does not convert to the field's or parameter's type. The message is the
// clerk's: it names the value and, once the input it came from is known, that input
// ("交费期限的值"1"不是有效的日期"); without one it speaks of the value typed
// ("输入的值"1"不是有效的日期"). A conversion error of another sort keeps the message it
// was given. Reaches the user through the exception handler with its message.
class ConvertError : public std::runtime_error {
public:
    enum class Kind { Date, DateTime, Integer, Number, Other };
    explicit ConvertError(const QString& message, Kind kind = Kind::Other)
        : std::runtime_error(message.toStdString()), kind_(kind) {}
    // The value `value` is no `kind`; `caption` names the input that held it.
    ConvertError(Kind kind, const QString& value, const QString& caption = {})
        : ConvertError(ValueMessage(kind, value, caption), kind)
    {
        value_ = value;
        caption_ = caption;
        isValue_ = true;
    }

    Kind kind() const { return kind_; }
    // True for the error of a value (its message names the value and who held it), false
    // for one made from a message.
    bool IsValueError() const { return isValue_; }
    // The same error told of the input `caption`; an error of another sort, or one that
    // names its input already, as it is.
    ConvertError WithCaption(const QString& caption) const
    {
        if (!isValue_ || !caption_.isEmpty() || caption.isEmpty()) return *this;
        return ConvertError(kind_, value_, caption);
    }

    static QString ValueMessage(Kind kind, const QString& value, const QString& caption)
    {
        QString what;
        switch (kind) {
        case Kind::Date: what = QStringLiteral("日期"); break;
        case Kind::DateTime: what = QStringLiteral("日期和时间"); break;
        case Kind::Integer: what = QStringLiteral("整数"); break;
        case Kind::Number: what = QStringLiteral("数字"); break;
        case Kind::Other: what = QStringLiteral("值"); break;
        }
        const QString who = caption.isEmpty() ? QStringLiteral("输入") : caption;
        return QStringLiteral("%1的值\"%2\"不是有效的%3").arg(who, value, what);
    }

private:
    Kind kind_;
    // The refused value and the input's caption, for an error of a value (else empty).
    QString value_;
    QString caption_;
    bool isValue_ = false;
};

} // namespace zq
