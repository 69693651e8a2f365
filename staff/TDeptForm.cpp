/*
 * Edits the rows of SYS_COMPANY_TABLE one at a time beside a tree of them, and prints the subtree
 * of the selected node. A selection sets CurrentNode and CurrentCode, and LoadNodeRecord opens
 * Query on that code; add, edit, delete and save go through the base form, and the tree is brought
 * into line afterwards. The tree is disabled while Query is editing, so the user cannot select
 * another node under an unsaved row. FormCreate wires rules, query hooks and tree handlers before
 * the first node is built; FormShow supplies the insert rules that adding relies on.
 */
#include "staff/TDeptForm.h"

#include "core/Colors.h"
#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/print/TPrevForm.h"
#include "platform/db/Database.h"
#include "staff/StaffRules.h"
#include "staff/StaffTree.h"

#include <QApplication>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

// The code of the company row at level 0; first-level departments carry it as their PRIOR_ID.
const QString Root = QStringLiteral("G001");
// Gives the company row a parent code, since PRIOR_ID is a required column and no node stands
// above the root.
const QString RootParent = QStringLiteral("G002");
constexpr int RowsPerPage = 35;

using staffrules::Insert;

// The caption goes through fromUtf8 because it holds Chinese text; field names and kinds are plain
// Latin characters.
TFieldsData rule(const char* field, const char* caption, const char* kind, bool required)
{
    return staffrules::Column(QString::fromLatin1(field), QString::fromUtf8(caption), QString::fromLatin1(kind), required);
}

// The shell's company name and the main window's caption follow a saved company row.
void announceCompanyName(const QString& name)
{
    // The global has to change as well as the caption, because the root's text and the footer of
    // later prints are taken from it.
    CompanyName = name;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (qobject_cast<QMainWindow*>(w) && w->objectName() == QLatin1String("MainForm"))
            w->setWindowTitle(name + QStringLiteral("物业管理系统"));
}

} // namespace

// Sets up statements and controls without opening a query; the rules, the hooks and the first read
// wait for FormCreate.
TDeptForm::TDeptForm(QWidget* parent) : TZQDForm(parent)
{
    setObjectName(QStringLiteral("DeptForm"));
    setWindowTitle(QStringLiteral("公司部门资料录入编辑窗口"));
    setMinimumSize(758, 498);
    resize(758, 498);
    Query.SetTableName(QStringLiteral("SYS_COMPANY_TABLE"));
    const QStringList columns = {"COMPANY_ID",   "PRIOR_ID",     "COMPANY_NAME",   "COMPANY_ADDRESS", "COMPANY_POSTCODE",
                                 "COMPANY_PHONE", "COMPANY_FAX", "COMPANY_EMAIL", "ACCOUNT_NUMBER",  "COMPANY_BANK",
                                 "ORDER_ID",     "NOTE",         "EDIT_NAME",      "EDIT_DATE",       "CREATE_NAME",
                                 "CREATE_DATE"};
    // A row is found by its code and its parent's code together, as they were loaded.
    UpdateSQL1 = zq::UpdateSql::ForTable(QStringLiteral("SYS_COMPANY_TABLE"), columns,
                                         {QStringLiteral("COMPANY_ID"), QStringLiteral("PRIOR_ID")});
    // Records are chosen in the tree here, so the base form's search button has no use.
    button_find->setVisible(false);
    CreateControls();

    // The condition 1 = 0 yields the columns without a row, so PrintList opens empty. COMPANY_NAME
    // is cast to 255 characters because printed names are longer than stored ones: indentation and
    // an outline number are put before them.
    PrintList.SetSQL(QStringLiteral("SELECT CAST(COMPANY_NAME AS VARCHAR(255)) AS COMPANY_NAME, COMPANY_PHONE, NOTE "
                                    "FROM SYS_COMPANY_TABLE WHERE 1 = 0"));
    // Rows posted while a print is built stay in the dataset's cache and are not sent to
    // SYS_COMPANY_TABLE.
    PrintList.CachedUpdates = true;
}

TDeptForm::~TDeptForm()
{
    // The handler captures this window and touches its tree and cards, so it is taken off before
    // the teardown can cause another state change.
    DS.OnStateChange = {};
    // A preview still open reads the print list and its report, which go with this window.
    qDeleteAll(findChildren<TPrevForm*>(Qt::FindDirectChildrenOnly));
}

