#pragma once

#include "recordcard/TEditAttachmentForm.h"
#include "recordcard/TSelectAttachmentForm.h"

class QPushButton;
class TZQDBEdit;

namespace zq {
class Dataset;
}

// The documents and the pictures of the rooms: the engine's attachment list and card on
// the rooms' stores (ZQ_ROOM_MASTER_FILE_TABLE with "Y" row ids, ZQ_ROOM_MASTER_PICTURE_TABLE
// with "X"; the files in DataFile under the row id). The list shows the attachments of the
// current room of the caller's room list and walks that list ("首条" ... "末条"), the
// title line following the room: ROOM_ADD, ROOM_ID, a blank and CLIENT_NAME.
//
// The caller creates the list, sets RoomDataSet (its open room list, current row on the
// room: ROOM_RECORD_ID, ROOM_ADD, ROOM_ID, CLIENT_NAME) and Rights.Add, shows it through
// ExecModal and frees it; the room list stays where the user left it.
class TSelectRoomAttachmentForm : public TSelectAttachmentForm {
    Q_OBJECT
public:
    TSelectRoomAttachmentForm(bool pictures, QWidget* parent);

    zq::Dataset* RoomDataSet = nullptr;

    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;

    // Takes the owner fields and the title line from the current room of RoomDataSet.
    void ShowRoom();

    void button1_firstClick();
    void button1_priorClick();
    void button1_nextClick();
    void button1_lastClick();

protected:
    void FormShow() override;
    std::unique_ptr<TEditAttachmentForm> CreateCard() override;

private:
    bool roomsHaveRows() const;
    void roomMoved();
};

// "物业电子文档保存浏览窗口".
class TSelectRoomFileForm : public TSelectRoomAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectRoomFileForm(QWidget* parent = nullptr) : TSelectRoomAttachmentForm(false, parent) {}
};

// "物业图片保存浏览窗口".
class TSelectRoomPictureForm : public TSelectRoomAttachmentForm {
    Q_OBJECT
public:
    explicit TSelectRoomPictureForm(QWidget* parent = nullptr) : TSelectRoomAttachmentForm(true, parent) {}
};

// The card of one room attachment: the file name with its button, the note (read-only
// here: it is shown in the list) and the order, read-only for documents and a whole number
// of at most four digits for pictures.
class TEditRoomAttachmentForm : public TEditAttachmentForm {
    Q_OBJECT
public:
    TEditRoomAttachmentForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr);

    TZQDBEdit* ZQDBEdit2; // the order

protected:
    void FormShow() override;
};

class TEditRoomFileForm : public TEditRoomAttachmentForm {
    Q_OBJECT
public:
    explicit TEditRoomFileForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr)
        : TEditRoomAttachmentForm(store, parent)
    {
    }
};

class TEditRoomPictureForm : public TEditRoomAttachmentForm {
    Q_OBJECT
public:
    explicit TEditRoomPictureForm(const TAttachmentDescriptor& store, QWidget* parent = nullptr)
        : TEditRoomAttachmentForm(store, parent)
    {
    }
};
