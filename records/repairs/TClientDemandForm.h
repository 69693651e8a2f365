#pragma once

#include "recordcard/TRecordCardRegisterForm.h"

// The repair register "<title>管理窗口" (window name "ClientDemandForm"): the engine's register
// on the repair descriptor.
class TClientDemandForm : public TRecordCardRegisterForm {
    Q_OBJECT
public:
    explicit TClientDemandForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
};
