#pragma once

#include "charges/LedgerLayouts.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/print/TZQExcel.h"
#include "framework/windows/TZQDForm.h"
#include "framework/windows/WindowRegistry.h"
#include "payments/ReceiptLedger.h"
#include "platform/print/BandedReport.h"

#include <memory>

class QLabel;
class QRadioButton;
class QTreeWidgetItem;
class TZQNDBGrid;
class TZQTreeView;

// "物业收费单据台帐管理窗口": the receipt ledger of the rooms below the chosen region node,
// one row per room and resident with an amount column per charge type or item and the
// row's total; searched, printed in two layouts and exported. A module window of the
// shell; it writes nothing.
class TClientSumChargeMoneyBillForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TClientSumChargeMoneyBillForm(QWidget* parent = nullptr);
    ~TClientSumChargeMoneyBillForm() override;

    TZQTreeView* ZQTreeView;
    QLabel* ZQ3DLabel1;
    QRadioButton* RadioButton1; // 收费分类台帐
    QRadioButton* RadioButton2; // 收费明细台帐
    TZQNDBGrid* DBGrid1;
    TFindFormDialog FindFormDialog;
    TZQExcel ZQExcel;
    zq::BandedReport RepMoneyAccountList;    // A4 landscape
    zq::BandedReport RepMoneyAccountListNew; // A4 portrait

    // --- state
    QString CurrentCode = QStringLiteral("G001");
    QString CurrentName = QStringLiteral("物业项目");
    QString RegionCondition;
    QString FindCondition;
    // A search was run: at the root an administrator's ledger then covers every room.
    bool Searched = false;
    QStringList Titles = ResetReceiptTitles();
    std::vector<ReceiptColumn> Columns;
    LedgerSlots Slots;
    std::vector<LedgerAmountColumn> OtherColumns;
    int LayoutNumber = 0;

    ReceiptLedgerMode Mode() const;
    void RefreshLedger();
    void BuildChargeLedger(const QString& nodeName, const QString& regionCondition);
    void SetupLedgerColumns();
    void ResetLedger();
    void ArrangePrintColumns();
    LedgerPrint LedgerPrintFor(LedgerLayout layout) const;

    void ZQTreeViewChange(QTreeWidgetItem* node);
    void button_findClick(QObject* Sender);
    void button_printClick(QObject* Sender);
    // "导出Excel".
    void button_checkClick(QObject* Sender) override;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;

private:
    void openEmpty();
    // For a user who is not an administrator, the estates under the root are only those
    // of the user's rows in SYS_USER_REGION_RIGHT_TABLE.
    void keepOwnEstates(QTreeWidgetItem* root);
    std::unique_ptr<TTreePicker> typePicker_;
    std::unique_ptr<TRowPicker> itemPicker_;
};
