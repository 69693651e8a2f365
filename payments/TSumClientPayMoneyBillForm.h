#pragma once

#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQDForm.h"
#include "framework/windows/WindowRegistry.h"

#include <memory>

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TZQNDBGrid;
class TZQTreeView;

// "物业收费单据统计查询窗口": the bills of the rooms below the chosen region node that meet
// the search, summed per room and resident (the bill's); the bills behind a row in the
// drill-down window. A module window of the shell; it writes nothing.
class TSumClientPayMoneyBillForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TSumClientPayMoneyBillForm(QWidget* parent = nullptr);
    ~TSumClientPayMoneyBillForm() override;

    TZQTreeView* ZQTreeView;
    QLabel* ZQ3DLabel1;
    TZQNDBGrid* DBGrid1;
    QPushButton* SpeedButton2; // 物业收费单据明细
    TFindFormDialog FindFormDialog;

    // --- state
    QString CurrentCode = QStringLiteral("G001");
    QString CurrentName = QStringLiteral("物业项目");
    QString LoadedCode;
    QString TreeCondition;
    QString FindCondition;
    QString OrderClause;
    bool FirstRefresh = true;

    // Sums the bills of the node and search (not again for the node already shown).
    void RefreshQuery();
    void ZQTreeViewChange(QTreeWidgetItem* node);
    void button_findClick(QObject* Sender);
    void button_printClick(QObject* Sender);
    void SpeedButton2Click();
    // The bills behind the rows: the sums' statement without grouping.
    QString DrillDownBase() const;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;

private:
    std::unique_ptr<TRowPicker> employeePicker_;
};
