#pragma once

#include "core/Settings.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQDForm.h"
#include "framework/windows/WindowRegistry.h"
#include "payments/BillLists.h"
#include "platform/db/UpdateSql.h"

#include <memory>

class QLabel;
class QPushButton;
class QTreeWidgetItem;
class TZQNDBGrid;
class TZQTreeView;

// "物业收费单据录入编辑窗口": the bills of the rooms below the node chosen in the region tree
// that meet the find, in the order the user picks, with their footers; added, edited and
// viewed in the bill editor, an unverified one deleted with its lines, the status moved by
// "审核", printed and exported; the room card of the current bill and, for administrators,
// the charge settings. A module window of the shell.
class TClientPayMoneyForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TClientPayMoneyForm(QWidget* parent = nullptr);
    ~TClientPayMoneyForm() override;

    QFrame* Panel2; // the tree's panel
    TZQTreeView* ZQTreeView;
    QFrame* Panel3;
    QLabel* ZQ3DLabel1; // "查找条件：" and the find
    TZQNDBGrid* DBGrid1;
    QFrame* Panel4;
    QPushButton* SpeedButton2; // 物业资料
    TFindFormDialog FindFormDialog;
    zq::UpdateSql UpStatus; // the status change's writes
    TZQQuery QyDetail;      // the lines of the bill whose status changes
    TPrintFieldsArray PrintFields;

    // --- state
    QString CurrentCode = QStringLiteral("G001");
    QString CurrentName = QStringLiteral("物业项目");
    QString LoadedCode;
    QString TreeCondition;
    QString FindCondition;
    QString OrderClause;
    DecimalRule Decimals;
    bool AutoNumbers = false;
    bool FirstRefresh = true;

    // The kept pickers, made on first use.
    TRowPicker* ChargeItemPicker();
    TRowPicker* EmployeePicker();
    TRowPicker* RoomPicker();

    // Reads the list of the chosen node and find (not while a bill is edited, nor again for
    // the node already shown); the order is asked when none is chosen yet.
    void RefreshQuery();
    int SelectedLevel() const;

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    // "审核".
    void button_checkClick(QObject* Sender) override;
    void button_findClick(QObject* Sender);
    void button_printClick(QObject* Sender);
    void Button_OtherClick(QObject* Sender);
    void DBGrid1DblClick();
    void SpeedButton2Click();
    void ZQTreeViewChange(QTreeWidgetItem* node);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;

private:
    void CreateControls();
    // False when cancelled (at the showing: no bill shown).
    bool RunFind(bool atShow);
    void SetConditionLine(const QString& text);
    bool refuseNoNode();
    // The bill editor: 1 add, 2 edit, 0 view.
    void openEditor(int mode);
    TBillEditorSetup billSetup(int mode);

    std::unique_ptr<TRowPicker> itemPicker_;
    std::unique_ptr<TRowPicker> employeePicker_;
    std::unique_ptr<TRowPicker> roomPicker_;
    bool editorOpen_ = false;
};
