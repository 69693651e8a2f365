#pragma once

#include "core/Settings.h"
#include "core/TZQQuery.h"
#include "framework/windows/TZQBasePopEditShowForm.h"
#include "platform/db/Dataset.h"
#include "platform/db/UpdateSql.h"

class QLabel;
class QPushButton;
class TRowPicker;
class TZQDBComboEdit;
class TZQDBEdit;

// "应收费用批量生成窗口": the parameters of a batch generation of charges due (kept in the one
// row of ZQ_CLIENT_BATCH_OUGHT_MONEY_TABLE for the next run) and "批量生成", which generates
// the period's charges due of one item for every room below the register's region node.
// The register sets the item picker it keeps, the node and the decimal rule, shows the
// window modally and, after OK, reads the run's period and item.
class TEditChargeBatchForm : public TZQBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TEditChargeBatchForm(QWidget* parent = nullptr);
    ~TEditChargeBatchForm() override;

    TRowPicker* ChargeItemPicker = nullptr;
    QString NodeCode;
    QString NodeName;
    DecimalRule Money;
    // Out, after a run.
    QString RunMonth;
    QString RunItem;

    TZQQuery QyBatch;
    zq::UpdateSql UpdateBatch;
    zq::Dataset QyMonthMeter;

    TZQDBComboEdit* ZQDBComboEdit3;  // 费用年月
    TZQDBComboEdit* ZQDBComboEdit13; // 收费项目
    TZQDBComboEdit* ZQDBComboEdit6;  // 起始日期
    TZQDBComboEdit* ZQDBComboEdit14; // 终止日期
    TZQDBEdit* ZQDBEdit13;           // 计费次数
    TZQDBComboEdit* ZQDBComboEdit2;  // 交费期限
    TZQDBEdit* ZQDBEdit83;           // 收费价格
    TZQDBEdit* ZQDBEdit1;            // 收费说明
    TZQDBEdit* ZQDBEdit7;            // 分摊系数
    TZQDBEdit* ZQDBEdit82;           // 分摊耗损
    TZQDBEdit* ZQDBEdit18;           // 备注
    QPushButton* button_Check;       // 批量生成
    QPushButton* Button_Exp;         // 计算公式显示

    void button_CheckClick(QObject* Sender);
    void Button_ExpClick(QObject* Sender);
    void button_closeClick(QObject* Sender) override;

protected:
    void FormShow() override;
    void FormCloseQuery(bool& canClose) override;

private:
    void pickMonth(bool force);
    void pickItem(bool force);
    // The parameters kept for the next run: saved when they name a period and an item.
    void keepParameters();
    TRowPicker* itemPicker();
    std::unique_ptr<TRowPicker> ownItemPicker_;
};
