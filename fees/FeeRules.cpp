/*
 * Builds the column, check and insert rules and the edits that the fee windows share. The rule
 * functions only fill in descriptions and run no SQL themselves; the query that receives them
 * applies them when it shows, inserts or saves rows.
 */
#include "fees/FeeRules.h"

#include "core/Globals.h"
#include "core/TZQDataSource.h"
#include "framework/inputs/TZQDBEdit.h"
#include "recordcard/Cp936Limit.h"
#include "recordcard/RecordCardLists.h"

TFieldsData FeeColumn(const QString& field, const QString& caption, const QString& kind, bool visible)
{
    TFieldsData r;
    r.FieldName = field;
    r.Caption = caption;
    r.Kind = kind;
    r.Visible = visible;
    if (!visible) r.Width = -2;
    return r;
}

// `fields` must not be empty: its first entry names the rule and is the column selected. Kinds go
// by position, and fields past the end of `kinds` count as text: three fields with "CN" are
// checked as C, N, C.
TCheckData FeeUniqueCheck(const QString& table, const QStringList& fields, const QString& message, const QString& kinds)
{
    TCheckData c;
    c.FieldName = fields.first();
    c.Sql = QStringLiteral("SELECT %1 FROM %2 WHERE ").arg(fields.first(), table);
    for (int i = 0; i < fields.size() && i < int(c.Fields.size()); ++i)
        c.Fields[i] = {fields[i], fields[i], {}, {}, i < kinds.size() ? QString(kinds[i]) : QStringLiteral("C")};
    c.Unique = true;
    c.NoRegenerate = true;
    c.Message = message;
    return c;
}

TInsertData FeeStamp(const QString& field, const QString& prefix)
{
    TInsertData d;
    d.FieldName = field;
    d.Kind = QStringLiteral("T");
    d.Prefix = prefix;
    // The stamp "yymmddhhnnss" has six pairs of digits, hence 12; the prefix comes on top, so "E"
    // makes an identifier of 13 characters.
    d.Length = 12;
    return d;
}

TInsertData FeeCounter(const QString& field, const QString& condition, const zq::Params& params, int length,
                       const QString& prefix)
{
    TInsertData d;
    d.FieldName = field;
    d.Caption = field;
    d.Kind = QStringLiteral("C");
    d.Condition = condition;
    d.ConditionParams = params;
    d.Length = length;
    d.Prefix = prefix;
    return d;
}

std::vector<TInsertData> FeeCreatedBy()
{
    return {FixedValueRule(QStringLiteral("CREATE_NAME"), CurrentUserName),
            FixedValueRule(QStringLiteral("CREATE_DATE"), WorkDate)};
}

TZQDBEdit* FeeEdit(QWidget* parent, const char* name, zq::Dataset* dataset, const QString& field, int tag, int maxLength)
{
    auto* e = new TZQDBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSet(dataset);
    e->SetDataField(field);
    // Zero for the tag or the length means not given, and leaves the edit as constructed.
    if (tag) SetTag(e, tag);
    // Widths are the tables' own, counted in CP936 bytes: a Chinese character takes two.
    if (maxLength) LimitToCp936(e, maxLength);
    return e;
}
