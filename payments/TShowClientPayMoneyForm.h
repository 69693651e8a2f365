#pragma once

#include "payments/TStatisticsDrillForm.h"

// "物业收费明细显示窗口": the bill lines behind the current sum row of the bill-line
// statistics (its item, room and resident); a line's bill opens read-only.
class TShowClientPayMoneyForm : public TStatisticsDrillForm {
    Q_OBJECT
public:
    explicit TShowClientPayMoneyForm(QWidget* parent = nullptr);

    void Button_PrintClick() override;

protected:
    void FormCreate() override;
    QString Heading() const override;
    const std::vector<RowMatch>& Matches() const override;
    QString OrderClause() const override;
    void ShowBill() override;
};

// Opens the read-only bill of the line list's current row, with the rights of the bill
// program; `room` names the room (its ROOM_RECORD_ID).
void ShowBillOfLine(QWidget* owner, zq::Dataset* room, zq::Dataset* lines);
