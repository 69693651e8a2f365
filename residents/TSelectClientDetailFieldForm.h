#pragma once

#include "recordcard/TSelectRecordCardFieldForm.h"

// The family slot dialog "字段选择窗口": the engine's slot dialog on the family catalogue
// (the name "名称字段" in slot 1 only, the note "备注字段" in slot 21 only, no number key,
// no time kinds). The values exchanged with the set-up window go by the family names
// below, which are the engine's fields.
class TSelectClientDetailFieldForm : public TSelectRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSelectClientDetailFieldForm(QWidget* parent = nullptr);
    TSelectClientDetailFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent);

    QString& SlotFieldName = FieldName;
    QString& SlotDisplayName = FieldDisplayName;
    QString& SlotFieldType = FieldType;
    QString& SlotFindType = FieldFindType;
    QString& SlotFieldWidth = FieldWidth;
    QString& SlotDisplayWidth = FieldDisplayWidth;
    QString& SlotOrder = FieldOrder;
};
