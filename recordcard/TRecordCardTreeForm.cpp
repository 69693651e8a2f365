/*
 * Runs a window in which a tree node and a find condition together choose the rows of one grid.
 * The constructor lays out the widgets, FormCreate fills the query, the column rules and the tree
 * from the descriptor, and FormShow selects the root, runs the find dialog unless OpeningFind says
 * no, and opens the first result. After that a change of node and a new search both end in
 * RefreshQuery, which turns NodeCode, FindCondition and OrderText into a statement. LastNodeCode
 * holds the node last asked for, so a new search has to clear it to get past the check for an
 * unchanged node.
 */
#include "recordcard/TRecordCardTreeForm.h"

#include "core/Colors.h"
#include "core/Globals.h"
#include "core/Settings.h"
#include "core/TreeCodes.h"
#include "framework/find/PickValueWindow.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/RowButtons.h"
#include "recordcard/RecordCardOwner.h"
#include "recordcard/UnverifiedTint.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QPainter>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// A central widget of 1200 x 800 gives 1190 x 765. A main window without one falls through to its
// own size, and an owner 200 wide or less, or none at all, gives the fixed 1000 x 660.
QSize registerSize(QWidget* owner)
{
    // As large as the main window's client area allows, with a margin.
    if (auto* main = qobject_cast<QMainWindow*>(owner))
        if (QWidget* client = main->centralWidget()) return {client->width() - 10, client->height() - 35};
    if (owner && owner->width() > 200) return {owner->width() - 10, owner->height() - 35};
    return {1000, 660};
}

} // namespace

