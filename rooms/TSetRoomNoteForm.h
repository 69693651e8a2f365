#pragma once

#include "framework/windows/TZQBasePopForm.h"

class QPushButton;
class TZQ3DLabel;
class TZQDBMemo;

namespace zq {
class Dataset;
}

// "物业说明录入编辑窗口": the free description of one room (ZQ_ROOM_NOTE_TABLE, at most one
// row a room). Editing a room without a description starts its row; the moves walk the
// caller's room list. The caller sets RoomDataSet (its open room list, current row on the
// room) and Rights, shows the window through ExecModal and frees it.
class TSetRoomNoteForm : public TZQBasePopForm {
    Q_OBJECT
public:
    explicit TSetRoomNoteForm(QWidget* parent = nullptr);
    ~TSetRoomNoteForm() override;

    zq::Dataset* RoomDataSet = nullptr;

    TZQ3DLabel* Label24; // ROOM_ADD + ROOM_ID + " " + CLIENT_NAME, 775 wide
    TZQDBMemo* ZQDBMemo1;
    QFrame* Panel3;      // the moves
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;

    // The title line, and the room's description read again.
    void ShowRoom();

    void button_editClick(QObject* Sender) override;
    void button1_firstClick();
    void button1_priorClick();
    void button1_nextClick();
    void button1_lastClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    bool roomsHaveRows() const;
    QString roomRecordId() const;
};
