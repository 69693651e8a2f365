/*
 * Runs the employee register: a department tree beside a grid of employees, with commands to find,
 * add, edit, move, delete, print and attach documents. The field table, read through QyFieldName,
 * settles the column order and the rules that Query, the grid, the find dialog and the printing
 * work from, so it has to be read before those rules are built. A new tree node, search or field
 * setup ends in RefreshQuery, which joins the base statement, the search condition and the node's
 * condition and reopens Query. The employee card works on that same Query, so its changes are made
 * on the rows the grid shows.
 */
#include "staff/TEmployeeForm.h"

#include "core/Colors.h"
#include "core/DbHelpers.h"
#include "core/ForceFocus.h"
#include "core/Guarded.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "core/PickValue.h"
#include "core/Settings.h"
#include "core/TreeCodes.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/find/PickValueWindow.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Database.h"
#include "recordcard/RecordCardFieldTable.h"
#include "reports/TSelectPrintTableForm.h"
#include "shell/ShellState.h"
#include "recordcard/TSelectAttachmentForm.h"
#include "staff/EmployeeCard.h"
#include "staff/EmployeeRecords.h"
#include "staff/TEditEmployeeForm.h"
#include "staff/StaffRules.h"
#include "staff/StaffTree.h"
#include "staff/TSelectDeptForm.h"
#include "staff/TSetEmployeeFieldForm.h"
#include "framework/windows/RowButtons.h"
#include "framework/windows/ScreenFit.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedLayout>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The code of the tree's top node. It is the current code before a node is chosen and again when
// the selection is lost.
const QString Root = QStringLiteral("G001");
const QString Table = QStringLiteral("ZQ_EMPLOYEE_TABLE");
// Names from the field table are upper-cased before they are compared with this one, so it has to
// stay in capitals.
const QString DeptColumn = QStringLiteral("COMPANY_DEPT_NAME");
// The leading space matters: the clause is appended directly to a statement that may end in a
// condition.
const QString DefaultOrder = QStringLiteral(" ORDER BY EMPLOYEE_ID,EMPLOYEE_NAME");
// The department's name is read with each row; it is no column of the table and is never
// written.
const QString BaseText = QStringLiteral(
    "SELECT ZQ_EMPLOYEE_TABLE.*, CAST((SELECT COMPANY_NAME FROM SYS_COMPANY_TABLE D "
    "WHERE D.COMPANY_ID = ZQ_EMPLOYEE_TABLE.COMPANY_ID) AS VARCHAR(255)) AS COMPANY_DEPT_NAME FROM ZQ_EMPLOYEE_TABLE ");
// Only numbers of five digits count for the next one: a typed "9" or "A01" is no
// number of the series.
const QString FiveDigits = QStringLiteral(
    "LENGTH(EMPLOYEE_ID) = 5 AND REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE(REPLACE("
    "EMPLOYEE_ID, '0', ''), '1', ''), '2', ''), '3', ''), '4', ''), '5', ''), '6', ''), '7', ''), '8', ''), '9', '') = ''");

// Serves two ends: the columns UpdateSQL1 writes, and the list of names the field table may use. A
// column added here becomes both writable and configurable. The names stay in capitals because
// knownColumn compares them exactly.
const QStringList StoredColumns = {
    "COMPANY_ID",           "EMPLOYEE_RECORD_ID",   "EMPLOYEE_ID",          "EMPLOYEE_NAME",         "EMPLOYEE_ORDER_ID",
    "EMPLOYEE_DATE_FIELD1", "EMPLOYEE_DATE_FIELD2", "EMPLOYEE_DATE_FIELD3", "EMPLOYEE_DATE_FIELD4",  "EMPLOYEE_TEXT_FIELD1",
    "EMPLOYEE_TEXT_FIELD2", "EMPLOYEE_TEXT_FIELD3", "EMPLOYEE_TEXT_FIELD4", "EMPLOYEE_TEXT_FIELD5",  "EMPLOYEE_TEXT_FIELD6",
    "EMPLOYEE_TEXT_FIELD7", "EMPLOYEE_TEXT_FIELD8", "EMPLOYEE_TEXT_FIELD9", "EMPLOYEE_TEXT_FIELD10", "EMPLOYEE_TEXT_FIELD11",
    "EMPLOYEE_TEXT_FIELD12", "EMPLOYEE_TEXT_NOTE",  "EMPLOYEE_NUMBER_FIELD1", "EMPLOYEE_NUMBER_FIELD2",
    "EMPLOYEE_NUMBER_FIELD3", "EMPLOYEE_NUMBER_FIELD4", "EMPLOYEE_NUMBER_FIELD5", "EMPLOYEE_NUMBER_FIELD6", "EDIT_NAME",
    "EDIT_DATE",            "CREATE_NAME",          "CREATE_DATE"};

using staffrules::Insert;

// Puts the find kind before the flags, where staffrules::Column takes it after the width. Mind the
// order when changing a call from one to the other.
TFieldsData rule(const QString& field, const QString& caption, const QString& kind, const QString& findKind,
                 bool required, bool shown, int width = 0, const QString& footer = {})
{
    return staffrules::Column(field, caption, kind, required, shown, width, findKind, footer);
}

// Builds the check that no other employee has the same value in one column. The statement stops
// after WHERE, since the value to compare is known only when a row is checked; Fields[0] names the
// column it comes from.
TCheckData unique(const char* field, const char* message)
{
    TCheckData c;
    c.FieldName = QString::fromLatin1(field);
    c.Sql = QStringLiteral("SELECT %1 FROM ZQ_EMPLOYEE_TABLE WHERE ").arg(c.FieldName);
    c.Fields[0] = {c.FieldName, c.FieldName, {}, {}, QStringLiteral("C")};
    c.Unique = true;
    c.Message = QString::fromUtf8(message);
    return c;
}

