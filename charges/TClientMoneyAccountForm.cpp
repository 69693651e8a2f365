/*
 * Runs a window around one dataset, Query, which is rebuilt when the tree node, the view, the
 * search condition or the switches change. The handlers store their part of the state and call
 * RefreshLedger, which turns the node into a condition, has BuildChargeLedger fill Query, and then
 * derives the print slots from the resulting titles. Export and print run no build of their own:
 * they read what the last one left in Query, Slots and OtherColumns. The titles live outside the
 * form, in LedgerTitles(), so the columns must be set up again after the titles change.
 */
#include "charges/TClientMoneyAccountForm.h"

#include "charges/ChargeDueSums.h"
#include "charges/ChargeWindowSupport.h"
#include "charges/TClientOughtMoneyForm.h"
#include "charges/TSetAccountForm.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TreeCodes.h"
#include "framework/find/FindValuePickers.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/print/TPrevForm.h"
#include "framework/windows/ScreenFit.h"
#include "framework/windows/TZQThread.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Database.h"
#include "rooms/RegionTree.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QToolButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace {

const QString kFindLabel = QStringLiteral("查找条件：");

// A function and not a constant, so the caption is looked up when it is needed and not at program
// start.
QString roomIdCaption() { return RoomCaptionOr(QStringLiteral("ROOM_ID"), QStringLiteral("物业编号")); }
QString clientCaption() { return RoomCaptionOr(QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称")); }

} // namespace

TClientMoneyAccountForm::TClientMoneyAccountForm(QWidget* parent) : TZQDForm(parent), ZQExcel(this)
{
    setObjectName(QStringLiteral("ClientMoneyAccountForm"));
    setWindowTitle(QStringLiteral("物业应收费用台帐管理窗口"));
    // Its size is fixed: the main window's client area less a margin.
    FixToMainClientArea(this, {10, 35});
    CreateControls();
    // Paired with RemoveFindDialog in the destructor: the dialog is a member of this form, so the
    // registration must not outlive it.
    ZQChild->AddFindDialog(FindFormDialog);
}

TClientMoneyAccountForm::~TClientMoneyAccountForm()
{
    ZQChild->RemoveFindDialog(&FindFormDialog);
    ZQChild->RunDestroy();
    // The grid is a child widget, which Qt deletes in the QWidget destructor, after the members of
    // the form classes are gone. The links between grid and Query are therefore cut in both
    // directions while both still exist.
    DBGrid1->SetDataSet(nullptr);
    Query.DBNGride = nullptr;
}

void TClientMoneyAccountForm::CreateControls()
{
    button_find->setText(QStringLiteral("查找F10"));
    button_First->setText(QStringLiteral("头一条"));
    button_Prior->setText(QStringLiteral("前一条"));
    button_next->setText(QStringLiteral("下一条"));
    button_Last->setText(QStringLiteral("末一条"));
    Button_Other->setText(QStringLiteral("设 置"));
    button_check->setText(QStringLiteral("导出Excel"));
    button_print->setText(QStringLiteral("打印F11"));
    button_close->setText(QStringLiteral("关闭F12"));
    ArrangeToolBar(ToolBar1,
                   {button_find, button_First, button_Prior, button_next, button_Last, Button_Other, button_check,
                    button_print, button_close},
                   {button_add, button_edit, button_delete, button_save, button_cancel});
    DS.ButtonSave = nullptr;
    DS.ButtonCancel = nullptr;

    const RegionRegisterBody body = BuildRegionRegisterBody(Panel1);
    Panel2 = body.TreePanel;
    ZQTreeView = body.Tree;
    Panel3 = body.RightPanel;
    ZQ3DLabel1 = body.ConditionLine;
    QVBoxLayout* right = body.Right;
    DBGrid1 = AddRegisterGrid(Panel3, right);
    Panel4 = new QFrame(Panel3);
    Panel4->setObjectName(QStringLiteral("Panel4"));
    auto* views = new QHBoxLayout(Panel4);
    views->addStretch(1);
    auto radio = [&](const char* name, const QString& caption) {
        auto* b = new QRadioButton(caption, Panel4);
        b->setObjectName(QString::fromLatin1(name));
        views->addWidget(b);
        // Uses clicked and not toggled: toggled would fire for the button switched off as well as
        // the one switched on, and also for the setChecked call below, before the form is ready to
        // build a ledger. Clicking the view already chosen rebuilds it.
        connect(b, &QRadioButton::clicked, this, [this] { Guarded(this, [this] { RefreshLedger(); }); });
        return b;
    };
    RadioButton1 = radio("RadioButton1", QStringLiteral("应收费用台帐"));
    RadioButton2 = radio("RadioButton2", QStringLiteral("已交应收费用台帐"));
    RadioButton3 = radio("RadioButton3", QStringLiteral("未交应收费用台帐"));
    RadioButton1->setChecked(true);
    views->addStretch(1);
    right->addWidget(Panel4);
    Query.DBNGride = DBGrid1;

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(Button_Other, [this](QObject* s) { Button_OtherClick(s); });
    ZQTreeView->OnChange = [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); };
}

