#pragma once

#include "charges/ChargeWindowSupport.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQDForm.h"

#include <memory>

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TRowPicker;
class TTreePicker;
class TZQNDBGrid;
class TZQTreeView;

inline const QString StatisticsProgramName = QStringLiteral("物业应收费用统计查询");

// "物业应收费用统计查询窗口": what each room and resident of the chosen region owes, has paid
// and still owes over the charges due that meet the search; the drill-down lists a row's
// charges due. Reads only. A module window of the shell.
class TSumClientOughtMoneyForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TSumClientOughtMoneyForm(QWidget* parent = nullptr);
    ~TSumClientOughtMoneyForm() override;

    QFrame* Panel2;
    TZQTreeView* ZQTreeView;
    QFrame* Panel3;
    QLabel* ZQ3DLabel1;
    TZQNDBGrid* DBGrid1;
    QFrame* Panel4;
    QPushButton* SpeedButton2; // 物业应收费用明细
    TFindFormDialog FindFormDialog1;

    QString CurrentCode = QStringLiteral("G001");
    QString CurrentName = QStringLiteral("物业项目");
    QString LoadedCode;
    QString TreeCondition;
    QString FindCondition;
    QString OrderClause;
    bool Loading = true;

    void LoadList();
    int SelectedLevel() const;
    void button_findClick(QObject* Sender);
    void button_printClick(QObject* Sender);
    void ShowChargeDetail();
    void ZQTreeViewChange(QTreeWidgetItem* node);

    TTreePicker* ChargeTypePicker();
    TRowPicker* ChargeItemPicker();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;

private:
    void CreateControls();
    void applySearch(bool atShow);
    void setConditionLine(const QString& text);

    TChargeFindPickers pickers_{this};
};
