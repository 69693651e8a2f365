#pragma once

#include "platform/db/FieldType.h"
#include "platform/db/Value.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <functional>

namespace zq {

class Dataset;

// One column of a dataset, reading and writing the dataset's current row.
// Display properties (label, width, visibility, Tag) belong to the field and are
// set by the window's column rules after each open.
class Field {
public:
    Field(Dataset& ds, int fieldNo, QString name, FieldType type, int size, int scale);

    const QString& FieldName() const { return name_; }
    FieldType DataType() const { return type_; }
    int Size() const { return size_; }
    int Scale() const { return scale_; }
    int FieldNo() const { return fieldNo_; }  // storage column, fixed while open
    int Index() const;                        // position in field order
    void SetIndex(int index);
    Dataset& DataSet() const { return ds_; }

    QString DisplayLabel;
    int DisplayWidth = 10;
    bool Visible = true;
    bool ReadOnly = false;
    int Tag = 0;
    std::function<void(Field&)> OnChange;

    bool IsNull() const;
    Value AsValue() const;
    // Text forms: numbers by their shortest decimal text (NUMERIC without trailing
    // zeros), dates "yyyy-MM-dd", date-times "yyyy-MM-dd hh:mm:ss", null as "".
    QString AsString() const;
    QString DisplayText() const { return AsString(); }
    qint64 AsInteger() const;
    double AsFloat() const;
    bool AsBoolean() const;
    QDate AsDate() const;
    QDateTime AsDateTime() const;
    QByteArray AsBytes() const;
    // The value when the current edit began (the stored row for a modified row).
    Value OldValue() const;

    // Setters convert by the field type; a text that does not fit the type throws
    // ConvertError ("2008-3-1" is a good date, "abc" no number). Empty text is null.
    void SetAsString(const QString& text);
    void SetAsInteger(qint64 v);
    void SetAsFloat(double v);
    void SetAsBoolean(bool v);
    void SetAsDate(const QDate& d);
    void SetAsDateTime(const QDateTime& dt);
    void SetAsBytes(const QByteArray& bytes);
    void SetValue(const Value& v);
    void Clear() { SetValue(Value()); }

private:
    friend class Dataset;
    Dataset& ds_;
    int fieldNo_;
    QString name_;
    FieldType type_;
    int size_;
    int scale_;
};

} // namespace zq
