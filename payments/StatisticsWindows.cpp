/*
 * Builds the shell that the statistics windows share and supplies their search, ordering and
 * printing as free functions. A window arranges its toolbar and body first, puts a grid into the
 * right column, and later passes its query, label and grid back in. Nothing is remembered here
 * between calls: the search condition, the order clause and the employee picker stay with the
 * caller. Printing works on the rows the caller's query holds at that moment.
 */
#include "payments/StatisticsWindows.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/find/FindValuePickers.h"
#include "framework/find/PickValueWindow.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/print/ExcelFooters.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/TZQDForm.h"
#include "framework/windows/WindowRegistry.h"
#include "rooms/RegionTree.h"
#include "payments/BillLists.h"
#include "platform/db/Dataset.h"
#include "reports/TSelectPrintTableForm.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QStyleOptionViewItem>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

const QString kFindLabel = QStringLiteral("查找条件：");

} // namespace

void SetUpReadingToolBar(TZQDForm& form)
{
    // The cast is unchecked, so the toolbar's layout has to be a QHBoxLayout.
    auto* bar = static_cast<QHBoxLayout*>(form.ToolBar1->layout());
    const QList<QToolButton*> shown = {form.button_find, form.button_First, form.button_Prior, form.button_next,
                                       form.button_Last,  form.button_print, form.button_close};
    // All seven leave the layout before any goes back, so that index i counts from the front: find
    // lands at 0, print at 5, close at 6, and the hidden buttons are pushed behind them.
    for (QToolButton* b : shown) bar->removeWidget(b);
    for (int i = 0; i < shown.size(); ++i) bar->insertWidget(i, shown[i]);
    for (QToolButton* b : shown) b->setVisible(true);
    for (QToolButton* b : {form.button_add, form.button_edit, form.button_delete, form.button_save, form.button_cancel,
                           form.button_check, form.Button_Other})
        b->setVisible(false);
    form.button_First->setText(QStringLiteral("头一条"));
    form.button_Prior->setText(QStringLiteral("前一条 "));
    form.button_next->setText(QStringLiteral("下一条"));
    form.button_Last->setText(QStringLiteral("末一条"));
}

