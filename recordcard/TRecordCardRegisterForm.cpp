/*
 * Runs the register of a record-card module on the shared tree form. Add, edit and double click
 * meet in openCard, which checks the tree, opens the working query and hands the card its field
 * table, owner source and pickers. The card works on this window's own Query, as do deleting,
 * verifying, printing and the attachment windows. After a change of the field table,
 * Button_SetClick closes that query, rebuilds what depends on the columns and queries again.
 */
#include "recordcard/TRecordCardRegisterForm.h"

#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/WindowRegistry.h"
#include "recordcard/RecordCardOwner.h"
#include "recordcard/TEditRecordCardForm.h"
#include "framework/windows/RowButtons.h"

#include <QToolButton>

TRecordCardRegisterForm::TRecordCardRegisterForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TRecordCardTreeForm(descriptor, TRecordListKind::Register, parent)
{
    button_check->setText(QStringLiteral("审核"));
    button_check->setVisible(d_.HasStatus);
    button_save->setVisible(false);
    button_cancel->setVisible(false);
    AddRoomButton();
    // The room card shows a room: a register of estate- or building-owned records has none.
    button_Room->setVisible(d_.Owner == TCardOwnerKind::Room);
    button_File = AddBarButton("button_File", QStringLiteral("相关电子文档资料"));
    button_File->setVisible(d_.FileStore().Present());
    button_Picture = AddBarButton("button_Picture", QStringLiteral("相关图片资料"));
    button_Picture->setVisible(d_.PictureStore().Present());
    Button_Set = AddToolButton("Button_Set", QStringLiteral("设 置"));
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(Button_Set, [this](QObject* s) { Button_SetClick(s); });
    BindClick(button_File, [this](QObject* s) { button_FileClick(s); });
    BindClick(button_Picture, [this](QObject* s) { button_PictureClick(s); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Guarded(this, [this] { DBGrid1DblClick(); }); });
}

TRecordCardRegisterForm::~TRecordCardRegisterForm() = default;

QString TRecordCardRegisterForm::CaptionText() const { return d_.TitleText() + QStringLiteral("管理窗口"); }

QString TRecordCardRegisterForm::DefaultOrder() const { return d_.DefaultSort; }

void TRecordCardRegisterForm::FormShow()
{
    // Decided at every show rather than in the constructor, so the button follows the user's
    // standing at that moment.
    Button_Set->setVisible(CurrentUserIsAdmin);
    TRecordCardTreeForm::FormShow();
}

void TRecordCardRegisterForm::openCard(bool add)
{
    // Modules that add at the root, or whose owner has no tree, skip these checks. For the others
    // the root needs at least one child, and a node must be selected: with an estate present but
    // none selected, an add stops at the second hint.
    if (!d_.AddAtRoot && OwnerHasTree(d_)) {
        QTreeWidgetItem* root = TreeView1->topLevelItem(0);
        if (!root || root->childCount() == 0) {
            ShowHintBox(QStringLiteral("必须先在物业资料录入编辑窗口录入房产项目资料"));
            return;
        }
        // A record whose estate is gone lists at the root alone: it is edited there, so that
        // its card can give it an estate again.
        const bool orphanEdit = !add && OwnerEstateGone(d_, Query);
        if (!SelectedNode() && !orphanEdit) {
            ShowHintBox(QStringLiteral("必须选择一个物业项目节点"));
            return;
        }
    }
    // Comes before IsEmpty, which needs an open query. An empty result ends an edit silently,
    // while an add goes on, since the first record has to be enterable.
    requireWorkingOpen();
    if (!add && Query.IsEmpty()) return;
    TRecordCardOpening how;
    how.FieldQuery = &QyFieldName;
    how.OwnerDataSet = &Query;
    how.RoomPicker = RoomPicker();
    // Kinds without a picker name, or whose picker is not registered, yield null and are left out;
    // the card then looks for one itself.
    for (const TRecordCardKind& kind : d_.Catalogue)
        if (TModulePicker* picker = keptPicker(kind.PickerName)) how.Pickers.insert(kind.PickerName, picker);
    if (NodePresetsEstate(d_.Owner) && SelectedNode()) {
        how.PresetRoomTypeId = NodeCode;
        how.PresetRoomTypeName = NodeName;
    }
    // StartEdit is left false, so the edit button and the double click open the card browsing.
    how.StartAdd = add;
    OpenRecordCard(d_, Query, Rights, how, this);
}

TModulePicker* TRecordCardRegisterForm::RoomPicker() { return keptPicker(OwnerPickerName(d_)); }

TModulePicker* TRecordCardRegisterForm::keptPicker(const QString& name)
{
    if (name.isEmpty()) return nullptr;
    // The reference points into the map, so assigning to it stores the picker for later calls. If
    // creation yields null, the empty entry stays and the next call with that name tries again.
    std::unique_ptr<TModulePicker>& picker = pickers_[name];
    if (!picker) picker = CreateRecordPicker(name, this);
    return picker.get();
}

void TRecordCardRegisterForm::button_addClick(QObject*) { openCard(true); }

void TRecordCardRegisterForm::button_editClick(QObject*) { openCard(false); }

void TRecordCardRegisterForm::DBGrid1DblClick() { openCard(false); }

void TRecordCardRegisterForm::button_deleteClick(QObject*)
{
    requireWorkingOpen();
    DeleteRecordWithAttachments(d_, Query);
}

void TRecordCardRegisterForm::button_checkClick(QObject* Sender)
{
    TRecordCardTreeForm::button_checkClick(Sender);
    // Tested after the inherited handler, on the query as that left it: without a current row
    // there is nothing to verify.
    if (!Query.Active() || Query.IsEmpty()) return;
    VerifyRecord(d_, Query, false);
}

void TRecordCardRegisterForm::button_printClick(QObject*)
{
    // The module's own print key wins; when it is empty, the window's object name serves as the
    // key.
    OpenRecordPrint(d_, Query, Columns.PrintFields, d_.Register.PrintKey.isEmpty() ? objectName() : d_.Register.PrintKey,
                    false, this);
}

void TRecordCardRegisterForm::button_FileClick(QObject*)
{
    const TDisabledWhileShown busy(button_File);
    // The third argument chooses the store: false for the documents here, true for the pictures in
    // button_PictureClick.
    OpenRecordAttachments(d_, Query, false, Rights, Columns.KeyCaption, this);
}

void TRecordCardRegisterForm::button_PictureClick(QObject*)
{
    const TDisabledWhileShown busy(button_Picture);
    OpenRecordAttachments(d_, Query, true, Rights, Columns.KeyCaption, this);
}

void TRecordCardRegisterForm::Button_SetClick(QObject*)
{
    // A false result leaves the caption, layouts and open query untouched.
    if (!RunFieldSetup(d_, QyFieldName, this)) return;
    setWindowTitle(d_.RegisterCaptionAfterSetup.isEmpty() ? CaptionText() : d_.TitleText() + d_.RegisterCaptionAfterSetup);
    FindFormDialog1.Caption = d_.TitleText() + QStringLiteral("资料");
    const TBusyPanel busy(DBGrid1);
    // Closed before the layouts and field descriptors are replaced, so the grid shows no rows
    // under half-changed columns; RefreshQuery at the end fetches them anew.
    Query.Close();
    DBGrid1->ClearAllLayouts();
    DropModuleLayouts(d_, false);
    ApplyFieldVisibility();
    BuildFieldDescriptors();
    // Emptied before the refresh so that the node code remembered from the earlier query does not
    // carry over to the new one.
    LastNodeCode.clear();
    RefreshQuery();
}
