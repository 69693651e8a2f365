#pragma once

#include "core/ColumnRules.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQAppPopForm.h"

class QLabel;
class QPushButton;
class TRowPicker;
class TTreePicker;

namespace zq {
class Dataset;
}

// "物业收费明细显示窗口": the bill lines that settled something, each with its bill's state
// and header, read-only: found within, printed (room lines), walked through the opener's
// list, and the bill of the current line opened read-only. The opener hands RoomDataSet
// (its current row gives the room's place and number), SelectionDataSet (the list the
// moving buttons walk: its current row names what the lines settled) and its rights.
class TBillLinesForm : public TZQAppPopForm {
    Q_OBJECT
public:
    TBillLinesForm(QWidget* parent, bool ought);
    ~TBillLinesForm() override;

    zq::Dataset* RoomDataSet = nullptr;
    zq::Dataset* SelectionDataSet = nullptr;

    QLabel* Label_Title;
    QLabel* Label_Find;
    QPushButton* button1_first;
    QPushButton* button1_prior;
    QPushButton* button1_next;
    QPushButton* button1_last;
    QPushButton* button_Bill; // 收费单据资料
    TFindFormDialog FindFormDialog1;
    QString FindCondition;

    // Reads the lines of the selection's current row under the find condition.
    void LoadLines();
    QString TitleText() const;

    void button_findClick(QObject* Sender);
    void button1_firstClick(QObject* Sender);
    void button1_priorClick(QObject* Sender);
    void button1_nextClick(QObject* Sender);
    void button1_lastClick(QObject* Sender);
    void button_BillClick(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow() override;
    // The condition on the selection's current row, with its parameters set on Query.
    virtual QString SelectionCondition() = 0;
    virtual TFieldsDataArray Rules() const = 0;
    virtual QString Title() const = 0;

    const bool Ought;
};

// The lines paid against one charge due (the selection: a charges-due list).
class TSelectClientPayMoneyOughtForm : public TBillLinesForm {
    Q_OBJECT
public:
    explicit TSelectClientPayMoneyOughtForm(QWidget* parent = nullptr);

protected:
    void FormCreate() override;
    QString SelectionCondition() override;
    TFieldsDataArray Rules() const override;
    QString Title() const override;
};

// The lines of one room: of one fixed item (the selection: a fixed-item list), or of
// every item in whole-room mode (the selection: a room list), where the category and the
// item are found through the opener's pickers.
class TSelectClientPayMoneyForm : public TBillLinesForm {
    Q_OBJECT
public:
    explicit TSelectClientPayMoneyForm(QWidget* parent = nullptr);

    bool WholeRoom = false;
    TRowPicker* ChargeItemPicker = nullptr;
    TTreePicker* ChargeTypePicker = nullptr;
    TPrintFieldsArray RoomPrintFields;

    void Button_PrintClick(QObject* Sender);

protected:
    void FormCreate() override;
    void FormShow() override;
    QString SelectionCondition() override;
    TFieldsDataArray Rules() const override;
    QString Title() const override;
};
