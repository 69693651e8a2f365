#pragma once

#include "core/ColumnRules.h"
#include "core/TSqlType.h"

#include <QString>
#include <QStringList>

#include <array>

// The condition texts of the find dialogs, apart from their windows: one column rule, the
// relation and the values the user gave turn into one SQL condition or one refusal.

struct FindRelation {
    const char* op;      // "Like", "=", "<>", "<=", ">="
    const char* caption; // "相似", "等于", ...
};
// The five relations in the order the dialogs list them.
const std::array<FindRelation, 5>& FindRelations();
// The operator of a relation caption, or empty for none.
QString RelationOperator(const QString& caption);

// Where the focus goes after a refusal.
enum class FindInput { None, Column, Relation, Text, Year, Month, ValueBox, ValueList, Logic };

// What the user gave for one condition.
struct FindValues {
    QString relation;   // the operator ("Like", "=", ...); empty: none chosen
    QString text;       // text box, value list or value box, whichever the kind shows
    QString year;       // kind "Y"
    QString month;      // kind "Y"
    QString popupId;    // the pop-up's last ID
    QString popupValue; // the pop-up's last Value
};

enum class FindStyle {
    Multi,  // the multi-condition dialog: operators carry a trailing blank, lists end ") "
    Single, // the single-condition dialog: bare operators, lists end ")", no ISNULL
};

struct FindCondition {
    QString condition;           // empty with an error
    QString error;               // the refusal shown, empty on success
    FindInput focus = FindInput::None;
    bool relationFixedEqual = false; // kind "BF" with an "@" ID: the relation became "等于"
    bool ok() const { return error.isEmpty(); }
};

// Builds the condition of a rule under its find kind. Values typed for number columns
// must read as numbers (C locale), dates as "YYYY-MM-DD"; text values are written as
// literals with inner quotes doubled. IDs of the pop-up kinds "BS", "LBS" and "BF" are
// complete conditions made by the window and taken as they stand; the IDs of "ES", "ESB"
// and "ELS" are values and are written as literals or numbers.
FindCondition BuildFindCondition(const TFieldsData& rule, const FindValues& values, TSqlType sqlType,
                                 FindStyle style);

// The column expression: Alias "." FieldName, or FieldName alone.
QString FindColumnExpr(const TFieldsData& rule);

// The cleaned text of the text box: trimmed, what precedes full-width and plain
// semicolons dropped, everything from a "?" dropped. The single dialog also drops from a
// full-width "？" on.
QString CleanFindText(const QString& text, FindStyle style);

// True when a column of that rule is offered in the column list.
bool OfferedForFind(const TFieldsData& rule);
// The text of the column in the column list: AltText for kind "Y", Caption otherwise.
QString FindListText(const TFieldsData& rule);
// True when the relation list of the column leaves out "相似".
bool FindWithoutLike(const TFieldsData& rule);

// Refusal texts shared by both dialogs.
namespace FindText {
inline const QString NoColumn = QStringLiteral("必须有一个查找字段");
inline const QString NoRelation = QStringLiteral("必须有一个查找关系");
inline const QString NoValue = QStringLiteral("必须有一个查找的值");
inline const QString NoYear = QStringLiteral("必须有一个查找的年份");
inline const QString BadYear = QStringLiteral("错误的年份,正确的年份如2000年是:“2000”");
inline const QString NoMonth = QStringLiteral("必须有一个查找的月份");
inline const QString BadMonth = QStringLiteral("错误的月份,正确的月份如8月是:“08”");
inline const QString NoDate = QStringLiteral("必须有一个查找的日期");
inline const QString BadDate = QStringLiteral("错误的日期格式,正确的日期格式如2000年8月8日是:“2000-08-08”");
inline const QString NoPopup = QStringLiteral("必须从弹出的窗口里选择一个值");
inline const QString PopupEdited = QStringLiteral("选择出来的值不能改变");
inline const QString NoLogic = QStringLiteral("必须有一个查找逻辑");
inline const QString NoConditions = QStringLiteral("没有查找表达式");
// A number column's value that is no number.
inline const QString BadNumber = QStringLiteral("错误的数字格式,查找的值必须是一个数字,如:“1234.56”");
inline const QString Unhandled = QStringLiteral("该字段不能查找");
} // namespace FindText
