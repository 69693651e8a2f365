#pragma once

#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQDForm.h"
#include "roomboard/RoomStatistics.h"

#include <vector>

class QFrame;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class TRoomSumChart;
class TZQNDBGrid;
class TZQTreeView;

// "物业数据统计报表窗口": the rooms below the chosen region node that meet the search,
// counted per status with the sums of their number columns and balance; shown as a grid
// with footers, or as a pie or bar chart of one measure; printed; the rooms behind a
// status listed in "物业明细记录显示窗口". A module window of the shell; it writes nothing
// but the default rows of an empty room field table and the user's grid layout.
class TRoomSumForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TRoomSumForm(QWidget* parent = nullptr);
    ~TRoomSumForm() override;

    // --- controls
    TZQTreeView* ZQTreeView;  // the regions
    TZQTreeView* ZQTreeView1; // the measures
    QLabel* ZQ3DLabel1;
    TZQNDBGrid* DBGrid1;
    TRoomSumChart* DBChartSum1;
    QRadioButton* RadioButton3; // 显示统计数据
    QRadioButton* RadioButton1; // 显示饼状图
    QRadioButton* RadioButton2; // 显示柱状图
    QPushButton* SpeedButton1;  // 相关物业明细记录
    TFindFormDialog FindFormDialog;
    TZQQuery QyFieldName;

    // --- state
    QString CurrentCode = QStringLiteral("G001");
    QString CurrentName = QStringLiteral("物业项目");
    bool HasNode = false;
    QString NodeCondition;
    QString FindCondition;
    QString OrderText;
    QStringList SortCaptions, SortFields;
    std::vector<roomboard::TRoomMeasure> Measures;
    TPrintFieldsArray PrintFields;
    bool Starting = true;

    void RefreshQuery();
    void ZQTreeViewChange(QTreeWidgetItem* node);
    void ZQTreeView1Change(QTreeWidgetItem* node);
    void button_findClick(QObject* Sender);
    void button_printClick(QObject* Sender);
    void RadioButton1Click();
    void RadioButton2Click();
    void RadioButton3Click();
    void SpeedButton1Click();
    // True in the pie or the bar view.
    bool ChartView() const;

protected:
    void FormCreate() override;
    void FormShow() override;
    void changeEvent(QEvent* event) override;

private:
    void createControls();
    void showChart(bool pie);
};
