/*
 * Runs a window in which a category tree decides what the charge-item list beside it shows.
 * FormCreate sets up the query, the grid and the room search; FormShow then builds the tree and
 * loads the first category, so it relies on FormCreate having run. A tree change stores the node's
 * id and name and reruns the query when needed. The card, attachment, note and print windows are
 * modal and receive a pointer to that same query, so they work on the list's current row. The
 * batch command instead joins the current item's name with a condition from the room search.
 */
#include "fees/TChargeItemForm.h"

#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/PickValue.h"
#include "core/RefusedWrite.h"
#include "core/TZQDataSource.h"
#include "core/TreeCodes.h"
#include "fees/ChargeItemAssignment.h"
#include "fees/ChargeItemAttachments.h"
#include "fees/ChargeItems.h"
#include "fees/ChargeTypeTree.h"
#include "fees/FeeRules.h"
#include "fees/TEditChargeItemForm.h"
#include "fees/TSelectChargeTypeForm.h"
#include "fees/TSetChargeItemNoteForm.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/find/FindValuePickers.h"
#include "framework/find/PickValueWindow.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/ScreenFit.h"
#include "framework/windows/TZQThread.h"
#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
#include "recordcard/RecordCardFieldTable.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/RoomFields.h"
#include "framework/windows/RowButtons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QVBoxLayout>

namespace {

// Start of the hint in refuseEmpty, which appends the rest; with nothing appended it reads as a
// full message.
QString NoItem() { return QStringLiteral("没有") + ChargeItemCaption + QStringLiteral("记录"); }

// The columns the printed list offers, in this order.
const char* const kPrintColumns[][2] = {
    {"CHARGE_ITEM_NAME", "收费项目"}, {"CHARGE_TYPE_NAME", "收费类别"}, {"CHARGE_CYCLE", "收费周期"},
    {"CHARGE_PRICE", "收费价格"},     {"CHARGE_EXPLAIN", "收费说明"},  {"CHARGE_MODULUS", "分摊系数"},
    {"CHARGE_MIN_NUMBER", "最小用量"}, {"NOTE", "备注"},               {"CREATE_NAME", "建档人员"},
    {"CREATE_DATE", "建档日期"},       {"EDIT_NAME", "修改人员"},       {"EDIT_DATE", "修改日期"},
};

// Alias "A" goes into the conditions the room search yields, so the batch statements that take
// them have to know the room table as A.
TFieldsData RoomRule(const QString& field, const QString& caption, const QString& kind, const QString& findKind,
                     int width = 0)
{
    TFieldsData r = FeeColumn(field, caption, kind);
    r.Alias = QStringLiteral("A");
    r.FindKind = findKind;
    r.Width = width;
    return r;
}

// The batch writes in one transaction: when the database refused it for its own sake (the
// server's connection lost, another workstation writing), nothing was written and the clerk
// is told so, as every save tells it; any other failure keeps the batch's own error.
void refuseBatch(const std::exception& e, const QString& general)
{
    // WriteFailureText hands back `general` itself when it has no better reason, so comparing the
    // two texts tells which box to show.
    const QString why = WriteFailureText(e, general);
    if (why == general) ShowErrorBox(general);
    else ShowHintBox(why);
}

} // namespace

// The alias "D" has to match the "D," that opens DataSetStatement1 in button_printClick.
std::vector<TPrintFields> ChargeItemPrintFields()
{
    std::vector<TPrintFields> fields;
    for (const auto& c : kPrintColumns) fields.push_back({QString::fromLatin1(c[0]), QString::fromUtf8(c[1]), QStringLiteral("D"), false, true});
    return fields;
}

