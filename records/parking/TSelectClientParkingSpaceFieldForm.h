#pragma once

#include "recordcard/TSelectRecordCardFieldForm.h"

// The slot dialog "字段选择窗口" of the parking-space card: one slot of
// SYS_CLIENT_PARKING_SPACE_FIELD_TABLE.
class TSelectClientParkingSpaceFieldForm : public TSelectRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSelectClientParkingSpaceFieldForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
};
