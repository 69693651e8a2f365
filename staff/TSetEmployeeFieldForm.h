#pragma once

#include "recordcard/TSetRecordCardFieldForm.h"

// "员工资料字段设置窗口": the engine's field set-up window on the employee card's 21 slots.
// Slot 2 belongs to the name: no other column is shown there. On an empty field table the
// buttons carry the captions the slot dialogs would offer, and no editor moves. The
// caption is fixed and there is no title command.
class TSetEmployeeFieldForm : public TSetRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSetEmployeeFieldForm(QWidget* parent = nullptr);

    // The name's editor, which stands in slot 2 whatever the field table says.
    TZQDBEdit* NameEditor = nullptr;

    // Slot 2's button: the dialog of the name's row, found by its column as the key's and
    // the note's are (the department's row of the register shares its slot number).
    void NameSlotClick();

protected:
    void FormShow() override;
    QString CaptionText() const override;
    std::unique_ptr<TSelectRecordCardFieldForm> CreateSlotDialog() override;
};