// A column the field table may name: one of the table's, or the department's name.
bool knownColumn(const QString& column)
{
    // The comparison is case-sensitive, so callers pass the name through toUpper first.
    return column == DeptColumn || StoredColumns.contains(column);
}

} // namespace

// Prepares the data sets, buttons and controls. The employee rows are first read in FormCreate,
// once the column rules exist.
TEmployeeForm::TEmployeeForm(QWidget* parent) : TZQDForm(parent)
{
    setObjectName(QStringLiteral("EmployeeForm"));
    setWindowTitle(QStringLiteral("员工资料录入编辑窗口"));
    move(100, 109);
    Query.SetTableName(Table);
    // Found by the number, the record identifier and the department as they were loaded.
    UpdateSQL1 = zq::UpdateSql::ForTable(Table, StoredColumns,
                                         {QStringLiteral("COMPANY_ID"), QStringLiteral("EMPLOYEE_RECORD_ID"),
                                          QStringLiteral("EMPLOYEE_ID")});
    // An employee moved to another department or renumbered keeps the record identifier.
    Query.RecordIdField = QStringLiteral("EMPLOYEE_RECORD_ID");
    QyFieldName.Name = QStringLiteral("QyFieldName");
    QyFieldName.SetTableName(EmployeeCard().FieldTable);
    // Only the address is taken here. The statements are assigned into the same object just below,
    // so the pointer stays good.
    QyFieldName.UpdateObject = &UPFieldName;
    QyFieldName.CachedUpdates = true;
    // The last list is the key: a field row is found again by its FIELD_NAME.
    UPFieldName = zq::UpdateSql::ForTable(EmployeeCard().FieldTable,
                                          {"FIELD_NAME", "FIELD_DISPLAY_NAME", "FIELD_TYPE", "FIELD_WIDTH",
                                           "FIELD_DISPLAY_WIDTH", "FIELD_FIND_TYPE", "FIELD_ORDER_TYPE", "FIELD_ORDER"},
                                          {QStringLiteral("FIELD_NAME")});
    // Registered by address, so the destructor has to take it out again before the member goes.
    ZQChild->AddDataSet(&QyFieldName);

    // The list itself is not typed into: rows are added and edited in the card that openCard
    // shows, which has its own save and cancel.
    button_save->setVisible(false);
    button_cancel->setVisible(false);
    // The inherited check button becomes the move command; button_checkClick holds the work.
    button_check->setText(QStringLiteral("移动"));
    button_check->setVisible(true);
    Button_Other->setText(QStringLiteral("设 置"));
    Button_Other->setVisible(true);
    for (QToolButton* b : {button_First, button_Prior, button_next, button_Last}) b->setVisible(true);
    // "移动" is the data source's new-record button: it follows the add right and the
    // list's browsing, not the verify right.
    DS.ButtonCheck = nullptr;
    DS.ButtonNew = button_check;
    CreateControls();
    ZQChild->AddFindDialog(FindFormDialog);
}

TEmployeeForm::~TEmployeeForm()
{
    // The field-table query is this window's member: it is closed, and the grid's layout
    // saved, while the window is still whole.
    ZQChild->RunDestroy();
    // Undoes the registration made in the constructor, so that ZQChild keeps no pointer to a
    // member about to be destroyed.
    ZQChild->RemoveDataSet(&QyFieldName);
    // With the handler emptied, a change of state while the members are being destroyed calls
    // nothing in this window.
    DS.OnStateChange = {};
    ZQChild->RemoveFindDialog(&FindFormDialog);
}

