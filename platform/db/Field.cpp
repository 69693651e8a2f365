/*
 * Reads and writes one column of a dataset's current row, converting between the stored value and
 * the type the caller asks for. A field keeps no cell value itself: each read asks the dataset by
 * storage column, so the dataset must outlive the field. Date reads go through the display text
 * and the two parsers below. The typed setters first shape their input to the field's type, then
 * all end in SetValue, which hands the value to the dataset and afterwards calls OnChange.
 */
#include "platform/db/Field.h"
#include "platform/db/Dataset.h"
#include "platform/db/Errors.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace zq {
namespace {

QDate parseDate(const QString& s, bool* ok)
{
    // The pattern has no end anchor, so AsDate can take the day from a date-time text: "2008-03-01
    // 10:30:00" gives 2008-03-01.
    static const QRegularExpression re(QStringLiteral("^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})"));
    const auto m = re.match(s.trimmed());
    QDate d;
    if (m.hasMatch()) d = QDate(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    *ok = d.isValid();
    return d;
}

QDateTime parseDateTime(const QString& s, bool* ok)
{
    // Anchored at both ends, with the time and its seconds optional. A group that did not match
    // reads as 0, so "2008-3-1 9:05" becomes 09:05:00 and a bare date midnight.
    static const QRegularExpression re(QStringLiteral(
        "^(\\d{4})[-/.](\\d{1,2})[-/.](\\d{1,2})(?:[ T](\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    const auto m = re.match(s.trimmed());
    QDateTime dt;
    if (m.hasMatch()) {
        const QDate d(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
        const QTime t(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (d.isValid() && t.isValid()) dt = QDateTime(d, t);
    }
    *ok = dt.isValid();
    return dt;
}

} // namespace

// DisplayLabel is declared before name_, so it copies the name before name_ moves it away.
Field::Field(Dataset& ds, int fieldNo, QString name, FieldType type, int size, int scale)
    : DisplayLabel(name), ds_(ds), fieldNo_(fieldNo), name_(std::move(name)), type_(type), size_(size), scale_(scale)
{
    // Sizes 1 to 59 become the width as they are; no size, or 60 and more, gives 10.
    DisplayWidth = size_ > 0 && size_ < 60 ? size_ : 10;
}

int Field::Index() const
{
    for (int i = 0; i < ds_.FieldCount(); ++i)
        if (&ds_.FieldAt(i) == this) return i;
    return -1;
}

void Field::SetIndex(int index)
{
    auto& order = ds_.order_;
    auto it = std::find(order.begin(), order.end(), this);
    if (it == order.end()) return;
    // Called before the order is touched; the Reset notice follows once the field stands in its
    // new place.
    ds_.aboutToChangeUnseen();
    order.erase(it);
    // Clamped after the erase, so the index is the final position: with five fields, 9 becomes 4,
    // the last place.
    index = std::clamp(index, 0, int(order.size()));
    order.insert(order.begin() + index, this);
    ds_.notify(DataChange::Reset);
}

bool Field::IsNull() const { return ds_.fieldValue(fieldNo_).isNull(); }
Value Field::AsValue() const { return ds_.fieldValue(fieldNo_); }
QString Field::AsString() const { return ds_.fieldText(*this, ds_.fieldValue(fieldNo_)); }
Value Field::OldValue() const { return ds_.oldFieldValue(fieldNo_); }

qint64 Field::AsInteger() const
{
    const Value v = AsValue();
    // Text is rounded half away from zero, so "2.5" gives 3; text that is no number gives 0.
    return v.type() == Value::Type::Text ? qint64(std::llround(v.toString().trimmed().toDouble())) : v.toInt();
}

double Field::AsFloat() const { return AsValue().toDouble(); }

bool Field::AsBoolean() const
{
    const Value v = AsValue();
    if (v.type() == Value::Type::Text) {
        const QString s = v.toString().trimmed();
        return s == QStringLiteral("是") || s.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || s == QLatin1String("1");
    }
    return v.toInt() != 0;
}

QDate Field::AsDate() const
{
    bool ok = false;
    const QDate d = parseDate(AsString(), &ok);
    return ok ? d : QDate();
}

QDateTime Field::AsDateTime() const
{
    bool ok = false;
    const QDateTime dt = parseDateTime(AsString(), &ok);
    if (ok) return dt;
    // Reached when the whole text does not parse, such as a time with fractions of a second: the
    // day is kept, at midnight.
    const QDate d = AsDate();
    return d.isValid() ? QDateTime(d, QTime(0, 0)) : QDateTime();
}

QByteArray Field::AsBytes() const { return AsValue().toBlob(); }

void Field::SetAsString(const QString& text)
{
    // Spaces count as content only in String and Memo fields; elsewhere a text of blanks becomes
    // null.
    const QString t = type_ == FieldType::String || type_ == FieldType::Memo ? text : text.trimmed();
    if (t.isEmpty()) { SetValue(Value()); return; }
    bool ok = false;
    switch (type_) {
    case FieldType::String:
    case FieldType::Memo:
        SetValue(Value(t));
        return;
    case FieldType::Integer: {
        const qint64 i = t.toLongLong(&ok);
        if (!ok) throw ConvertError(ConvertError::Kind::Integer, t);
        SetValue(Value(i));
        return;
    }
    case FieldType::Float: {
        const double d = t.toDouble(&ok);
        if (!ok || !std::isfinite(d)) throw ConvertError(ConvertError::Kind::Number, t);
        SetValue(Value(d));
        return;
    }
    case FieldType::Numeric: {
        // The double only checks that the text is a number; the text itself is stored, so digits
        // beyond a double's precision are not lost to it.
        const double d = t.toDouble(&ok);
        if (!ok || !std::isfinite(d)) throw ConvertError(ConvertError::Kind::Number, t);
        SetValue(Value(CanonicalDecimal(t)));
        return;
    }
    case FieldType::Date: {
        const QDate d = parseDate(t, &ok);
        // parseDate ignores what follows the day, so the length limit rejects a text such as
        // "2008-03-01 10:30".
        if (!ok || t.size() > 10) throw ConvertError(ConvertError::Kind::Date, t);
        SetAsDate(d);
        return;
    }
    case FieldType::DateTime: {
        const QDateTime dt = parseDateTime(t, &ok);
        if (!ok) throw ConvertError(ConvertError::Kind::DateTime, t);
        SetAsDateTime(dt);
        return;
    }
    case FieldType::Boolean:
        SetAsBoolean(t == QStringLiteral("是") || t.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"));
        return;
    case FieldType::Blob:
        SetValue(Value::blob(t.toUtf8()));
        return;
    }
}

void Field::SetAsInteger(qint64 v)
{
    // Numeric joins the text types here because its values are held as decimal text.
    if (type_ == FieldType::String || type_ == FieldType::Memo || type_ == FieldType::Numeric)
        SetValue(Value(QString::number(v)));
    else if (type_ == FieldType::Float)
        SetValue(Value(double(v)));
    else
        SetValue(Value(v));
}

void Field::SetAsFloat(double v)
{
    if (!std::isfinite(v)) throw ConvertError(ConvertError::Kind::Number, QString::number(v));
    if (type_ == FieldType::Integer || type_ == FieldType::Boolean)
        SetValue(Value(qint64(std::llround(v))));
    else if (type_ == FieldType::Float)
        SetValue(Value(v));
    else
        SetValue(Value(ShortestText(v)));
}

void Field::SetAsBoolean(bool v)
{
    if (type_ == FieldType::String || type_ == FieldType::Memo)
        SetValue(Value(v ? QStringLiteral("是") : QStringLiteral("否")));
    else
        SetValue(Value(qint64(v ? 1 : 0)));
}

void Field::SetAsDate(const QDate& d)
{
    if (!d.isValid()) { SetValue(Value()); return; }
    // A DateTime field gets midnight added, so its text keeps the full form.
    if (type_ == FieldType::DateTime)
        SetValue(Value(d.toString(QStringLiteral("yyyy-MM-dd")) + QStringLiteral(" 00:00:00")));
    else
        SetValue(Value(d.toString(QStringLiteral("yyyy-MM-dd"))));
}

void Field::SetAsDateTime(const QDateTime& dt)
{
    if (!dt.isValid()) { SetValue(Value()); return; }
    if (type_ == FieldType::Date)
        SetValue(Value(dt.date().toString(QStringLiteral("yyyy-MM-dd"))));
    else
        SetValue(Value(dt.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"))));
}

void Field::SetAsBytes(const QByteArray& bytes) { SetValue(Value::blob(bytes)); }

void Field::SetValue(const Value& v)
{
    // If the dataset throws, OnChange is not called. A handler that sets this same field comes
    // back through here, so it needs its own stop.
    ds_.setFieldValue(*this, v);
    if (OnChange) OnChange(*this);
}

} // namespace zq
