/*
 * Shows the buildings and their maintenance projects in two grids beside a tree of estates, one
 * grid at a time. The constructor builds and wires the widgets, FormCreate prepares queries, rules
 * and events, and FormShow selects the root and loads the buildings. The radio buttons decide
 * which grid is shown; a change of node or a new search ends in RefreshEdificeQuery or
 * RefreshProjectQuery, and the one whose grid is hidden returns at once. Search conditions, sort
 * orders and the selected node are kept as members, so each refresh composes its SQL from all of
 * them. The column rules are built from the field tables and must exist before a grid is loaded.
 */
#include "records/maintenance/TRoomProjectForm.h"

#include "core/Globals.h"
#include "framework/find/PickValueWindow.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/ScreenFit.h"
#include "recordcard/UnverifiedTint.h"
#include "recordcard/RecordCardOwner.h"
#include "records/buildings/EdificeDescriptor.h"
#include "records/buildings/EdificeHost.h"
#include "records/buildings/TSelectEdifictForm.h"
#include "records/maintenance/ProjectDescriptor.h"
#include "rooms/TRegionPickerForm.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// NodeId takes this value when no estate is chosen; the conditions then leave the estate out.
const QString kRoot = QStringLiteral("G001");
// Handed to AskRecordOrder as the default order of the building grid. The order number comes
// first, and buildings that share one are sorted by name.
const QString kEdificeDefaultOrder = QStringLiteral(" ORDER BY A.EDIFICE_ORDER,A.EDIFICE_NAME");

QToolButton* speedButton(QWidget* parent, QHBoxLayout* bar, const char* name, const QString& caption)
{
    auto* b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setFixedSize(137, 22);
    bar->addWidget(b);
    return b;
}

// A view of one grid with its bar of speed buttons under it, centred.
QWidget* gridView(QWidget* parent, const char* name, TZQNDBGrid*& grid, const char* gridName, QHBoxLayout*& bar)
{
    auto* view = new QWidget(parent);
    view->setObjectName(QString::fromLatin1(name));
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    grid = new TZQNDBGrid(view);
    grid->setObjectName(QString::fromLatin1(gridName));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    column->addWidget(grid, 1);
    // Grid and bar go back to the caller through the reference parameters. Only the left stretch
    // is added here; the caller adds its buttons and then a closing stretch, and the two together
    // centre the buttons.
    bar = new QHBoxLayout;
    bar->addStretch(1);
    column->addLayout(bar);
    return view;
}

} // namespace

