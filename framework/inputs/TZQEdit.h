#pragma once

#include "framework/inputs/TZQCustomEdit.h"

// The plain own edit.
class TZQEdit : public TZQCustomEdit {
    Q_OBJECT
public:
    explicit TZQEdit(QWidget* parent = nullptr) : TZQCustomEdit(parent) {}
};
