#pragma once

#include "charges/ChargeWindowSupport.h"
#include "core/Settings.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQDForm.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Params.h"

#include <memory>

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TSelectRegionRoomForm;
class TZQNDBGrid;
class TZQTreeView;

// The program of the register and its group, under which the user's rights are read.
inline const QString ChargeProgramGroup = QStringLiteral("物业应收费用管理");
inline const QString ChargeProgramName = QStringLiteral("物业应收费用录入编辑");

// "物业应收费用录入编辑窗口": the charges due of the rooms below the node chosen in the region
// tree that meet the search; entered and edited one at a time on the single-entry card,
// verified and unverified singly or in batch, deleted singly or in batch, generated for a
// period in batch, printed; the room card and the bill lines of the current row. A module
// window of the shell.
class TClientOughtMoneyForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TClientOughtMoneyForm(QWidget* parent = nullptr);
    ~TClientOughtMoneyForm() override;

    QFrame* Panel2; // the tree's panel
    TZQTreeView* ZQTreeView;
    QFrame* Panel3;
    QLabel* ZQ3DLabel1; // "查找条件：" and the search
    TZQNDBGrid* DBGrid1;
    QFrame* Panel4;
    QPushButton* SpeedButton2; // 物业资料
    QPushButton* SpeedButton1; // 收费明细
    TFindFormDialog FindFormDialog1;

    // --- state
    QString CurrentCode = QStringLiteral("G001");
    QString CurrentName = QStringLiteral("物业项目");
    QString LoadedCode;
    QString TreeCondition;
    QString FindCondition;
    zq::Params FindParams;
    QString OrderClause;
    DecimalRule Decimals;
    bool Loading = true;

    // The kept pickers, made on first use.
    TTreePicker* ChargeTypePicker();
    TRowPicker* ChargeItemPicker();
    TSelectRegionRoomForm* RoomPicker();

    // Reads the list of the chosen node and search (not while a row is edited, nor again for
    // the node already shown).
    void LoadList();
    int SelectedLevel() const;

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    // "批处理".
    void button_saveClick(QObject* Sender) override;
    // "审核".
    void button_checkClick(QObject* Sender) override;
    void button_findClick(QObject* Sender);
    void button_printClick(QObject* Sender);
    void DBGrid1DblClick();
    void SpeedButton1Click();
    void SpeedButton2Click();
    void ZQTreeViewChange(QTreeWidgetItem* node);

    // The batch commands.
    void GenerateBatch();
    void VerifyBatch();
    void DeleteBatch();

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;

private:
    void CreateControls();
    void DSStateChange();
    // False when cancelled (at the showing: no row shown).
    bool ApplySearch(bool atShow);
    void SetConditionLine(const QString& text);
    bool refuseNoNode(bool checkNode);
    void openCard();
    QString rowRoomText() const;

    TChargeFindPickers pickers_{this};
    std::unique_ptr<TSelectRegionRoomForm> roomPicker_;
    bool cardOpen_ = false;
};
