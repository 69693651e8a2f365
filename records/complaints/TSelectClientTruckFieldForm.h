#pragma once

#include "recordcard/TSelectRecordCardFieldForm.h"

// The slot dialog "字段选择窗口" of the complaint card: one slot of SYS_CLIENT_TRUCK_FIELD_TABLE.
class TSelectClientTruckFieldForm : public TSelectRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSelectClientTruckFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
};
