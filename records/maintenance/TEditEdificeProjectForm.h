#pragma once

#include "recordcard/TEditRecordCardForm.h"

// The project card "<title>资料录入编辑窗口": one project of its opener's query (the manager
// window's project grid or the list of one building's projects) on the engine's 33-slot
// card, its building's estate and name in the header. The manager window hands it the
// building picker (RoomPicker), whose choice fills ROOM_TYPE_ID, ROOM_TYPE_NAME,
// EDIFICE_RECORD_ID and EDIFICE_NAME; the list fixes the building (OwnerFixed) and the pick
// button is hidden. The card hands its query the "N" rules of a new project when it shows.
// A save claims the project's building first (records/maintenance/BuildingClaim.h): a
// building deleted meanwhile is refused, never left with a project.
//
// The engine's controls carry the project card's names: the header "Label240", the
// building button "Button_Client" (title of the buildings + "选择"), the verify button
// "Button_Check", the status line "Panel3", the key editor "ZQDBEdit41", and the column
// editors "ZQDBEdit_PROJECT_TEXT_FIELD1", "ZQDBComboEdit_PROJECT_TEXT_FIELD1",
// "ZQDBComboEditPROJECT_DATE_FIELD1", "ZQDBComboEdit_PROJECT_START_DATE",
// "ZQDBEdit_PROJECT_START_TIME", "ZQDBEdit_PROJECT_NUMBER_FIELD1", "ZQDBEdit_PROJECT_TEXT_NOTE".
class TEditEdificeProjectForm : public TEditRecordCardForm {
    Q_OBJECT
public:
    explicit TEditEdificeProjectForm(const TRecordCardDescriptor& descriptor, QWidget* parent = nullptr);
    ~TEditEdificeProjectForm() override;

    void button_saveClick(QObject* Sender) override;

protected:
    void FormShow() override;

private:
    void captionBuildingButton();
};
