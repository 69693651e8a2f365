#pragma once

#include "framework/windows/TZQAppPopForm.h"

class QLabel;

namespace zq {
class Dataset;
}

// "物业收费明细显示窗口": the bill lines behind the current sum row of the bill-line
// statistics (its item, room and resident, under the statistics' search and node); steps
// through the sum rows and opens a line's bill read-only. It writes nothing.
class TShowClientPayMoneyForm : public TZQAppPopForm {
    Q_OBJECT
public:
    explicit TShowClientPayMoneyForm(QWidget* parent = nullptr);
    ~TShowClientPayMoneyForm() override;

    // --- the opener's
    zq::Dataset* SumQuery = nullptr;
    QString BaseSql;

    QLabel* ZQ3DLabel1;
    QPushButton* button_Pay;
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;

    void RefreshQuery();
    void button1_firstClick();
    void button1_priorClick();
    void button1_nextClick();
    void button1_lastClick();
    void button_PayClick();
    void Button_PrintClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    bool sumUsable() const;
};

// Opens the read-only bill of the line list's current row, with the rights of the bill
// program; `room` names the room (its ROOM_RECORD_ID).
void ShowBillOfLine(QWidget* owner, zq::Dataset* room, zq::Dataset* lines);
