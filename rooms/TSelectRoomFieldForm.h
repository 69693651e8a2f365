#pragma once

#include "recordcard/TSelectRecordCardFieldForm.h"

// "字段选择窗口" of the room card: the engine's slot dialog on the rooms' descriptor (the 28
// column kinds; slots 1, 2 and 21 fixed to the room number, the occupant and the note). The
// sort box is never shown: it only carries the slot's stored flag through the dialog.
class TSelectRoomFieldForm : public TSelectRecordCardFieldForm {
    Q_OBJECT
public:
    explicit TSelectRoomFieldForm(QWidget* parent = nullptr);

protected:
    void FormShow() override;
};