// Builds and links the parts but opens no query. The titles are not loaded yet, so the radio
// buttons stay without text until FormCreate.
TRoomProjectForm::TRoomProjectForm(QWidget* parent)
    : TZQDForm(parent), QyProject(this), DSProject(this, &QyProject), QyFieldName(this), QyFieldNameProject(this)
{
    setObjectName(QStringLiteral("RoomProjectForm"));
    // The manager fills the main window's client area but for a margin, whatever its design.
    FixToMainClientArea(this, {10, 35});
    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    ZQTreeView = new TZQTreeView(Panel1);
    ZQTreeView->setObjectName(QStringLiteral("ZQTreeView"));
    ZQTreeView->setFixedWidth(220);
    ZQTreeView->setHeaderHidden(true);
    row->addWidget(ZQTreeView);
    auto* right = new QVBoxLayout;
    row->addLayout(right, 1);
    ZQ3DLabel1 = new TZQ3DLabel(Panel1);
    ZQ3DLabel1->setObjectName(QStringLiteral("ZQ3DLabel1"));
    ZQ3DLabel1->SetAutoSize(false);
    ZQ3DLabel1->SetAlignment(Qt::AlignHCenter);
    ZQ3DLabel1->SetCaption(QStringLiteral("查找条件："));
    // The strip above the grids: one line of text.
    ZQ3DLabel1->setFixedHeight(22);
    right->addWidget(ZQ3DLabel1);

    Views = new QStackedWidget(Panel1);
    right->addWidget(Views, 1);
    QHBoxLayout* bar = nullptr;
    // The variable bar is used for both views in turn, so the buttons and the closing stretch of
    // the first must be added before the second gridView call points it elsewhere.
    PanelClient = gridView(Views, "PanelClient", DBGrid1, "DBGrid1", bar);
    SpeedButton4 = speedButton(PanelClient, bar, "SpeedButton4", QStringLiteral("相关电子文档资料"));
    SpeedButton2 = speedButton(PanelClient, bar, "SpeedButton2", QStringLiteral("相关电子图片资料"));
    SpeedButton3 = speedButton(PanelClient, bar, "SpeedButton3", QStringLiteral("相关维修工程资料"));
    bar->addStretch(1);
    PanelProject = gridView(Views, "PanelProject", DBGrid2, "DBGrid2", bar);
    SpeedButton1 = speedButton(PanelProject, bar, "SpeedButton1", QStringLiteral("相关电子文档资料"));
    bar->addStretch(1);
    // Being children of the stack does not make the views its pages; addWidget does. The first
    // page added is the one shown at the start, which fits RadioButton1 being checked below.
    Views->addWidget(PanelClient);
    Views->addWidget(PanelProject);

    auto* radios = new QHBoxLayout;
    radios->addStretch(1);
    RadioButton1 = new QRadioButton(Panel1);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(Panel1);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    radios->addWidget(RadioButton1);
    radios->addWidget(RadioButton2);
    radios->addStretch(1);
    right->addLayout(radios);

    // Query and grid know each other in both directions; the destructor has to undo both.
    Query.DBNGride = DBGrid1;
    DBGrid1->SetDataSet(&Query);
    QyProject.Name = QStringLiteral("QyProject");
    QyProject.UpdateObject = &UpProject;
    QyProject.CachedUpdates = true;
    QyProject.ZQDS = &DSProject;
    QyProject.DBNGride = DBGrid2;
    DBGrid2->SetDataSet(&QyProject);
    TintUnverifiedRows(*DBGrid1, Query);
    TintUnverifiedRows(*DBGrid2, QyProject);
    for (TZQNDBGrid* g : {DBGrid1, DBGrid2}) {
        g->SetFooterVisible(true);
        g->SetSumListActive(true);
        g->SetSaveFieldOrder(true);
    }
    QyFieldName.Name = QStringLiteral("QyFieldName");
    QyFieldName.CachedUpdates = true;
    QyFieldNameProject.Name = QStringLiteral("QyFieldNameProject");
    QyFieldNameProject.CachedUpdates = true;
    // What is registered here is handled by ZQChild->RunDestroy in the destructor, so a query
    // added to this window later belongs in this list too.
    ZQChild->AddDataSet(&QyProject);
    ZQChild->AddDataSet(&QyFieldName);
    ZQChild->AddDataSet(&QyFieldNameProject);
    ZQChild->AddDataSource(&DSProject);
    ZQChild->AddFindDialog(FindFormDialog);

    // Nothing is edited in the grids themselves: add, edit and the double clicks open a card,
    // which does its own saving.
    button_save->setVisible(false);
    button_cancel->setVisible(false);
    button_check->setVisible(true);
    button_check->setText(QStringLiteral("审核"));
    // They walk the grid shown (the radio buttons point the browsing query at it).
    for (QToolButton* b : {button_First, button_Prior, button_next, button_Last}) b->setVisible(true);
    Button_Other->setText(QStringLiteral("设 置"));
    Button_Other->setVisible(true);

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(Button_Other, [this](QObject* s) { Button_OtherClick(s); });
    // The signal is clicked and not toggled: toggled would fire for both buttons at each switch,
    // and also when code checks a button.
    connect(RadioButton1, &QRadioButton::clicked, this, [this] { RadioButton1Click(); });
    connect(RadioButton2, &QRadioButton::clicked, this, [this] { RadioButton2Click(); });
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    connect(DBGrid2, &QAbstractItemView::doubleClicked, this, [this] { DBGrid2DblClick(); });
    connect(SpeedButton4, &QToolButton::clicked, this, [this] { SpeedButton4Click(); });
    connect(SpeedButton2, &QToolButton::clicked, this, [this] { SpeedButton2Click(); });
    connect(SpeedButton3, &QToolButton::clicked, this, [this] { SpeedButton3Click(); });
    connect(SpeedButton1, &QToolButton::clicked, this, [this] { SpeedButton1Click(); });
}