TChargeItemForm::TChargeItemForm(QWidget* parent) : TZQDForm(parent)
{
    setObjectName(QStringLiteral("ChargeItemForm"));
    setWindowTitle(ChargeItemCaption + QStringLiteral("资料录入编辑窗口"));
    // Its size is fixed: the main window's client area less a margin.
    FixToMainClientArea(this, {10, 35});
    ComposeName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("收费项目资料录入编辑");
    button_find->setVisible(false);
    // The base window's check button is reused for the move and Button_Other for the batch
    // command; their clicks arrive in button_checkClick and Button_OtherClick.
    button_check->setText(QStringLiteral("移动"));
    button_check->setVisible(true);
    Button_Other->setText(QStringLiteral("批处理"));
    Button_Other->setVisible(true);
    CreateControls();
    // RoomFind is a member of this window, so the destructor has to take it out of ZQChild again.
    ZQChild->AddFindDialog(RoomFind);
}

TChargeItemForm::~TChargeItemForm()
{
    // Cleared first, so that a state change during the tear-down cannot call into a window that is
    // partly gone.
    DS.OnStateChange = {};
    // ZQChild must let go of the dialog before the member itself is destroyed, which happens right
    // after this body.
    ZQChild->RemoveFindDialog(&RoomFind);
    regionPicker_.reset();
}

// The widget pointers of the class have no initial value, so nothing may use them before this has
// run. The widgets get a parent or a layout here and are deleted with the window by Qt.
void TChargeItemForm::CreateControls()
{
    auto* outer = new QHBoxLayout(Panel1);
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto* treeLayout = new QVBoxLayout(Panel2);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    ZQTreeView1 = new TZQTreeView(Panel2);
    ZQTreeView1->setObjectName(QStringLiteral("ZQTreeView1"));
    treeLayout->addWidget(ZQTreeView1);
    // Stretch 1 here against 3 for the right side gives the tree about a quarter of the width.
    outer->addWidget(Panel2, 1);

    auto* right = new QVBoxLayout;
    Label_Find = new QLabel(QStringLiteral("查找条件："), Panel1);
    Label_Find->setObjectName(QStringLiteral("Label_Find"));
    Label_Find->setAlignment(Qt::AlignCenter);
    right->addWidget(Label_Find);
    ZQDBGrid1 = new TZQNDBGrid(Panel1);
    ZQDBGrid1->setObjectName(QStringLiteral("ZQDBGrid1"));
    ZQDBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    right->addWidget(ZQDBGrid1, 1);
    Query.DBNGride = ZQDBGrid1;
    Panel4 = new QFrame(Panel1);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* buttons = new QHBoxLayout(Panel4);
    buttons->addStretch(1);
    // Auto-default is switched off because in a dialog Qt would otherwise let such a button answer
    // the Enter key. The object name is fixed ASCII text, while the caption may follow
    // ChargeItemCaption.
    auto button = [&](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, Panel4);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        buttons->addWidget(b);
        return b;
    };
    Button_Picture = button("Button_Picture", ChargeItemCaption + QStringLiteral("图片资料"));
    Button_File = button("Button_File", ChargeItemCaption + QStringLiteral("电子文档"));
    Button_Note = button("Button_Note", ChargeItemCaption + QStringLiteral("说明"));
    buttons->addStretch(1);
    right->addWidget(Panel4);
    outer->addLayout(right, 3);

    SetUpChargeTypeTree(*ZQTreeView1);
    // Set before FormShow builds the tree, so a change of the current node finds its handler in
    // place.
    ZQTreeView1->OnChange = [this](QTreeWidgetItem* node) { ZQTreeView1Change(node); };
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(Button_Other, [this](QObject* s) { Button_OtherClick(s); });
    BindClick(Button_Picture, [this](QObject*) { Button_PictureClick(); });
    BindClick(Button_File, [this](QObject*) { Button_FileClick(); });
    BindClick(Button_Note, [this](QObject*) { Button_NoteClick(); });
    // The slot runs inside Guarded, as an exception must not travel through Qt's event loop.
    connect(ZQDBGrid1, &QAbstractItemView::doubleClicked, this,
            [this] { Guarded(this, [this] { ZQDBGrid1DblClick(); }); });
}

