#pragma once

#include "framework/windows/TZQAppPopForm.h"
#include "payments/BillStatistics.h"

#include <vector>

class QLabel;

namespace zq {
class Dataset;
}

// The rows behind the current row of a statistics window, under the statistics' search
// and node: a heading, the list, "收费单据资料", the four buttons that step through the
// statistics rows (reloading each time) and print. The opener hands SumQuery (positioned;
// its grid follows the moves), BaseSql and its Rights, shows the window modally and frees
// it. It writes nothing.
class TStatisticsDrillForm : public TZQAppPopForm {
    Q_OBJECT
public:
    explicit TStatisticsDrillForm(QWidget* parent = nullptr);
    ~TStatisticsDrillForm() override;

    // --- the opener's
    zq::Dataset* SumQuery = nullptr;
    QString BaseSql;

    QLabel* ZQ3DLabel1;
    QPushButton* button_Pay; // 收费单据资料
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;

    // The heading and the rows of the statistics' current row; none without one.
    void RefreshQuery();
    void button1_firstClick();
    void button1_priorClick();
    void button1_nextClick();
    void button1_lastClick();
    void button_PayClick();
    virtual void Button_PrintClick() = 0;

protected:
    void FormShow() override;
    // The heading of the statistics' current row, how a row of the list matches it and
    // the list's order clause.
    virtual QString Heading() const = 0;
    virtual const std::vector<RowMatch>& Matches() const = 0;
    virtual QString OrderClause() const = 0;
    // Shows the read-only bill of the list's current row.
    virtual void ShowBill() = 0;
    bool SumUsable() const;
};
