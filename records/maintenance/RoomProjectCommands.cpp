// The manager window's commands: the radio buttons, add, edit and the double clicks, verify,
// the deletes, "设置" and the speed buttons under the grids.
#include "records/maintenance/TRoomProjectForm.h"

#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/RowButtons.h"
#include "platform/db/Database.h"
#include "recordcard/RecordCardFactories.h"
#include "recordcard/RecordCardLists.h"
#include "recordcard/TEditRecordCardForm.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "records/buildings/EdificeDescriptor.h"
#include "records/buildings/EdificeHost.h"
#include "records/buildings/TSelectEdiFiceFileForm.h"
#include "records/buildings/TSelectEdifictForm.h"
#include "records/maintenance/BuildingClaim.h"
#include "records/maintenance/ProjectDescriptor.h"
#include "rooms/TRegionPickerForm.h"

#include <QRadioButton>
#include <QToolButton>

namespace {

// A NodeId equal to this value means the tree's root, so no single estate is chosen and the cards
// open without a preset.
const QString kRoot = QStringLiteral("G001");

} // namespace

// The radio button is already checked when its click arrives, so the refresh passes its own test
// on RadioButton1. The query pointers are moved first, so that the browsing buttons walk the
// buildings from here on. Pressing the button that is already checked loads the rows again.
void TRoomProjectForm::RadioButton1Click()
{
    FindFormDialog.Caption = EdificeTitle;
    WorkingQuery = BrowsingQuery = &Query;
    RefreshEdificeQuery();
}

// The find dialog gets only its caption here; button_findClick exchanges its search rules when the
// dialog is next opened.
void TRoomProjectForm::RadioButton2Click()
{
    FindFormDialog.Caption = MaintenanceTitle;
    WorkingQuery = BrowsingQuery = &QyProject;
    RefreshProjectQuery();
}

// True when a node is selected in a tree that has something under its root. A lone top-level node
// without children counts as an empty tree and is refused; with one child it goes on to the second
// test. Each refusal shows its own hint, so callers just return.
bool TRoomProjectForm::treeGuard() const
{
    const QTreeWidgetItem* root = ZQTreeView->topLevelItem(0);
    if (ZQTreeView->topLevelItemCount() <= 1 && (!root || root->childCount() == 0)) {
        ShowHintBox(QStringLiteral("必须先在物业资料录入编辑窗口录入房产项目资料"));
        return false;
    }
    if (!ZQTreeView->currentItem()) {
        ShowHintBox(QStringLiteral("必须选择一个物业项目节点"));
        return false;
    }
    return true;
}

void TRoomProjectForm::openEdificeCard(bool add)
{
    // The picker is made at the first opening and kept by the window; later cards get the same
    // one.
    if (!estatePicker_) estatePicker_.reset(CreateForm<TSelectRegionRootForm>(this));
    TEdificeCardOpening how;
    how.FieldQuery = &QyFieldName;
    how.EstatePicker = estatePicker_.get();
    // Only a node other than the root is handed over as the estate; at the root the preset stays
    // unset.
    if (NodeId != kRoot) {
        how.PresetEstateId = NodeId;
        how.PresetEstateName = NodeName;
    }
    how.AddOnShow = add;
    OpenEdificeCard(Query, Rights, how, this);
}

void TRoomProjectForm::openProjectCard(bool add)
{
    if (!buildingPicker_) buildingPicker_.reset(CreateForm<TSelectEdifictForm>(this));
    TRecordCardOpening how;
    how.FieldQuery = &QyFieldNameProject;
    // Without an estate node a new project takes the estate of the current one.
    how.OwnerDataSet = &QyProject;
    how.RoomPicker = buildingPicker_.get();
    if (NodeId != kRoot) {
        how.PresetRoomTypeId = NodeId;
        how.PresetRoomTypeName = NodeName;
    }
    how.StartAdd = add;
    OpenRecordCard(ProjectDescriptor(), QyProject, Rights, how, this);
}

void TRoomProjectForm::button_addClick(QObject*)
{
    if (!treeGuard()) return;
    // The radio buttons exclude each other, so one press opens one card, for the grid that is
    // shown.
    if (RadioButton1->isChecked()) openEdificeCard(true);
    // A new project: the card opens adding one, as the building card does.
    if (RadioButton2->isChecked()) openProjectCard(true);
}

void TRoomProjectForm::button_editClick(QObject*)
{
    if (!treeGuard()) return;
    if (RadioButton1->isChecked()) openEdificeCard(false);
    if (RadioButton2->isChecked()) openProjectCard(false);
}

void TRoomProjectForm::DBGrid1DblClick()
{
    if (treeGuard()) openEdificeCard(false);
}

void TRoomProjectForm::DBGrid2DblClick()
{
    if (treeGuard() && ProjectsShown()) openProjectCard(false);
}

