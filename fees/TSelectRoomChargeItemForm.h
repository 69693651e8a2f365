#pragma once

#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "framework/windows/TZQWindow.h"

#include <functional>

class QPushButton;
class TZQChild;
class TZQNDBGrid;

// "数据选择窗口": one room's fixed charge items, to take one into a charge due or a bill
// line. The caller lists the room's items (OpenRoom), shows the picker only when there is
// one, reads the current row of Query_Select after OK and frees it; PickRoomFixedItem does
// all of that. F3 or Enter takes the current row, F12 closes without one.
class TSelectRoomChargeItemForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSelectRoomChargeItemForm(QWidget* parent = nullptr);
    ~TSelectRoomChargeItemForm() override;

    TZQQuery Query_Select;
    TZQDataSource DS;
    TZQNDBGrid* DBGrid;
    QPushButton* Button_OK;     // 确认[F3]
    QPushButton* Button_Cancel; // 关闭[F12]
    TZQChild* ZQChild;

    // The room's items, in item order.
    void OpenRoom(const QString& roomRecordId);

    void Button_OKClick(QObject* Sender);
    void Button_CancelClick(QObject* Sender);
    void DBGridDblClick();

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;

private:
    bool FormKeyDown(QKeyEvent* event);
};

// The fixed item of the current room of `room` (ROOM_RECORD_ID, ROOM_ADD, ROOM_ID) the user
// picks: nothing is shown for a room without fixed items. `take` gets the chosen row after
// OK; false, with `take` not called, when there was nothing to pick or the picker was
// closed without a choice.
bool PickRoomFixedItem(QWidget* owner, const zq::Dataset& room, const std::function<void(const zq::Dataset&)>& take);
