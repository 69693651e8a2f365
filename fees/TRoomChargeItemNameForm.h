#pragma once

#include "core/Settings.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQDForm.h"
#include "framework/windows/WindowRegistry.h"

#include <QDate>

#include <memory>

class QLabel;
class QPushButton;
class QRadioButton;
class QTreeWidgetItem;
class TSelectChargeOweMoneyForm;
class TSelectRoomTypeForm;
class TZQNDBGrid;
class TZQTreeView;

// "物业固定收费仪表抄表窗口": the meter register. Beside the region tree it lists either the
// fixed charge items of the rooms under the chosen node (with the room of each) or the
// total meters of the nodes, and opens the meter reading window, the total-meter card and
// the meter's monthly history on them; each list has its own find condition and prints
// and exports with its sums. A module window of the shell (program group "物业收费管理",
// program "物业固定收费抄录修改").
class TRoomChargeItemNameForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TRoomChargeItemNameForm(QWidget* parent = nullptr);
    ~TRoomChargeItemNameForm() override;

    QFrame* Panel2; // the tree's
    TZQTreeView* ZQTreeView;
    QRadioButton* RadioButton1; // 物业固定收费仪表抄表
    QRadioButton* RadioButton2; // 总表走表量录入编辑
    QLabel* Label_Find;
    QFrame* Panel_Fixed;
    TZQNDBGrid* DBGrid1;
    QPushButton* SpeedButton2; // 物业资料
    QPushButton* SpeedButton1; // 收费明细资料
    QFrame* Panel_Total;
    TZQNDBGrid* DBGrid2;
    QPushButton* SpeedButton3; // 总表历史数据

    TZQQuery QyTotalMeter;
    TZQDataSource DSTotalMeter;
    zq::UpdateSql UPTotalMeter;
    TFindFormDialog FindFormDialog1;
    DecimalRule Money;

    // The chosen node ("G001", "物业项目" for the root) and its condition on B.ROOM_TYPE_ID.
    QString NodeCode;
    QString NodeName;
    QString TreeCondition;
    // Each list's find condition and the label text it shows.
    QString FindCondition;
    QString FindLabel;
    QString TotalFindCondition;
    QString TotalFindLabel;
    // What the reading window and the card start a pass with: always empty here.
    QString EndDatePreset;

    bool TotalMode() const;
    // The fixed items of the node (while they are shown and not being edited).
    void RefreshQuery();
    // The total meters of the node (likewise).
    void RefreshTotalMeterQuery();

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_findClick(QObject* Sender);
    void button_printClick(QObject* Sender);
    void DBGrid1DblClick();
    void DBGrid2DblClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void RadioButton1Click();
    void RadioButton2Click();
    void ZQTreeViewChange(QTreeWidgetItem* node);

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void CreateControls();
    void DSStateChange();
    void showMode();
    // The find dialog over the rules of the list shown.
    void prepareFind(bool total);
    // Runs the find dialog for the list shown; false when it was cancelled.
    bool runFind(bool atOpening);
    void popupWindow(QString& value, QString& id, const QString& field);
    void openReading();
    void openTotalMeterCard();
    TSelectRoomTypeForm& regionPicker();
    TTreePicker* chargeTypePicker();
    TRowPicker* chargeItemPicker();
    TSelectChargeOweMoneyForm& dateDialog();

    bool shown_ = false;
    int findRules_ = -1; // the list whose rules the find dialog holds: 0 fixed items, 1 total meters
    bool cardOpen_ = false;
    std::unique_ptr<TSelectRoomTypeForm> regionPicker_;
    std::unique_ptr<TTreePicker> typePicker_;
    std::unique_ptr<TRowPicker> itemPicker_;
    std::unique_ptr<TSelectChargeOweMoneyForm> dateDialog_;
};

// The fixed items (A) that a line of a "已付款" bill of the same room and item covers on the
// date: the find field 已收费项目.
QString PaidFixedItemCondition(const QDate& date);
