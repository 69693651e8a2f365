#pragma once

#include "framework/windows/TZQAppPopForm.h"

class QLabel;
class QPushButton;

// "物业应收费用明细显示窗口": the charges due of the statistics' current room and resident one
// by one, under the statistics' search and region, with their footers and colours; the
// room buttons walk the statistics list. The opener sets SumQuery (positioned on the row),
// Condition and its rights, shows it modally and frees it. Reads only.
class TSelectClientOughtChargeItemForm : public TZQAppPopForm {
    Q_OBJECT
public:
    explicit TSelectClientOughtChargeItemForm(QWidget* parent = nullptr);
    ~TSelectClientOughtChargeItemForm() override;

    zq::Dataset* SumQuery = nullptr;
    QString Condition;

    QLabel* Label24;
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;
    QPushButton* button_Pay; // 收费明细

    void RefreshQuery();
    void button1_firstClick(QObject* Sender);
    void button1_priorClick(QObject* Sender);
    void button1_nextClick(QObject* Sender);
    void button1_lastClick(QObject* Sender);
    void button_PayClick(QObject* Sender);
    void Button_PrintClick(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    QString sumField(const char* name) const;
    QString roomText() const;
    void roomMoved();
    void DSStateChange();
    bool sumRows() const;
};
