/*
 * Collects the parameters of a batch run, passes them to GenerateChargesDue and keeps them in a
 * table for the next run. The inputs are bound to one record of QyBatch, which FormShow puts into
 * insert or edit at once; the pickers write to its fields, and button_CheckClick reads the texts
 * of the inputs. The caller sets NodeCode, NodeName and Money before showing the window, and after
 * acceptance reads RunMonth and RunItem. The closing paths go through keepParameters, which saves
 * or cancels the record.
 */
#include "charges/TEditChargeBatchForm.h"

#include "charges/ChargeBatch.h"
#include "charges/TSelectMonthForm.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "core/TZQDataSource.h"
#include "fees/FeeRules.h"
#include "fees/FixedItemInputs.h"
#include "fees/FixedItems.h"
#include "framework/inputs/InputLeave.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/TZQThread.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/windows/RowButtons.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kBatchTable = QStringLiteral("ZQ_CLIENT_BATCH_OUGHT_MONEY_TABLE");

// Binds the field name only. FormShow attaches the data set, after QyBatch has been opened.
TZQDBComboEdit* ComboEdit(QWidget* parent, const char* name, const char* field, bool date)
{
    auto* e = new TZQDBComboEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataField(QString::fromLatin1(field));
    if (date) e->SetEditType(etDate);
    return e;
}

TZQDBEdit* NumberInput(QWidget* parent, const char* name, const char* field)
{
    TZQDBEdit* e = FeeEdit(parent, name, nullptr, QString::fromLatin1(field));
    e->SetEditType(etFloat);
    return e;
}

} // namespace

