#pragma once

#include "core/ColumnRules.h"
#include "rooms/TRoomCardForm.h"

class TTreePicker;

// "物业资料录入编辑窗口": the modal editor of one room on the 21-slot room card. It owns no
// dataset: it edits the register's room query in place (CardQuery), so it shows the
// register's current row, its navigation moves the register's cursor, and what it saves,
// deletes or cancels goes through the rules the register gave that query. The caller sets
// the fields below, shows it through ExecModal and frees it; nothing is read back.
//
// Besides the card's record operations it gives a new room its region node and order
// number, refuses a save without a room number or over a status another user set
// meanwhile, writes CLIENT_NAME trimmed and ROOM_ADD on every save, changes the room's
// status ("审核[F3]") only over the status it shows, and opens the twelve pick lists and
// the four calendars.
class TEditRoomForm : public TRoomCardForm {
    Q_OBJECT
public:
    explicit TEditRoomForm(QWidget* parent = nullptr);
    ~TEditRoomForm() override;

    // --- the caller's (CardQuery, Rights, FieldQuery and StatusQuery as the card has them)
    // The selected node of the register, "G001" for the root or none.
    QString RoomTypeId = QStringLiteral("G001");
    // The register's check rules, the array its room query holds.
    TCheckDataArray& CheckData;
    // The register's region picker (any node, the root included), kept by the register.
    TTreePicker* RegionPicker = nullptr;
    // Start a new room when shown.
    bool AddOnShow = false;

    // The insert rules the window hands the room query (which keeps this array): the record
    // id "E" + time stamp, the creator, the day, and ROOM_ORDER, whose prefix and condition
    // are those of the node when a room is added.
    TInsertDataArray InsertData;

    // The header: the name path of the current room's node.
    void ShowNodeHeader();
    // Edit, cancel and the moves are the card's: the base action, then the header and the
    // status bar.
    void Button_addClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;

protected:
    void FormCreate() override;
    void FormShow() override;
    void ShowHeader() override { ShowNodeHeader(); }
    QColor StatusBarDefault() const override;
};