// Builds the tree on the left, the two stacked cards on the right and the audit fields below them.
// All inputs are bound to the one Query, so the audit fields serve both cards.
void TDeptForm::CreateControls()
{
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);

    PanelTree = new QFrame(Panel1);
    PanelTree->setObjectName(QStringLiteral("PanelTree"));
    auto* treeLayout = new QVBoxLayout(PanelTree);
    treeLayout->setContentsMargins(0, 0, 0, 0);
    ZQTreeView = new TZQTreeView(PanelTree);
    ZQTreeView->setObjectName(QStringLiteral("ZQTreeView"));
    ZQTreeView->setCursor(Qt::PointingHandCursor);
    ZQTreeView->setIndentation(19);
    ZQTreeView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    QPalette treeColours = ZQTreeView->palette();
    treeColours.setColor(QPalette::Base, ColorFromBgr(0x00E2FCF8));
    ZQTreeView->setPalette(treeColours);
    stafftree::SetImages(*ZQTreeView);
    treeLayout->addWidget(ZQTreeView);
    row->addWidget(PanelTree, 1);

    PanelRight = new QFrame(Panel1);
    PanelRight->setObjectName(QStringLiteral("PanelRight"));
    PanelRight->setFixedWidth(403);
    auto* right = new QVBoxLayout(PanelRight);
    right->setContentsMargins(2, 2, 2, 2);
    Cards = new QStackedWidget(PanelRight);
    Cards->setObjectName(QStringLiteral("Cards"));
    right->addWidget(Cards, 1);

    // COMPANY_NAME, COMPANY_PHONE and NOTE each get an input on both cards. Both inputs show the
    // same row's value, so whichever card is in front, code that reads an input's text must pick
    // the one the user typed in.
    auto edit = [this](QWidget* parent, const char* name, const char* field) {
        auto* e = new TZQDBEdit(parent);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDataSet(&Query);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    };
    auto heading = [](QWidget* parent, const char* name, const QString& text) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QString::fromLatin1(name));
        QFont f(QStringLiteral("楷体_GB2312"));
        f.setPixelSize(16);
        l->setFont(f);
        l->setAlignment(Qt::AlignCenter);
        // Keeps its own font when the controller switches the window's fonts.
        SetTag(l, 100);
        return l;
    };
    // Puts each caption and its input on a row of their own, in the order given; the stretch below
    // keeps the rows together at the top of the page.
    auto card = [](QWidget* page, QLabel* title, const std::vector<std::pair<QString, QWidget*>>& inputs) {
        auto* v = new QVBoxLayout(page);
        v->addWidget(title);
        auto* grid = new QGridLayout;
        int r = 0;
        for (const auto& [caption, input] : inputs) {
            grid->addWidget(new QLabel(caption, page), r, 0, Qt::AlignRight);
            grid->addWidget(input, r, 1);
            ++r;
        }
        v->addLayout(grid);
        v->addStretch(1);
    };

    CompanyCard = new QWidget(Cards);
    CompanyCard->setObjectName(QStringLiteral("CompanyCard"));
    LabelCompany = heading(CompanyCard, "LabelCompany", QStringLiteral("公司资料"));
    ZQDBEditCompanyName = edit(CompanyCard, "ZQDBEditCompanyName", "COMPANY_NAME");
    ZQDBEditPostcode = edit(CompanyCard, "ZQDBEditPostcode", "COMPANY_POSTCODE");
    ZQDBEditFax = edit(CompanyCard, "ZQDBEditFax", "COMPANY_FAX");
    ZQDBEditPhone = edit(CompanyCard, "ZQDBEditPhone", "COMPANY_PHONE");
    ZQDBEditAddress = edit(CompanyCard, "ZQDBEditAddress", "COMPANY_ADDRESS");
    ZQDBEditEmail = edit(CompanyCard, "ZQDBEditEmail", "COMPANY_EMAIL");
    ZQDBEditBank = edit(CompanyCard, "ZQDBEditBank", "COMPANY_BANK");
    ZQDBEditAccount = edit(CompanyCard, "ZQDBEditAccount", "ACCOUNT_NUMBER");
    ZQDBEditCompanyNote = edit(CompanyCard, "ZQDBEditCompanyNote", "NOTE");
    card(CompanyCard, LabelCompany,
         {{QStringLiteral("公司名称"), ZQDBEditCompanyName},
          {QStringLiteral("邮编"), ZQDBEditPostcode},
          {QStringLiteral("传真"), ZQDBEditFax},
          {QStringLiteral("电话"), ZQDBEditPhone},
          {QStringLiteral("单位地址"), ZQDBEditAddress},
          {QStringLiteral("E_MAIL"), ZQDBEditEmail},
          {QStringLiteral("开户银行"), ZQDBEditBank},
          {QStringLiteral("公司帐号"), ZQDBEditAccount},
          {QStringLiteral("备注"), ZQDBEditCompanyNote}});
    Cards->addWidget(CompanyCard);

    DeptCard = new QWidget(Cards);
    DeptCard->setObjectName(QStringLiteral("DeptCard"));
    LabelDept = heading(DeptCard, "LabelDept", QStringLiteral("部门资料"));
    ZQDBEditOrder = edit(DeptCard, "ZQDBEditOrder", "ORDER_ID");
    ZQDBEditOrder->SetEditType(etInteger);
    ZQDBEditDeptName = edit(DeptCard, "ZQDBEditDeptName", "COMPANY_NAME");
    // Limits a department's name to 20 on input; the company's name, although in the same column,
    // gets no limit here.
    ZQDBEditDeptName->SetMaxLength(20);
    ZQDBEditDeptPhone = edit(DeptCard, "ZQDBEditDeptPhone", "COMPANY_PHONE");
    ZQDBEditDeptNote = edit(DeptCard, "ZQDBEditDeptNote", "NOTE");
    card(DeptCard, LabelDept,
         {{QStringLiteral("序号"), ZQDBEditOrder},
          {QStringLiteral("部门名称"), ZQDBEditDeptName},
          {QStringLiteral("部门电话"), ZQDBEditDeptPhone},
          {QStringLiteral("备注"), ZQDBEditDeptNote}});
    Cards->addWidget(DeptCard);

    PanelAudit = new QFrame(PanelRight);
    PanelAudit->setObjectName(QStringLiteral("PanelAudit"));
    auto* audit = new QGridLayout(PanelAudit);
    ZQDBEditEditName = edit(PanelAudit, "ZQDBEditEditName", "EDIT_NAME");
    ZQDBEditEditDate = edit(PanelAudit, "ZQDBEditEditDate", "EDIT_DATE");
    ZQDBEditCreateName = edit(PanelAudit, "ZQDBEditCreateName", "CREATE_NAME");
    ZQDBEditCreateDate = edit(PanelAudit, "ZQDBEditCreateDate", "CREATE_DATE");
    const std::pair<const char*, TZQDBEdit*> stamps[] = {{"修改人员", ZQDBEditEditName},
                                                         {"修改日期", ZQDBEditEditDate},
                                                         {"建档人员", ZQDBEditCreateName},
                                                         {"建档日期", ZQDBEditCreateDate}};
    int i = 0;
    for (const auto& [caption, input] : stamps) {
        // Read-only in every state, on their own colour.
        SetTag(input, 2);
        input->setProperty("ExitColor", ColorFromBgr(0x00DDFFFF));
        QPalette p = input->palette();
        p.setColor(QPalette::Base, ColorFromBgr(0x00DDFFFF));
        input->setPalette(p);
        // Two pairs of caption and input go on a row: the fourth stamp, i = 3, lands in row 1 with
        // its caption in column 2 and its input in column 3.
        audit->addWidget(new QLabel(QString::fromUtf8(caption), PanelAudit), i / 2, (i % 2) * 2, Qt::AlignRight);
        audit->addWidget(input, i / 2, (i % 2) * 2 + 1);
        ++i;
    }
    right->addWidget(PanelAudit);
    row->addWidget(PanelRight);

    // Unlike the add, edit, delete and save handlers, button_printClick overrides nothing in the
    // base form, so the click is bound here.
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
}

