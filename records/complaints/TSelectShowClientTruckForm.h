#pragma once

#include "recordcard/TSelectRecordCardForm.h"

// The complaints behind a row of the complaint statistics, under the statistics' search: read only.
class TSelectShowClientTruckForm : public TSelectRecordCardForm {
    Q_OBJECT
public:
    TSelectShowClientTruckForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind, QWidget* parent = nullptr);
};
