#pragma once

#include "framework/windows/TZQBasePopEditShowForm.h"

class QLabel;
class QRadioButton;
class TRowPicker;
class TTreePicker;
class TZQDBComboEdit;
class TZQDBEdit;

// "总表走表量录入编辑窗口": the card of the total meters of the meter register, on the
// register's total-meter query. New meters go under the register's region node (a node is
// asked for while the root is chosen); 抄表 rolls a meter into its next period, and Enter
// on the end reading saves it and reads the next meter with the same end date. The
// register sets CardQuery, its rights, NodeCode and the pickers it keeps, shows the card
// modally and frees it.
class TEditTotalMeterForm : public TZQBasePopEditShowForm {
    Q_OBJECT
public:
    explicit TEditTotalMeterForm(QWidget* parent = nullptr);

    // The node new meters go under: the register's; "G001" or empty asks for one.
    QString NodeCode;
    TRowPicker* ChargeItemPicker = nullptr;
    TTreePicker* RegionPicker = nullptr;
    // The end date 抄表 gives the next period: empty when the card opens, then the end
    // date of the meter saved last by Enter.
    QString EndDatePreset;

    QLabel* Label_Title; // the region path of the meter's node
    TZQDBComboEdit* ZQDBComboEdit1; // 收费项目
    TZQDBEdit* ZQDBEdit1;           // 收费类别
    TZQDBComboEdit* ZQDBComboEdit2; // 起始日期
    TZQDBEdit* ZQDBEdit2;           // 起始表数
    TZQDBComboEdit* ZQDBComboEdit3; // 终止日期
    TZQDBEdit* ZQDBEdit3;           // 终止表数
    TZQDBEdit* ZQDBEdit4;           // 用量
    TZQDBEdit* ZQDBEdit5;           // 备注
    QRadioButton* RadioButton1;     // 在 终止表数 栏按回车键后保存
    QRadioButton* RadioButton2;     // 按回车键后不保存
    QPushButton* button_read;       // 抄表[F11]
    QPushButton* Button_RoomType;   // 物业项目选择

    void Button_addClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;
    void button1_firstClick(QObject* Sender) override;
    void button1_priorClick(QObject* Sender) override;
    void button1_nextClick(QObject* Sender) override;
    void button1_lastClick(QObject* Sender) override;
    void button_readClick(QObject* Sender);
    void Button_RoomTypeClick(QObject* Sender);
    void PickChargeItem();
    void ShowTitle();

protected:
    void FormShow() override;
    bool FormKeyDown(QKeyEvent* event) override;

private:
    void DSStateChange();
    void readingsChanged();
    bool readingShown() const;
    void showReading(bool on);
    // The region picker, true with its node chosen.
    bool pickNode();
    void setNode(const QString& code);

    bool savedByEnter_ = false;
};

// (end reading − start reading) of two reading texts, unrounded, as the total-meter windows
// store the usage.
QString MeterUsage(const QString& startReading, const QString& endReading);