// The order matters: rules and hooks are set first, then the tree's handlers, and the tree is
// built last, because building and selecting the root already calls for the child statements and
// may load a record.
void TDeptForm::FormCreate()
{
    TZQDForm::FormCreate();
    // Two of the required fields, COMPANY_ID and PRIOR_ID, have no input on either card. They come
    // from the insert rules, QueryAfterInsert or, for the company row, button_saveClick.
    fields_ = MakeRules<TFieldsData>({
        rule("ORDER_ID", "序号", "C", true),
        rule("COMPANY_ID", "纪录编号", "C", true),
        rule("COMPANY_NAME", "单位名称", "C", true),
        rule("COMPANY_ADDRESS", "单位地址", "C", false),
        rule("COMPANY_POSTCODE", "邮编", "C", false),
        rule("COMPANY_PHONE", "电话", "C", false),
        rule("COMPANY_FAX", "传真", "C", false),
        rule("COMPANY_EMAIL", "电子邮箱", "C", false),
        rule("ACCOUNT_NUMBER", "银行账号", "C", false),
        rule("COMPANY_BANK", "开户银行", "C", false),
        rule("PRIOR_ID", "PRIOR_ID", "C", true),
        rule("NOTE", "备注", "C", false),
        rule("CREATE_NAME", "建档人员", "C", false),
        rule("CREATE_DATE", "建档日期", "D", false),
        rule("EDIT_NAME", "修改人员", "C", false),
        rule("EDIT_DATE", "修改日期", "D", false),
    });
    Query.SetFieldsData(fields_);

    // ORDER_ID has to be unique among rows with the same PRIOR_ID, not in the whole table: two
    // departments may both be number 3 if their parents differ.
    TCheckData order;
    order.FieldName = QStringLiteral("ORDER_ID");
    order.Sql = QStringLiteral("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE ");
    order.Fields[0] = {QStringLiteral("PRIOR_ID"), QStringLiteral("PRIOR_ID"), {}, {}, QStringLiteral("C")};
    order.Fields[1] = {QStringLiteral("ORDER_ID"), QStringLiteral("ORDER_ID"), {}, {}, QStringLiteral("N")};
    order.Unique = true;
    order.Message = QStringLiteral("序号重复");
    order.Control = ZQDBEditOrder;
    // The code, in contrast, is checked against the whole table, since a node's row and children
    // are looked up by code alone.
    TCheckData code;
    code.FieldName = QStringLiteral("COMPANY_ID");
    code.Sql = QStringLiteral("SELECT COMPANY_ID FROM SYS_COMPANY_TABLE WHERE ");
    code.Fields[0] = {QStringLiteral("COMPANY_ID"), QStringLiteral("COMPANY_ID"), {}, {}, QStringLiteral("C")};
    code.Unique = true;
    code.Message = QStringLiteral("纪录编号重复");
    // Held in a member because QueryAfterInsert and QueryAfterEdit switch NoRegenerate on these
    // entries each time a row is added or edited.
    checks_ = MakeRules<TCheckData>({order, code});
    Query.SetCheckData(checks_);

    ComposeName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("单位部门资料录入编辑");

    Query.AfterInsert = [this](zq::Dataset&) { QueryAfterInsert(); };
    Query.AfterEdit = [this](zq::Dataset&) { QueryAfterEdit(); };
    // Looked at again once the user confirmed: another workstation may have given the
    // department a sub-department or an employee while the question was open.
    Query.BeforeDelete = [this](zq::Dataset& ds) {
        // refuseDelete has already told the user the reason; Abort then stops the delete before
        // the row is touched.
        if (refuseDelete(ds.FieldByName(QStringLiteral("COMPANY_ID")).AsString())) zq::Abort();
    };
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };

    // Hooked before the root is built, since reading the first level needs the expanding handler
    // to supply its statements.
    stafftree::Hook(*ZQTreeView, [this](QTreeWidgetItem* node) { ZQTreeViewExpanding(node); },
                    [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); });
    connect(ZQTreeView, &QTreeWidget::itemClicked, this, [this] { ZQTreeViewClick(); });

    PrintList.Open();

    CurrentCode = Root;
    // The assignment inside the condition is meant: without a root nothing is loaded. If selecting
    // the root has already loaded its row, LoadNodeRecord finds the code in place and returns.
    if ((CurrentNode = stafftree::BuildAndSelectRoot(*ZQTreeView, Root, stafftree::RootText(CompanyName))))
        LoadNodeRecord();
}

