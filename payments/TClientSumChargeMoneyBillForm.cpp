/*
 * Fills a grid with receipt amounts for the region node chosen in a tree, and hands the same rows
 * to a print preview or an Excel export. A new node, a click on a mode button or an accepted
 * search leads to RefreshLedger, which turns node and search into conditions and has
 * BuildChargeLedger append the rows to Query. Titles links the steps: the fields and grid columns
 * are made from it, and the print slots are arranged from it afterwards. Print and export read
 * Query as it stands, so they do nothing useful until a ledger has been built.
 */
#include "payments/TClientSumChargeMoneyBillForm.h"

#include "charges/ChargeLedger.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/TreeCodes.h"
#include "framework/find/FindValuePickers.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/print/TPrevForm.h"
#include "framework/windows/ScreenFit.h"
#include "framework/windows/TZQThread.h"
#include "payments/BillStatistics.h"
#include "payments/StatisticsWindows.h"
#include "platform/db/Database.h"
#include "rooms/RegionTree.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QSet>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

TClientSumChargeMoneyBillForm::TClientSumChargeMoneyBillForm(QWidget* parent) : TZQDForm(parent), ZQExcel(this)
{
    setObjectName(QStringLiteral("ClientSumChargeMoneyBillForm"));
    setWindowTitle(QStringLiteral("物业收费单据台帐管理窗口"));
    // Its size is fixed: the main window's client area less a margin.
    FixToMainClientArea(this, {10, 35});
    SetUpReadingToolBar(*this);
    // The export is the check button, between the moving buttons and the print.
    auto* bar = static_cast<QHBoxLayout*>(ToolBar1->layout());
    // The button is taken out first, so that the index of button_print is counted without it and
    // the insertion lands directly before the print button.
    bar->removeWidget(button_check);
    bar->insertWidget(bar->indexOf(button_print), button_check);
    button_check->setText(QStringLiteral("导出Excel"));
    button_check->setVisible(true);
    const TStatisticsBody body = AddStatisticsBody(*this);
    ZQTreeView = body.Tree;
    ZQ3DLabel1 = body.FindLabel;
    auto* panel5 = new QFrame(body.Right);
    panel5->setObjectName(QStringLiteral("Panel5"));
    auto* modes = new QHBoxLayout(panel5);
    modes->setContentsMargins(0, 0, 0, 0);
    auto* panel8 = new QFrame(panel5);
    panel8->setObjectName(QStringLiteral("Panel8"));
    auto* inner = new QHBoxLayout(panel8);
    inner->setContentsMargins(0, 0, 0, 0);
    RadioButton1 = new QRadioButton(QStringLiteral("收费分类台帐"), panel8);
    RadioButton1->setObjectName(QStringLiteral("RadioButton1"));
    RadioButton1->setChecked(true);
    RadioButton2 = new QRadioButton(QStringLiteral("收费明细台帐"), panel8);
    RadioButton2->setObjectName(QStringLiteral("RadioButton2"));
    inner->addWidget(RadioButton1);
    inner->addWidget(RadioButton2);
    // Centred at every width.
    modes->addStretch(1);
    modes->addWidget(panel8);
    modes->addStretch(1);
    body.Right->layout()->addWidget(panel5);
    DBGrid1 = AddStatisticsGrid(body.Right, "DBGrid1");
    static_cast<QVBoxLayout*>(body.Right->layout())->setStretchFactor(DBGrid1, 1);
    Query.DBNGride = DBGrid1;

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    // A click on the mode already chosen passes the isChecked test too and builds the ledger
    // again. The button that loses its check gets no click of its own and starts nothing.
    for (QRadioButton* b : {RadioButton1, RadioButton2})
        BindClick(b, [this, b](QObject*) {
            if (b->isChecked()) RefreshLedger();
        });
    ZQTreeView->OnChange = [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); };
    ZQChild->AddFindDialog(FindFormDialog);
}

// FindFormDialog is a member and ends after this body, so its registration is withdrawn first.
// Child widgets live on until the QWidget destructor runs, later still, which is why the grid and
// Query are unlinked in both directions while both exist.
TClientSumChargeMoneyBillForm::~TClientSumChargeMoneyBillForm()
{
    ZQChild->RemoveFindDialog(&FindFormDialog);
    ZQChild->RunDestroy();
    DBGrid1->SetDataSet(nullptr);
    Query.DBNGride = nullptr;
}

