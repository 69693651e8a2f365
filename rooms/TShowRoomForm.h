#pragma once

#include "core/TZQQuery.h"
#include "rooms/TRoomCardForm.h"

namespace zq {
class Dataset;
}

// "物业资料显示窗口": one room shown read-only on the room card, as the room editor lays it
// out, for the windows of other modules. The caller sets SourceDataSet (an open dataset
// with ROOM_RECORD_ID; its current row names the room), shows the card through ExecModal
// and frees it; first, prior, next and last move SourceDataSet and the card follows, so
// the caller's dataset stays on the room shown last. Nothing on the card can be changed:
// the room is read into the card's own query, which is never edited.
class TShowRoomForm : public TRoomCardForm {
    Q_OBJECT
public:
    explicit TShowRoomForm(QWidget* parent = nullptr);
    ~TShowRoomForm() override;

    zq::Dataset* SourceDataSet = nullptr;

    TZQQuery QyRoom;        // the room shown, with CLIENT_ROOM_ADD
    TZQQuery QyFieldName;   // the room field table, in slot order
    TZQQuery QyStatusColor; // the statuses, in list order

    // Reads the room of SourceDataSet's current row again (no room: empty inputs, an empty
    // header and status).
    void OpenRoom();

    void button1_firstClick(QObject* Sender) override;
    void button1_priorClick(QObject* Sender) override;
    void button1_nextClick(QObject* Sender) override;
    void button1_lastClick(QObject* Sender) override;

protected:
    void FormCreate() override;
    void FormShow() override;
    QColor StatusBarDefault() const override;

private:
    bool sourceHasRows() const;
};

// Shows the card on `source`'s current room, modally, and frees it.
void ShowRoomCardOf(zq::Dataset& source, QWidget* owner);
