#pragma once

#include "framework/windows/TZQAppPopForm.h"
#include "platform/db/Params.h"

class QLabel;

namespace zq {
class Dataset;
}

// "物业收费单据明细显示窗口": the bills behind the current row of the bill statistics, under
// the statistics' search and node; steps through the statistics rows and opens each bill
// read-only. It writes nothing.
class TShowClientPayMoneyBillForm : public TZQAppPopForm {
    Q_OBJECT
public:
    explicit TShowClientPayMoneyBillForm(QWidget* parent = nullptr);
    ~TShowClientPayMoneyBillForm() override;

    // --- the opener's
    zq::Dataset* SumQuery = nullptr; // positioned on the row shown; moved by the buttons
    QString BaseSql;                 // the bills under the statistics' conditions

    QLabel* ZQ3DLabel1;
    QPushButton* button_Pay; // 收费单据资料
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;

    // The heading and the bills of the statistics' current row.
    void RefreshQuery();
    void button1_firstClick();
    void button1_priorClick();
    void button1_nextClick();
    void button1_lastClick();
    void button_PayClick();
    void Button_PrintClick();
    void DBGridDblClick(QObject* Sender) override;

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    bool sumUsable() const;
    void showBill();
    bool billOpen_ = false;
};