void TClientMoneyAccountForm::FormCreate()
{
    TZQDForm::FormCreate();
    creating_ = true;
    ComposeName = ChargeProgramGroup;
    ProgramName = charges::LedgerProgramName;
    FindFormDialog.SetFieldsData(LedgerFindFieldsData(roomIdCaption(), clientCaption()));
    FindFormDialog.Caption = QStringLiteral("住户物业费用");
    FindFormDialog.AllDataText = QStringLiteral("ZQ_CLIENT_OUGHT_MONEY_TABLE");
    pickers_.Install(FindFormDialog);
    // Read again for each new window, even when an earlier one has already loaded the shared
    // values.
    ReloadLedgerSwitches();
    DBGrid1->SetDataSet(&Query);
    PrepareRegionTree(*ZQTreeView, [](int level) { return level >= 0 && level <= RegionMaxLevel; });
    // The columns and an empty open dataset are put in place before the tree is filled, because a
    // change of node leads to RefreshLedger, which works on both.
    ResetLedger();
    ZQTreeView->BuildTree();
    // Starts on the first top node; an empty tree leaves the empty ledger from ResetLedger.
    if (ZQTreeView->topLevelItemCount() > 0) ZQTreeView->setCurrentItem(ZQTreeView->topLevelItem(0));
    creating_ = false;
}

void TClientMoneyAccountForm::FormShow()
{
    TZQDForm::FormShow();
    // The shared switches are changed only by those who may add: decided by the rights just
    // loaded, not by the state of the hidden add button before them.
    Button_Other->setEnabled(Rights.Add);
    ZQ3DLabel1->setText(kFindLabel);
}

void TClientMoneyAccountForm::FormDestroy()
{
    pickers_.Reset();
}

TTreePicker* TClientMoneyAccountForm::ChargeTypePicker() { return pickers_.ChargeType(); }

TRowPicker* TClientMoneyAccountForm::ChargeItemPicker() { return pickers_.ChargeItem(); }

// Due is the fallback, so RadioButton1 is never asked and a state with no button checked still
// gives a view.
LedgerView TClientMoneyAccountForm::View() const
{
    if (RadioButton2->isChecked()) return LedgerView::Paid;
    if (RadioButton3->isChecked()) return LedgerView::Owed;
    return LedgerView::Due;
}

// A negative level, if RegionLevel gives one, becomes 0, which callers treat as no region
// restriction.
int TClientMoneyAccountForm::SelectedLevel() const { return std::max(0, RegionLevel(ZQTreeView->currentItem())); }

void TClientMoneyAccountForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    // Without a node there is nothing to build: the dataset is closed, not emptied, and the code
    // and name go back to the root.
    if (!node) {
        Query.CloseQuery();
        CurrentCode = RegionRootId;
        CurrentName = QStringLiteral("物业项目");
        return;
    }
    // Both must be set before RefreshLedger, which builds the region condition from the code and
    // passes the name on for the hint.
    CurrentCode = ZQTreeView->NodeId(node);
    CurrentName = ZQTreeView->NodeName(node);
    RefreshLedger();
}