void TChargeItemForm::FormCreate()
{
    TZQDForm::FormCreate();
    SetUpChargeItemQuery(Query);
    // The grid takes its rules from the query, so SetUpChargeItemQuery has to come before this.
    ZQDBGrid1->SetFieldsData(Query.FieldsData());
    ZQDBGrid1->SetDataSet(&Query);
    ZQDBGrid1->FormName = QStringLiteral("ChargeItemForm");
    ZQDBGrid1->TableName = QStringLiteral("SYS_CHARGE_ITEM_DBGRID_TABLE");
    // The rooms' default rows, if no window has written them yet; the search is built on them.
    SeedRoomFieldTable(TRoomFieldSeed::RentalReversedAreas);
    SetUpRoomFind();
}

void TChargeItemForm::FormShow()
{
    // Taken at show time, so the grid works under the user who is current then.
    ZQDBGrid1->UseID = CurrentUserId;
    TZQDForm::FormShow();
    // The move is the register's check button, which the verify right enables.
    button_check->setEnabled(Rights.Verify);
    SetChargeItemInsertRules(Query);
    ZQTreeView1->BuildTree();
    ZQTreeView1->setCurrentItem(ZQTreeView1->topLevelItem(0));
    // Called directly, so the list loads even if setting the current item raised no change; if it
    // did, refreshList sees the same code on an open query and returns. With an empty tree
    // topLevelItem(0) is null, and the list is not loaded.
    ZQTreeView1Change(ZQTreeView1->currentItem());
}

// Gathers the search columns in three steps: two fixed address columns, the columns of the room
// field set-up that the room table really has, and last the closing columns the set-up did not
// already bring.
void TChargeItemForm::SetUpRoomFind()
{
    std::vector<TFieldsData> rules = {RoomRule(QStringLiteral("ROOM_ADD"), QStringLiteral("物业位置"), QStringLiteral("C"),
                                               QStringLiteral("BS")),
                                      RoomRule(QStringLiteral("CLIENT_ROOM_ADD"), QStringLiteral("物业地址"),
                                               QStringLiteral("C"), QStringLiteral("T"))};
    zq::Database& db = zq::Database::ByName(zq::kMainDatabase);
    // Accepts letters, digits and underscores with no digit in front: "ROOM_ID" passes, "1ROOM"
    // and "ROOM-ID" do not.
    static const QRegularExpression identifier(QStringLiteral("^[A-Za-z_][A-Za-z0-9_]*$"));
    const std::vector<TRecordCardFieldRow> fieldRows = TRecordCardFieldTable(RoomFieldDescriptor()).Rows();
    for (const TRecordCardFieldRow& row : fieldRows) {
        // The column name comes from a table of settings: only a room column is taken.
        const QString field = row.FieldName.trimmed().toUpper();
        // The pattern is tested first, so the database is only asked about a well-formed name. The
        // name was trimmed and put in upper case above, so " room_id " is looked up as ROOM_ID.
        if (!identifier.match(field).hasMatch() || !db.HasColumn(QStringLiteral("ZQ_ROOM_TABLE"), field)) continue;
        rules.push_back(RoomRule(field, row.DisplayName, FieldTypeToFindType(row.FieldType), row.FindType.trimmed(),
                                 row.DisplayWidth));
    }
    // Receives all rows read, including those skipped above as no column of the room table.
    SetRoomFieldCaptions(fieldRows);
    const char* const tail[][4] = {{"CLIENT_PAY_SURPLUS", "收费余额", "N", "T"}, {"ROOM_TEXT_NOTE", "备注", "C", "T"},
                                   {"CREATE_NAME", "建档人员", "C", "T"},         {"CREATE_DATE", "建档日期", "D", "D"},
                                   {"EDIT_NAME", "修改人员", "C", "T"},           {"EDIT_DATE", "修改日期", "D", "D"},
                                   {"VERIFY_NAME", "审核人员", "C", "T"},         {"VERIFY_DATE", "审核日期", "D", "D"}};
    for (const auto& t : tail) {
        const QString field = QString::fromLatin1(t[0]);
        // A column the set-up already lists keeps the caption, kind and width given there; the
        // built-in entry only fills a gap. If the set-up lists CREATE_NAME, for instance, the
        // entry "建档人员" is passed over.
        bool listed = false;
        for (const TFieldsData& r : rules) listed = listed || r.FieldName == field;
        if (!listed)
            rules.push_back(RoomRule(field, QString::fromUtf8(t[1]), QString::fromLatin1(t[2]), QString::fromLatin1(t[3])));
    }
    // `rules` is moved from here and must not be read afterwards.
    TFieldsDataArray array = MakeRules<TFieldsData>(std::move(rules));
    RoomFind.SetFieldsData(array);
    RoomFind.Caption = QStringLiteral("物业资料");
    RoomFind.AllDataText = QStringLiteral("ZQ_ROOM_TABLE");
    // Serves the columns whose value is picked from a window: ROOM_ADD opens the region tree,
    // other fields open the search registered for them. A field without a search leaves value and
    // id as they were.
    RoomFind.PopupWindow = [this](QString& value, QString& id, QString& field) {
        if (field == QLatin1String("ROOM_ADD")) {
            // Made at the first use and kept for later ones. If no picker could be made the
            // pointer stays null, nothing opens, and the next call tries again.
            if (!regionPicker_) regionPicker_ = CreateTreePicker(QStringLiteral("SelectRegionForm"), this);
            if (regionPicker_) PickTreeNodeCondition(*regionPicker_, value, id, QStringLiteral("A"));
            return;
        }
        if (const PickValueSearch* search = FindPickValueSearch(field)) PickValue(*search, RoomFieldCaption(field), value, id);
    };
}

