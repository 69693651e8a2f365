#pragma once

#include "recordcard/TRecordCardRegisterForm.h"

// The parking register "<title>管理窗口" (window name "ClientParkingSpaceForm", N71): the
// engine's register on the parking descriptor, its spaces under the estates of the tree.
class TClientParkingSpaceForm : public TRecordCardRegisterForm {
    Q_OBJECT
public:
    explicit TClientParkingSpaceForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
};