// Divides Panel1 into the tree, fixed at 220 wide, and PanelList, which takes the rest. PanelList
// stacks a 22-high caption strip, the grid and a 22-high strip of attachment buttons; only the
// grid part grows with the window.
void TEmployeeForm::CreateControls()
{
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    Panel2 = new QFrame(Panel1);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    Panel2->setFixedWidth(220);
    auto* treeLayout = new QVBoxLayout(Panel2);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    ZQTreeView = new TZQTreeView(Panel2);
    ZQTreeView->setObjectName(QStringLiteral("ZQTreeView"));
    ZQTreeView->setIndentation(27);
    ZQTreeView->setRootIsDecorated(false);
    ZQTreeView->setCursor(Qt::PointingHandCursor);
    // Without this a double click or F2 could open an editor on a node and change its text in the
    // tree alone.
    ZQTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette treeColours = ZQTreeView->palette();
    treeColours.setColor(QPalette::Base, ColorFromBgr(0x00F7F797));
    ZQTreeView->setPalette(treeColours);
    stafftree::SetImages(*ZQTreeView);
    treeLayout->addWidget(ZQTreeView);
    row->addWidget(Panel2);

    PanelList = new QFrame(Panel1);
    PanelList->setObjectName(QStringLiteral("PanelList"));
    auto* list = new QVBoxLayout(PanelList);
    list->setContentsMargins(0, 0, 0, 0);
    list->setSpacing(0);
    Panel4 = new QFrame(PanelList);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    Panel4->setFixedHeight(22);
    ZQ3DLabel1 = new TZQ3DLabel(Panel4);
    ZQ3DLabel1->setObjectName(QStringLiteral("ZQ3DLabel1"));
    ZQ3DLabel1->setGeometry(3, 5, 782, 16);
    ZQ3DLabel1->SetAlignment(Qt::AlignHCenter);
    ZQ3DLabel1->SetLightColor(Qt::white);
    ZQ3DLabel1->SetDarkColor(Qt::black);
    ZQ3DLabel1->SetDrawType(dtLightInsert);
    ZQ3DLabel1->SetCaption(QStringLiteral("查找条件："));
    list->addWidget(Panel4);

    ClientPanel = new QFrame(PanelList);
    ClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    // Holds the grid and the waiting notice in the same place, one visible at a time.
    // Button_OtherClick turns to the notice while the columns are rebuilt.
    clientStack_ = new QStackedLayout(ClientPanel);
    DBGrid1 = new TZQNDBGrid(ClientPanel);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    // One whole row at a time, because the commands act on the query's single current record.
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    QPalette gridColours = DBGrid1->palette();
    gridColours.setColor(QPalette::Base, ColorFromBgr(0x00FF97CB));
    DBGrid1->setPalette(gridColours);
    QFont gridFont(QStringLiteral("隶书"));
    gridFont.setPixelSize(12);
    DBGrid1->setFont(gridFont);
    DBGrid1->SetFooterVisible(true);
    DBGrid1->SetSumListActive(true);
    PanelShow = new QLabel(QStringLiteral("正在处理数据......"), ClientPanel);
    PanelShow->setObjectName(QStringLiteral("PanelShow"));
    PanelShow->setAlignment(Qt::AlignCenter);
    // A label does not paint its Window colour by itself; without this the colour set below would
    // not show.
    PanelShow->setAutoFillBackground(true);
    QPalette showColours = PanelShow->palette();
    showColours.setColor(QPalette::Window, ColorFromBgr(0x00F1E16D));
    PanelShow->setPalette(showColours);
    QFont showFont(QStringLiteral("隶书"));
    showFont.setPixelSize(35);
    showFont.setBold(true);
    PanelShow->setFont(showFont);
    clientStack_->addWidget(DBGrid1);
    clientStack_->addWidget(PanelShow);
    clientStack_->setCurrentWidget(DBGrid1);
    list->addWidget(ClientPanel, 1);

    Panel6 = new QFrame(PanelList);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    Panel6->setFixedHeight(22);
    auto* bottom = new QHBoxLayout(Panel6);
    bottom->setContentsMargins(0, 0, 0, 0);
    Panel3 = new QFrame(Panel6);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* buttons = new QHBoxLayout(Panel3);
    buttons->setContentsMargins(0, 0, 0, 0);
    auto speed = [this](const char* name, const QString& caption) {
        auto* b = new QToolButton(Panel3);
        b->setObjectName(QString::fromLatin1(name));
        b->setText(caption);
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        b->setFixedSize(137, 22);
        return b;
    };
    SpeedButton2 = speed("SpeedButton2", QStringLiteral("相关电子文档资料"));
    SpeedButton3 = speed("SpeedButton3", QStringLiteral("相关图片资料"));
    buttons->addWidget(SpeedButton2);
    buttons->addWidget(SpeedButton3);
    // The two buttons stay in the middle of the strip.
    bottom->addStretch(1);
    bottom->addWidget(Panel3);
    bottom->addStretch(1);
    list->addWidget(Panel6);
    row->addWidget(PanelList, 1);

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(Button_Other, [this](QObject*) { Button_OtherClick(); });
    BindClick(SpeedButton2, [this](QObject*) { SpeedButton2Click(); });
    BindClick(SpeedButton3, [this](QObject*) { SpeedButton3Click(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Guarded(this, [this] { DBGrid1DblClick(); }); });
}

// Order matters here. The handlers and checks go onto Query before it is first opened, the field
// table is read before the columns are built from it, and the tree is hooked before its root is
// selected.
void TEmployeeForm::FormCreate()
{
    FixToMainClientArea(this, {10, 30});
    TZQDForm::FormCreate();

    // The grid's identity is set before the first RefreshQuery, because that is where its layout
    // is loaded.
    DBGrid1->FormName = EmployeeCard().Register.FormName;
    DBGrid1->TableName = EmployeeCard().Register.LayoutTable;
    DBGrid1->DataBaseName = QStringLiteral("ZQRoomDataBase");
    DBGrid1->UseID = CurrentUserId;
    // Held by pointer: the two handlers below change the rules in place, and openCard hands the
    // same pointer to the card.
    CheckRules = MakeRules<TCheckData>({unique("EMPLOYEE_ID", "员工编号重复"), unique("EMPLOYEE_RECORD_ID", "纪录编号重复")});
    Query.SetCheckData(CheckRules);
    ComposeName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("单位员工资料录入编辑");
    // Only a new row takes the next free number when its own is taken: an edit that
    // gives a row another employee's number is refused.
    Query.AfterInsert = [this](zq::Dataset&) {
        for (TCheckData& c : *CheckRules) c.NoRegenerate = false;
    };
    // The flag keeps its last value, so both handlers have to write it. Were it set only for
    // inserts, an edit following an insert would still be allowed to take another number.
    Query.AfterEdit = [this](zq::Dataset&) {
        for (TCheckData& c : *CheckRules) c.NoRegenerate = true;
    };
    // The statement selects all columns of the table, so they arrive in the table's order. Each
    // opening puts the configured order back.
    Query.AfterOpen = [this](zq::Dataset& ds) { setFieldOrder(ds); };

    // Has to precede the two calls that build the columns: with QyFieldName closed they would take
    // the built-in columns instead.
    seedFieldTable();

    ConditionCaption = QStringLiteral("查找条件：");
    FindFormDialog.Caption = QStringLiteral("员工资料");
    FindFormDialog.ColorOnFocus = DefaultFocusColor;
    FindFormDialog.ColorNotOnFocus = DefaultEditColor;
    FindFormDialog.Color = DefaultEditColor;
    FindFormDialog.AllDataText = BaseText;
    FindFormDialog.PopupWindow = [this](QString& value, QString& id, QString& column) {
        FindFormDialogPopupWindow(value, id, column);
    };

    // Read at creation; FormShow looks at it to decide whether a new row gets a number by rule.
    AutoEmployeeNumber = IsParameterOn(EmployeeCard().NumberingSetting);
    ApplyFieldVisibility();
    BuildFieldDescriptors();

    stafftree::Hook(*ZQTreeView, [this](QTreeWidgetItem* node) { ZQTreeViewExpanding(node); },
                    [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); });
    DBGrid1->SetDataSet(&Query);
    CurrentCode = Root;
    CurrentNode = stafftree::BuildAndSelectRoot(*ZQTreeView, Root, stafftree::RootText(CompanyName));
    // If selecting the root has already run ZQTreeViewChange, the rows for this code are loaded
    // and the call returns at once, after refreshing the caption. Otherwise it loads them.
    RefreshQuery();
}

