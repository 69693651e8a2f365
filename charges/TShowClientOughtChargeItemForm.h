#pragma once

#include "charges/ChargeDueEntry.h"
#include "framework/windows/TZQAppPopShowForm.h"

class QLabel;
class QPushButton;

// "物业应收费用显示窗口": one charge due read-only, the one a bill line points at, with its
// status on red while unverified and the bill lines paid against it. The caller sets
// RoomDataSet (ROOM_RECORD_ID, ROOM_ADD, ROOM_ID of the bill's room) and LineDataSet
// (CHARGE_OUGHT_ID of the line), shows the view modally and frees it.
class TShowClientOughtChargeItemForm : public TZQAppPopShowForm, public TChargeDueInputs {
    Q_OBJECT
public:
    explicit TShowClientOughtChargeItemForm(QWidget* parent = nullptr);
    ~TShowClientOughtChargeItemForm() override;

    zq::Dataset* RoomDataSet = nullptr;
    zq::Dataset* LineDataSet = nullptr;

    QLabel* Label24;       // the room
    QLabel* Panel_Status;
    QPushButton* button_Pay; // 收费明细

    void button_PayClick(QObject* Sender);

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;

private:
    QString cell(zq::Dataset* ds, const char* field) const;
};
