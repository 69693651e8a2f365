#pragma once

#include "recordcard/TEditRecordCardForm.h"

#include <QColor>

class QLabel;
class TZQDBComboEdit;
class TZQDBEdit;

namespace zq {
class Dataset;
}

// The room card of 21 slots, as the room editor and the read-only room card show it: the
// record-card engine's card on the rooms' descriptor, under a header line, with a fixed row
// of the room's order number and charge balance under the slots and a status bar in the
// colour of the room's status. The header and the status bar's colour where the status has
// none are the derived window's.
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

protected:
    void FormShow() override;
    void ShowVerifyState() override { ShowStatusBar(); }
    // The colour of a listed status without a colour of its own.
    virtual QColor StatusBarDefault() const = 0;
    // Sets the header's text, 777 wide and centred.
    void SetHeader(const QString& text);
};