ReceiptLedgerMode TClientSumChargeMoneyBillForm::Mode() const
{
    return RadioButton2->isChecked() ? ReceiptLedgerMode::ByItem : ReceiptLedgerMode::ByType;
}

void TClientSumChargeMoneyBillForm::FormCreate()
{
    TZQDForm::FormCreate();
    ComposeName = StatisticsProgramGroup;
    ProgramName = payments::LedgerProgramName;
    FindFormDialog.SetFieldsData(ReceiptFindFieldsData());
    FindFormDialog.Caption = QStringLiteral("住户物业费用");
    FindFormDialog.AllDataText = QStringLiteral("ZQ_CLIENT_PAY_DETAIL_TABLE");
    // The field being searched decides which window helps to fill in its value. The two kept
    // pickers are made at first use; if one cannot be made, value and id stay as they were and the
    // next call tries again.
    FindFormDialog.PopupWindow = [this](QString& value, QString& id, QString& field) {
        if (field == QLatin1String("CHARGE_ITEM_NAME")) {
            if (!itemPicker_) itemPicker_ = CreateRowPicker(QStringLiteral("SelectChargeItemEditForm"), this);
            if (itemPicker_) PickChargeItemName(*itemPicker_, value, id, QStringLiteral("A"));
        } else if (field == QLatin1String("CHARGE_TYPE_NAME")) {
            if (!typePicker_) typePicker_ = CreateTreePicker(QStringLiteral("SelectChargeTypeForm"), this);
            if (typePicker_) PickChargeTypeCondition(*typePicker_, value, id, QStringLiteral("A"));
        } else {
            // Starts empty on each call, and a picker put into it lasts only until the call ends,
            // unlike the two kept ones.
            std::unique_ptr<TRowPicker> none;
            PickBillSearchValue(this, field, value, id, none);
        }
    };
    ReloadLedgerSwitches();
    DBGrid1->SetDataSet(&Query);
    PrepareRegionTree(*ZQTreeView, [](int level) { return level >= 0 && level <= RegionMaxLevel; });
    // Connected before BuildTree, so that a root expanded during the build is cut down to the
    // user's estates as well.
    connect(ZQTreeView, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* node) {
        if (RegionLevel(node) == 0) keepOwnEstates(node);
    });
    // Gives the grid and Query their columns before the first node is selected, because that
    // selection can already run RefreshLedger through OnChange.
    ResetLedger();
    ZQTreeView->BuildTree();
    if (ZQTreeView->topLevelItemCount() > 0) ZQTreeView->setCurrentItem(ZQTreeView->topLevelItem(0));
}

void TClientSumChargeMoneyBillForm::FormShow()
{
    TZQDForm::FormShow();
    SetFindLabel(ZQ3DLabel1, QString());
}

void TClientSumChargeMoneyBillForm::FormDestroy()
{
    itemPicker_.reset();
    typePicker_.reset();
}

// The rights are read again at each call, so a change to them shows at the next expansion of the
// root. A user without rows loses every child except placeholders.
void TClientSumChargeMoneyBillForm::keepOwnEstates(QTreeWidgetItem* root)
{
    if (CurrentUserIsAdmin) return;
    const zq::ResultRows own =
        zq::Database::ByName(zq::kMainDatabase)
            .Select(QStringLiteral("SELECT ROOM_TYPE_ID FROM SYS_USER_REGION_RIGHT_TABLE WHERE USE_ID = :U"),
                    {{"U", CurrentUserId}});
    QSet<QString> estates;
    for (const auto& row : own.rows) estates.insert(row[0].toString());
    // Runs from the last child down, since takeChild shifts the later ones: with children A, B, C
    // and a right to B only, index 2 drops C, 1 keeps B and 0 drops A. takeChild hands the node
    // over to the caller, hence the delete.
    for (int i = root->childCount() - 1; i >= 0; --i) {
        QTreeWidgetItem* child = root->child(i);
        if (TZQTreeView::IsPlaceholder(child)) continue;
        if (!estates.contains(ZQTreeView->NodeId(child))) delete root->takeChild(i);
    }
}

void TClientSumChargeMoneyBillForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    // The node has to be taken before the refresh, which reads CurrentCode for its condition and
    // CurrentName for its message. A node that is not taken builds no ledger.
    if (!TakeRegionNode(*ZQTreeView, node, Query, CurrentCode, CurrentName)) return;
    RefreshLedger();
}

// Puts the total's heading into its place in Titles, then gives the same rules to Query and the
// grid so that fields and columns agree. Titles must already reach index LedgerItemColumns, as
// writing by index does not lengthen the list.
void TClientSumChargeMoneyBillForm::SetupLedgerColumns()
{
    Titles[LedgerItemColumns] = LedgerTotalTitle;
    const TFieldsDataArray rules = ReceiptGridFieldsData(Titles);
    Query.SetFieldsData(rules);
    DBGrid1->SetFieldsData(rules);
}

// The rows of the last ledger go with the close, so the fields can be prepared anew and the next
// build starts from nothing.
void TClientSumChargeMoneyBillForm::openEmpty()
{
    Query.CloseQuery();
    PrepareReceiptDataset(Query);
    Query.OpenWithHooks();
}

// Goes back to the starting headings without amount columns. It serves the creation of the window
// and a build that ends without a ledger, so that no partial rows stay on the screen.
void TClientSumChargeMoneyBillForm::ResetLedger()
{
    Titles = ResetReceiptTitles();
    Columns.clear();
    SetupLedgerColumns();
    openEmpty();
}

void TClientSumChargeMoneyBillForm::RefreshLedger()
{
    const int level = std::max(0, RegionLevel(ZQTreeView->currentItem()));
    // The condition can come back empty. Nothing here sets Searched back, so after one search each
    // later refresh at the root goes on using " 1 = 1".
    RegionCondition = ReceiptRegionCondition(CurrentCode, level, CurrentUserIsAdmin, CurrentUserId);
    // An administrator who searched at the root ("全部数据" included) asked for every room.
    if (RegionCondition.isEmpty() && Searched) RegionCondition = QStringLiteral(" 1 = 1");
    Query.DisableControls();
    DBGrid1->SetSumListActive(false);
    // Reviving the grid in a destructor covers every way out, an exception from the build
    // included. It runs after ArrangePrintColumns, and the sums come on last, once the layout is
    // loaded. If Query is closed, only its controls are enabled.
    struct Restore {
        TClientSumChargeMoneyBillForm* f;
        ~Restore()
        {
            f->Query.EnableControls();
            if (f->Query.Active()) {
                // The rows came while the grid was not drawn: its columns, captions and footers
                // follow the new rules only once it lays them out again.
                f->DBGrid1->SetFieldsData(f->Query.FieldsData());
                f->DBGrid1->ClearLayoutLoaded();
                f->DBGrid1->LoadGridLayout();
                f->DBGrid1->SetSumListActive(true);
            }
        }
    } restore{this};
    BuildChargeLedger(CurrentName, RegionCondition);
    ArrangePrintColumns();
}

// BuildReceiptLedger calls back twice over: once the columns are known, to lay out the grid, then
// with the progress of the rows. An outcome other than Built ends in ResetLedger; for too many
// columns a message naming the node comes first.
void TClientSumChargeMoneyBillForm::BuildChargeLedger(const QString& nodeName, const QString& regionCondition)
{
    ReceiptLedgerQuery q;
    q.RegionCondition = regionCondition;
    q.FindCondition = FindCondition;
    q.Mode = Mode();
    TZQThread progress(this);
    progress.Caption = QStringLiteral("正在统计......");
    progress.Kind = crFind;
    progress.SetProgressBar1(true);
    // Declared after progress, so it acts before progress is destroyed, also when an exception
    // passes. A record still in editing is cancelled, so that no half-filled row remains.
    struct Stop {
        TZQThread& p;
        TZQQuery& q;
        ~Stop()
        {
            p.Stop();
            if (q.Editing()) q.CancelRecord();
            q.InternalAppend = false;
        }
    } stop{progress, Query};
    const ReceiptOutcome outcome = BuildReceiptLedger(
        zq::Database::ByName(zq::kMainDatabase), Query, q, Titles, &Columns,
        [&] {
            // The columns are known: the grid takes them before the rows come.
            SetupLedgerColumns();
            openEmpty();
            Query.InternalAppend = true;
            progress.Start();
        },
        [&](int done, int rows) {
            // The maximum is set once, at the first report: with 40 rows it becomes 40 when done
            // is 1, and from then on only the position moves.
            if (done == 1) progress.SetMax(rows);
            progress.SetProgress(done);
        });
    if (outcome == ReceiptOutcome::TooManyColumns)
        ShowHintBox(QStringLiteral("物业地址：") + nodeName + QStringLiteral("\r\n") + ReceiptTooManyColumns);
    if (outcome != ReceiptOutcome::Built) ResetLedger();
}

