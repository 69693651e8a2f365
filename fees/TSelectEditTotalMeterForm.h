#pragma once

#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQAppPopForm.h"

class QLabel;
class TZQDBComboEdit;
class TZQDBEdit;

// "总表历史数据显示编辑窗口": the monthly readings of the register's current total meter
// (its node and item), added, edited, deleted and verified, found and printed. Rows are
// changed only while "未审核"; a save, delete or status change is written only over the
// row as it was loaded, so a row another workstation verified meanwhile is refused with
// nothing written. The register sets Master (its total-meter list, on the meter) and its
// rights, shows the window modally and frees it; the step buttons move Master.
class TSelectEditTotalMeterForm : public TZQAppPopForm {
    Q_OBJECT
public:
    explicit TSelectEditTotalMeterForm(QWidget* parent = nullptr);
    ~TSelectEditTotalMeterForm() override;

    TZQQuery* Master = nullptr;
    // "" for every month, else the find dialog's conditions in parentheses.
    QString FindCondition;
    TFindFormDialog FindFormDialog1;

    QLabel* Label_Title;
    QLabel* Label_Find;
    TZQDBComboEdit* ZQDBComboEdit1; // 费用年月
    TZQDBComboEdit* ZQDBComboEdit2; // 起始日期
    TZQDBEdit* ZQDBEdit1;           // 起始表数
    TZQDBComboEdit* ZQDBComboEdit3; // 终止日期
    TZQDBEdit* ZQDBEdit2;           // 终止表数
    TZQDBEdit* ZQDBEdit3;           // 用量
    TZQDBEdit* ZQDBEdit4;           // 备注
    QPushButton* button_check;      // 审核
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;

    // The master's months, with the find condition.
    void RefreshQuery();
    void ShowTitle();
    // The period dialog ("SelectMonthForm") on the period input; typed while it is missing.
    void PickChargeMonth(bool fromButton, bool& stay);

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_checkClick(QObject* Sender);
    void button_findClick(QObject* Sender);
    void Button_PrintClick(QObject* Sender);
    void button1_firstClick(QObject* Sender);
    void button1_priorClick(QObject* Sender);
    void button1_nextClick(QObject* Sender);
    void button1_lastClick(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    // The row's key as it was loaded, for the writes that must find it unchanged.
    QString loadedKey(zq::Params& params) const;
    QString loadedStatus() const;
    // Runs `head` (an UPDATE or DELETE up to its WHERE) over the row as it was loaded, its
    // status unchanged; when no row is left so, says why (`verifiedText` or gone) and aborts.
    void writeOverLoaded(const QString& head, const QString& verifiedText);
    void deleteLoaded();
    void masterMoved();
};
