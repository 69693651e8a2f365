/*
 * Fills the column and new-row rules from their arguments, copying each value unchanged except the
 * width of a hidden column.
 */
#include "staff/StaffRules.h"

namespace staffrules {

TFieldsData Column(const QString& field, const QString& caption, const QString& kind, bool required, bool shown,
                   int width, const QString& findKind, const QString& footer)
{
    TFieldsData r;
    r.FieldName = field;
    r.Caption = caption;
    r.Kind = kind;
    r.Required = required;
    r.Visible = shown;
    // A hidden column drops the caller's width: 80 with shown false gives -2, with shown true 80.
    r.Width = shown ? width : -2;
    r.FindKind = findKind;
    r.Footer = footer;
    return r;
}

TInsertData Insert(const QString& field, const QString& caption, const QString& kind, int length, const QString& value)
{
    TInsertData d;
    d.FieldName = field;
    d.Caption = caption;
    d.Kind = kind;
    d.Length = length;
    d.Value = value;
    return d;
}

} // namespace staffrules
