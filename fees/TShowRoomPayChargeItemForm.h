#pragma once

#include "fees/FixedItemInputs.h"
#include "framework/windows/TZQAppPopShowForm.h"

class QPushButton;

// "物业固定收费显示窗口": the fixed item a bill line names, read-only, with the bill lines of
// that item (收费明细). The opener sets RoomQuery (its room, ROOM_RECORD_ID, ROOM_ADD,
// ROOM_ID) and SourceQuery (the lines, current row on the line), shows the view modally and
// frees it. An item the room no longer holds is said so and shows empty inputs.
class TShowRoomPayChargeItemForm : public TZQAppPopShowForm, public TFixedItemInputs {
    Q_OBJECT
public:
    explicit TShowRoomPayChargeItemForm(QWidget* parent = nullptr);
    ~TShowRoomPayChargeItemForm() override;

    zq::Dataset* RoomQuery = nullptr;
    zq::Dataset* SourceQuery = nullptr;
    QPushButton* button_Pay; // 收费明细

    // The room's item of the line's name.
    void RefreshQuery();
    void button_PayClick(QObject* Sender);

protected:
    void showEvent(QShowEvent* event) override;

private:
    bool shown_ = false;
};