// Only widgets and links are made here. Whatever needs a virtual method, such as CaptionText or
// BuildColumns, waits for FormCreate, because a base constructor cannot reach a derived class's
// override.
TRecordCardTreeForm::TRecordCardTreeForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind, QWidget* parent)
    : TZQDForm(parent), QyFieldName(this), d_(descriptor), kind_(kind)
{
    const QSize size = registerSize(parent);
    // Equal minimum and maximum sizes keep the user from resizing the window.
    setMinimumSize(size);
    setMaximumSize(size);

    auto* row = new QHBoxLayout(Panel1);
    row->setContentsMargins(0, 0, 0, 0);
    TreeView1 = new TZQTreeView(Panel1);
    TreeView1->setObjectName(QStringLiteral("TreeView1"));
    TreeView1->setFixedWidth(200);
    TreeView1->setHeaderHidden(true);
    row->addWidget(TreeView1);
    auto* right = new QVBoxLayout;
    Label_Find = new QLabel(Panel1);
    Label_Find->setObjectName(QStringLiteral("Label_Find"));
    Label_Find->setAlignment(Qt::AlignCenter);
    right->addWidget(Label_Find);
    DBGrid1 = new TZQNDBGrid(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    right->addWidget(DBGrid1, 1);
    // The strip under the grid: its buttons side by side, kept centred.
    Panel6 = new QFrame(Panel1);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto* strip = new QHBoxLayout(Panel6);
    strip->setContentsMargins(0, 0, 0, 0);
    strip->addStretch(1);
    Panel3 = new QFrame(Panel6);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* buttons = new QHBoxLayout(Panel3);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    strip->addWidget(Panel3);
    strip->addStretch(1);
    Panel6->setFixedHeight(22);
    // A hidden widget takes no room in a Qt layout, so without buttons the grid gets these 22
    // pixels too.
    Panel6->setVisible(false);
    right->addWidget(Panel6);
    row->addLayout(right, 1);
    // The register and the statistics walk their grid with the base window's buttons.
    for (QToolButton* b : {button_First, button_Prior, button_next, button_Last}) b->setVisible(true);
    // Query and grid point at each other from here on; the destructor has to undo both links.
    Query.DBNGride = DBGrid1;
    DBGrid1->SetDataSet(&Query);
    if (d_.HasStatus) TintUnverifiedRows(*DBGrid1, Query);
    QyFieldName.Name = QStringLiteral("QyFieldName");
    QyFieldName.CachedUpdates = true;
    ZQChild->AddDataSet(&QyFieldName);
    ZQChild->AddFindDialog(FindFormDialog1);

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
}

TRecordCardTreeForm::~TRecordCardTreeForm()
{
    // The field query is this window's member: the controller closes the datasets and
    // saves the layouts while it is still there.
    ZQChild->RunDestroy();
    // Neither the grid nor Query is destroyed in this body. With both links cut first, the order
    // in which they go later does not matter.
    DBGrid1->SetDataSet(nullptr);
    Query.DBNGride = nullptr;
    // FindFormDialog1 is a member and is destroyed right after this body, so the controller must
    // let go of it now.
    ZQChild->RemoveFindDialog(&FindFormDialog1);
}

QToolButton* TRecordCardTreeForm::AddToolButton(const char* name, const QString& caption)
{
    auto* b = new QToolButton(ToolBar1);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setCursor(Qt::PointingHandCursor);
    // The cast is unchecked: ToolBar1 must carry a QHBoxLayout with the stretch as its last item.
    // With five items in the bar the new button goes in at index 4 and the stretch moves to 5, so
    // buttons appear in the order they were added.
    auto* bar = static_cast<QHBoxLayout*>(ToolBar1->layout());
    // Before the stretch at the bar's end.
    bar->insertWidget(bar->count() - 1, b);
    return b;
}

QToolButton* TRecordCardTreeForm::AddBarButton(const char* name, const QString& caption)
{
    auto* b = new QToolButton(Panel3);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(caption);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    b->setAutoRaise(true);
    b->setCursor(Qt::PointingHandCursor);
    // The height equals the fixed height of Panel6; a taller button would not fit the strip.
    b->setFixedSize(137, 22);
    Panel3->layout()->addWidget(b);
    Panel6->setVisible(true);
    return b;
}

// Optional for a window: without this call button_Room stays null, which is why FormShow tests it
// before enabling it.
void TRecordCardTreeForm::AddRoomButton()
{
    button_Room = AddBarButton("button_Room", QStringLiteral("相关物业资料"));
    BindClick(button_Room, [this](QObject* s) { button_RoomClick(s); });
}

void TRecordCardTreeForm::button_RoomClick(QObject*)
{
    // The room card is taken from the current row, so a closed or empty query has nothing to show.
    if (!Query.Active() || Query.IsEmpty()) return;
    // A scoped object: it lives until the method returns and so spans the whole ShowRoomCard call,
    // even when that ends in an exception.
    const TDisabledWhileShown busy(button_Room);
    ShowRoomCard(Query, this);
}

void TRecordCardTreeForm::FormCreate()
{
    TZQDForm::FormCreate();
    setObjectName(kind_ == TRecordListKind::Statistics ? d_.StatisticsName() : d_.RegisterName());
    const TRecordCardWindow& w = kind_ == TRecordListKind::Statistics ? d_.Statistics : d_.Register;
    // Falls back on the object name, so setObjectName has to run before this line.
    DBGrid1->FormName = w.FormName.isEmpty() ? objectName() : w.FormName;
    DBGrid1->TableName = w.LayoutTable;
    DBGrid1->DataBaseName = QStringLiteral("ZQRoomDataBase");
    DBGrid1->UseID = CurrentUserId;
    PrepareRecordQuery(Query, d_, kind_);
    // Keeps a hook that may already be set on the query; the new one calls it first and orders the
    // fields afterwards. Columns is read at each open and not captured, so rules rebuilt later by
    // BuildFieldDescriptors are the ones applied.
    zq::DatasetEvent previous = Query.AfterOpen;
    Query.AfterOpen = [this, previous](zq::Dataset& ds) {
        if (previous) previous(ds);
        OrderFieldsByRules(ds, Columns.Rules);
    };
    ComposeName = d_.ComposeName;
    const auto& program = kind_ == TRecordListKind::Statistics ? d_.StatisticsProgramName : d_.ProgramName;
    // The descriptor may leave this function unset, and calling an empty one would throw; the name
    // is then empty.
    ProgramName = program ? program() : QString();
    setWindowTitle(CaptionText());

    QyFieldName.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    QyFieldName.SetSQL(d_.FieldTableSelect());
    // The register marks the sortable columns of the rows it writes; the statistics do not.
    SeedRecordFieldTable(d_, kind_ == TRecordListKind::Register);
    QyFieldName.Open();

    FindFormDialog1.Caption = d_.TitleText() + QStringLiteral("资料");
    FindFormDialog1.AllDataText = QStringLiteral("全部数据");
    FindFormDialog1.ColorOnFocus = DefaultFocusColor;
    FindFormDialog1.ColorNotOnFocus = DefaultEditColor;
    FindFormDialog1.Color = DefaultEditColor;
    FindFormDialog1.ImeName = CurrentImeName;
    // Fills value and id through the references. A column the descriptor does not know, or one
    // without a pick table, returns early and leaves both as they were.
    FindFormDialog1.PopupWindow = [this](QString& value, QString& id, QString& field) {
        const TRecordCardKind* kind = d_.KindOfColumn(field);
        if (!kind || kind->PickTable.isEmpty()) return;
        PickValue({kind->PickTable, kind->Column, PickFocus::Foreground}, RecordCardCaptions(d_).value(kind->Column.toUpper()),
                  value, id);
    };
    // Must be settled before BuildFieldDescriptors, which passes it to the check rules; FormShow
    // passes it to the insert rules as well.
    Numbering = !d_.NumberingSetting.isEmpty() && IsParameterOn(d_.NumberingSetting);
    ApplyFieldVisibility();
    BuildFieldDescriptors();

    PrepareRecordTree(*TreeView1, d_, TreeRootCaption());
    TreeView1->BuildTree();
    // Assigned only after BuildTree, so that nodes being made cannot start a query while the
    // window is still being set up.
    TreeView1->OnChange = [this](QTreeWidgetItem* node) { TreeView1Change(node); };
}

QString TRecordCardTreeForm::TreeRootCaption() const
{
    return EstateRootCaption.isEmpty() ? QStringLiteral("物业项目") : EstateRootCaption;
}

void TRecordCardTreeForm::FormShow()
{
    TZQDForm::FormShow();
    if (button_Room) button_Room->setEnabled(RoomCardAvailable());
    Query.SetInsertData(RecordInsertRules(d_, TRecordListKind::Register, Numbering));
    Query.SetEditData(RecordEditRules());
    if (QTreeWidgetItem* root = TreeView1->topLevelItem(0)) {
        TreeView1->SetColor = true;
        TreeView1->setCurrentItem(root);
        // Code and name are stored directly, so the RefreshQuery below has the root's values
        // without relying on the change handler.
        NodeCode = TreeView1->NodeId(root);
        NodeName = TreeView1->NodeName(root);
    }
    // The result is not needed: after a cancel RunFind has left a condition that matches nothing,
    // and the query still opens, with its columns but no rows. When OpeningFind is false,
    // FindCondition stays empty and places no limit.
    if (OpeningFind()) RunFind(true);
    RefreshQuery();
}

bool TRecordCardTreeForm::OpeningFind() const { return true; }

QString TRecordCardTreeForm::RootCondition() const { return {}; }

// Reads the members as they stand, so NodeCondition and OrderText must be up to date before the
// call, as RefreshQuery sees to.
QString TRecordCardTreeForm::Statement() const
{
    return RecordSelect(d_, kind_, FindCondition, NodeCondition, QString(),
                        EmptyDatesLast(d_, OrderText, kind_ == TRecordListKind::Statistics));
}

void TRecordCardTreeForm::FormClose()
{
    TLayoutResetFlags& flags = LayoutResetFlags(d_);
    // A reference into the flags that LayoutResetFlags returns, so setting it to false uses up the
    // request and the layouts are cleared once, not at each later closing.
    bool& flag = kind_ == TRecordListKind::Register ? flags.Register : flags.Lists;
    if (flag) {
        flag = false;
        DBGrid1->ClearAllLayouts();
    }
    TZQDForm::FormClose();
}

bool TRecordCardTreeForm::RunFind(bool opening)
{
    if (FindFormDialog1.Execute()) {
        // The pieces are joined without a separator, so each must bring its own connective and
        // blanks: "A=1" and " AND B=2" become "(A=1 AND B=2)". The brackets keep an OR inside them
        // from reaching over to conditions added outside.
        FindCondition = FindFormDialog1.AllData() ? QString()
                                                  : QStringLiteral("(") + FindFormDialog1.Conditions().join(QString()) +
                                                        QStringLiteral(")");
        // No pieces leave just "()", which is not valid SQL; it is treated like a search for all
        // data.
        if (FindCondition == QLatin1String("()")) FindCondition.clear();
        Label_Find->setText(QStringLiteral("查找条件：") + FindFormDialog1.ConditionText());
        return true;
    }
    if (opening) {
        // Nothing is shown until the user searches: a condition no row meets.
        Label_Find->setText(QStringLiteral("查找条件：不显示资料"));
        // With a record id column X_ID this reads "X_ID ='X_ID'", true only for a record whose id
        // is its own column's name. OrderText is filled along with it so that the user is not
        // asked to sort an empty result.
        FindCondition = d_.RecordIdColumn + QStringLiteral(" ='") + d_.RecordIdColumn + QStringLiteral("'");
        // The statistics are grouped by room: they order by what they show.
        OrderText = kind_ == TRecordListKind::Statistics
                        ? QStringLiteral(" ORDER BY ROOM_ID,") + d_.ColumnPrefix + QStringLiteral("NUMBER")
                        : QStringLiteral(" ORDER BY ") + d_.KeyColumn;
    }
    // A cancel outside the opening gets here with condition, label and order untouched, so the
    // result on screen still matches them.
    return false;
}

void TRecordCardTreeForm::button_findClick(QObject*)
{
    if (!RunFind(false)) return;
    // The rows shown stay until the order is asked: RefreshQuery closes the query only then.
    LastNodeCode.clear();
    // An empty order makes RefreshQuery ask for one again, and the emptied LastNodeCode lets it
    // run although the node is the same.
    OrderText.clear();
    RefreshQuery();
}

QTreeWidgetItem* TRecordCardTreeForm::SelectedNode() const
{
    QTreeWidgetItem* node = TreeView1->currentItem();
    // The root has no parent and so gives null, as does a node without a code.
    return node && node->parent() && !TreeView1->NodeId(node).isEmpty() ? node : nullptr;
}

int TRecordCardTreeForm::NodeLevel(const QTreeWidgetItem* node) const
{
    // Counts the parents: 0 for the root and for null, 1 for a node right under the root, 2 for
    // its children.
    int level = 0;
    for (const QTreeWidgetItem* p = node ? node->parent() : nullptr; p; p = p->parent()) ++level;
    return level;
}

void TRecordCardTreeForm::TreeView1Change(QTreeWidgetItem* node)
{
    if (!node || TreeView1->NodeId(node).isEmpty()) {
        // LastNodeCode may stay as it is: with the query closed, the next RefreshQuery runs
        // whatever the code.
        Query.Close();
        NodeCode = QStringLiteral("G001");
        NodeName.clear();
        return;
    }
    NodeCode = TreeView1->NodeId(node);
    NodeName = TreeView1->NodeName(node);
    RefreshQuery();
}

void TRecordCardTreeForm::RefreshQuery()
{
    if (Query.Active() && NodeCode == LastNodeCode) return;
    QTreeWidgetItem* node = TreeView1->currentItem();
    const int level = NodeLevel(node);
    // The level comes from the tree's current item and the code from NodeCode, so both must
    // describe the same node when this runs.
    NodeCondition = level > 0 && NodeCode != QLatin1String("G001") ? OwnerNodeCondition(d_, NodeCode, level) : RootCondition();
    LastNodeCode = NodeCode;
    // A sort declined stays declined for this search: the default order, asked again at
    // the next search.
    AskRecordOrder(Columns, OrderText, DefaultOrder());
    // Closed only now, after the sort has been asked, and the statement is built after it too
    // because it contains the chosen order.
    Query.Close();
    Query.SetSQL(Statement());
    Query.OpenWithHooks();
}

// Leaves the query closed, so the caller needs a RefreshQuery to see rows again; it will run even
// for an unchanged node.
void TRecordCardTreeForm::ApplyFieldVisibility()
{
    // Visibility and order follow the column rules; the saved layout of the user is
    // merged when the query opens.
    Query.Close();
}

TRecordCardColumns TRecordCardTreeForm::BuildColumns(const std::vector<TRecordCardFieldRow>& rows) const
{
    return BuildRecordCardColumns(d_, rows, kind_);
}

void TRecordCardTreeForm::BuildFieldDescriptors()
{
    // Closed and opened again to read the field table as it is now, so this method can be repeated
    // after its rows have changed.
    QyFieldName.Close();
    QyFieldName.Open();
    // Replaces all the columns at once. Query, grid, find dialog and check rules each took theirs
    // from the old set, so each is handed the new ones below.
    Columns = BuildColumns(FieldRowsOf(QyFieldName));
    Query.SetFieldsData(Columns.Rules);
    DBGrid1->SetFieldsData(Columns.Rules);
    FindFormDialog1.SetFieldsData(Columns.FindRules);
    Query.SetCheckData(RecordCheckRules(d_, Columns.KeyCaption, Numbering, kind_));
}