// Leaves QyFieldName open on the column setup, filling the table with defaults first when it is
// empty. The FIELD_ORDER sort carries through to the grid, the print columns and the sort choices,
// since later loops simply walk the rows.
void TEmployeeForm::seedFieldTable()
{
    QyFieldName.SetSQL(QStringLiteral("SELECT  *  FROM  SYS_EMPLOYEE_FIELD_TABLE ORDER BY FIELD_ORDER"));
    QyFieldName.OpenWithHooks();
    if (!QyFieldName.IsEmpty()) return;
    // All default rows or none, and one set when two workstations open at once.
    TRecordCardFieldTable(EmployeeCard()).Seed(true);
    // The default rows were written without going through this query, so it has to be opened again
    // to see them.
    QyFieldName.CloseQuery();
    QyFieldName.OpenWithHooks();
}

// The insert and edit rules are made afresh at each show because they carry the user's name and
// the work date as they stand at that moment.
void TEmployeeForm::FormShow()
{
    TZQDForm::FormShow();
    std::vector<TInsertData> inserts = {
        Insert("EMPLOYEE_RECORD_ID", "纪录编号", "T", 12),
        Insert("CREATE_NAME", "建档人员", "A", 0, CurrentUserName),
        Insert("CREATE_DATE", "建档日期", "A", 0, WorkDate),
        Insert("EMPLOYEE_ORDER_ID", "排列序号", "C", 0),
    };
    if (AutoEmployeeNumber) {
        TInsertData number = Insert("EMPLOYEE_ID", "员工编号", "C", 5);
        // Shown on values: '00012' has five characters and nothing is left once its digits are
        // removed, so it counts. 'A0012' leaves 'A', and '123' is too short, so neither moves the
        // series.
        number.Condition = FiveDigits;
        inserts.push_back(number);
    }
    InsertRules = MakeRules<TInsertData>(std::move(inserts));
    Query.SetInsertData(InsertRules);
    EditRules = MakeRules<TEditData>({{QStringLiteral("EDIT_NAME"), {}, CurrentUserName},
                                      {QStringLiteral("EDIT_DATE"), {}, WorkDate}});
    Query.SetEditData(EditRules);
    // Hiding the button is for show; Button_OtherClick tests the same flag again before it opens
    // the setup.
    if (!CurrentUserIsAdmin) Button_Other->setVisible(false);
    button_check->setEnabled(Rights.Add && !Query.Editing());
}

void TEmployeeForm::FormDestroy()
{
    TZQDForm::FormDestroy();
    // The department picker is made at the first move and kept for later ones, so it is released
    // here with the window.
    DeptPicker.reset();
}

// --- column rules

QString TEmployeeForm::FieldTypeToFindType(const QString& fieldType) { return ::FieldTypeToFindType(fieldType); }

void TEmployeeForm::StoreDisplayNames(const QString& column, const QString& caption)
{
    SetEmployeeFieldCaption(column, caption);
}

// Works out the column order only; setFieldOrder applies it at the next opening. The list is left
// closed, so a caller has to follow with RefreshQuery, and its shortcut for an unchanged node
// cannot apply because Query is no longer active.
void TEmployeeForm::ApplyFieldVisibility()
{
    Query.CloseQuery();
    columnOrder_.clear();
    if (QyFieldName.Active() && !QyFieldName.IsEmpty()) {
        for (QyFieldName.First(); !QyFieldName.Eof(); QyFieldName.Next()) {
            const QString column = QyFieldName.FieldByName(QStringLiteral("FIELD_NAME")).AsString().toUpper();
            // A name listed twice keeps its first place, and a name that no column carries is
            // dropped.
            if (knownColumn(column) && !columnOrder_.contains(column)) columnOrder_ << column;
        }
    } else {
        columnOrder_ = {"EMPLOYEE_ID",          "EMPLOYEE_NAME", "COMPANY_DEPT_NAME", "EMPLOYEE_DATE_FIELD1",
                        "EMPLOYEE_TEXT_FIELD1", "EMPLOYEE_TEXT_FIELD2", "EMPLOYEE_TEXT_NOTE", "CREATE_NAME",
                        "CREATE_DATE",          "EDIT_NAME",     "EDIT_DATE"};
    }
    baseText_ = BaseText;
}

