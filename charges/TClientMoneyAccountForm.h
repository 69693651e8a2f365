#pragma once

#include "charges/ChargeWindowSupport.h"
#include "charges/ChargeLedger.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/print/TZQExcel.h"
#include "framework/windows/TZQDForm.h"
#include "platform/print/BandedReport.h"

#include <memory>

class QLabel;
class QRadioButton;
class QTreeWidgetItem;
class TRowPicker;
class TTreePicker;
class TZQNDBGrid;
class TZQTreeView;

namespace charges {
inline const QString LedgerProgramName = QStringLiteral("物业应收费用台帐管理");
}

// "物业应收费用台帐管理窗口": the charges due of the region chosen in the tree as a ledger of
// rooms, residents and periods by charge item, in three views (due, paid, owed), searched,
// exported to a workbook and printed in two page layouts. A module window of the shell.
class TClientMoneyAccountForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TClientMoneyAccountForm(QWidget* parent = nullptr);
    ~TClientMoneyAccountForm() override;

    QFrame* Panel2;
    TZQTreeView* ZQTreeView;
    QFrame* Panel3;
    QLabel* ZQ3DLabel1;
    TZQNDBGrid* DBGrid1;
    QFrame* Panel4;
    QRadioButton* RadioButton1; // 应收费用台帐
    QRadioButton* RadioButton2; // 已交应收费用台帐
    QRadioButton* RadioButton3; // 未交应收费用台帐
    TFindFormDialog FindFormDialog;
    TZQExcel ZQExcel;
    zq::BandedReport RepMoneyAccountList;    // A4 landscape
    zq::BandedReport RepMoneyAccountListNew; // A4 portrait

    // --- state
    QString CurrentCode = QStringLiteral("G001");
    QString CurrentName = QStringLiteral("物业项目");
    QString TreeCondition;
    QString FindCondition;
    QString FindText;
    int LayoutNumber = 0;
    std::vector<LedgerItem> Items;
    LedgerSlots Slots;
    std::vector<LedgerAmountColumn> OtherColumns;

    LedgerView View() const;
    int SelectedLevel() const;

    void RefreshLedger();
    void BuildChargeLedger(const QString& nodeName, const QString& regionCondition);
    void SetupLedgerColumns();
    void ResetLedger();
    void SetupLedgerReport();
    // The print as the print button would make it, for the layout.
    LedgerPrint LedgerPrintFor(LedgerLayout layout) const;

    void button_findClick(QObject* Sender);
    void button_printClick(QObject* Sender);
    // "导出Excel".
    void button_checkClick(QObject* Sender) override;
    // "设 置".
    void Button_OtherClick(QObject* Sender);
    void ZQTreeViewChange(QTreeWidgetItem* node);

    TTreePicker* ChargeTypePicker();
    TRowPicker* ChargeItemPicker();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;

private:
    void CreateControls();
    void openEmpty();
    void showPreview(zq::BandedReport& report);

    TChargeFindPickers pickers_{this};
    bool creating_ = true;
};
