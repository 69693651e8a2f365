#pragma once

#include "recordcard/TEditRecordCardForm.h"

// The parking-space card "<title>资料录入编辑窗口": one space of its opener's query on the
// 33-slot card, its estate from the estate picker, the room that uses it from the room picker.
class TEditClientParkingSpaceForm : public TEditRecordCardForm {
    Q_OBJECT
public:
    explicit TEditClientParkingSpaceForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
};
