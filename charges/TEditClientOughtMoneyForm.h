#pragma once

#include "charges/ChargeDueEntry.h"
#include "core/Settings.h"
#include "framework/windows/TZQBasePopEditShowForm.h"
#include "platform/db/Dataset.h"

#include <memory>

class QLabel;
class QPushButton;
class TRowPicker;
class TSelectRegionRoomForm;
class TTreePicker;

// "应收费用录入编辑窗口": one charge due of any room on the register's own query, added,
// edited, verified and deleted with the register's rules; the room button picks the row's
// room while editing and shows its card while browsing. The register sets CardQuery, its
// rights, the pickers it keeps and the decimal rule, shows the card modally and frees it.
class TEditClientOughtMoneyForm : public TZQBasePopEditShowForm, public TChargeDueInputs {
    Q_OBJECT
public:
    explicit TEditClientOughtMoneyForm(QWidget* parent = nullptr);
    ~TEditClientOughtMoneyForm() override;

    TTreePicker* ChargeTypePicker = nullptr;
    TRowPicker* ChargeItemPicker = nullptr;
    TSelectRegionRoomForm* RoomPicker = nullptr;
    DecimalRule Money;

    QLabel* Label_Title;
    QLabel* Panel_Status;
    QPushButton* Button_Room;  // 物业资料 / 物业选择
    QPushButton* button_Check; // 审核
    QPushButton* button_Pay;   // 收费明细
    QPushButton* Button_Exp;   // 计算公式显示
    std::unique_ptr<TChargeDueEntry> Entry;

    void ShowRoomTitle();
    void Button_RoomClick(QObject* Sender);
    void button_CheckClick(QObject* Sender);
    void button_PayClick(QObject* Sender);
    void Button_ExpClick(QObject* Sender);
    void Button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;
    void button1_firstClick(QObject* Sender) override;
    void button1_priorClick(QObject* Sender) override;
    void button1_nextClick(QObject* Sender) override;
    void button1_lastClick(QObject* Sender) override;

protected:
    void FormShow() override;

private:
    void DSStateChange();
    QString rowField(const char* name) const;
    // The room picker; true when the row has a room afterwards.
    bool pickRoom();

    QString clientCaption_;
    zq::DatasetEvent keptAfterEdit_;
    bool hooked_ = false;
};