TEditChargeBatchForm::TEditChargeBatchForm(QWidget* parent) : TZQBasePopEditShowForm(parent), QyBatch(this)
{
    setObjectName(QStringLiteral("EditChargeBatchForm"));
    setWindowTitle(QStringLiteral("应收费用批量生成窗口"));
    resize(760, 460);
    QyBatch.Name = QStringLiteral("QyBatch");
    QyBatch.SetTableName(kBatchTable);
    QyBatch.UpdateObject = &UpdateBatch;
    QyBatch.CachedUpdates = true;
    // The first list holds the columns to be written, the second the key that finds the row. A new
    // input needs its column in the first list, or its value would not be kept.
    UpdateBatch = zq::UpdateSql::ForTable(
        kBatchTable,
        {"CHARGE_MONTH", "CHARGE_TYPE_ID", "CHARGE_ITEM_NAME", "CHARGE_START_DATE", "CHARGE_END_DATE", "CHARGE_MONTH_NUMBER",
         "CHARGE_LIMIT_DATE", "CHARGE_MONTH_ID", "CHARGE_PRICE", "CHARGE_EXPLAIN", "CHARGE_MODULUS", "CHARGE_WEAR", "NOTE"},
        {"CHARGE_MONTH_ID"});
    QyMonthMeter.SetDatabaseName(zq::kMainDatabase);
    ZQChild->AddDataSet(&QyBatch);

    auto* layout = new QVBoxLayout(Panel1);
    const char* const help[][2] = {
        {"Label10", "1.应收费用批量生成是依据物业的固定收费项目里的数据生成各物业的收费金额。"},
        {"Label23", "2.分摊系数、分摊耗损、数收费价格、收费说明 可以不输入，如果不输入就依据固定收费项目里的分摊系数、分摊耗损、收费价格、收费说明。"},
        {"Label2", "3.生成的应收费用里的收费的价格、收费的用量都是取自物业的固定收费项目里。"},
        {"Label3", "4.如果物业的固定收费项目里没有要生成的物业收费项目就不生成该物业的该项费用。"},
        {"Label9", "5.如果收费项目是计量仪表数据，如电费、水费等，起始日期、终止日期、计费次数都以固定收费项目里为准。"},
        {"Label4", "6.如果物业应收费用里有已经审核的该年月、该费用项目有就不重新生成该物业的该年月、该费用项目。"},
    };
    for (const auto& h : help) {
        auto* label = new QLabel(QString::fromUtf8(h[1]), Panel1);
        label->setObjectName(QString::fromLatin1(h[0]));
        label->setWordWrap(true);
        label->setStyleSheet(QStringLiteral("color: #0000ff"));
        layout->addWidget(label);
    }
    auto* inputs = new QWidget(Panel1);
    auto* grid = new QGridLayout(inputs);
    ZQDBComboEdit3 = ComboEdit(inputs, "ZQDBComboEdit3", "CHARGE_MONTH", false);
    ZQDBComboEdit13 = ComboEdit(inputs, "ZQDBComboEdit13", "CHARGE_ITEM_NAME", false);
    ZQDBComboEdit6 = ComboEdit(inputs, "ZQDBComboEdit6", "CHARGE_START_DATE", true);
    ZQDBComboEdit14 = ComboEdit(inputs, "ZQDBComboEdit14", "CHARGE_END_DATE", true);
    ZQDBEdit13 = NumberInput(inputs, "ZQDBEdit13", "CHARGE_MONTH_NUMBER");
    ZQDBComboEdit2 = ComboEdit(inputs, "ZQDBComboEdit2", "CHARGE_LIMIT_DATE", true);
    ZQDBEdit83 = NumberInput(inputs, "ZQDBEdit83", "CHARGE_PRICE");
    ZQDBEdit1 = FeeEdit(inputs, "ZQDBEdit1", nullptr, QStringLiteral("CHARGE_EXPLAIN"), 0, 30);
    ZQDBEdit7 = NumberInput(inputs, "ZQDBEdit7", "CHARGE_MODULUS");
    ZQDBEdit82 = NumberInput(inputs, "ZQDBEdit82", "CHARGE_WEAR");
    ZQDBEdit18 = FeeEdit(inputs, "ZQDBEdit18", nullptr, QStringLiteral("NOTE"), 0, 160);
    // The item comes only from its picker; the times as laid out, never typed.
    SetTag(ZQDBComboEdit13, 2);
    SetTag(ZQDBEdit13, 500);
    ZQDBEdit13->SetReadOnly(true);
    const std::pair<QWidget*, const char*> placed[] = {
        {ZQDBComboEdit3, "费用年月"}, {ZQDBComboEdit13, "收费项目"}, {ZQDBComboEdit6, "起始日期"},
        {ZQDBComboEdit14, "终止日期"}, {ZQDBEdit13, "计费次数"},    {ZQDBComboEdit2, "交费期限"},
        {ZQDBEdit83, "收费价格"},      {ZQDBEdit1, "收费说明"},      {ZQDBEdit7, "分摊系数"},
        {ZQDBEdit82, "分摊耗损"},      {ZQDBEdit18, "备注"},
    };
    // Three pairs of caption and input fill a row. The fifth pair has i = 4: row 4 / 3 = 1,
    // caption in column (4 % 3) * 2 = 2, input in column 3. The order of the array is therefore
    // the reading order on the window.
    int i = 0;
    for (const auto& [input, caption] : placed) {
        grid->addWidget(new QLabel(QString::fromUtf8(caption), inputs), i / 3, (i % 3) * 2);
        grid->addWidget(input, i / 3, (i % 3) * 2 + 1);
        ++i;
    }
    layout->addWidget(inputs);
    for (const auto& [name, text] : {std::pair{"Label7", "合计用量 = (用量 +分摊耗损) × 计费次数"},
                                     std::pair{"Label8", "收费金额 = 合计用量 × 收费价格"}}) {
        auto* label = new QLabel(QString::fromUtf8(text), Panel1);
        label->setObjectName(QString::fromLatin1(name));
        layout->addWidget(label);
    }

    button_Check = AddButton(Panel2, "button_Check", QStringLiteral("批量生成"));
    Button_Exp = AddButton(Panel2, "Button_Exp", QStringLiteral("计算公式显示"));
    // The window works on a single record, so the inherited buttons for moving and editing have no
    // use here. They are hidden, not deleted, because the base class still holds them.
    for (QPushButton* b : {Button_add, button_edit, button_delete, button_save, button_cancel, Button_Print, button_Ok,
                           button1_first, button1_prior, button1_next, button1_last})
        b->setVisible(false);
    // The close button goes last, after the window's own.
    static_cast<QBoxLayout*>(Panel2->layout())->removeWidget(button_close);
    // Taking the button out of the layout leaves it a child of the panel, so adding it again just
    // moves it to the end.
    static_cast<QBoxLayout*>(Panel2->layout())->addWidget(button_close);
    BindClick(button_Check, [this](QObject* s) { button_CheckClick(s); });
    BindClick(Button_Exp, [this](QObject* s) { Button_ExpClick(s); });

    ZQDBComboEdit3->OnButtonClick = [this](QObject*) { pickMonth(true); };
    // pickMonth(false) opens the month window only while the month is empty and otherwise moves
    // the focus on by itself, so stay is set in both cases.
    ZQDBComboEdit3->OnSelect = [this](bool& stay) {
        stay = true;
        pickMonth(false);
    };
    ZQDBComboEdit13->OnButtonClick = [this](QObject*) { pickItem(true); };
    // With an item already present the handler leaves stay alone; only an empty input opens the
    // picker.
    ZQDBComboEdit13->OnSelect = [this](bool& stay) {
        if (!ZQDBComboEdit13->text().trimmed().isEmpty()) return;
        stay = true;
        pickItem(false);
    };
    BindDateInput(ZQDBComboEdit6, &QyBatch, ZQDBComboEdit14);
    BindDateInput(ZQDBComboEdit14, &QyBatch, ZQDBEdit13);
    BindDateInput(ZQDBComboEdit2, &QyBatch, ZQDBComboEdit6);
}

