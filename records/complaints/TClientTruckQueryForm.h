#pragma once

#include "recordcard/TRecordCardQueryForm.h"

// The complaint statistics (window name "ClientTruckQueryForm"): complaints counted and their
// number columns summed per room; a row opens TSelectShowClientTruckForm.
class TClientTruckQueryForm : public TRecordCardQueryForm {
    Q_OBJECT
public:
    explicit TClientTruckQueryForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
};