void TEmployeeForm::setFieldOrder(zq::Dataset& ds)
{
    // The index rises only when a field is found, so a missing one leaves no gap: with
    // EMPLOYEE_ID, an absent column and EMPLOYEE_NAME in the list, the first gets 0 and the last
    // gets 1.
    int k = 0;
    for (const QString& column : columnOrder_)
        if (zq::Field* f = ds.FindField(column)) f->SetIndex(k++);
}

// Makes everything that depends on the column setup in one pass: the rules, the print columns, the
// captions and the sort choices. It reads whatever QyFieldName holds, so that query has to be
// reopened first when the setup has changed.
void TEmployeeForm::BuildFieldDescriptors()
{
    std::vector<TFieldsData> rules;
    std::vector<TPrintFields> printed;
    // SortCaptions and SortFields run in parallel: entry n of one belongs to entry n of the other,
    // so they have to grow together. With this first entry alone, RefreshQuery asks nothing and
    // uses DefaultOrder.
    SortCaptions = {QStringLiteral("排列序号")};
    SortFields = {QStringLiteral("EMPLOYEE_ORDER_ID,EMPLOYEE_ID")};
    if (QyFieldName.Active() && !QyFieldName.IsEmpty()) {
        for (QyFieldName.First(); !QyFieldName.Eof(); QyFieldName.Next()) {
            const QString column = QyFieldName.FieldByName(QStringLiteral("FIELD_NAME")).AsString().toUpper();
            const QString caption = QyFieldName.FieldByName(QStringLiteral("FIELD_DISPLAY_NAME")).AsString();
            // A name no column carries goes nowhere near a statement.
            if (!knownColumn(column)) continue;
            const QString kind = FieldTypeToFindType(QyFieldName.FieldByName(QStringLiteral("FIELD_TYPE")).AsString());
            // Rounded before the cast because int() alone cuts off the fraction: 12.6 gives 13
            // here, not 12.
            const int width = int(MoneyTextToNumber(QyFieldName.FieldByName(QStringLiteral("FIELD_DISPLAY_WIDTH")).AsString())
                                      .rounded(0)
                                      .toDouble());
            // Numeric columns are summed. The two tests after this come later on purpose: they
            // replace that choice, so the number column always carries the label and the name
            // column the count.
            QString footer = kind == QLatin1String("N") ? QStringLiteral("@Sum") : QString();
            if (column == QLatin1String("EMPLOYEE_ID")) footer = QStringLiteral("合计:");
            if (column == QLatin1String("EMPLOYEE_NAME")) footer = QStringLiteral("@Count");
            // The department's name is read with the row, not stored: no condition can name it.
            const QString findKind =
                column == DeptColumn ? QString() : QyFieldName.FieldByName(QStringLiteral("FIELD_FIND_TYPE")).AsString();
            rules.push_back(rule(column, caption, kind, findKind, false, true, width, footer));
            StoreDisplayNames(column, caption);
            // Only columns marked 是 are offered for sorting. The department's name can be among
            // them, since ORDER BY may use a name given in the select list.
            if (QyFieldName.FieldByName(QStringLiteral("FIELD_ORDER_TYPE")).AsString() == QStringLiteral("是")) {
                SortCaptions << caption;
                SortFields << column;
            }
            printed.push_back({column, caption, QStringLiteral("M"), true, true});
        }
        rules.push_back(rule("CREATE_NAME", "建档人员", "C", "T", false, true));
        rules.push_back(rule("CREATE_DATE", "建档日期", "D", "D", false, true));
        rules.push_back(rule("EDIT_NAME", "修改人员", "C", "T", false, true));
        rules.push_back(rule("EDIT_DATE", "修改日期", "D", "D", false, true));
        // Required yet not shown: the user never types these two. The record identifier comes from
        // the insert rules and the department code from the card's add command.
        rules.push_back(rule("EMPLOYEE_RECORD_ID", "纪录编号", "C", {}, true, false));
        rules.push_back(rule("COMPANY_ID", "COMPANY_ID", "C", {}, true, false));
        rules.push_back(rule("EMPLOYEE_ORDER_ID", "排列序号", "C", {}, true, true));
    } else {
        // The columns used when the field table is closed or has no rows. Their order in the array
        // is the order in which the rules and print columns are made.
        struct Builtin {
            const char* column;
            const char* caption;
            int width;
            const char* kind;
            const char* find;
            const char* footer;
        };
        const Builtin builtin[] = {
            {"EMPLOYEE_ID", "员工编号", 6, "C", "T", "合计:"},
            {"EMPLOYEE_NAME", "员工姓名", 20, "C", "T", "@Count"},
            {"COMPANY_DEPT_NAME", "任职部门", 20, "C", "", ""},
            {"EMPLOYEE_TEXT_FIELD1", "性别", 6, "C", "DT", ""},
            {"EMPLOYEE_DATE_FIELD1", "出生日期", 10, "C", "D", ""},
            {"EMPLOYEE_TEXT_FIELD2", "身份证号", 20, "C", "T", ""},
            {"EMPLOYEE_TEXT_FIELD3", "文化水平", 20, "C", "DT", ""},
            {"EMPLOYEE_TEXT_FIELD4", "技术职称", 10, "C", "DT", ""},
            {"EMPLOYEE_TEXT_FIELD5", "工作职务", 10, "C", "DT", ""},
            {"EMPLOYEE_DATE_FIELD2", "任职日期", 10, "D", "D", ""},
            {"EMPLOYEE_TEXT_FIELD6", "联系电话", 10, "C", "DT", ""},
            {"EMPLOYEE_NUMBER_FIELD1", "养老保险", 10, "N", "T", "@Sum"},
            {"EMPLOYEE_NUMBER_FIELD2", "医疗保险", 10, "N", "T", "@Sum"},
            {"EMPLOYEE_TEXT_NOTE", "备注", 120, "C", "T", ""},
        };
        rules.push_back(rule("COMPANY_ID", "COMPANY_ID", "C", {}, true, false));
        rules.push_back(rule("EMPLOYEE_RECORD_ID", "EMPLOYEE_RECORD_ID", "C", {}, true, false));
        for (const Builtin& b : builtin) {
            const QString column = QString::fromLatin1(b.column);
            const QString caption = QString::fromUtf8(b.caption);
            rules.push_back(rule(column, caption, QString::fromLatin1(b.kind), QString::fromLatin1(b.find), false, true,
                                 b.width, QString::fromUtf8(b.footer)));
            // The report calls the department 部门名称, while the grid and the find dialog use the
            // caption from the array.
            printed.push_back({column, column == DeptColumn ? QStringLiteral("部门名称") : caption, QStringLiteral("M"),
                               true, true});
            StoreDisplayNames(column, caption);
        }
        rules.push_back(rule("CREATE_NAME", "建档人员", "C", "T", false, true));
        rules.push_back(rule("CREATE_DATE", "建档日期", "D", "D", false, true));
        rules.push_back(rule("EDIT_NAME", "修改人员", "C", "T", false, true));
        rules.push_back(rule("EDIT_DATE", "修改日期", "D", "D", false, true));
        rules.push_back(rule("EMPLOYEE_ORDER_ID", "排列序号", "N", {}, true, false));
    }
    ColumnRules = MakeRules<TFieldsData>(std::move(rules));
    PrintColumns = MakeRules<TPrintFields>(std::move(printed));
    SetupGridColumns();
}

