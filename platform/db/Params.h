#pragma once

#include "platform/db/Value.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QString>

namespace zq {

// A named statement parameter. Typed setters normalise what they are given: dates are
// bound as ISO text ("2008-3-1" becomes "2008-03-01").
class Param {
public:
    explicit Param(QString name = {}) : name_(std::move(name)) {}

    const QString& Name() const { return name_; }
    const Value& AsValue() const { return value_; }
    bool IsBound() const { return bound_; }

    void SetValue(const Value& v) { value_ = v; bound_ = true; }
    void SetAsString(const QString& s) { SetValue(Value(s)); }
    void SetAsInteger(qint64 i) { SetValue(Value(i)); }
    void SetAsFloat(double d) { SetValue(Value(d)); }
    void SetAsDate(const QDate& d);
    // Accepts "yyyy-m-d" and "yyyy/m/d"; throws ConvertError for anything else.
    void SetAsDateText(const QString& s);
    void SetAsDateTime(const QDateTime& dt);
    void Clear() { SetValue(Value()); }

private:
    friend class Params;
    QString name_;
    Value value_;
    bool bound_ = false;
    quint32 key_ = 0; // the name's hash as Params finds it
};

// Parameters by name, case-insensitive. ParamByName adds a missing one.
class Params {
public:
    Params() = default;
    Params(std::initializer_list<std::pair<QString, Value>> init);

    Param& ParamByName(const QString& name);
    const Param* Find(const QString& name) const;
    // The same, looking first at *hint, where a statement's next parameter usually
    // stands; *hint moves past the one found.
    const Param* Find(const QString& name, int* hint) const;
    void Clear() { list_.clear(); next_ = 0; ascii_ = true; }
    int Count() const { return int(list_.size()); }
    const QList<Param>& Items() const { return list_; }

private:
    // -1 when absent; the entry at `start` is tried first. *key is what the name's key
    // was worked out to be, if it had to be.
    struct NameKey;
    int indexOf(const QString& name, int start, NameKey* key) const;
    static NameKey keyOf(const QString& name);

    QList<Param> list_;
    int next_ = 0; // where the next name asked for usually stands
    bool ascii_ = true;
};

} // namespace zq

// A parameter holds nothing that points into itself, so a growing list moves its bytes.
Q_DECLARE_TYPEINFO(zq::Param, Q_RELOCATABLE_TYPE);