void TRoomProjectForm::button_checkClick(QObject* Sender)
{
    TZQDForm::button_checkClick(Sender);
    if (ProjectsShown())
        VerifyRecord(ProjectDescriptor(), QyProject, false);
    else
        VerifyRecord(EdificeDescriptor(), Query, false);
}

void TRoomProjectForm::button_deleteClick(QObject*)
{
    // A building's delete goes through Query, whose BeforeDelete event (set in FormCreate) runs
    // refuseBuildingWithProjects.
    if (ProjectsShown())
        DeleteRecordWithAttachments(ProjectDescriptor(), QyProject);
    else
        DeleteEdifice(Query);
}

void TRoomProjectForm::refuseBuildingWithProjects(zq::Dataset& ds)
{
    // Inside the delete's transaction: a project saved meanwhile waits for it, or is seen.
    zq::Database& db = ds.Db();
    const QString id = ds.FieldByName(QStringLiteral("EDIFICE_RECORD_ID")).AsString();
    // The claim must come before the count. Counted first, the result could be 0 while a save is
    // just committing a project, and the delete would leave that project without its building.
    // Once claimed, one stored project gives 1, and the delete ends at the Abort below.
    ClaimBuilding(db, id);
    if (ProjectCountOfBuilding(db, id) == 0) return;
    ShowHintBox(QStringLiteral("有该") + EdificeTitle + QStringLiteral("的") + MaintenanceTitle + QStringLiteral("资料，该") +
                EdificeTitle + QStringLiteral("不能删除"));
    zq::Abort();
}

void TRoomProjectForm::Button_OtherClick(QObject*)
{
    if (!CurrentUserIsAdmin) {
        ShowHintBox(QStringLiteral("只有系统管理员才能设置"));
        return;
    }
    if (RadioButton1->isChecked() && RunEdificeFieldSetup(QyFieldName, this)) {
        // The set-up window may have renamed the buildings.
        LoadEdificeTitle();
        captionRadioButtons();
        const TBusyPanel busy(DBGrid1);
        // The query is closed before the layouts go and is opened again only by the refresh, after
        // the new columns are built, since the refresh takes its sort choices from them.
        Query.CloseQuery();
        DBGrid1->ClearAllLayouts();
        // FormClose reads this flag and clears the grid's layouts once more, so that those saved
        // until then do not outlive the new set-up.
        LayoutResetFlags(EdificeDescriptor()).Register = true;
        BuildEdificeFieldDescriptors();
        // The old order may name a column the set-up has changed, so it is dropped before the
        // refresh settles one again.
        EdificeOrderBy.clear();
        RefreshEdificeQuery();
    }
    if (RadioButton2->isChecked() && RunFieldSetup(ProjectDescriptor(), QyFieldNameProject, this)) {
        captionRadioButtons();
        const TBusyPanel busy(DBGrid2);
        QyProject.CloseQuery();
        DBGrid2->ClearAllLayouts();
        // The statement has no condition: it empties the whole layout table of the project grid,
        // not just the rows of the current user.
        ExecSql(QStringLiteral("ZQRoomDataBase"), QStringLiteral("DELETE FROM ") + ProjectDescriptor().Register.LayoutTable);
        LayoutResetFlags(ProjectDescriptor()).Register = true;
        BuildProjectFieldDescriptors();
        RefreshProjectQuery();
    }
}

void TRoomProjectForm::SpeedButton4Click()
{
    const TDisabledWhileShown busy(SpeedButton4);
    OpenEdificeAttachments(Query, false, Rights, this);
}

void TRoomProjectForm::SpeedButton2Click()
{
    const TDisabledWhileShown busy(SpeedButton2);
    OpenEdificeAttachments(Query, true, Rights, this);
}

void TRoomProjectForm::SpeedButton3Click()
{
    // The list shows the projects of one building, so without a building row it is not opened and
    // the button's caption stays as it was.
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有") + EdificeTitle + QStringLiteral(",不能有") + MaintenanceTitle);
        return;
    }
    {
        const TDisabledWhileShown busy(SpeedButton3);
        const std::unique_ptr<TSelectRecordCardForm> list = MakeRecordList(ProjectDescriptor(), TRecordListKind::OwnerList, this);
        // The list works on the manager's own building query, so Query must stay open while the
        // list is shown.
        list->RoomDataSet = &Query;
        list->Rights = Rights;
        ExecModal(*list);
    }
    SpeedButton3->setText(MaintenanceTitle + QStringLiteral("录入编辑"));
}

void TRoomProjectForm::SpeedButton1Click()
{
    const TDisabledWhileShown busy(SpeedButton1);
    OpenRecordAttachments(ProjectDescriptor(), QyProject, false, Rights, QString(), this);
}