// Takes the user and the working date as they stand when the window is shown. setNumberingRules
// dereferences inserts_, so no row may be added before this has run.
void TDeptForm::FormShow()
{
    TZQDForm::FormShow();
    // The entries of kind "C" are completed by setNumberingRules before each add; those of kind
    // "A" carry their value already.
    inserts_ = MakeRules<TInsertData>({
        Insert("COMPANY_ID", "纪录编号", "C", 3),
        Insert("CREATE_NAME", "建档人员", "A", 0, CurrentUserName),
        Insert("CREATE_DATE", "建档日期", "A", 0, WorkDate),
        Insert("ORDER_ID", "序号", "C", 0),
    });
    Query.SetInsertData(inserts_);
    edits_ = MakeRules<TEditData>({{QStringLiteral("EDIT_NAME"), {}, CurrentUserName},
                                   {QStringLiteral("EDIT_DATE"), {}, WorkDate}});
    Query.SetEditData(edits_);
    ZQTreeView->setFocus();
}

// Brings Query to the row of CurrentCode. Callers may call it freely, as it leaves an edit in
// progress and a row already loaded as they are.
void TDeptForm::LoadNodeRecord()
{
    // Closing the query now would throw away what the user has typed.
    if (Query.Editing()) return;
    // An empty result does not count as loaded, so a root without a company row is read afresh on
    // each call.
    if (Query.Active() && !Query.IsEmpty() && Query.FieldByName(QStringLiteral("COMPANY_ID")).AsString() == CurrentCode)
        return;
    Query.CloseQuery();
    Query.SetSQL(QStringLiteral("SELECT  *  FROM  SYS_COMPANY_TABLE WHERE COMPANY_ID = :COMPANY_ID ORDER BY ORDER_ID"));
    Query.ParamByName(QStringLiteral("COMPANY_ID")).SetAsString(CurrentCode);
    Query.OpenWithHooks();
}

