#pragma once

#include "core/Settings.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQDForm.h"
#include "framework/windows/TZQThread.h"
#include "rooms/RoomDeletion.h"
#include "rooms/RoomStatuses.h"

#include <memory>

class QLabel;
class QMenu;
class QAction;
class QPushButton;
class QToolButton;
class QTreeWidgetItem;
class TRowPicker;
class TSelectClientOweMoneyForm;
class TSelectRegionForm;
class TSelectRoomTypeForm;
class TSetRoomTypeForm;
class TTreePicker;
class TZQNDBGrid;
class TZQTreeView;

// The program of the room register and its group, under which the user's rights are read.
inline const QString RoomProgramGroup = QStringLiteral("物业收费管理");
inline const QString RoomProgramName = QStringLiteral("物业资料录入编辑");
// The room card the register opens to add and edit rooms (a modal window of the registry).
// Its context: Owner the register (a TRoomForm), DataSet and RoomDataSet the register's
// room query, RecordId the code of the node a new room goes under, Rights the register's,
// Pickers["SelectRoomTypeForm"] the kept region picker, Mode 1 to add a room on showing.
inline const QString RoomCardWindow = QStringLiteral("EditRoomForm");

// Cancels a row of the query still being added or edited when the scope ends: every
// command leaves its queries in browse state.
struct TCancelPending {
    TZQQuery& q;
    ~TCancelPending()
    {
        if (q.Editing()) q.CancelRecord();
    }
};

// "物业资料录入编辑窗口": the region tree on the left, the rooms of the selected node that
// match the search on the right, painted in their status colours. The region tree is
// edited from the tree's menu; "审核" gives the current room another status. The room card
// adds and edits rooms on the register's own query.
class TRoomForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TRoomForm(QWidget* parent = nullptr);
    ~TRoomForm() override;

    // --- controls
    QFrame* Panel2;             // the left panel: the tree and its button
    TZQTreeView* ZQTreeView;
    QPushButton* SpeedButton1;  // "物业项目录入编辑": pops the tree's menu up
    QMenu* PopupMenu1;
    QAction* MenuItem1;         // "增加物业项目"
    QAction* MenuItem2;         // "修改物业项目"
    QAction* MenuItem3;         // "删除物业项目"
    QFrame* Panel3;             // the right panel
    QLabel* Label1;             // "查找条件：" and the search
    TZQNDBGrid* DBGrid1;
    QLabel* Panel_Wait;         // "正在处理数据......" while the columns are rebuilt
    QFrame* Panel4;             // the first launcher bar
    QFrame* Panel5;             // the second launcher bar
    QFrame* PanelBar1;
    QFrame* PanelBar2;
    QPushButton* Button_Picture;
    QPushButton* Button_File;
    QPushButton* Button_Note;
    QPushButton* Button_ChargeItem;
    QPushButton* Button_Family;
    QPushButton* Button_Bill;
    QPushButton* Button_BillDetail;
    QPushButton* Button_Ought;
    QPushButton* Button_Demand;
    QPushButton* Button_Truck;
    QToolButton* button_set;    // "设 置", administrators only

    // --- queries
    TZQQuery QyFieldName;   // the field table, in slot order
    TZQQuery QyStatusColor; // the statuses, in list order
    TZQQuery QyRoomType;    // the region table, for the node commands
    TZQQuery QyInto;        // a second room query, for the batch copy
    zq::UpdateSql UpdateRoomType;
    TFindFormDialog FindFormDialog1;

    // --- state
    QString CurrentCode = QStringLiteral("G001");
    QString CurrentName = QStringLiteral("物业项目");
    QString LastCode;       // the node of the last query
    QString NodeCondition;
    QString FindCondition;
    bool Loading = true;
    TFieldsDataArray FieldsData;
    TPrintFieldsArray PrintFields;
    TCheckDataArray RoomCheckData;
    TInsertDataArray RoomInsertData;
    TEditDataArray RoomEditData;
    DecimalRule Decimals;
    TRoomStatusValues Statuses;
    // The region picker of the room card, made on first use and kept.
    std::unique_ptr<TSelectRoomTypeForm> RegionPicker;
    // The pickers the charge windows borrow, made on first use (where their modules
    // registered them) and kept while the window is open.
    std::unique_ptr<TTreePicker> ChargeTypePicker;
    std::unique_ptr<TRowPicker> EmployeePicker;

    // --- launchers, printing and settings (the per-room windows of the whole program)
    void Button_PictureClick();
    void Button_FileClick();
    void Button_NoteClick();
    void Button_ChargeItemClick();
    void Button_OughtClick();
    void Button_BillClick();
    void Button_BillDetailClick();
    void Button_DemandClick();
    void Button_TruckClick();
    void Button_FamilyClick();
    void button_printClick(QObject* Sender);
    // "设 置": the room field set-up, the reminder date column, the payment settings.
    void button_setClick(QObject* Sender);
    void SetRoomFields();
    void SetAwokeDateField();
    void SetPaymentNotes();

    // --- handlers
    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_findClick(QObject* Sender);
    void button_checkClick(QObject* Sender) override;
    void DBGrid1DblClick();
    void SpeedButton1Click();
    void MenuItem1Click();
    void MenuItem2Click();
    void MenuItem3Click();
    void ZQTreeViewChange(QTreeWidgetItem* node);

    // Runs the room query for the current node and search unless the node is the one
    // already shown or a room is being edited.
    void QueryRooms();
    // The room card's region picker, made when first asked for.
    TSelectRoomTypeForm& RoomTypePicker();
    // The level of the selected node: 0 for the root or no selection.
    int SelectedLevel() const;

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;

