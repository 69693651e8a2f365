#pragma once

#include "core/Settings.h"
#include "fees/FixedItemInputs.h"
#include "framework/windows/TZQBasePopEditShowForm.h"

#include <memory>

class QRadioButton;

// "物业固定收费数据抄录修改窗口": the meter readings of the fixed charge items of the
// register's list, one row after another. 抄表 closes a row's meter period and opens the
// next one (the day after the old end, at the old end reading); after a reading saved with
// Enter the window moves to the next row and opens its period at once, with the end date
// just saved, so a whole list is read in one pass. The register sets CardQuery (its list,
// on the row to read), its rights, the decimal rule and EndDatePreset, shows the window
// modally and frees it; the rows are saved through the register's query.
class TEditRoomChargeItemNameForm : public TZQBasePopEditShowForm, public TFixedItemInputs {
    Q_OBJECT
public:
    explicit TEditRoomChargeItemNameForm(QWidget* parent = nullptr);
    ~TEditRoomChargeItemNameForm() override;

    DecimalRule Money;
    // The end date 抄表 gives the new period; the register hands in an empty one, and every
    // reading saved by Enter leaves its own end date here.
    QString EndDatePreset;

    QRadioButton* RadioButton1; // 在 终止表数 栏按回车键后保存
    QRadioButton* RadioButton2; // 在 分摊耗损 栏按回车键后保存
    QRadioButton* RadioButton3; // 按回车键后不保存
    QPushButton* Button_Exp;    // 计算公式显示
    std::unique_ptr<TFixedItemReactions> Reactions;

    // 编辑: the current row as it is.
    void Button_addClick(QObject* Sender) override;
    // 抄表: the current row rolled forward into its next period.
    void button_editClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;
    void button1_firstClick(QObject* Sender) override;
    void button1_priorClick(QObject* Sender) override;
    void button1_nextClick(QObject* Sender) override;
    void button1_lastClick(QObject* Sender) override;
    void Button_ExpClick(QObject* Sender);
    void ShowRoomHeading();

protected:
    void FormShow() override;

private:
    bool readingShown() const;
    void showReading(bool on);
    void loadFormula();
    // Enter in the end reading or the wear input while its option is chosen saves.
    void enterSaves(QRadioButton* option, bool& stay);

    bool savedByEnter_ = false;
};