TRoomProjectForm::~TRoomProjectForm()
{
    // The queries are this window's members: the controller closes them and saves the
    // layouts while they are still there.
    ZQChild->RunDestroy();
    // Member objects are destroyed before Qt deletes the child widgets, so the grids would outlive
    // the queries they point to. The links are cut in both directions, and only after RunDestroy,
    // which still needs them.
    DBGrid1->SetDataSet(nullptr);
    DBGrid2->SetDataSet(nullptr);
    Query.DBNGride = nullptr;
    QyProject.DBNGride = nullptr;
    ZQChild->RemoveFindDialog(&FindFormDialog);
}

bool TRoomProjectForm::ProjectsShown() const { return RadioButton2->isChecked(); }

TZQQuery& TRoomProjectForm::shownQuery() { return ProjectsShown() ? QyProject : Query; }

// Needs the titles, so it runs after LoadEdificeTitle in FormCreate and again when the set-up
// window has been used.
void TRoomProjectForm::captionRadioButtons()
{
    RadioButton1->setText(QStringLiteral("显示编辑") + EdificeTitle + QStringLiteral("资料"));
    RadioButton2->setText(QStringLiteral("显示浏览") + MaintenanceTitle + QStringLiteral("资料"));
}

// The order matters: titles before captions, database and dialect before the SQL, seeded field
// tables before they are read, and the open events before the columns are built. The tree comes
// last.
void TRoomProjectForm::FormCreate()
{
    TZQDForm::FormCreate();
    const TRecordCardDescriptor& pd = ProjectDescriptor();
    DBGrid1->FormName = DBGrid2->FormName = QStringLiteral("RoomProjectForm");
    DBGrid1->TableName = EdificeDescriptor().Register.LayoutTable;
    DBGrid2->TableName = pd.Register.LayoutTable;
    ComposeName = pd.ComposeName;
    ProgramName = pd.ProgramName();
    LoadEdificeTitle();
    setWindowTitle(MaintenanceTitle + QStringLiteral("管理窗口"));
    captionRadioButtons();

    for (TZQQuery* q : {&QyProject, &QyFieldName, &QyFieldNameProject}) {
        q->SqlType = SqlDialect;
        q->SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    }
    // Seeding comes before the field queries are opened further down, so that a new database
    // already yields default rows to build the columns from.
    SeedEdificeFieldTable();
    SeedProjectFieldTable();
    QyFieldName.SetSQL(EdificeFieldTableSelect());
    QyFieldNameProject.SetSQL(ProjectFieldTableSelect());

    FindFormDialog.Color = FindFormDialog.ColorNotOnFocus = DefaultEditColor;
    FindFormDialog.ColorOnFocus = DefaultFocusColor;
    FindFormDialog.ImeName = CurrentImeName;
    FindFormDialog.AllDataText = QStringLiteral("全部数据");
    // Offers a list of values for the search field, taken from the descriptor of the grid shown. A
    // column that is unknown or has no pick table returns early and leaves the value as typed.
    FindFormDialog.PopupWindow = [this](QString& value, QString& id, QString& field) {
        const TRecordCardDescriptor& d = ProjectsShown() ? ProjectDescriptor() : EdificeDescriptor();
        const TRecordCardKind* kind = d.KindOfColumn(field);
        if (!kind || kind->PickTable.isEmpty()) return;
        PickValue({kind->PickTable, kind->Column, PickFocus::Foreground}, RecordCardCaptions(d).value(kind->Column.toUpper()),
                  value, id);
    };

    PrepareRecordQuery(QyProject, pd, TRecordListKind::Register);
    for (TZQQuery* q : {&Query, &QyProject}) {
        // The handler already set is kept and called first, so what PrepareRecordQuery installed
        // for the projects still runs. The lambda holds a pointer to the column member, not a copy
        // of the rules, so rules rebuilt after a set-up apply at the next opening without wiring
        // the event again.
        const zq::DatasetEvent previous = q->AfterOpen;
        TRecordCardColumns* columns = q == &Query ? &EdificeColumns : &ProjectColumns;
        q->AfterOpen = [previous, columns](zq::Dataset& ds) {
            if (previous) previous(ds);
            OrderFieldsByRules(ds, columns->Rules);
        };
    }
    // Runs for each delete on the building query and can stop it while the delete's transaction is
    // still open.
    Query.BeforeDelete = [this](zq::Dataset& ds) { refuseBuildingWithProjects(ds); };
    BuildEdificeFieldDescriptors();
    BuildProjectFieldDescriptors();

    PrepareRecordTree(*ZQTreeView, pd, QStringLiteral("物业项目"));
    // The handler is attached only now, when the queries it refreshes have their rules and events.
    ZQTreeView->OnChange = [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); };
}

