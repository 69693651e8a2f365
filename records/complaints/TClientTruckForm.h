#pragma once

#include "recordcard/TRecordCardRegisterForm.h"

// The complaint register "<title>管理窗口" (window name "ClientTruckForm"): the engine's register
// on the complaint descriptor.
class TClientTruckForm : public TRecordCardRegisterForm {
    Q_OBJECT
public:
    explicit TClientTruckForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
};