void TClientMoneyAccountForm::SetupLedgerColumns()
{
    // Writes through the shared title list, so the total's title is put back before each set of
    // rules is made. Query and the grid take the same rules and so agree on columns.
    LedgerTitles()[LedgerItemColumns] = LedgerTotalTitle;
    const TFieldsDataArray rules = LedgerGridFieldsData(LedgerTitles(), roomIdCaption(), clientCaption());
    Query.SetFieldsData(rules);
    DBGrid1->SetFieldsData(rules);
}

void TClientMoneyAccountForm::openEmpty()
{
    // The dataset is closed before PrepareLedgerDataset works on it, and reopened afterwards with
    // no ledger rows.
    Query.CloseQuery();
    PrepareLedgerDataset(Query);
    Query.OpenWithHooks();
}

void TClientMoneyAccountForm::ResetLedger()
{
    // The order matters: the column rules are made from the titles, and the dataset is prepared
    // after Query has received the rules.
    ResetLedgerTitles();
    SetupLedgerColumns();
    openEmpty();
}

void TClientMoneyAccountForm::RefreshLedger()
{
    const int level = SelectedLevel();
    // Level 0 leaves the condition empty, so the ledger is not limited to a region.
    TreeCondition = level > 0 ? RoomTypeChildCondition(CurrentCode, level, QString()) : QString();
    Query.DisableControls();
    DBGrid1->SetFooterVisible(false);
    // Runs on every way out, an exception included, so the controls never stay disabled. The grid
    // gets its rules, saved layout and footer back after the rows are complete, and only if the
    // dataset is open.
    struct Restore {
        TClientMoneyAccountForm* f;
        ~Restore()
        {
            f->Query.EnableControls();
            if (f->Query.Active()) {
                f->DBGrid1->SetFieldsData(f->Query.FieldsData());
                f->DBGrid1->ClearLayoutLoaded();
                f->DBGrid1->LoadGridLayout();
                f->DBGrid1->SetFooterVisible(true);
                f->DBGrid1->RecalcSummary();
            }
        }
    } restore{this};
    BuildChargeLedger(CurrentName, TreeCondition);
    // Comes after the build because the slots follow the new titles. When the build fell back to
    // ResetLedger, they follow the reset ones.
    SetupLedgerReport();
}

void TClientMoneyAccountForm::BuildChargeLedger(const QString& nodeName, const QString& regionCondition)
{
    LedgerQuery q;
    q.RegionCondition = regionCondition;
    q.FindCondition = FindCondition;
    q.View = View();
    q.Switches = CurrentLedgerSwitches();
    TZQThread progress(this);
    progress.Caption = QStringLiteral("正在统计......");
    progress.Kind = crFind;
    progress.SetProgressBar1(true);
    // Cleans up on return and on an exception: a record left half entered is cancelled and
    // InternalAppend is switched off again. Declared after progress, it is destroyed first, so the
    // progress window still exists when Stop is called.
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
    Query.InternalAppend = true;
    const LedgerOutcome outcome = BuildLedger(
        zq::Database::ByName(zq::kMainDatabase), Query, q, &Items,
        [&] {
            // The columns are known: the grid takes them before the rows come.
            SetupLedgerColumns();
            openEmpty();
            // Set again because openEmpty has just closed and reopened the dataset, and the rows
            // are still to come.
            Query.InternalAppend = true;
            progress.Start();
        },
        [&](int done, int rows) {
            // The row count arrives with the progress calls, so the maximum is set at the first
            // one, before its position.
            if (done == 1) progress.SetMax(rows);
            progress.SetProgress(done);
        });
    if (outcome == LedgerOutcome::TooManyItems)
        ShowHintBox(QStringLiteral("物业地址：") + nodeName + QLatin1Char('\n') + LedgerTooManyItems);
    // Any outcome but Built ends in an empty ledger with reset titles, so no partly filled one is
    // shown or printed.
    if (outcome != LedgerOutcome::Built) ResetLedger();
}

void TClientMoneyAccountForm::SetupLedgerReport()
{
    SetupLedgerSlots(LedgerTitles(), CurrentLedgerSwitches(), Slots, OtherColumns);
}

