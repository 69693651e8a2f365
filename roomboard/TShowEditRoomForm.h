#pragma once

#include "core/Settings.h"
#include "core/TZQQuery.h"
#include "platform/db/UpdateSql.h"
#include "rooms/RoomLaunchers.h"
#include "rooms/TRoomCardForm.h"

class QFrame;
class QPushButton;
class TModulePicker;
class TRowPicker;
class TTreePicker;

// "物业资料录入编辑窗口": the status board's card of one room. It reads the room into a
// query of its own (QyShow) and edits it there: "编辑[F6]", "保存[F8]", "取消[F9]" and
// "审核[F3]", the status change through the status list; there is no add, delete or
// moving to another room. A room in another status than the initial one cannot be edited,
// but its status can change; neither a save nor a status change is written over a status
// another user set meanwhile. The seven launchers open the room's note, pictures,
// documents, fixed charge items, charges due, bills and bill lines.
//
// The board sets the fields below, shows the card through ExecModal and reads StoredStatus
// back: the room's status as the card last found it stored.
class TShowEditRoomForm : public TRoomCardForm {
    Q_OBJECT
public:
    explicit TShowEditRoomForm(QWidget* parent = nullptr);
    ~TShowEditRoomForm() override;

    // --- the board's (FieldQuery and StatusQuery open, Rights the board's)
    QString RoomRecordId;
    DecimalRule Decimals;
    // The board's pickers, kept by it; null where their modules registered none.
    TTreePicker* ChargeTypePicker = nullptr;
    TRowPicker* EmployeePicker = nullptr;
    TRowPicker* ChargeItemPicker = nullptr;

    TZQQuery QyShow;
    zq::UpdateSql UpdateShow;
    // The room was found when the card read it.
    bool HasRoom = false;

    // --- the launchers
    QFrame* Panel7;
    QPushButton* SpeedButton2; // 物业说明
    QPushButton* SpeedButton1; // 物业图片资料
    QPushButton* SpeedButton4; // 物业电子文档
    QPushButton* SpeedButton3; // 物业固定收费项目
    QPushButton* SpeedButton7; // 物业应收费用录入编辑
    QPushButton* SpeedButton5; // 物业收费单据录入编辑
    QPushButton* SpeedButton6; // 物业收费单据收费明细

    // Reads the room again (none: empty inputs, an empty header and status).
    void OpenRoomRecord();

    void SpeedButton1Click();
    void SpeedButton2Click();
    void SpeedButton3Click();
    void SpeedButton4Click();
    void SpeedButton5Click();
    void SpeedButton6Click();
    void SpeedButton7Click();

protected:
    void FormCreate() override;
    void FormShow() override;
    void ShowHeader() override;
    QColor StatusBarDefault() const override;
    QList<QPair<QString, QString>> StatusChangeFields() const override;

private:
    void buildButtonArea();
    void launchChargeWindow(TRoomChargeWindow window, QPushButton* button);
    void setUpColumnRules();
    TModulePicker* keptPicker(const QString& name) const;
};
