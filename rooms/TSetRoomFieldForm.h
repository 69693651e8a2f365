#pragma once

#include "recordcard/TSetRecordCardFieldForm.h"

// "物业资料字段设置窗口": the room card in miniature, one button per slot with its caption and
// beside it an empty editor of the kind the card shows there. A button opens the room slot
// dialog for its slot, which writes SYS_ROOM_FIELD_TABLE. The room register sets FieldQuery,
// shows the window through ExecModal, reads Changed and frees it. The rooms have no title of
// their own to rename: the window shows "关闭" alone.
class TSetRoomFieldForm : public TSetRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSetRoomFieldForm(QWidget* parent = nullptr);

    // HasRows as the rooms call it.
    bool HasFields() const { return HasRows; }

protected:
    void FormShow() override;
    std::unique_ptr<TSelectRecordCardFieldForm> CreateSlotDialog() override;
    QString CaptionText() const override;
};