// Each rebuild makes a new rule object, so all three users have to be given it again; one left out
// would go on with the former columns.
void TEmployeeForm::SetupGridColumns()
{
    Query.SetFieldsData(ColumnRules);
    DBGrid1->SetFieldsData(ColumnRules);
    FindFormDialog.SetFieldsData(ColumnRules);
}

// --- the list

void TEmployeeForm::RefreshQuery()
{
    // Its destructor runs on each way out, the early return included, so the strip shows the
    // current search condition even when the rows are not read again.
    struct Title {
        TEmployeeForm* f;
        ~Title()
        {
            f->ZQ3DLabel1->SetCaption(f->ConditionCaption);
            f->ZQ3DLabel1->resize(782, f->ZQ3DLabel1->height());
            f->ZQ3DLabel1->SetAlignment(Qt::AlignHCenter);
        }
    } title{this};
    // Selecting the node already listed costs no query. To force a reload, clear QueriedCode as
    // button_findClick does, or close Query as Button_OtherClick does.
    if (Query.Active() && QueriedCode == CurrentCode) return;
    const int level = stafftree::LevelOf(CurrentNode);
    // The root has level 0 and adds no condition, so it lists the employees of the whole company;
    // a deeper node narrows the list by its code.
    const QString node = CurrentNode && level > 0 ? CompanyChildCondition(CurrentCode, level, QString()) : QString();
    // Recorded before the opening. Should that fail, Query is not active and the next call for the
    // same node still tries again.
    QueriedCode = CurrentCode;
    QString statement = baseText_;
    if (!FindCondition.isEmpty() && !node.isEmpty())
        statement += QStringLiteral(" WHERE ") + FindCondition + QStringLiteral(" AND ") + node;
    else if (!FindCondition.isEmpty())
        statement += QStringLiteral(" WHERE ") + FindCondition;
    else if (!node.isEmpty())
        statement += QStringLiteral(" WHERE ") + node;
    Query.DisableControls();
    // Turns the controls back on exactly once: normally through now() before the layout is loaded,
    // or through the destructor if an exception leaves the method earlier. The done flag keeps the
    // calls paired with the single DisableControls.
    struct Enable {
        TZQQuery& q;
        bool done = false;
        void now()
        {
            if (!done) q.EnableControls();
            done = true;
        }
        ~Enable() { now(); }
    } enable{Query};
    // Asked at the first opening and after each search, which empties OrderClause. Moving between
    // nodes keeps the order already chosen, and an empty answer falls through to DefaultOrder, so
    // the question does not return at the next node.
    if (OrderClause.isEmpty() && SortCaptions.size() > 1)
        OrderClause = PickOrderBy(SortCaptions, SortFields, QString(), QStringLiteral("排序方式选择"));
    if (OrderClause.isEmpty()) OrderClause = DefaultOrder;
    listStatement_ = statement;
    Query.CloseQuery();
    Query.SetSQL(statement + OrderClause);
    Query.OpenWithHooks();
    for (const char* column : {"EMPLOYEE_ID", "EMPLOYEE_NAME", "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"})
        if (zq::Field* f = Query.FindField(QString::fromLatin1(column))) f->Visible = true;
    // The grid is laid out again once it shows the rows.
    enable.now();
    if (Query.Active()) {
        // The loaded mark is cleared first so that the layout is applied anew to the reopened
        // fields.
        DBGrid1->ClearLayoutLoaded();
        DBGrid1->LoadGridLayout();
    }
}

