#pragma once

#include "recordcard/TSelectRecordCardForm.h"

// One room's repair requests, opened modally by the room register ("SelectClientDemandForm").
class TSelectClientDemandForm : public TSelectRecordCardForm {
    Q_OBJECT
public:
    TSelectClientDemandForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind, QWidget* parent = nullptr);
};
