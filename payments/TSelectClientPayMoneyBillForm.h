#pragma once

#include "core/Settings.h"
#include "core/TZQQuery.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQAppPopForm.h"
#include "payments/BillLists.h"
#include "platform/db/UpdateSql.h"

class QLabel;
class QPushButton;
class TRowPicker;

namespace zq {
class Dataset;
}

// "物业收费单据录入编辑窗口": the bills of one room, drawn up, edited and viewed in the one-room
// bill editor, an unverified one deleted with its lines, found, printed and moved through
// their statuses; the room buttons step through the opener's rooms. The opener hands
// RoomDataSet (positioned on the room; it stays where the buttons leave it), the decimal
// rule, its room print fields, its employee and charge-item pickers and the user's rights
// of "物业收费单据录入编辑", shows it modally and frees it.
class TSelectClientPayMoneyBillForm : public TZQAppPopForm {
    Q_OBJECT
public:
    explicit TSelectClientPayMoneyBillForm(QWidget* parent = nullptr);
    ~TSelectClientPayMoneyBillForm() override;

    zq::Dataset* RoomDataSet = nullptr;
    DecimalRule Money;
    TPrintFieldsArray RoomPrintFields;
    TRowPicker* EmployeePicker = nullptr;
    TRowPicker* ChargeItemPicker = nullptr;

    QLabel* Label_Title;
    QLabel* Label_Find;
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;
    TFindFormDialog FindFormDialog1;
    zq::UpdateSql UpStatus;
    TZQQuery QyDetail; // the lines of the bill whose status changes
    TPrintFieldsArray BillPrintFields;
    QString FindCondition;
    bool AutoNumbers = false;

    // The current room's bills under the find condition.
    void RefreshQuery();

    void button_addClick(QObject* Sender) override;
    void button_editClick(QObject* Sender) override;
    void button_deleteClick(QObject* Sender) override;
    // "审核".
    void button_OkClick(QObject* Sender) override;
    void DBGridDblClick(QObject* Sender) override;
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
    void roomMoved();
    // The bill editor: 1 add, 2 edit, 0 view.
    void openEditor(int mode);
    TBillEditorSetup billSetup(int mode);
    TRowPicker* employeePicker();
    TRowPicker* itemPicker();

    std::unique_ptr<TRowPicker> ownEmployeePicker_;
    std::unique_ptr<TRowPicker> ownItemPicker_;
    bool editorOpen_ = false;
};