void TClientMoneyAccountForm::button_findClick(QObject*)
{
    // Cancelling keeps the previous condition and the ledger on screen.
    if (!FindFormDialog.Execute()) return;
    // Choosing all data clears the condition. Otherwise the parts are joined with nothing between
    // them and put in brackets, which keeps them one unit beside the region condition.
    FindCondition = FindFormDialog.AllData()
                        ? QString()
                        : QStringLiteral("(") + FindFormDialog.Conditions().join(QString()) + QStringLiteral(")");
    FindText = FindFormDialog.ConditionText();
    ZQ3DLabel1->setText(kFindLabel + FindText);
    // A QLabel asks for more width as its text grows; fixing it to the panel keeps a long
    // condition from stretching the layout.
    ZQ3DLabel1->setFixedWidth(std::max(0, Panel3->width()));
    RefreshLedger();
}

void TClientMoneyAccountForm::Button_OtherClick(QObject*)
{
    TSetAccountForm dialog(this);
    ExecModal(dialog);
    const bool changed = dialog.Changed();
    // The slots are rebuilt even without a reported change, which costs no query; the ledger
    // itself is built again only after one.
    SetupLedgerReport();
    if (changed) RefreshLedger();
}

void TClientMoneyAccountForm::button_checkClick(QObject* Sender)
{
    TZQDForm::button_checkClick(Sender);
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有住户物业收费数据,不能导出"));
        return;
    }
    TExcelFieldArray columns;
    for (const TFieldsData& r : *Query.FieldsData()) {
        // Rules of hidden columns, or of fields the dataset does not have, give no workbook
        // column.
        if (!r.Visible || !Query.FindField(r.FieldName)) continue;
        const QString shown = r.Caption.trimmed().isEmpty() ? r.FieldName : r.Caption;
        // A column without a caption shows its field name here. SUM_DATA35 with a blank caption is
        // thus skipped, while the same field titled "合计金额" is exported.
        if (shown.contains(QStringLiteral("SUM"))) continue;
        columns.push_back({r.FieldName, shown, shown});
    }
    ZQExcel.DataSet = &Query;
    ZQExcel.ID = true;
    ZQExcel.ReportName = LedgerViewExportTitle(View());
    ZQExcel.ExportDataSet(columns, {}, {});
}

LedgerPrint TClientMoneyAccountForm::LedgerPrintFor(LedgerLayout layout) const
{
    LedgerPrint p;
    p.Layout = layout;
    // The region's path stands before the view's title only below the root level.
    p.Title = (SelectedLevel() > 0 ? RoomTypeNamePath(CurrentCode) : QString()) + LedgerViewPrintTitle(View());
    p.Company = CompanyName;
    const QDate today = QDate::fromString(WorkDate, Qt::ISODate);
    // A work date that does not parse as an ISO date is replaced by the computer's date.
    p.PrintDate = today.isValid() ? today : QDate::currentDate();
    // Only a pointer: the print must be turned into texts before Query is closed or rebuilt.
    p.Rows = &Query;
    // A room's periods are rows of their own: each printed with its period.
    p.PeriodField = QStringLiteral("CHARGE_MONTH");
    p.Slots = Slots;
    p.OtherColumns = OtherColumns;
    p.SlotHasTotal = LedgerSlotHasTotal;
    return p;
}

void TClientMoneyAccountForm::button_printClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    const LedgerLayout layout = LedgerLayoutFromRegistry();
    // Stored before showPreview, which passes it on as the layout preselected in the preview.
    LayoutNumber = LedgerLayoutNumber(layout);
    zq::BandedReport& report = layout == LedgerLayout::Landscape ? RepMoneyAccountList : RepMoneyAccountListNew;
    PrepareLedgerReport(report, LedgerPrintFor(layout));
    showPreview(report);
}

void TClientMoneyAccountForm::showPreview(zq::BandedReport& report)
{
    auto* preview = new TPrevForm(this);
    preview->LayoutChoice = true;
    // The same registry value that button_printClick reads, so a layout stored there by the
    // preview applies at the next print.
    preview->LayoutValueName = LedgerLayoutValue;
    preview->Layouts = LedgerLayoutChoices;
    preview->LayoutIndex = LayoutNumber;
    preview->Button_Set->setVisible(true);
    preview->SetReport(&report);
    // showMaximized returns at once while the preview keeps using the report, so the report has to
    // be a member of the form and not a local of the print handler.
    preview->showMaximized();
}