TEditChargeBatchForm::~TEditChargeBatchForm()
{
    ZQChild->RemoveDataSet(&QyBatch);
    // The inputs point at QyBatch. Qt would delete them only in the base destructor, after the
    // member QyBatch is gone, so they are deleted here while it still exists.
    DeleteControls(this);
    DS.SetDataSet(nullptr);
}

// The picker lent by the caller comes first. Without one, the window makes its own by registered
// name on first use and owns it. The result can be null, which pickItem tests for.
TRowPicker* TEditChargeBatchForm::itemPicker()
{
    if (ChargeItemPicker) return ChargeItemPicker;
    if (!ownItemPicker_) ownItemPicker_ = CreateRowPicker(QStringLiteral("SelectChargeItemEditForm"), this);
    return ownItemPicker_.get();
}

void TEditChargeBatchForm::FormShow()
{
    CardQuery = &QyBatch;
    StampQuery(QyBatch);
    QyBatch.UserName = CurrentUserName;
    QyBatch.WorkDate = WorkDate;
    QyBatch.SetSQL(QStringLiteral("SELECT * FROM ") + kBatchTable);
    QyBatch.OpenWithHooks();
    TZQBasePopEditShowForm::FormShow();
    for (TZQDBEdit* e : {ZQDBEdit13, ZQDBEdit83, ZQDBEdit1, ZQDBEdit7, ZQDBEdit82, ZQDBEdit18}) e->SetDataSet(&QyBatch);
    for (TZQDBComboEdit* e : {ZQDBComboEdit3, ZQDBComboEdit13, ZQDBComboEdit6, ZQDBComboEdit14, ZQDBComboEdit2})
        e->SetDataSet(&QyBatch);
    // The window always shows the last run's parameters, in edit.
    if (QyBatch.IsEmpty()) {
        // The fresh record is still blank, so the checks on its values are switched off before it
        // is appended.
        QyBatch.SkipChecks = true;
        QyBatch.AppendRecord();
        // Gives the first record its key. Later showings find the row and edit it, so the
        // parameters are updated in place and no further row is added.
        QyBatch.FieldByName(QStringLiteral("CHARGE_MONTH_ID")).SetAsString(QStringLiteral("A001"));
    } else {
        // Edit begins at once because pickMonth and pickItem do nothing while the record is not
        // being edited.
        QyBatch.EditRecord();
    }
    DS.ApplyStateColours();
    // Set again after the base FormShow and the state colours, so that neither can leave this
    // input open to typing.
    ZQDBEdit13->SetReadOnly(true);
    ZQDBComboEdit3->setFocus();
}

