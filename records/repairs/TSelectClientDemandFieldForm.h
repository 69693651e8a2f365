#pragma once

#include "recordcard/TSelectRecordCardFieldForm.h"

// The slot dialog "字段选择窗口" of the repair-request card: one slot of SYS_CLIENT_DEMAND_FIELD_TABLE.
class TSelectClientDemandFieldForm : public TSelectRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSelectClientDemandFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
};