public:
    // --- deletion, moves, the batch menu and the charge filters of the search
    // (TRoomFormBatch.cpp)
    TZQThread ZQThread1; // the progress of the batch operations
    // Kept once made, until the window closes: the region picker of both moves, the fee
    // catalogue's charge-item picker (none while it is not registered) and the dialog of
    // the paid and unpaid filters.
    std::unique_ptr<TSelectRegionForm> MovePicker;
    std::unique_ptr<TRowPicker> ChargeItemPicker;
    std::unique_ptr<TSelectClientOweMoneyForm> OweMoneyForm;
    // Files of rows deleted inside a transaction that is still open: removed once it
    // committed, forgotten when it rolled back.
    TAttachmentFiles PendingFiles;

    void button_deleteClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;   // "批处理"
    void button_cancelClick(QObject* Sender) override; // "移动F9"
    void QueryBeforeDelete(zq::Dataset& ds);
    void BatchVerify();
    void BatchCopy();
    void BatchImport();
    void BatchMove();
    void BatchDelete();
    TSelectRegionForm& RegionMovePicker();
    TRowPicker* ChargeItemEditPicker();
    TSelectClientOweMoneyForm& ClientOweMoneyForm();
    // The search dialog's value of "未收费住户" and "已收费住户"; false for any other field.
    bool ChargeFilterPopup(QString& value, QString& condition, const QString& field);

private:
    void SetUpBatchCommands();
    void EnableBatchCommands();
    void BatchButtonsState();
    // Saves the node row being added under `parent` with the editor's name and position;
    // its code, or empty text after the refusal of a node rule.
    QString SaveNewRoomType(const TSetRoomTypeForm& editor, const QString& parent);
    void FreeBatchWindows();
    // Refusals of the single deletion are shown; the batch deletion skips silently.
    bool SilentDelete = false;

    void CreateControls();
    // Binds the launchers, "设 置" and "打印F11"; enables them at the showing by the rights
    // and by which of the other modules' windows are registered.
    void BindLaunchers();
    void ShowLaunchers();
    void LoadStatusValues();
    // The statuses read from the table again, after the status window saved.
    void ReadStatusesAgain();
    void SeedAndOpenFieldTable();
    void SetRoomTypeRules();
    void OrderFields(zq::Dataset& ds);
    void BuildFieldsData();
    // Runs the search dialog; false when it was cancelled (at the showing: no room shown).
    bool ApplySearch(bool atShow);
    void OpenCard(bool adding);
    bool RoomCardRegistered() const;
    void RefreshRoomTypeQuery();
    // The node a rename or a delete works on, with the table read again; null after the
    // hint of a refusal (no right, no node, the root).
    QTreeWidgetItem* nodeForCommand(const QString& withoutRight);
    void ClearPickerTree();
    void QyRoomTypeBeforeDelete(zq::Dataset& ds);
    // Refuses (hint, then abort) the deletion of a node with a child node or a room.
    void refuseNodeDelete(const QString& code);
    void DBGrid1ApplyCellAttr(zq::Field& field, QPainter& canvas, QStyleOptionViewItem& state);
};