// Runs as a node is opened, so that the children read next are those of this node and not of the
// one opened before.
void TDeptForm::ZQTreeViewExpanding(QTreeWidgetItem* node) { stafftree::SetChildQueries(*ZQTreeView, node, Root); }

void TDeptForm::showCard()
{
    // Without a selected node the department card is shown, because the level is asked only of an
    // existing node.
    Cards->setCurrentWidget(CurrentNode && stafftree::LevelOf(CurrentNode) == 0 ? CompanyCard : DeptCard);
}

// Follows the selection. CurrentNode is set before showCard, which reads its level, and
// CurrentCode before LoadNodeRecord, which reads the row by it.
void TDeptForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    // With nothing selected the code falls back to the root's while CurrentNode stays null; the
    // button handlers therefore test CurrentNode, not the code.
    if (!node) {
        Query.CloseQuery();
        CurrentCode = Root;
        CurrentNode = nullptr;
        return;
    }
    CurrentNode = node;
    showCard();
    CurrentCode = ZQTreeView->NodeId(node);
    LoadNodeRecord();
}

void TDeptForm::ZQTreeViewClick() { showCard(); }

// Locks the tree during an edit and frees it afterwards. The card is left alone while editing: a
// department added under the root is typed on the department card, where showCard would pick the
// company card because the root is selected.
void TDeptForm::DSStateChange()
{
    const bool editing = Query.Editing();
    PanelTree->setEnabled(!editing);
    if (!editing) showCard();
}

void TDeptForm::QueryAfterInsert()
{
    // Only a new row takes the next free number when its own is taken: an edit that
    // collides with another row is refused.
    for (TCheckData& c : *checks_) c.NoRegenerate = false;
    // EditingCompany must be set before the insert starts, since it decides here which card is
    // shown and whether a parent is entered.
    if (EditingCompany) {
        Cards->setCurrentWidget(CompanyCard);
        ZQDBEditCompanyName->setFocus();
        return;
    }
    // The selected node becomes the parent: an add with the root selected stores G001 as PRIOR_ID.
    Query.FieldByName(QStringLiteral("PRIOR_ID")).SetAsString(CurrentCode);
    Cards->setCurrentWidget(DeptCard);
    ZQDBEditDeptName->setFocus();
}

void TDeptForm::QueryAfterEdit()
{
    for (TCheckData& c : *checks_) c.NoRegenerate = true;
    // An edit concerns the selected node's own row, so its level decides the focus. An insert
    // cannot go by level, because the row added under the root is a department.
    if (CurrentNode && stafftree::LevelOf(CurrentNode) == 0)
        ZQDBEditCompanyName->setFocus();
    else
        ZQDBEditDeptName->setFocus();
}

// Points the numbering at one parent and must run before the insert, which uses these rules. For a
// parent "001" the COMPANY_ID rule gets the prefix "001", and it and the ORDER_ID rule both look
// at rows with PRIOR_ID "001", so numbers are counted among siblings.
void TDeptForm::setNumberingRules(const QString& prefix, const QString& parent)
{
    for (TInsertData& r : *inserts_) {
        if (r.Kind != QLatin1String("C")) continue;
        if (r.FieldName == QLatin1String("COMPANY_ID")) r.Prefix = prefix;
        r.Condition = QStringLiteral("PRIOR_ID = :PRIOR_ID");
        // Starts from empty parameters, so that nothing of the parent used for the previous add
        // remains.
        r.ConditionParams = zq::Params();
        r.ConditionParams.ParamByName(QStringLiteral("PRIOR_ID")).SetAsString(parent);
    }
}

void TDeptForm::button_addClick(QObject* Sender)
{
    if (!CurrentNode) return ShowHintBox(QStringLiteral("必须选择一个节点"));
    // The new row lies one level below the selected node: under level 3 a department of level 4
    // can still be made, under level 4 nothing more.
    if (stafftree::LevelOf(CurrentNode) >= 4) return ShowHintBox(QStringLiteral("部门只能有四级"));
    // Directly below the company the code gets no prefix; deeper down it begins with the parent's
    // code, so a department's code shows the path to it.
    setNumberingRules(CurrentCode == Root ? QString() : CurrentCode, CurrentCode);
    EditingCompany = false;
    TZQDForm::button_addClick(Sender);
}