// Kept in a plain pointer with this window as parent, so the card that borrows it must not delete
// it.
TSelectChargeTypeForm& TChargeItemForm::ChargeTypePicker()
{
    if (!typePicker_) typePicker_ = CreateForm<TSelectChargeTypeForm>(this);
    return *typePicker_;
}

// A null node empties the id and the name as well, so a card opened later gets no category left
// over from before.
void TChargeItemForm::ZQTreeView1Change(QTreeWidgetItem* node)
{
    node_ = node;
    code_ = node ? ZQTreeView1->NodeId(node) : QString();
    name_ = node ? ZQTreeView1->NodeName(node) : QString();
    refreshList();
}

// Leaves the list alone while a row is being edited, since a rerun would lose that edit. It also
// skips a rerun for the code already shown, which keeps the current row where it is.
void TChargeItemForm::refreshList()
{
    if (!node_ || Query.Editing()) return;
    if (Query.Active() && code_ == shownCode_) return;
    RefreshChargeItemQuery(Query, code_, ChargeTypeLevel(node_));
    // Stored only after the refresh succeeded: if that throws, the old code stays and choosing the
    // node again repeats the attempt.
    shownCode_ = code_;
}

// True means refused, with the hint already shown, so callers just return. A query that is not
// open counts as empty.
bool TChargeItemForm::refuseEmpty(const QString& what)
{
    if (Query.Active() && !Query.IsEmpty()) return false;
    ShowHintBox(NoItem() + what);
    return true;
}

// The two flags choose how the card starts: add for a new item, edit for changing the current one,
// and neither for opening it without starting an edit, as a double click does.
void TChargeItemForm::openCard(bool add, bool edit)
{
    ServerToday();
    // The card has this window as parent, but the unique_ptr deletes it on return; otherwise each
    // opened card would live until the window closes.
    std::unique_ptr<TEditChargeItemForm> card(CreateForm<TEditChargeItemForm>(this));
    // The card works on the list's own query, not on a copy, so what it saves is in the list at
    // once.
    card->CardQuery = &Query;
    card->Rights = Rights;
    card->ChargeTypePicker = &ChargeTypePicker();
    card->TypeCode = code_;
    card->TypeName = name_;
    card->StartAdd = add;
    card->StartEdit = edit;
    ExecModal(*card);
    // The card leaves the list as it saved it; a row it left half-typed goes.
    if (Query.Editing()) Query.CancelRecord();
}

void TChargeItemForm::button_addClick(QObject*)
{
    // Comes before the card is made. There is no test for an empty list, as a category without
    // items must be able to take its first one.
    requireWorkingOpen();
    openCard(true, false);
}

