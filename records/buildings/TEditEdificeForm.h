#pragma once

#include "core/ColumnRules.h"
#include "recordcard/TEditRecordCardForm.h"

class QLabel;
class TZQDBEdit;

// The building card "<title>资料录入编辑窗口": one building of its opener's query on the
// 33-slot card of the engine, its estate shown in the header. The card gives the query the
// rules of a new building when it is shown (EdificeInsertRules) and numbers it within its
// estate when it adds one: with no estate handed over (empty or the root "G001") it first
// asks the estate picker (RoomPicker, a tree picker the opener keeps); a cancel adds
// nothing, a choice stays the card's estate for its later adds. The order number
// EDIFICE_ORDER ("排列序号") stands under the slots; a change of estate keeps it.
//
// The engine's controls carry the building card's names: the header "Label240", the
// estate button "Button_Client" ("物业项目"), the verify button "Button_Check", the status
// line "Panel3", the key editor "ZQDBEdit41" and the column editors
// "ZQDBEdit_EDIFICE_TEXT_FIELD1", "ZQDBComboEdit_EDIFICE_TEXT_FIELD1",
// "ZQDBComboEditEDIFICE_DATE_FIELD1", "ZQDBEdit_EDIFICE_NUMBER_FIELD1" and
// "ZQDBEdit_EDIFICE_TEXT_NOTE".
class TEditEdificeForm : public TEditRecordCardForm {
    Q_OBJECT
public:
    explicit TEditEdificeForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
    ~TEditEdificeForm() override;

    QLabel* Label34;      // "排列序号"
    TZQDBEdit* ZQDBEdit1; // EDIFICE_ORDER, a whole number

    // The rules this card handed its query (the query keeps them after the card closed).
    const TInsertDataArray& InsertRules() const { return insertRules_; }

    void Button_addClick(QObject* Sender) override;

protected:
    void FormShow() override;

private:
    // The estate of the next add: the one handed over, else the picker's choice; false
    // when none was chosen.
    bool chooseEstate();

    TInsertDataArray insertRules_;
};