// Stamping, edit rules and the user's identity are set before the first load. The set-up button is
// shown to administrators only, and Button_OtherClick tests the same flag again.
void TRoomProjectForm::FormShow()
{
    TZQDForm::FormShow();
    StampQuery(QyProject);
    SetupDataSource(DSProject);
    Query.SetEditData(RecordEditRules());
    // Projects edited here are stamped as in the list of one building.
    QyProject.SetEditData(RecordEditRules());
    DBGrid1->UseID = DBGrid2->UseID = CurrentUserId;
    Button_Other->setVisible(CurrentUserIsAdmin);
    ZQTreeView->BuildTree();
    if (QTreeWidgetItem* root = ZQTreeView->topLevelItem(0)) {
        ZQTreeView->setCurrentItem(root);
        // Node and name are set here directly, so that they are right for the first load whether
        // or not selecting the root has called the change handler.
        NodeId = ZQTreeView->NodeId(root);
        NodeName = ZQTreeView->NodeName(root);
    }
    WorkingQuery = BrowsingQuery = &Query;
    // The dialog's rules and findHoldsProjects_ must change together: the flag tells whose rules
    // the dialog holds, and the Build methods and button_findClick rely on it.
    FindFormDialog.SetFieldsData(EdificeColumns.FindRules);
    findHoldsProjects_ = false;
    RefreshEdificeQuery();
}

void TRoomProjectForm::FormClose()
{
    // After "设置" threw every layout of a grid away, the layouts saved since go too.
    for (auto [d, grid] : {std::pair{&EdificeDescriptor(), DBGrid1}, std::pair{&ProjectDescriptor(), DBGrid2}}) {
        // The flag is taken by reference, so setting it to false clears the stored one and the
        // next closing does not throw the layouts away again. A grid whose flag is not set keeps
        // its layouts.
        bool& flag = LayoutResetFlags(*d).Register;
        if (!flag) continue;
        flag = false;
        grid->ClearAllLayouts();
    }
    TZQDForm::FormClose();
}

// Counts the parents of the selected node: the root gives 0, its child 1, a grandchild 2. Without
// a selection the result is 0 as well, so callers treat that case like the root.
int TRoomProjectForm::nodeLevel() const
{
    int level = 0;
    for (const QTreeWidgetItem* p = ZQTreeView->currentItem() ? ZQTreeView->currentItem()->parent() : nullptr; p; p = p->parent())
        ++level;
    return level;
}