void TChargeItemForm::button_editClick(QObject*)
{
    if (refuseEmpty({})) return;
    openCard(false, true);
}

void TChargeItemForm::ZQDBGrid1DblClick()
{
    // Silent on an empty list, where the edit button shows a hint.
    if (!Query.Active() || Query.IsEmpty()) return;
    openCard(false, false);
}

void TChargeItemForm::button_deleteClick(QObject*) { DeleteChargeItem(Query); }

// Moves the item by writing the picked category into the current row. A node, a row and an
// accepted choice are all needed before the row is put into edit.
void TChargeItemForm::button_checkClick(QObject* Sender)
{
    TZQDForm::button_checkClick(Sender);
    if (!node_) {
        ShowHintBox(QStringLiteral("必须选择一个") + ChargeTypeCaption + QStringLiteral("(节点)"));
        return;
    }
    if (refuseEmpty({})) return;
    TSelectChargeTypeForm& picker = ChargeTypePicker();
    if (ExecModal(picker) != QDialog::Accepted) return;
    // Moving is no edit of the item: its editor and date stay as they were.
    Query.InternalAppend = true;
    try {
        Query.EditRecord();
        // Id and name are set together, so the row on screen does not show the old category's name
        // beside the new id.
        Query.FieldByName(QStringLiteral("CHARGE_TYPE_ID")).SetAsString(picker.SelectedId);
        Query.FieldByName(QStringLiteral("CHARGE_TYPE_NAME")).SetAsString(picker.SelectedName);
        Query.SaveRecord();
    } catch (...) {
        // A row left in edit would make refreshList ignore later tree changes, so it is cancelled
        // before the error goes on.
        if (Query.Editing()) Query.CancelRecord();
        throw;
    }
    // Covers a save that returned without an error but left the row in edit.
    if (Query.Editing()) Query.CancelRecord();
}

void TChargeItemForm::button_printClick(QObject*)
{
    // Only a closed query stops the print; an open one without rows goes on to the print window.
    if (!Query.Active()) zq::Abort();
    std::unique_ptr<TSelectPrintTableForm> print(CreateForm<TSelectPrintTableForm>(this));
    print->MasterCaption = QStringLiteral("设置") + ChargeItemCaption + QStringLiteral("资料报表(报表模版)");
    print->PrintIndex = QStringLiteral("ChargeItemForm");
    print->NewTemplateKind = 1;
    print->DataSetStatement1 = QStringLiteral("D,ChargeItemForm.Query");
    print->TemplateTable = QStringLiteral("SYS_PRINT_EMPLOYEE_TABLE");
    print->SourceDataSet = &Query;
    // One list feeds both the template fields and the Excel columns, so the two offer the same
    // columns in the same order.
    for (const TPrintFields& f : ChargeItemPrintFields()) {
        print->DetailFields.push_back(f);
        print->ExcelColumns.push_back({f.FieldName, {}, f.Caption});
    }
    print->ZQExcel.DataSet = &Query;
    print->ZQExcel.ReportName = ChargeItemCaption + QStringLiteral("资料报表");
    // The grid does not follow the query while rows are read for printing. The guard is declared
    // after `print`, so it ends first, before the print window is destroyed.
    const zq::ControlsOff controlsOff(Query);
    ExecModal(*print);
}

void TChargeItemForm::openAttachments(bool pictures)
{
    QPushButton* button = pictures ? Button_Picture : Button_File;
    // The text is appended to the hint of NoItem, so it starts with a comma.
    if (refuseEmpty(QStringLiteral(",不能有") + ChargeItemCaption +
                    (pictures ? QStringLiteral("图片资料") : QStringLiteral("电子文档"))))
        return;
    // Holds the button disabled until the function is left, by an exception too.
    const TDisabledWhileShown busy(button);
    std::unique_ptr<TSelectChargeItemAttachmentForm> list(CreateForm<TSelectChargeItemAttachmentForm>(pictures, this));
    list->ItemQuery = &Query;
    list->Rights = Rights;
    ExecModal(*list);
}