// Call it once per form, because Panel1 takes its only layout here. The returned pointers are not
// the caller's to delete: Qt's parent chain from Panel1 owns the widgets.
TStatisticsBody AddStatisticsBody(TZQDForm& form)
{
    auto* body = new QHBoxLayout(form.Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    auto* left = new QFrame(form.Panel1);
    left->setObjectName(QStringLiteral("Panel2"));
    left->setFixedWidth(220);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    auto* tree = new TZQTreeView(left);
    tree->setObjectName(QStringLiteral("ZQTreeView"));
    leftLayout->addWidget(tree);
    body->addWidget(left);
    auto* right = new QFrame(form.Panel1);
    right->setObjectName(QStringLiteral("Panel3"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    auto* label = new QLabel(kFindLabel, right);
    label->setObjectName(QStringLiteral("ZQ3DLabel1"));
    label->setAlignment(Qt::AlignCenter);
    rightLayout->addWidget(label, 0, Qt::AlignHCenter);
    // Stretch 1 gives this column whatever the fixed 220 pixels of the tree leave over.
    body->addWidget(right, 1);
    return {tree, right, label};
}

bool TakeRegionNode(const TZQTreeView& tree, QTreeWidgetItem* node, TZQQuery& list, QString& code, QString& name)
{
    // Without a node the rows of the former one would stay on show under the root's name, so the
    // list is closed.
    if (!node) {
        list.CloseQuery();
        code = RegionRootId;
        name = EstateRootCaption;
        return false;
    }
    code = tree.NodeId(node);
    name = tree.NodeName(node);
    return true;
}

TZQNDBGrid* AddStatisticsGrid(QWidget* parent, const char* name)
{
    auto* grid = new TZQNDBGrid(parent);
    grid->setObjectName(QString::fromLatin1(name));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->RestoreOnRightClick = true;
    // Under a parent without a layout the grid is only a child, and the caller has to place it.
    if (parent->layout()) parent->layout()->addWidget(grid);
    return grid;
}

void PaintUnverifiedBills(TZQNDBGrid& grid)
{
    // The dataset is looked up at each painting, so the grid may be given another one, or none,
    // after this call.
    grid.OnApplyCellAttr = [&grid](QObject*, zq::Field&, QPainter& canvas, QStyleOptionViewItem& state) {
        const zq::Dataset* ds = grid.DataSet();
        const zq::Field* status = ds ? ds->FindField(QStringLiteral("STATUS")) : nullptr;
        const int row = state.index.row();
        // A null ds leaves status null too, so that test has to come before ds is used. The row is
        // checked against both ends before its cell is read.
        if (!status || row < 0 || row >= ds->RecordCount() || ds->CellText(row, *status) != BillUnverified) return;
        const QColor tint = BillRowColour(BillUnverified);
        // A selected row keeps its selection background and shows the tint in its text; another
        // row is filled with the tint and gets the palette's text colour.
        if (state.state & QStyle::State_Selected) {
            canvas.setPen(tint);
        } else {
            state.backgroundBrush = tint;
            canvas.setPen(grid.palette().color(QPalette::WindowText));
        }
    };
}

void SetFindLabel(QLabel* label, const QString& text)
{
    label->setText(kFindLabel + text);
    // The width is measured now and then fixed: a panel of 600 gives 590, one of 6 gives 0 instead
    // of -4. A later resize needs another call.
    if (QWidget* panel = label->parentWidget()) label->setFixedWidth(std::max(0, panel->width() - 10));
}

bool RunStatisticsSearch(TFindFormDialog& dialog, QString& condition, QLabel* label)
{
    if (!dialog.Execute()) return false;
    // The parts are joined with nothing between them, so they must bring their own AND or OR. The
    // brackets keep an OR inside the search when the caller appends further conditions.
    condition = dialog.AllData() ? QString()
                                 : QStringLiteral("(") + dialog.Conditions().join(QString()) + QStringLiteral(")");
    SetFindLabel(label, dialog.ConditionText());
    return true;
}

QString ChosenOrder(const QString& kept, const QStringList& captions, const QStringList& columns,
                    const QString& defaultOrder)
{
    // A kept order suppresses the question, so a caller who wants it asked again must pass an
    // empty one.
    if (!kept.isEmpty()) return kept;
    QString order;
    if (captions.size() > 1) order = PickOrderBy(captions, columns, QString(), QStringLiteral("排序方式选择"));
    return order.isEmpty() ? defaultOrder : order;
}

// True means the field belongs here, not that a value was chosen: without an employee picker,
// value and id stay as they came. False leaves the field to the caller.
bool PickBillSearchValue(QWidget* owner, const QString& field, QString& value, QString& id,
                         std::unique_ptr<TRowPicker>& employees)
{
    if (field == QLatin1String("CLIENT_PAY_MODEL")) {
        FindPayModel(value, id);
        return true;
    }
    if (field == QLatin1String("EMPLOYEE_NAME_PAY")) {
        if (!employees) employees = CreateRowPicker(QStringLiteral("SelectEmployeeForm"), owner);
        if (employees) PickEmployeeName(*employees, value, id);
        return true;
    }
    return false;
}

void ShowStatisticsPrint(QWidget* owner, TZQQuery& query, const TZQNDBGrid& grid, const TStatisticsPrint& p)
{
    if (!query.Active()) zq::Abort();
    std::unique_ptr<TSelectPrintTableForm> print(CreateForm<TSelectPrintTableForm>(owner));
    print->MasterCaption = p.AddCaption;
    print->PrintIndex = p.Key;
    print->NewTemplateKind = p.Kind;
    print->DataSetStatement1 = p.Statement;
    if (p.Table.isEmpty()) {
        print->TemplateFolder = DataRootFolder;
        print->TemplateTable.clear();
    } else {
        print->TemplateTable = p.Table;
    }
    print->SourceDataSet = &query;
    for (const TPrintFields& f : *p.Fields) {
        print->DetailFields.push_back(f);
        print->ExcelColumns.push_back({f.FieldName, {}, f.Caption});
    }
    print->ExcelSerial = true;
    // The sums are worked out from the columns and the serial flag, so both have to be set first.
    print->ExcelFooters = ExcelFooterSums(print->ExcelColumns, print->ExcelSerial, grid, p.Footed);
    print->ZQExcel.DataSet = &query;
    print->ZQExcel.ReportName = p.ReportName;
    print->Button_Excel->setEnabled(true);
    // Declared after the dialog and so destroyed before it: the query's controls come back first,
    // also when an exception ends the call.
    const zq::ControlsOff controlsOff(query);
    print->raise();
    ExecModal(*print);
}
