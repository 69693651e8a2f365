#pragma once

#include "recordcard/TEditRecordCardForm.h"

#include <QColor>

class QLabel;
class TZQDBComboEdit;
class TZQDBEdit;

namespace zq {
class Dataset;
}

// The room card of 21 slots, as the room editor, the read-only room card and the status
// board's room card show it: the record-card engine's card on the rooms' descriptor, under
// a header line, with a fixed row of the room's order number and charge balance under the
// slots and a status bar in the colour of the room's status. The header and the status
// bar's colour where the status has none are the derived window's.
//
// What every card that edits a room does alike: the twelve pick lists and four calendars,
// the save (a room number required, nothing saved over a status another user set
// meanwhile, CLIENT_NAME trimmed, ROOM_ADD the header's text) and "审核[F3]", the status
// changed through the status dialog only over the status the card shows.
class TRoomCardForm : public TEditRecordCardForm {
    Q_OBJECT
public:
    explicit TRoomCardForm(QWidget* parent = nullptr);
    ~TRoomCardForm() override;

    // The caller's open query on ZQ_ROOM_STATUS_TABLE, in list order (walked, never moved).
    zq::Dataset* StatusQuery = nullptr;

    // The engine's controls under the rooms' names: the header "Label24", the slots' frame
    // "PanelSlots" and the status bar "Panel3".
    TZQ3DLabel* Label24;
    QLabel* StatusBar;
    QLabel* Label22;      // "排列序号"
    QLabel* Label23;      // "收费结存"
    TZQDBEdit* ZQDBEdit1; // ROOM_ORDER
    TZQDBEdit* ZQDBEdit2; // CLIENT_PAY_SURPLUS, read-only in every state

    // A room editor by the name the window gives it ("ZQDBEdit41", "ZQDBEdit_CLIENT_NAME",
    // "ZQDBComboEdit_ROOM_TEXT_FIELD1", "ZQDBComboEdit_ROOM_DATE_FIELD1" ...), or null.
    QWidget* RoomEditor(const QString& name) const;
    TZQDBComboEdit* ComboEditor(const QString& name) const;
    // The header's text as shown.
    QString HeaderText() const;

    // The status bar: the room's STATUS, coloured as the first status of that name in
    // StatusQuery gives (StatusBarDefault when its colour text is empty); a status that is
    // not listed leaves the colour as it was.
    void ShowStatusBar();
    QColor StatusBarColor() const;

    // The room's status as this card last found it stored: the derived card sets it when it
    // loads the room; a save or status change sets what it wrote, or what another
    // workstation had stored when it was refused.
    QString StoredStatus;

    // The pick list of one text column (1 to 12): nothing outside editing; true when the
    // focus may move on (a value was chosen, or there was nothing to choose).
    bool PickTextField(int n);
    // The calendar of one date column (1 to 4); with `onlyWhenEmpty` only over an empty
    // editor. True when the focus may move on.
    bool PickDateColumn(int n, bool onlyWhenEmpty);

    void button_saveClick(QObject* Sender) override;
    // "审核[F3]": the room's status changed through the status dialog.
    void button_OkClick(QObject* Sender) override;

protected:
    void FormShow() override;
    void ShowVerifyState() override { ShowStatusBar(); }
    // The colour of a listed status without a colour of its own.
    virtual QColor StatusBarDefault() const = 0;
    // Sets the header's text, 777 wide and centred.
    void SetHeader(const QString& text);
    // The room number's caption.
    QString KeyRequiredText() const override;
    // Columns a status change writes besides STATUS, VERIFY_NAME and VERIFY_DATE.
    virtual QList<QPair<QString, QString>> StatusChangeFields() const { return {}; }
};
