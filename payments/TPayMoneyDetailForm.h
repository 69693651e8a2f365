#pragma once

#include "core/ColumnRules.h"
#include "core/Decimal.h"
#include "core/Settings.h"
#include "core/TZQQuery.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/windows/TZQAppPopBillForm.h"
#include "platform/db/UpdateSql.h"

#include <QMetaObject>

#include <functional>

#include <memory>
#include <vector>

class QLabel;
class TRowPicker;
class TZQDBComboEdit;
class TZQDBEdit;

// The columns of the bill editor's lines, in their order.
TFieldsDataArray BillEditorLineFieldsData();

// "物业收费单据录入编辑窗口": a bill and its lines, drawn up and corrected while the bill is
// "未审核". Lines come from the room's charges due, its fixed items or any catalogue item
// and their amounts follow the typing; the bill's total is the sum of 实际应交 of its
// stored lines, written with every change of a line. Every write of the bill or a line
// goes only over the bill's status as loaded, in one transaction with the total: a bill
// another workstation has taken on ("待收款", "已付款") or removed is never changed.
//
// The opener hands over its bill query (MasterQuery, set up by SetUpBillQuery and on the
// current bill), the room record, the update objects, rights, decimal rule, pickers,
// numbering flag and print set-up, shows the editor modally and frees it; the editor
// frees none of them. Two forms: TSelectClientPayMoneyDetailBillForm (one room's bills)
// and TSelectClientPayMoneyDetailForm (any room's, with the room button).
class TPayMoneyDetailForm : public TZQAppPopBillForm {
    Q_OBJECT
public:
    enum class OpenMode { Show, New, Edit };

    ~TPayMoneyDetailForm() override;

    // --- the opener's
    // The room the bills are for (ROOM_RECORD_ID, ROOM_ADD, ROOM_ID, CLIENT_NAME,
    // CLIENT_PAY_SURPLUS): one room's list hands its room, the register its bill query.
    zq::Dataset* RoomRecord = nullptr;
    zq::UpdateSql* BillUpdate = nullptr;   // the bill query's ordinary update object
    zq::UpdateSql* StatusUpdate = nullptr; // its status update object (UpStatus)
    DecimalRule Money;                     // "物业收费管理"
    TRowPicker* EmployeePicker = nullptr;   // "SelectEmployeeForm"; made on first use when null
    TRowPicker* ChargeItemPicker = nullptr; // "SelectChargeItemEditForm"; made on first use when null
    bool Numbering = false;                 // "物业收费单据"
    // The print set-up: the binding of the bill query ("M,SelectClientPayMoneyBillForm.Query")
    // and the opener's printable bill columns.
    QString MasterBinding;
    TPrintFieldsArray BillPrintFields;
    OpenMode Mode = OpenMode::Show;

    // --- the lines
    TZQQuery Query;
    zq::UpdateSql UpdateSQL1;

    QLabel* Label240;     // the room
    QLabel* Label_Client; // the resident's caption
    QPushButton* button_Ought;  // 应收费用资料
    QPushButton* button_Charge; // 固定收费资料
    QPushButton* Button_Exp;    // 计算公式显示

    // bill
    TZQDBEdit* ZQDBEdit4;            // 单据编号
    TZQDBComboEdit* ZQDBComboEdit14; // 交费日期
    TZQDBEdit* ZQDBEdit79;           // the resident
    TZQDBComboEdit* ZQDBComboEdit9;  // 付款方式
    TZQDBEdit* ZQDBEdit82;           // 交费金额
    TZQDBEdit* ZQDBEdit101;          // 前次结转
    TZQDBEdit* ZQDBEdit3;            // 应交金额
    TZQDBEdit* ZQDBEdit80;           // 实交金额
    TZQDBEdit* ZQDBEdit81;           // 本次结存
    TZQDBEdit* ZQDBEdit18;           // 备注
    TZQDBComboEdit* ZQDBComboEdit13; // 收费人员
    // line
    TZQDBComboEdit* ZQDBComboEdit1; // 收费项目, from a source only
    TZQDBComboEdit* ZQDBComboEdit2; // 收费类别
    TZQDBComboEdit* ZQDBComboEdit6; // 起始日期
    TZQDBComboEdit* ZQDBComboEdit3; // 终止日期
    TZQDBComboEdit* ZQDBComboEdit4; // 交费期限
    TZQDBEdit* ZQDBEdit2;           // 起始表数
    TZQDBEdit* ZQDBEdit5;           // 终止表数
    TZQDBEdit* ZQDBEdit6;           // 用量
    TZQDBEdit* ZQDBEdit7;           // 分摊耗损
    TZQDBEdit* ZQDBEdit16;          // 最小用量
    TZQDBEdit* ZQDBEdit13;          // 计费次数
    TZQDBEdit* ZQDBEdit9;           // 合计用量
    TZQDBEdit* ZQDBEdit83;          // 收费价格
    TZQDBEdit* ZQDBEdit99;          // 收费金额
    TZQDBEdit* ZQDBEdit8;           // 收费说明
    TZQDBEdit* ZQDBEdit11;          // 未交金额
    TZQDBEdit* ZQDBEdit1;           // 本次交费
    TZQDBComboEdit* ZQDBComboEdit5; // 滞纳金额, its button the late fee
    TZQDBEdit* ZQDBEdit12;          // 本次合计
    TZQDBEdit* ZQDBEdit14;          // 减免金额
    TZQDBEdit* ZQDBEdit15;          // 实际应交
    TZQDBEdit* ZQDBEdit10;          // 备注