// The part of the WHERE clause that limits the rows to the selected node, empty at the root or
// without a selection. The alias "B" asks for the condition on the projects, any other alias for
// the one on the buildings.
QString TRoomProjectForm::nodeCondition(const QString& alias) const
{
    const int level = nodeLevel();
    if (!ZQTreeView->currentItem() || level == 0 || NodeId == kRoot) return {};
    return alias == QLatin1String("B") ? OwnerNodeCondition(ProjectDescriptor(), NodeId, level)
                                       : OwnerNodeCondition(EdificeDescriptor(), NodeId, level);
}

void TRoomProjectForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    // Without a usable node the building query is closed and the node falls back to the root, so a
    // card opened next gets no estate from an earlier choice.
    if (!node || ZQTreeView->NodeId(node).isEmpty()) {
        Query.CloseQuery();
        NodeId = kRoot;
        NodeName.clear();
        return;
    }
    NodeId = ZQTreeView->NodeId(node);
    NodeName = ZQTreeView->NodeName(node);
    // While refreshing is suspended only the node is remembered; the next refresh that runs lifts
    // the suspension and uses it.
    if (RefreshSuspended) return;
    // Both are called without asking which grid is shown: each returns at once unless its own
    // radio button is checked, so one query is loaded.
    RefreshEdificeQuery();
    RefreshProjectQuery();
}

// Loads the buildings of the selected node with the last search condition, which stays in force
// when the node changes. Does nothing while the projects are shown.
void TRoomProjectForm::RefreshEdificeQuery()
{
    if (!RadioButton1->isChecked()) return;
    RefreshSuspended = false;
    ZQ3DLabel1->SetCaption(QStringLiteral("查找条件：") + EdificeConditionText);
    AskRecordOrder(EdificeColumns, EdificeOrderBy, kEdificeDefaultOrder);
    Views->setCurrentWidget(PanelClient);
    Query.CloseQuery();
    const QString node = ZQTreeView->currentItem() ? NodeId : kRoot;
    // Level 0 covers both the root and no selection, and both ask for the root's rows; a deeper
    // node passes its own id.
    Query.SetSQL(EdificeSelect(nodeLevel() > 0 ? node : kRoot, EdificeCondition, EdificeOrderBy));
    Query.OpenWithHooks();
}

// The counterpart for the projects. The node arrives here as a ready condition from nodeCondition,
// where the building select takes the node's id.
void TRoomProjectForm::RefreshProjectQuery()
{
    if (!RadioButton2->isChecked()) return;
    RefreshSuspended = false;
    ZQ3DLabel1->SetCaption(QStringLiteral("查找条件：") + ProjectConditionText);
    const TRecordCardDescriptor& pd = ProjectDescriptor();
    // Always by the start, the projects without one last on both backends.
    if (ProjectOrderBy.isEmpty()) ProjectOrderBy = pd.DefaultSort;
    Views->setCurrentWidget(PanelProject);
    QyProject.CloseQuery();
    // EmptyDatesLast is applied to the order only for this statement; ProjectOrderBy keeps the
    // plain form, so repeated refreshes do not wrap it twice.
    QyProject.SetSQL(RecordSelect(pd, TRecordListKind::Register, ProjectCondition, nodeCondition(QStringLiteral("B")), QString(),
                                  EmptyDatesLast(pd, ProjectOrderBy)));
    QyProject.OpenWithHooks();
}