void TEmployeeForm::ZQTreeViewExpanding(QTreeWidgetItem* node) { stafftree::SetChildQueries(*ZQTreeView, node, Root); }

void TEmployeeForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    // With no node selected the list is closed. The null CurrentNode then makes add, edit and
    // double click answer with a hint rather than use a node that is gone.
    if (!node) {
        Query.CloseQuery();
        CurrentCode = Root;
        CurrentNode = nullptr;
        return;
    }
    // Node and code are both set before the refresh, which takes the level from one and the
    // condition from the other.
    CurrentNode = node;
    CurrentCode = ZQTreeView->NodeId(node);
    RefreshQuery();
}

void TEmployeeForm::button_findClick(QObject*)
{
    // A cancelled dialog leaves the condition, the order and the rows as they were.
    if (!FindFormDialog.Execute()) return;
    // The brackets keep the search together when a node condition follows: (A OR B) AND node.
    // Without them AND would bind first and rows matching A would appear from any department.
    FindCondition = FindFormDialog.AllData()
                        ? QString()
                        : QStringLiteral("(") + FindFormDialog.Conditions().join(QString()) + QStringLiteral(")");
    ConditionCaption = QStringLiteral("查找条件：") + FindFormDialog.ConditionText();
    // The node has not changed, so without this RefreshQuery would take the rows for current and
    // ignore the new condition.
    QueriedCode.clear();
    OrderClause.clear();
    RefreshQuery();
}

// Offers a pick list for the text fields that have one defined. For other columns value and id
// stay as they came in.
void TEmployeeForm::FindFormDialogPopupWindow(QString& value, QString& id, const QString& column)
{
    const QString name = column.toUpper();
    if (!name.startsWith(QLatin1String("EMPLOYEE_TEXT_FIELD"))) return;
    if (const PickValueSearch* search = FindPickValueSearch(name)) PickValue(*search, EmployeeFieldCaption(name), value, id);
}

// --- commands

bool TEmployeeForm::showsCompanyAlone() const
{
    // True when the tree holds one top node without children, that is, when no department has been
    // entered yet.
    const QTreeWidgetItem* root = ZQTreeView->topLevelItem(0);
    return ZQTreeView->topLevelItemCount() == 1 && root && root->childCount() == 0;
}

QString TEmployeeForm::departmentPath(const QString& code) const { return code.isEmpty() ? QString() : CompanyNamePath(code); }

// With both flags false the card opens for browsing. ExecModal returns only when the card closes,
// so the pointers to this window's queries outlive their use.
void TEmployeeForm::openCard(bool add, bool edit)
{
    TEditEmployeeForm card;
    card.Create();
    // The card edits this window's rows in place, with its uniqueness rules, the rights
    // of this window and the field table as this window read it.
    card.CardQuery = &Query;
    card.Rights = Rights;
    card.FieldQuery = &QyFieldName;
    card.CheckRules = CheckRules;
    // The selected node's department, meant for a new employee; a row that already exists is
    // headed by its own department.
    card.CompanyId = CurrentCode;
    card.CompanyDeptName = CompanyNamePath(CurrentCode);
    card.StartAdd = add;
    card.StartEdit = edit;
    ForceFocus(&card);
    ExecModal(card);
}

void TEmployeeForm::button_addClick(QObject*)
{
    if (!CurrentNode) return ShowHintBox(QStringLiteral("必须选择一个部门名称节点"));
    requireWorkingOpen();
    openCard(true, false);
}

void TEmployeeForm::button_editClick(QObject*)
{
    if (!CurrentNode) return ShowHintBox(QStringLiteral("必须选择一个部门名称节点"));
    requireWorkingOpen();
    if (Query.IsEmpty()) return ShowHintBox(QStringLiteral("没有员工资料"));
    openCard(false, true);
}

void TEmployeeForm::DBGrid1DblClick()
{
    // Tested first because its hint tells more: with no departments there is no node to choose, so
    // asking for one would lead nowhere.
    if (showsCompanyAlone())
        return ShowHintBox(
            QStringLiteral("必须先在“基本数据录入编辑”菜单下打开“公司部门资料录入编辑”窗口输入部门名称资料"));
    // An empty list is refused only at the root. Under a department the card still opens, so the
    // first employee can be added from there.
    if (!CurrentNode || (Query.IsEmpty() && stafftree::LevelOf(CurrentNode) == 0))
        return ShowHintBox(QStringLiteral("必须选择一个部门名称节点"));
    requireWorkingOpen();
    openCard(false, false);
}

void TEmployeeForm::button_deleteClick(QObject*)
{
    requireWorkingOpen();
    if (Query.IsEmpty()) return;
    DeleteEmployee(Query);
}

