#pragma once

#include "recordcard/TSelectRecordCardForm.h"

// One room's complaints, opened modally by the room register ("SelectClientTruckForm").
class TSelectClientTruckForm : public TSelectRecordCardForm {
    Q_OBJECT
public:
    TSelectClientTruckForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind, QWidget* parent = nullptr);
};
