#pragma once

#include "charges/ChargeDueEntry.h"
#include "core/ColumnRules.h"
#include "core/Settings.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQAppPopForm.h"

#include <memory>

class QLabel;
class QPushButton;
class TRowPicker;
class TTreePicker;

// "物业应收费用录入编辑窗口": the charges due of one room, listed with their footers and
// colours, entered and edited on the panel below the list while the amounts follow the
// typing, verified, deleted, found and printed; the room buttons step through the opener's
// rooms. The opener sets RoomQuery (positioned on the room; it stays where the buttons
// leave it), the pickers it keeps, the decimal rule, its print fields and its rights, shows
// the window modally and frees it.
class TSelectClientOughtChargeItemEditForm : public TZQAppPopForm, public TChargeDueInputs {
    Q_OBJECT
public:
    explicit TSelectClientOughtChargeItemEditForm(QWidget* parent = nullptr);
    ~TSelectClientOughtChargeItemEditForm() override;

    zq::Dataset* RoomQuery = nullptr;
    TTreePicker* ChargeTypePicker = nullptr;
    TRowPicker* ChargeItemPicker = nullptr;
    DecimalRule Money;
    TPrintFieldsArray RoomPrintFields;

    QLabel* Label_Title;
    QLabel* Label_Find;
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;
    QPushButton* button_Pay; // 收费明细
    QPushButton* Button_Exp; // 计算公式显示
    TFindFormDialog FindFormDialog1;
    std::unique_ptr<TChargeDueEntry> Entry;
    QString FindCondition;

    // The current room's charges due, under the find condition.
    void RefreshQuery();

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    // "审核".
    void button_OkClick(QObject* Sender) override;
    void button_findClick(QObject* Sender);
    void Button_PrintClick(QObject* Sender);
    void button1_firstClick(QObject* Sender);
    void button1_priorClick(QObject* Sender);
    void button1_nextClick(QObject* Sender);
    void button1_lastClick(QObject* Sender);
    void button_PayClick(QObject* Sender);
    void Button_ExpClick(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void DSStateChange();
    void QueryBeforePost(zq::Dataset& ds);
    void showTitle();
    QString roomField(const char* name) const;
    void roomMoved();

    bool statusWriting_ = false;
    zq::DatasetEvent keptBeforePost_;
    zq::DatasetEvent keptAfterEdit_;
};
