#pragma once

#include "recordcard/TEditRecordCardForm.h"

// The repair-request card "<title>资料录入编辑窗口": one request of its opener's query on the
// 33-slot card.
class TEditClientDemandForm : public TEditRecordCardForm {
    Q_OBJECT
public:
    explicit TEditClientDemandForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
};
