#pragma once

#include "framework/windows/TZQAppPopForm.h"

class QLabel;

namespace zq {
class Dataset;
}

// "物业明细记录显示窗口": the rooms behind a row or a chart of the room statistics, read-only,
// with their columns as the room field table lays them out, counted and summed in the
// footer, and printed through the template catalogue. The opener sets the fields below,
// shows the list through ExecModal and frees it.
class TShowRoomDetailForm : public TZQAppPopForm {
    Q_OBJECT
public:
    explicit TShowRoomDetailForm(QWidget* parent = nullptr);
    ~TShowRoomDetailForm() override;

    // --- the opener's (and Rights)
    QString Title;
    QString Condition;               // on the rooms as B; empty for all rooms
    zq::Dataset* FieldQuery = nullptr; // open on SYS_ROOM_FIELD_TABLE, in slot order

    QLabel* ZQ3DLabel1;
    TPrintFieldsArray PrintFields;

    void Button_PrintClick();

protected:
    void FormCreate() override;
    void FormShow() override;
};