void TChargeItemForm::Button_PictureClick() { openAttachments(true); }

void TChargeItemForm::Button_FileClick() { openAttachments(false); }

void TChargeItemForm::Button_NoteClick()
{
    if (refuseEmpty(QStringLiteral(",不能有") + ChargeItemCaption + QStringLiteral("说明资料"))) return;
    const TDisabledWhileShown busy(Button_Note);
    std::unique_ptr<TSetChargeItemNoteForm> note(CreateForm<TSetChargeItemNoteForm>(this));
    note->ItemQuery = &Query;
    note->Rights = Rights;
    ExecModal(*note);
}

// Gives the current item to the rooms found, or takes it from them: choice 0 leaves, 1 adds, and
// the remaining choice removes. Nothing is written before the room search has been confirmed.
void TChargeItemForm::Button_OtherClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    // A copy of the name, used both in the messages and as the key handed to the batch functions.
    const QString item = Query.FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString();
    const int choice = PickOneOfTwoAt(QStringLiteral("操作选择窗口"),
                                      QStringLiteral("批量添加物业固定收费项目的") + item + ChargeItemCaption,
                                      QStringLiteral("批量删除物业固定收费项目的") + item + ChargeItemCaption, 0);
    if (choice == 0) return;
    if (!RoomFind.Execute()) return;
    // The parts are joined with nothing between them, so each must carry its own connecting word.
    // The brackets keep an OR inside from reaching the rest of the statement. An empty condition
    // stands for all rooms.
    const QString condition =
        RoomFind.AllData() ? QString() : QStringLiteral("(") + RoomFind.Conditions().join(QString()) + QStringLiteral(")");
    // Only constructed here; it starts after the room count or the question, so an early return
    // leaves no progress on screen.
    TZQThread progress(this);
    if (choice == 1) {
        const DecimalRule rule = GetDecimalRule(ChargesFeeName);
        // The count refuses an empty result and also sets the length of the bar: 250 rooms make
        // its maximum 250.
        const int rooms = CountFoundRooms(condition);
        if (rooms == 0) {
            ShowHintBox(QStringLiteral("没有找到符合条件的") + item + QStringLiteral("记录"));
            return;
        }
        progress.Caption = QStringLiteral("正在添加") + item + QStringLiteral("的收费项目......");
        progress.Kind = crCopy;
        progress.SetProgressBar1(true);
        progress.SetMax(rooms);
        progress.Start();
        try {
            AssignChargeItemToRooms(item, condition, rule, [&](int done, int) {
                progress.SetProgress(done);
                // The window stays painted and answers while the rooms are written.
                if (done % 100 == 0) progress.Cancelled();
            });
        } catch (const std::exception& e) {
            // Stopped before the message box, so the progress does not go on while the clerk reads
            // the error.
            progress.Stop();
            refuseBatch(e, item + QStringLiteral("收费项目添加过程发生错误"));
            return;
        }
        progress.Stop();
        ShowInfoBox(item + QStringLiteral("收费项目添加完成"));
        return;
    }
    // Counts the rooms that match and hold the item, not all rooms matched. A count of 0 is not
    // refused but shown in the question.
    const int holding = CountRoomsHoldingItem(item, condition);
    // The number is filled in before the item's name is appended, so a "%1" within the name is not
    // taken for a placeholder.
    if (!AskYesNo(QStringLiteral("将删除 %1 个物业的").arg(holding) + item + QStringLiteral("收费项目，是否继续"))) return;
    progress.Caption = QStringLiteral("正在删除数据......");
    progress.Kind = crDelete;
    progress.Start();
    try {
        // Gives no progress callback, so no bar or maximum is set for the removal.
        RemoveChargeItemFromRooms(item, condition);
    } catch (const std::exception& e) {
        progress.Stop();
        refuseBatch(e, item + QStringLiteral("收费项目删除过程发生错误"));
        return;
    }
    progress.Stop();
    ShowInfoBox(item + QStringLiteral("收费项目删除完成"));
}