void TEditChargeBatchForm::pickMonth(bool force)
{
    if (!QyBatch.Editing()) return;
    // A month already filled in is skipped unless the button asked for the window, and the focus
    // goes on to the item.
    if (!force && !ZQDBComboEdit3->text().trimmed().isEmpty()) {
        ZQDBComboEdit13->setFocus();
        return;
    }
    std::unique_ptr<TSelectMonthForm> month(CreateForm<TSelectMonthForm>(this));
    month->setWindowTitle(QStringLiteral("费用年月输入窗口"));
    month->Label1->setText(QStringLiteral("费用年月"));
    month->ZQComboBox1->setEditText(ZQDBComboEdit3->text());
    if (ExecModal(*month) != QDialog::Accepted) return;
    // The value goes into the field, and the bound input shows it from there. Cancelling the
    // window leaves both field and focus alone.
    QyBatch.FieldByName(QStringLiteral("CHARGE_MONTH")).SetAsString(month->MonthText);
    ZQDBComboEdit13->setFocus();
}

void TEditChargeBatchForm::pickItem(bool)
{
    if (!QyBatch.Editing()) return;
    TRowPicker* picker = itemPicker();
    if (!picker) return;
    picker->Window().raise();
    if (ExecModal(picker->Window()) != QDialog::Accepted) return;
    QyBatch.FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).SetAsString(picker->ChosenText(QStringLiteral("CHARGE_ITEM_NAME")));
    // The type has no input on this window, so it must be written together with the item name;
    // otherwise it would still belong to the item chosen before.
    QyBatch.FieldByName(QStringLiteral("CHARGE_TYPE_ID")).SetAsString(picker->ChosenText(QStringLiteral("CHARGE_TYPE_ID")));
    ZQDBComboEdit6->setFocus();
}

void TEditChargeBatchForm::Button_ExpClick(QObject*)
{
    const QString item = ZQDBComboEdit13->text().trimmed();
    if (!QyBatch.Active() || QyBatch.IsEmpty() || item.isEmpty()) return;
    const TDisabledWhileShown busy(Button_Exp);
    ShowItemFormula(this, item);
}

