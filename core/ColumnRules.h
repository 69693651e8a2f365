#pragma once

#include "platform/db/Params.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <array>
#include <memory>
#include <vector>

namespace zq {
class Dataset;
}

// The column rules a window describes once and hands to its query, grid and find
// dialogs. The arrays are shared by reference: the query's merge of the saved grid
// layout changes widths and visibility that the grid then reads.

struct TFieldsData {
    QString FieldName;
    QString Caption;
    int Width = 0; // 0 default width, -1 visible with width 0 (grid hides), -2 grid hides
    bool DigitCells = false;
    int DigitCount = 0;
    QString FooterField;
    QString Footer; // "@Sum", "@Count" or a fixed text
    QString FooterFormat;
    QString Decimals;
    QString RoundRule;
    QString Kind; // "C", "N", "D"
    QString AltText;
    QString Alias;
    QString FindKind;
    QString SubTable;
    QString SubSelectField;
    QString SubWhereField;
    bool Required = false;
    QPointer<QWidget> Control;
    bool Visible = true;
    QString Spare;
};

struct TCheckFieldsData {
    QString DataField;
    QString SqlField;
    QString OldValue;
    QString FixedValue;
    QString Kind; // "N", "C", "D"
};

struct TCheckData {
    std::array<TCheckFieldsData, 11> Fields;
    QString Message;
    QString FillFields;
    QString FieldName;
    QString ExtraCondition;
    bool CheckWhenInternal = false;
    QPointer<QWidget> Control;
    QString Sql; // up to and including "WHERE "
    bool Unique = false;
    bool SkipIfEmpty = false;
    bool AskOnly = false;
    bool NoRegenerate = false;
};

struct TInsertData {
    QString FieldName;
    QString Caption;
    QString Condition; // extra condition of the numbering select; may hold ":NAME" parameters
    int Length = 0;
    QString Value;
    zq::Dataset* DataSet = nullptr;
    QString Kind;
    QString Prefix;
    zq::Params ConditionParams; // values of the parameters in Condition
};

// An insert rule that gives the column a fixed value (kind "A"), such as the current
// user's name or today for the creation stamps.
inline TInsertData FixedInsertValue(const QString& field, const QString& value)
{
    TInsertData d;
    d.FieldName = field;
    d.Kind = QStringLiteral("A");
    d.Value = value;
    return d;
}

struct TEditData {
    QString FieldName;
    QString Caption;
    QString Value;
};

// A printable field a window offers the template catalogue: its column, caption and the
// data-set alias ("M" master, "D" detail), and whether templates may use it as a single
// value (master list) and as a repeated row (detail list).
struct TPrintFields {
    QString FieldName;
    QString Caption;
    QString Alias;
    bool Master = true;
    bool Detail = true;
};

using TFieldsDataArray = std::shared_ptr<std::vector<TFieldsData>>;
using TCheckDataArray = std::shared_ptr<std::vector<TCheckData>>;
using TInsertDataArray = std::shared_ptr<std::vector<TInsertData>>;
using TEditDataArray = std::shared_ptr<std::vector<TEditData>>;
using TPrintFieldsArray = std::shared_ptr<std::vector<TPrintFields>>;

template <class T>
std::shared_ptr<std::vector<T>> MakeRules(std::vector<T> rules)
{
    return std::make_shared<std::vector<T>>(std::move(rules));
}