// A department goes straight to the base form's edit. The root may have no row yet, and then
// editing it means inserting the company row.
void TDeptForm::button_editClick(QObject* Sender)
{
    if (!CurrentNode) return ShowHintBox(QStringLiteral("必须选择一个节点"));
    if (stafftree::LevelOf(CurrentNode) > 0) {
        EditingCompany = false;
        TZQDForm::button_editClick(Sender);
        return;
    }
    EditingCompany = true;
    // The query has to be open before IsEmpty can tell whether a company row exists.
    requireWorkingOpen();
    if (!Query.IsEmpty()) {
        TZQDForm::button_editClick(Sender);
        return;
    }
    // No company row yet: it is made here; its code and parent are fixed at the save.
    setNumberingRules(QString(), RootParent);
    ServerToday();
    // EditingCompany is already true here, so QueryAfterInsert shows the company card and leaves
    // PRIOR_ID alone.
    Query.AppendRecord();
    // The insert did not go through the base form's add handler, so the flag is set here;
    // button_saveClick clears it after a successful save.
    Adding = true;
}

// Saves through the base form, then puts the selected node's row back into Query and carries the
// new name into the tree. After a failed save the query is still editing, so LoadNodeRecord
// returns at once and the input stays.
void TDeptForm::button_saveClick(QObject* Sender)
{
    if (!Query.Active() || !Query.Editing()) return;
    // Has to be read before the save, because a posted row is no longer in the insert state.
    const bool inserting = Query.State() == zq::DatasetState::Insert;
    const bool company = CurrentNode && stafftree::LevelOf(CurrentNode) == 0 && EditingCompany;
    // The name as typed, before the input hands it over on leaving.
    const QString name = company ? ZQDBEditCompanyName->text() : ZQDBEditDeptName->text();
    // The company row's keys are fixed, so they replace whatever the insert rules put in.
    if (company) {
        Query.FieldByName(QStringLiteral("COMPANY_ID")).SetAsString(Root);
        Query.FieldByName(QStringLiteral("PRIOR_ID")).SetAsString(RootParent);
    }
    Query.FieldByName(QStringLiteral("COMPANY_NAME")).SetAsString(name);
    TZQDForm::button_saveClick(Sender);
    const bool saved = Query.Saved && !Query.Editing();
    // Taken before LoadNodeRecord, which replaces a newly added department's row with that of the
    // selected parent.
    const QString code = Query.Active() && !Query.IsEmpty() ? Query.FieldByName(QStringLiteral("COMPANY_ID")).AsString()
                                                           : QString();
    LoadNodeRecord();
    if (saved) {
        // A new department becomes a child of the selected node; a saved row of the selected node,
        // the newly made company row included, changes that node's text; a row with another code
        // is renamed through its code.
        if (inserting && !EditingCompany) {
            // Under a parent whose children were never read, the new row comes with them.
            if (!(CurrentNode->childCount() == 1 && TZQTreeView::IsPlaceholder(CurrentNode->child(0))))
                ZQTreeView->AddNode(CurrentNode, name, code);
        } else if (code == CurrentCode) {
            CurrentNode->setText(0, name);
            ZQTreeView->SetNodeName(CurrentNode, name);
        } else {
            ZQTreeView->RenameNodes(code, name);
        }
        Adding = false;
    }
    showCard();
    // Reopens the query only if it does not hold the selected node's row by now; otherwise it
    // returns without reading.
    LoadNodeRecord();
    // This also runs after a department was added under the root. The company input is bound to
    // the same column and showed the department's name until LoadNodeRecord brought the root's row
    // back, so the text may be read only after that.
    if (saved && CurrentNode && stafftree::LevelOf(CurrentNode) == 0) announceCompanyName(ZQDBEditCompanyName->text());
}

// Returns true when the delete must not go on, after showing the reason. It runs twice for a
// delete: in button_deleteClick before the user is asked, and in Query.BeforeDelete afterwards.
bool TDeptForm::refuseDelete(const QString& code)
{
    zq::Params p;
    p.ParamByName(QStringLiteral("CODE")).SetAsString(code);
    // Counted in the table, not in the tree: the tree knows only what it has read.
    if (QueryNumberFmt(QStringLiteral("ZQRoomDataBase"),
                       QStringLiteral("SELECT COUNT(COMPANY_ID) FROM SYS_COMPANY_TABLE WHERE PRIOR_ID = :CODE"), p) > Decimal(0)) {
        ShowHintBox(QStringLiteral("请先删除该部门的下级部门"));
        return true;
    }
    if (QueryNumberFmt(QStringLiteral("ZQRoomDataBase"),
                       QStringLiteral("SELECT COUNT(COMPANY_ID) FROM ZQ_EMPLOYEE_TABLE WHERE COMPANY_ID = :CODE"), p) > Decimal(0)) {
        ShowHintBox(QStringLiteral("员工数据库中有对该记录的引用,记录不能删除"));
        return true;
    }
    return false;
}