void TEditChargeBatchForm::button_CheckClick(QObject*)
{
    // What is being typed counts; a text its input refuses stops the run.
    if (!LeaveInputs(*Panel2)) zq::Abort();
    // Checked in this order, and the first gap ends the attempt. With both item and end date
    // empty, only the item is reported and gets the focus. The remaining inputs may stay empty.
    const struct {
        QWidget* input;
        const char* message;
    } required[] = {
        {ZQDBComboEdit3, "必须有要批量生成的费用年月"},
        {ZQDBComboEdit13, "必须有要批量生成的物业收费项目"},
        {ZQDBComboEdit6, "必须有要批量生成的物业收费项目的起始日期"},
        {ZQDBComboEdit14, "必须有要批量生成的物业收费项目的终止日期"},
    };
    for (const auto& r : required) {
        // The cast is unchecked, so only inputs derived from QLineEdit may be entered in the table
        // above.
        if (!static_cast<QLineEdit*>(r.input)->text().trimmed().isEmpty()) continue;
        ShowHintBox(QString::fromUtf8(r.message));
        r.input->setFocus();
        return;
    }
    // A count that reads as zero becomes 1. The 1 is written to the field and run.Times below
    // picks it up through the bound input, so this must come before the parameters are gathered.
    if (MoneyTextToNumber(ZQDBEdit13->text()).isZero() && QyBatch.Editing())
        QyBatch.FieldByName(QStringLiteral("CHARGE_MONTH_NUMBER")).SetAsString(QStringLiteral("1"));

    ChargeBatchParameters run;
    // Values are handed over as trimmed text, not as numbers or dates. An empty price,
    // explanation, modulus or wear means that the value of the room's fixed item applies, as the
    // help on the window says.
    run.Month = ZQDBComboEdit3->text().trimmed();
    run.ItemName = ZQDBComboEdit13->text().trimmed();
    run.StartDate = ZQDBComboEdit6->text().trimmed();
    run.EndDate = ZQDBComboEdit14->text().trimmed();
    run.Times = ZQDBEdit13->text().trimmed();
    run.LimitDate = ZQDBComboEdit2->text().trimmed();
    run.Price = ZQDBEdit83->text().trimmed();
    run.Explain = ZQDBEdit1->text().trimmed();
    run.Modulus = ZQDBEdit7->text().trimmed();
    run.Wear = ZQDBEdit82->text().trimmed();
    run.NodeCode = NodeCode;
    run.NodeName = NodeName;
    run.Rule = Money;
    // Filled before the outcome is known; the caller reads them only after acceptance.
    RunMonth = run.Month;
    RunItem = run.ItemName;

    TZQThread progress(this);
    progress.Caption = QStringLiteral("正在统计.....");
    progress.Kind = crFind;
    progress.SetProgressBar1(true);
    // The first report has done = 0 and brings the total: a call with (0, 120) sets the bar to 120
    // and starts it, and later calls only move it. A run that ends before any report does not
    // start the bar.
    const ChargeBatchOutcome out = GenerateChargesDue(QyMonthMeter, run, [&](int done, int total) {
        if (done == 0) {
            progress.SetMax(total);
            progress.Start();
        }
        progress.SetProgress(done);
    });
    progress.Stop();
    // Only a finished run, or a failure without a text, leaves the switch and goes on to save the
    // parameters and close. The other outcomes return and keep the window open with the record
    // still in edit.
    switch (out.kind) {
    case ChargeBatchOutcome::Refused:
        return;
    case ChargeBatchOutcome::NoItems:
        ShowHintBox(QStringLiteral("收费项目：") + run.ItemName + QStringLiteral("\n\r") +
                    QStringLiteral("物业的固定收费项目里没有该名称的收费项目"));
        return;
    case ChargeBatchOutcome::Failed:
        // A text the clerk can mend keeps the window open on it, the parameters unsaved.
        if (!out.Refusal.isEmpty()) {
            ShowHintBox(out.Refusal);
            return;
        }
        ShowHintBox(QStringLiteral("应收费用生成过程发生错误"));
        break;
    case ChargeBatchOutcome::Busy:
        ShowHintBox(QStringLiteral("%1的%2应收费用正在其它工作站生成,请等它生成完成后再生成").arg(run.Month, run.ItemName));
        return;
    case ChargeBatchOutcome::Generated:
        ShowInfoBox(QStringLiteral("应收费用批量生成完成"));
        break;
    }
    QyMonthMeter.Close();
    keepParameters();
    accept();
}

void TEditChargeBatchForm::keepParameters()
{
    // Closing can come here more than once, for example from button_closeClick and then from
    // FormCloseQuery. After the first pass the record is no longer in edit, so a further call does
    // nothing.
    if (!QyBatch.Active() || !QyBatch.Editing()) return;
    // Takes the focus away from the input being typed in, so that its text can reach the field
    // before the record is saved.
    Panel2->setFocus();
    // A set without month or item is not worth keeping. Cancelling leaves the parameters stored
    // earlier as they are.
    if (ZQDBComboEdit3->text().trimmed().isEmpty() || ZQDBComboEdit13->text().trimmed().isEmpty()) {
        QyBatch.CancelRecord();
        return;
    }
    QyBatch.SkipChecks = true;
    QyBatch.SaveRecord();
    // A save that did not go through leaves the record in edit; it is cancelled so that the window
    // does not close on an open record.
    if (QyBatch.Editing()) QyBatch.CancelRecord();
}

void TEditChargeBatchForm::button_closeClick(QObject*)
{
    // The parameters are kept even when no run was made, while reject tells GenerateBatch to leave
    // its list alone.
    keepParameters();
    reject();
}

void TEditChargeBatchForm::FormCloseQuery(bool& canClose)
{
    // Covers a window closed by other means than its button, before the base class decides whether
    // it may close.
    keepParameters();
    TZQBasePopEditShowForm::FormCloseQuery(canClose);
}
