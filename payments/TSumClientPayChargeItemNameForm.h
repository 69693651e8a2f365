#pragma once

#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQDForm.h"
#include "framework/windows/WindowRegistry.h"

#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class TZQNDBGrid;
class TZQTreeView;

// "物业收费明细统计查询窗口": the bill lines of the rooms below the chosen region node that
// meet the search, either summed per charge item, room and resident ("收费金额统计") or
// listed ("收费明细查询"); the lines behind a sum and the bill of a line. A module window
// of the shell; it writes nothing.
class TSumClientPayChargeItemNameForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TSumClientPayChargeItemNameForm(QWidget* parent = nullptr);
    ~TSumClientPayChargeItemNameForm() override;

    TZQTreeView* ZQTreeView;
    QLabel* ZQ3DLabel1;
    TZQQuery QySum;
    TZQDataSource DSSum;
    TZQNDBGrid* DBGrid1; // the sums
    TZQNDBGrid* DBGrid2; // the lines
    QRadioButton* RadioButton3; // 收费金额统计
    QRadioButton* RadioButton4; // 收费明细查询
    QPushButton* SpeedButton2;
    TFindFormDialog FindFormDialog;

    // --- state
    QString CurrentCode = QStringLiteral("G001");
    QString CurrentName = QStringLiteral("物业项目");
    QString TreeCondition;
    QString FindCondition;
    QString OrderClause; // shared by both views
    QString SumLoadedCode;
    QString LineLoadedCode;
    bool Starting = true;

    bool SumView() const;
    // Loads the sums, or the lines, of the node and search (not again for the node each
    // view shows already).
    void RefreshSumQuery();
    void RefreshQuery();
    void ZQTreeViewChange(QTreeWidgetItem* node);
    void button_findClick(QObject* Sender);
    void button_printClick(QObject* Sender);
    void RadioButton3Click();
    void RadioButton4Click();
    void SpeedButton2Click();
    // The statement's conditions after "WHERE …": the search and the node.
    QString Conditions() const;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;

private:
    void load(TZQQuery& query, const QString& select, const QString& groupBy, QString& loaded);
    std::unique_ptr<TRowPicker> employeePicker_;
    std::unique_ptr<TRowPicker> itemPicker_;
    std::unique_ptr<TTreePicker> typePicker_;
};
