#pragma once

#include "recordcard/TSelectRecordCardForm.h"

// The requests behind a row of the repair statistics, under the statistics' search: read only.
class TSelectShowClientDemandForm : public TSelectRecordCardForm {
    Q_OBJECT
public:
    TSelectShowClientDemandForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind,
                                QWidget* parent = nullptr);
};