// Reads the field table again and hands the resulting rules to query, grid and find dialog, which
// have to agree on the columns. Called at creation and after the set-up window; the caller loads
// the rows afterwards.
void TRoomProjectForm::BuildEdificeFieldDescriptors()
{
    QyFieldName.CloseQuery();
    QyFieldName.OpenWithHooks();
    // The leading :: is needed, because the member of the same name hides the function.
    EdificeColumns = ::EdificeColumns(FieldRowsOf(QyFieldName));
    // The order number is the first sort the building grid offers.
    EdificeColumns.SortCaptions.prepend(QStringLiteral("排列序号"));
    // Caption and expression belong together by position, so both lists get their new entry at the
    // front; adding to one alone would shift every caption to a wrong sort.
    EdificeColumns.SortExpressions.prepend(QStringLiteral("A.EDIFICE_ORDER,A.EDIFICE_NAME"));
    PrepareEdificeQuery(Query, EdificeColumns.KeyCaption);
    Query.SetFieldsData(EdificeColumns.Rules);
    DBGrid1->SetFieldsData(EdificeColumns.Rules);
    // If the dialog holds the project rules they are left alone; button_findClick hands over the
    // building rules when it next needs them.
    if (!findHoldsProjects_) FindFormDialog.SetFieldsData(EdificeColumns.FindRules);
}

// Does the same for the projects and also renews the check rules, because they carry the key
// column's caption, which the set-up can change.
void TRoomProjectForm::BuildProjectFieldDescriptors()
{
    const TRecordCardDescriptor& pd = ProjectDescriptor();
    QyFieldNameProject.CloseQuery();
    QyFieldNameProject.OpenWithHooks();
    ProjectColumns = BuildRecordCardColumns(pd, FieldRowsOf(QyFieldNameProject), TRecordListKind::Register);
    QyProject.SetFieldsData(ProjectColumns.Rules);
    DBGrid2->SetFieldsData(ProjectColumns.Rules);
    QyProject.SetCheckData(RecordCheckRules(pd, ProjectColumns.KeyCaption, false, TRecordListKind::Register));
    if (findHoldsProjects_) FindFormDialog.SetFieldsData(ProjectColumns.FindRules);
}

void TRoomProjectForm::button_findClick(QObject*)
{
    const bool projects = ProjectsShown();
    // The dialog keeps what was entered for the grid whose rules it holds.
    if (projects != findHoldsProjects_ || projects) {
        FindFormDialog.SetFieldsData(projects ? ProjectColumns.FindRules : EdificeColumns.FindRules);
        findHoldsProjects_ = projects;
    }
    FindFormDialog.Caption = projects ? MaintenanceTitle : EdificeTitle;
    // Cancelling leaves condition, text and order as they were, and the grid is not loaded again.
    if (!FindFormDialog.Execute()) return;
    QString condition = FindFormDialog.AllData()
                            ? QString()
                            : QStringLiteral("(") + FindFormDialog.Conditions().join(QString()) + QStringLiteral(")");
    // A search without any entry joins to nothing and leaves "()", which is not valid SQL; it is
    // treated like the choice of all data.
    if (condition == QLatin1String("()")) condition.clear();
    if (projects) {
        ProjectCondition = condition;
        ProjectConditionText = FindFormDialog.ConditionText();
        // A new search drops the earlier order, so the refresh starts again from the descriptor's
        // default sort.
        ProjectOrderBy.clear();
        RefreshProjectQuery();
    } else {
        EdificeCondition = condition;
        EdificeConditionText = FindFormDialog.ConditionText();
        EdificeOrderBy.clear();
        RefreshEdificeQuery();
    }
}

// Prints the rows of the grid shown. The print fields come from the columns built last, so a
// changed set-up is followed without further steps.
void TRoomProjectForm::button_printClick(QObject*)
{
    if (ProjectsShown()) {
        // The project grid prints its own query, under the band its print columns name.
        OpenRecordPrint(ProjectDescriptor(), QyProject, ProjectColumns.PrintFields, ProjectDescriptor().Register.PrintKey,
                        false, this, nullptr, {ProjectDescriptor().RegisterPrintAlias, QyProject.Name});
    } else
        OpenRecordPrint(EdificeDescriptor(), Query, EdificeColumns.PrintFields, QStringLiteral("RoomProjectForm1"), false, this);
}
