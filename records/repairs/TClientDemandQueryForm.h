#pragma once

#include "recordcard/TRecordCardQueryForm.h"

// The repair statistics "<title>统计窗口" (window name "ClientDemandQueryForm"): requests counted and
// their fees summed per room; a row opens TSelectShowClientDemandForm.
class TClientDemandQueryForm : public TRecordCardQueryForm {
    Q_OBJECT
public:
    explicit TClientDemandQueryForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
};