// Has to follow each change of Titles that is to be printed, since LedgerPrintFor copies Slots and
// OtherColumns without looking at Titles again.
void TClientSumChargeMoneyBillForm::ArrangePrintColumns()
{
    SetupReceiptSlots(Titles, CurrentLedgerSwitches(), Slots, OtherColumns);
}

void TClientSumChargeMoneyBillForm::button_findClick(QObject*)
{
    if (!RunStatisticsSearch(FindFormDialog, FindCondition, ZQ3DLabel1)) return;
    Searched = true;
    RefreshLedger();
}

void TClientSumChargeMoneyBillForm::button_checkClick(QObject* Sender)
{
    TZQDForm::button_checkClick(Sender);
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有住户物业收费数据,不能导出"));
        return;
    }
    TExcelFieldArray columns;
    for (const TFieldsData& r : *Query.FieldsData()) {
        if (!r.Visible || !Query.FindField(r.FieldName)) continue;
        // The address already ends with the resident.
        if (r.FieldName == QLatin1String("CLIENT_NAME")) continue;
        // A blank caption falls back on the field name, and the SUM test looks at the result: an
        // uncaptioned field named X_SUM would be shown as X_SUM and is therefore left out.
        const QString shown = r.Caption.trimmed().isEmpty() ? r.FieldName : r.Caption;
        if (shown.contains(QStringLiteral("SUM"))) continue;
        columns.push_back({r.FieldName, shown, shown});
    }
    ZQExcel.DataSet = &Query;
    ZQExcel.ID = true;
    ZQExcel.ReportName = ReceiptLedgerTitle(Mode());
    ZQExcel.ExportDataSet(columns, {}, {});
}

LedgerPrint TClientSumChargeMoneyBillForm::LedgerPrintFor(LedgerLayout layout) const
{
    LedgerPrint p;
    p.Layout = layout;
    const int level = std::max(0, RegionLevel(ZQTreeView->currentItem()));
    p.Title = (level > 0 ? RoomTypeNamePath(CurrentCode) : QString()) + ReceiptLedgerTitle(Mode());
    p.Company = CompanyName;
    // WorkDate counts only if it reads as an ISO date; otherwise the computer's date is printed.
    const QDate today = QDate::fromString(WorkDate, Qt::ISODate);
    p.PrintDate = today.isValid() ? today : QDate::currentDate();
    // Only the address goes in, so the report reads the live rows and Query must keep them for as
    // long as the report is used.
    p.Rows = &Query;
    p.Slots = Slots;
    p.OtherColumns = OtherColumns;
    p.SlotHasTotal = ReceiptSlotHasTotal;
    return p;
}

void TClientSumChargeMoneyBillForm::button_printClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    const LedgerLayout layout = LedgerLayoutFromRegistry();
    LayoutNumber = LedgerLayoutNumber(layout);
    // Both reports are members because showMaximized returns while the preview still points to the
    // chosen one; a local report would be gone by then.
    zq::BandedReport& report = layout == LedgerLayout::Landscape ? RepMoneyAccountList : RepMoneyAccountListNew;
    PrepareLedgerReport(report, LedgerPrintFor(layout));
    auto* preview = new TPrevForm(this);
    preview->LayoutChoice = true;
    preview->LayoutValueName = LedgerLayoutValue;
    preview->Layouts = LedgerLayoutChoices;
    preview->LayoutIndex = LayoutNumber;
    preview->Button_Set->setVisible(true);
    preview->SetReport(&report);
    preview->showMaximized();
}