// Moves the current employee to another department. The picker runs before the row is put into
// edit, so declining it or choosing the same department changes nothing.
void TEmployeeForm::button_checkClick(QObject* Sender)
{
    TZQDForm::button_checkClick(Sender);
    if (!Query.Active() || Query.IsEmpty() || Query.FieldByName(QStringLiteral("EMPLOYEE_ID")).AsString().isEmpty())
        return ShowHintBox(QStringLiteral("没有员工记录"));
    if (!DeptPicker) {
        DeptPicker = std::make_unique<TSelectDeptForm>();
        DeptPicker->Create();
    }
    // Set at each use, since the picker is kept between moves.
    DeptPicker->RootCompanyId = Root;
    DeptPicker->RootCompanyName = stafftree::RootText(CompanyName);
    // If the save fails or throws, the row would stay half edited with the new department in it;
    // the destructor then cancels it. After a completed save there is no edit left and it does
    // nothing.
    struct Cancel {
        TZQQuery& q;
        ~Cancel()
        {
            if (q.Editing()) q.CancelRecord();
        }
    } cancel{Query};
    ForceFocus(DeptPicker.get());
    if (ExecModal(*DeptPicker) != QDialog::Accepted) return;
    if (DeptPicker->CompanyId == Query.FieldByName(QStringLiteral("COMPANY_ID")).AsString()) return;
    // A move changes the department alone: no edit stamps, no checks.
    Query.SkipChecks = true;
    Query.EditRecord();
    Query.FieldByName(QStringLiteral("COMPANY_ID")).SetAsString(DeptPicker->CompanyId);
    // Set by hand so the grid shows the new name without reading the row again. It is not written
    // to the table, being absent from StoredColumns.
    Query.FieldByName(DeptColumn).SetAsString(DeptPicker->CompanyName);
    Query.SaveRecord();
}

void TEmployeeForm::openAttachments(bool pictures)
{
    if (!Query.Active() || Query.IsEmpty())
        return ShowHintBox(pictures ? QStringLiteral("没有员工记录,不能有员工图片资料")
                                    : QStringLiteral("没有员工记录，不能有员工电子文档"));
    QToolButton* pressed = pictures ? SpeedButton3 : SpeedButton2;
    const TDisabledWhileShown busy(pressed);
    TSelectAttachmentForm list(pictures ? EmployeePictureStore() : EmployeeFileStore());
    list.Create();
    // Attachments are looked up by the record identifier, which stays the same when an employee is
    // renumbered or moved; the number is passed along beside it.
    list.OwnerRecordId = Query.FieldByName(QStringLiteral("EMPLOYEE_RECORD_ID")).AsString();
    list.OwnerNumber = Query.FieldByName(QStringLiteral("EMPLOYEE_ID")).AsString();
    list.KeyCaption = EmployeeIdCaption;
    // Headed by the employee's own department and name.
    list.HeaderText = departmentPath(Query.FieldByName(QStringLiteral("COMPANY_ID")).AsString()) + QLatin1Char(' ') +
                      Query.FieldByName(QStringLiteral("EMPLOYEE_NAME")).AsString();
    // No program of its own: adding, changing and deleting, no printing.
    TUserRights rights;
    rights.Add = rights.Edit = rights.Delete = rights.Browse = true;
    list.Rights = rights;
    ForceFocus(&list);
    ExecModal(list);
}

void TEmployeeForm::SpeedButton2Click() { openAttachments(false); }

void TEmployeeForm::SpeedButton3Click() { openAttachments(true); }

void TEmployeeForm::Button_OtherClick()
{
    if (!CurrentUserIsAdmin) return ShowHintBox(QStringLiteral("只有系统管理员才能设置"));
    bool changed = false;
    {
        // The block ends the setup window before QyFieldName is closed and reopened, because that
        // window holds a pointer to it. The result is copied out first.
        TSetEmployeeFieldForm setup;
        setup.Create();
        setup.FieldQuery = &QyFieldName;
        ForceFocus(&setup);
        ExecModal(setup);
        changed = setup.Changed;
    }
    if (!changed) return;
    clientStack_->setCurrentWidget(PanelShow);
    // Brings the grid back on any way out, so an exception during the rebuild does not leave the
    // notice covering the list.
    struct Front {
        TEmployeeForm* f;
        ~Front() { f->clientStack_->setCurrentWidget(f->DBGrid1); }
    } front{this};
    // Reopened so the rebuild below reads the setup as stored. The list is closed next, as its
    // rules and field order are about to be replaced.
    QyFieldName.CloseQuery();
    QyFieldName.OpenWithHooks();
    Query.CloseQuery();
    // Layouts made for the former columns are dropped before RefreshQuery loads one for the new
    // set.
    DBGrid1->ClearAllLayouts();
    DBGrid1->ClearLayoutLoaded();
    ApplyFieldVisibility();
    BuildFieldDescriptors();
    RefreshQuery();
}

void TEmployeeForm::button_printClick(QObject*)
{
    TSelectPrintTableForm catalogue;
    catalogue.Create();
    catalogue.setWindowTitle(QStringLiteral("设置员工资料报表(报表模版)"));
    catalogue.PrintIndex = EmployeeCard().Register.PrintKey;
    // The mark M is the one each entry of PrintColumns carries, and EmployeeForm is the object
    // name given in the constructor.
    catalogue.DataSetStatement1 = QStringLiteral("M,EmployeeForm.Query");
    catalogue.TemplateFolder = DatabaseFolder;
    catalogue.TemplateTable.clear();
    catalogue.MasterFields = *PrintColumns;
    catalogue.SourceDataSet = &Query;
    catalogue.ZQExcel.DataSet = &Query;
    catalogue.ZQExcel.ReportName = QStringLiteral("员工资料");
    catalogue.ExcelColumns.clear();
    // The export takes the same columns as the report, in the same order and under the same
    // captions.
    for (const TPrintFields& f : *PrintColumns) catalogue.ExcelColumns.push_back({f.FieldName, {}, f.Caption});
    catalogue.Button_Excel->setEnabled(true);
    // The export numbers its rows.
    catalogue.ExcelSerial = true;
    // Keeps the grid from following each record while the catalogue walks the list. Declared after
    // the catalogue, it is destroyed before it, so the controls are back on when the catalogue
    // goes.
    const zq::ControlsOff controlsOff(Query);
    ForceFocus(&catalogue);
    ExecModal(catalogue);
}