void TDeptForm::button_deleteClick(QObject* Sender)
{
    if (!CurrentNode) return ShowHintBox(QStringLiteral("必须选择一个节点"));
    if (stafftree::LevelOf(CurrentNode) == 0) return ShowHintBox(QStringLiteral("根节点不能删除"));
    // A node whose children were not read yet holds a placeholder child, so it is refused here too
    // without asking the database.
    if (CurrentNode->childCount() > 0) return ShowHintBox(QStringLiteral("请先删除该部门的下级部门"));
    requireWorkingOpen();
    if (refuseDelete(CurrentCode)) return;
    TZQDForm::button_deleteClick(Sender);
    if (Query.Saved) ZQTreeView->DeleteNode(CurrentNode, false);
}

// Fills a number up to the width of the largest sibling number. With 12 siblings (2 digits) "1."
// gets one space and "10." none; with 120 siblings 7 gets two spaces, 42 one and 100 none.
QString TDeptForm::NumberPad(int digits, int i)
{
    if (digits == 2) return i < 10 ? QStringLiteral(" ") : QString();
    if (digits == 3) return i < 10 ? QStringLiteral("  ") : i < 100 ? QStringLiteral(" ") : QString();
    // Up to nine siblings all have one digit and need no filling; lists of a thousand or more are
    // not aligned.
    return {};
}

void TDeptForm::appendPrintRow(const QString& name, const QString& phone, const QString& note)
{
    // This list feeds the report, which takes the name and telephone by position; the note is
    // shown by the export alone.
    printRows_.push_back({name, phone, note});
    // The export's copy; a row the list cannot hold is left out of the export only.
    try {
        PrintList.Append();
        PrintList.FieldByName(QStringLiteral("COMPANY_NAME")).SetAsString(name);
        PrintList.FieldByName(QStringLiteral("COMPANY_PHONE")).SetAsString(phone);
        PrintList.FieldByName(QStringLiteral("NOTE")).SetAsString(note);
        PrintList.Post();
    } catch (const std::exception&) {
        // Drops the half-filled row, so that the next Append does not start on top of it.
        if (PrintList.Editing()) PrintList.Cancel();
    }
}

// Walks the departments depth first, so each one is followed by its own subtree. With numbering, a
// department A with one child B gives "1.A" and then "  1.B"; the count starts again at 1 under
// each parent.
void TDeptForm::AppendPrintRows(const QString& prefix, bool numbering, const QString& firstName,
                                const QString& parentCode, const QString& firstNote, const QString& firstPhone)
{
    // Only the outer call names a first row; the recursion passes an empty name, since the
    // parent's row was appended just before it.
    if (!firstName.isEmpty()) appendPrintRow(firstName, firstPhone, firstNote);
    zq::Params p;
    p.ParamByName(QStringLiteral("PRIOR_ID")).SetAsString(parentCode);
    const auto children = OpenSqlQueryFmt(
        QStringLiteral("ZQRoomDataBase"),
        QStringLiteral("SELECT COMPANY_ID,COMPANY_NAME,COMPANY_PHONE,NOTE,ORDER_ID FROM SYS_COMPANY_TABLE "
                       "WHERE PRIOR_ID = :PRIOR_ID ORDER BY ORDER_ID"),
        p);
    struct Child {
        QString code, name, phone, note;
    };
    // All siblings are gathered before the first is printed, because the padding depends on how
    // many there are.
    std::vector<Child> rows;
    for (children->First(); !children->Eof(); children->Next())
        rows.push_back({children->FieldByName(QStringLiteral("COMPANY_ID")).AsString(),
                        children->FieldByName(QStringLiteral("COMPANY_NAME")).AsString(),
                        children->FieldByName(QStringLiteral("COMPANY_PHONE")).AsString(),
                        children->FieldByName(QStringLiteral("NOTE")).AsString()});
    // The number of digits in the count: 12 rows give "12" and so 2.
    const int digits = int(QString::number(rows.size()).size());
    int i = 0;
    for (const Child& c : rows) {
        ++i;
        QString label = prefix;
        if (numbering) label += QString::number(i) + QLatin1Char('.') + NumberPad(digits, i);
        appendPrintRow(label + c.name, c.phone, c.note);
        // The child's code becomes the parent of the next level, indented by two more spaces; a
        // department without children ends the descent.
        AppendPrintRows(prefix + QStringLiteral("  "), numbering, QString(), c.code, QString(), QString());
    }
}