    // The held formula of the current free line: the item's code, the room's minimum usage
    // and coefficient for it.
    const QString& Formula() const { return formula_; }
    Decimal HeldMinimum;
    Decimal HeldModulus;

    // The handlers.
    void Button_NewClick(QObject* Sender) override;
    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    void button_saveClick(QObject* Sender) override;
    void button_cancelClick(QObject* Sender) override;
    void button_OkClick(QObject* Sender) override;
    void Button_PrintClick(QObject* Sender);
    void button1_firstClick(QObject* Sender) override;
    void button1_priorClick(QObject* Sender) override;
    void button1_nextClick(QObject* Sender) override;
    void button1_lastClick(QObject* Sender) override;
    void button_OughtClick(QObject* Sender);
    void button_ChargeClick(QObject* Sender);
    void Button_ExpClick(QObject* Sender);
    void ZQDBComboEdit5ButtonClick(QObject* Sender);

    // "操作选择" behind the item input: a charge due, a fixed item or a catalogue item into
    // the current line. `fromButton` false (Enter): nothing while the input holds an item.
    // True when the focus is to stay in the item input.
    bool AddBillDetailFromSource(bool fromButton);
    // The usage by area and the wear of the current free line from the held formula.
    void RecalcDetailWear();
    void RefreshDetailQuery();
    void ShowRoomTitle();
    void LockOughtLinkedFields();
    void PickPayModel();
    void PickPayEmployee();

protected:
    TPayMoneyDetailForm(bool anyRoom, QWidget* parent);
    void FormCreate() override;
    void FormShow() override;
    bool anyRoom() const { return anyRoom_; }
    // The any-room editor's room choice; false when none was made.
    virtual bool PickBillRoom() { return false; }
    virtual void MasterStateChanged() {}
    virtual void DetailStateChanged() {}

    // The room of the bill, as the room record or the bill query holds it.
    QString roomField(const char* name) const;
    QString billField(const char* name) const;
    QString lineField(const char* name) const;
    bool billEditing() const;
    bool lineEditing() const;
    void setBill(const char* field, const QString& value);
    // Writes a new bill that has its room (the first write); false while it has none.
    bool storeNewBill();
    // Puts the room's place and number and the room line into the bill's row where its list
    // selects them.
    void fillBillRoomLine();

private:
    // --- the bill's stored state
    // The stored status is still the one loaded: otherwise the refusal names it and
    // `what` ("不能保存您修改后的数据").
    bool billStillAsLoaded(const QString& what);
    // Runs `write` in one transaction that first claims the stored bill over its loaded
    // status and ends by writing the bill's total from its stored lines. False (nothing
    // written, after the message) when the bill was taken on or removed meanwhile or the
    // write was refused.
    bool writeUnderBill(const QString& what, const std::function<void()>& write);
    void storeTotal(zq::Database& db);
    void refreshButtons();
    void billMoved();
    void fixSharedButtons();
    void showTotal(const Decimal& total);
    // The line being edited, saved under the bill; false when it was refused.
    bool saveLine();
    // True when the bill shows lines; otherwise says it has none.
    bool linesShown();
    // Writes the line being edited, inside writeUnderBill: a charge due another open bill
    // holds refuses it.
    void writeLine();
    bool checkFreeLineBeforeSave();
    bool pickChargeDues();
    bool pickFixedItem();
    bool pickCatalogueItem();
    void copyChargeDue(const zq::Dataset& due);
    void loadFormula();
    // A free line being edited whose held formula is the bands' (106).
    bool tieredLine() const;
    // CHARGE_MONEY := the amount over the item's bands of the line's figures, rounded by the
    // decimal rule; the bands are read once for each item.
    void tieredAmount();
    void storeTimes();
    void recalc(const char* rule);
    void setLine(const char* field, const QString& value);
    QString text(const QWidget* input) const;
    void bindInputs();
    void masterStateChange();
    void detailStateChange();
    void paintLines();
    TRowPicker* itemPicker();
    TRowPicker* employeePicker();

    bool anyRoom_;
    QString formula_;
    std::unique_ptr<zq::Dataset> tiers_;
    QString tierItem_;
    zq::Bookmark returnMark_ = 0;
    bool recalcOff_ = false; // while the times are stored: their amounts stand as worked out
    std::unique_ptr<TRowPicker> ownItemPicker_;
    std::unique_ptr<TRowPicker> ownEmployeePicker_;
    std::vector<QMetaObject::Connection> connections_;
    zq::DatasetEvent keptLinesBeforeInsert_, keptLinesBeforePost_, keptLinesAfterScroll_;
};

// The editor of one room's bills, opened by that room's bill list.
class TSelectClientPayMoneyDetailBillForm : public TPayMoneyDetailForm {
    Q_OBJECT
public:
    explicit TSelectClientPayMoneyDetailBillForm(QWidget* parent = nullptr);
};

// The editor of any room's bills, opened by the bill register (whose bill query is also
// the room record); its room button picks the bill's room or shows the room's card.
class TSelectClientPayMoneyDetailForm : public TPayMoneyDetailForm {
    Q_OBJECT
public:
    explicit TSelectClientPayMoneyDetailForm(QWidget* parent = nullptr);
    TRowPicker* RoomPicker = nullptr; // "SelectRegionRoomForm"; made on first use when null
    QPushButton* Button_Room;
    void Button_RoomClick(QObject* Sender);

protected:
    bool PickBillRoom() override;
    void MasterStateChanged() override;
    void DetailStateChanged() override;

private:
    std::unique_ptr<TRowPicker> ownRoomPicker_;
};
