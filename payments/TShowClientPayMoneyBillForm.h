#pragma once

#include "payments/TStatisticsDrillForm.h"

// "物业收费单据明细显示窗口": the bills behind the current row of the bill statistics; a
// bill opens read-only from "收费单据资料" or a double click.
class TShowClientPayMoneyBillForm : public TStatisticsDrillForm {
    Q_OBJECT
public:
    explicit TShowClientPayMoneyBillForm(QWidget* parent = nullptr);

    void Button_PrintClick() override;
    void DBGridDblClick(QObject* Sender) override;

protected:
    void FormCreate() override;
    QString Heading() const override;
    const std::vector<RowMatch>& Matches() const override;
    QString OrderClause() const override;
    void ShowBill() override;

private:
    bool billOpen_ = false;
};
