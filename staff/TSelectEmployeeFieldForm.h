#pragma once

#include "recordcard/TSelectRecordCardFieldForm.h"

// The slot dialog of the employee card: the engine's slot dialog on the employee
// descriptor (slot 1 the number, slot 2 the name, slot 21 the note).
class TSelectEmployeeFieldForm : public TSelectRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSelectEmployeeFieldForm(QWidget* parent = nullptr);
};
