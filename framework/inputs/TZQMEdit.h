#pragma once

#include "framework/inputs/TZQCustomEdit.h"

// The own masked edit: focus colour and OnSelect like the other own edits, no input kind
// and no key filter (the mask checks the keys); it always opens with the chosen input
// method.
class TZQMEdit : public TZQCustomEdit {
    Q_OBJECT
public:
    explicit TZQMEdit(QWidget* parent = nullptr);

    // Qt's input-mask syntax ("9999-99-99;_"); empty: no mask.
    QString EditMask() const { return inputMask(); }
    void SetEditMask(const QString& mask) { setInputMask(mask); }

private:
    // The masked edit has no input kind.
    using TZQCustomEdit::SetEditType;
};
