#pragma once

#include "recordcard/TEditRecordCardForm.h"

// The security-event card "<title>资料录入编辑窗口": one event of its opener's query on the
// 33-slot card, headed by the event's estate.
class TEditClientSecurityForm : public TEditRecordCardForm {
    Q_OBJECT
public:
    explicit TEditClientSecurityForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
};