void TDeptForm::button_printClick(QObject*)
{
    if (!CurrentNode) return;
    const int choice = PickOneOfTwo(QStringLiteral("打印选择窗口"), QStringLiteral("不打印序号"), QStringLiteral("打印序号"));
    if (choice == 0) return;
    // The two styles exclude each other: the second choice puts a running number in its own
    // column, the first writes outline numbers into the names.
    const bool serial = choice == 2;
    printRows_.clear();
    // Closing and reopening empties the list of the previous print, as its statement returns no
    // rows.
    PrintList.Close();
    PrintList.Open();
    const bool root = stafftree::LevelOf(CurrentNode) == 0;
    // Gives an empty text while no row is loaded; an empty name then makes AppendPrintRows leave
    // out the first row.
    auto text = [this](const char* field) {
        return Query.Active() && !Query.IsEmpty() ? Query.FieldByName(QString::fromLatin1(field)).AsString() : QString();
    };
    // For the root the list starts with the first-level departments, unindented and without the
    // company itself. For a department its own row comes first and its children start two spaces
    // in.
    if (root)
        AppendPrintRows(QString(), !serial, QString(), CurrentCode, QString(), QString());
    else
        AppendPrintRows(QStringLiteral("  "), !serial, text("COMPANY_NAME"), CurrentCode, text("NOTE"), text("COMPANY_PHONE"));
    if (serial && printRows_.empty()) return ShowHintBox(QStringLiteral("没有数据，不能打印"));

    // The report is a member, because the preview window is shown without waiting and still reads
    // it after this function has returned.
    zq::BandedReport& report = serial ? RepDeptOrder : RepDept;
    std::vector<QStringList> rows;
    int n = 0;
    for (const QStringList& r : printRows_) {
        QStringList cells = {r[0], r[1]};
        // Counts through all levels without starting again, unlike the outline numbers.
        if (serial) cells.prepend(QString::number(++n));
        rows.push_back(cells);
    }
    report.Title = QStringLiteral("公司部门资料");
    report.RowsPerPage = RowsPerPage;
    // The report is reused by the next print, so the columns of the last one must go first or they
    // would be added twice.
    report.Columns.clear();
    if (serial) report.Columns.push_back({QString(), QStringLiteral("序号"), 40, Qt::AlignRight | Qt::AlignVCenter});
    // The name column is narrower when the serial column stands before it.
    report.Columns.push_back({QString(), QStringLiteral("名称"), serial ? 248.0 : 289.0});
    report.Columns.push_back({QString(), QStringLiteral("联系电话"), 0});
    QFont title = report.TitleFont;
    title.setPointSize(14);
    report.TitleFont = title;
    // The company stands before the page count at the foot of every page.
    report.Footer = {{zq::FooterPiece::Text, CompanyName + QStringLiteral("  共"), Qt::AlignLeft},
                     {zq::FooterPiece::PageCount, {}, Qt::AlignLeft},
                     {zq::FooterPiece::Text, QStringLiteral("页"), Qt::AlignLeft},
                     {zq::FooterPiece::Text, QStringLiteral("第"), Qt::AlignHCenter},
                     {zq::FooterPiece::PageNumber, {}, Qt::AlignHCenter},
                     {zq::FooterPiece::Text, QStringLiteral("页"), Qt::AlignHCenter},
                     {zq::FooterPiece::Text, QStringLiteral("打印日期:"), Qt::AlignRight},
                     {zq::FooterPiece::PrintDate, {}, Qt::AlignRight}};
    report.PrintDate = QDate::fromString(WorkDate, Qt::ISODate);
    // A working date that is not in ISO form gives an invalid date; today's is printed instead.
    if (!report.PrintDate.isValid()) report.PrintDate = QDate::currentDate();
    report.SetRows(std::move(rows));
    // Set before Preview is called, so that the report opens in this form's own window, through
    // RepDeptPreview or RepDeptOrderPreview.
    report.OnPreview = [this, serial] { serial ? RepDeptOrderPreview() : RepDeptPreview(); };
    report.Prepare();
    report.Preview();
}

// Opens the report in a window that is a child of this form, which is how the destructor finds and
// deletes it. The pages come from the report, the Excel export from PrintList, so both must
// outlive the window.
void TDeptForm::preview(zq::BandedReport& report, bool serial)
{
    auto* window = new TPrevForm(this);
    window->Button_Excel->setVisible(true);
    window->ZQExcel.DataSet = &PrintList;
    window->ZQExcel.ReportName = QStringLiteral("公司部门资料");
    window->ExportID = serial;
    window->FieldList = {{QStringLiteral("COMPANY_NAME"), {}, QStringLiteral("部门名称")},
                         {QStringLiteral("COMPANY_PHONE"), {}, QStringLiteral("电话")},
                         {QStringLiteral("NOTE"), {}, QStringLiteral("备注")}};
    window->SetReport(&report);
    window->show();
}

void TDeptForm::RepDeptPreview() { preview(RepDept, false); }

void TDeptForm::RepDeptOrderPreview() { preview(RepDeptOrder, true); }
