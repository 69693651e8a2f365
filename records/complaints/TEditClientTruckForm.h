#pragma once

#include "recordcard/TEditRecordCardForm.h"

// The complaint card "<title>资料录入编辑窗口": one complaint of its opener's query on the
// 33-slot card.
class TEditClientTruckForm : public TEditRecordCardForm {
    Q_OBJECT
public:
    explicit TEditClientTruckForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
};
