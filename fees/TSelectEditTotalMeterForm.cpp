/*
 * Shows and edits the monthly history of one total meter, the one on the current row of Master.
 * The navigation buttons move Master itself, after which title and list are loaded anew for its
 * node and item. Changes and deletions go through writeOverLoaded, which touches a row only if its
 * key and status in the database are still those it was loaded with; otherwise the user is told
 * and the action is aborted. New rows start unverified, and button_checkClick changes the status
 * separately from the ordinary save.
 */
#include "fees/TSelectEditTotalMeterForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/OneTransaction.h"
#include "core/SaveTexts.h"
#include "core/TZQDataSource.h"
#include "core/TreeCodes.h"
#include "fees/FeeRules.h"
#include "recordcard/RecordCardLists.h"
#include "fees/FixedItems.h"
#include "fees/FixedItemInputs.h"
#include "fees/MeterRegister.h"
#include "fees/TEditTotalMeterForm.h"
#include "fees/TotalMeterHistory.h"
#include "framework/dialogs/TSetStatusForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/InputLeave.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/print/ExcelFooters.h"
#include "framework/windows/RowButtons.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Database.h"
#include "reports/TSelectPrintTableForm.h"

#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTable = QStringLiteral("ZQ_MONTH_TOTAL_METER_TABLE");
// The two status texts are stored in the table as they stand, offered in the status picker and
// compared with trimmed field values, so rewording one would no longer match the rows already
// stored.
const QString kVerified = QStringLiteral("已审核");
const QString kUnverified = QStringLiteral("未审核");
const QString kMonthWindow = QStringLiteral("SelectMonthForm");
// The stored columns, used for the update statements and again for the SELECT. CHARGE_TYPE_NAME is
// absent on purpose: it comes from the joined category table and must not be written back.
const QStringList kColumns{"ROOM_TYPE_ID", "CHARGE_MONTH", "CHARGE_ITEM_NAME", "CHARGE_TYPE_ID", "CHARGE_START_DATE",
                           "CHARGE_START_DATA", "CHARGE_END_DATE", "CHARGE_END_DATA", "CHARGE_MOVE_DATA", "STATUS",
                           "NOTE", "VERIFY_NAME", "VERIFY_DATE", "EDIT_NAME", "EDIT_DATE", "CREATE_NAME", "CREATE_DATE"};

// The rows still to be verified.
const quint32 kUnverifiedColour = 0x00FFD2FF;

} // namespace

TSelectEditTotalMeterForm::TSelectEditTotalMeterForm(QWidget* parent) : TZQAppPopForm(parent)
{
    setObjectName(QStringLiteral("SelectEditTotalMeterForm"));
    setWindowTitle(QStringLiteral("总表历史数据显示编辑窗口"));
    resize(900, 600);
    Query.SetTableName(kTable);
    // Node, month and item together identify a row. The month can be edited, so a stored row has
    // to be sought by its old values, as loadedKey does.
    UpdateSQL1 = zq::UpdateSql::ForTable(kTable, kColumns, {"ROOM_TYPE_ID", "CHARGE_MONTH", "CHARGE_ITEM_NAME"});
    // Only rows still to be verified are changed, and only over the status they were loaded with.
    Query.ActiveStatus = true;
    Query.SetStatusEditValue(kUnverified);

    Label_Title = new QLabel(Panel400);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setAlignment(Qt::AlignCenter);
    Label_Title->setFixedWidth(770);
    (new QVBoxLayout(Panel400))->addWidget(Label_Title, 0, Qt::AlignHCenter);
    Label_Find = new QLabel(QStringLiteral("查找条件："), Panel1);
    Label_Find->setObjectName(QStringLiteral("Label_Find"));
    static_cast<QVBoxLayout*>(Panel1->layout())->addWidget(Label_Find);

    auto* grid = new QGridLayout(Panel3);
    ZQDBComboEdit1 = new TZQDBComboEdit(Panel3);
    ZQDBComboEdit1->setObjectName(QStringLiteral("ZQDBComboEdit1"));
    ZQDBComboEdit1->SetDataField(QStringLiteral("CHARGE_MONTH"));
    ZQDBComboEdit2 = new TZQDBComboEdit(Panel3);
    ZQDBComboEdit2->setObjectName(QStringLiteral("ZQDBComboEdit2"));
    ZQDBComboEdit2->SetDataField(QStringLiteral("CHARGE_START_DATE"));
    ZQDBEdit1 = FeeEdit(Panel3, "ZQDBEdit1", &Query, QStringLiteral("CHARGE_START_DATA"), 0, 15);
    ZQDBComboEdit3 = new TZQDBComboEdit(Panel3);
    ZQDBComboEdit3->setObjectName(QStringLiteral("ZQDBComboEdit3"));
    ZQDBComboEdit3->SetDataField(QStringLiteral("CHARGE_END_DATE"));
    ZQDBEdit2 = FeeEdit(Panel3, "ZQDBEdit2", &Query, QStringLiteral("CHARGE_END_DATA"), 0, 15);
    ZQDBEdit3 = FeeEdit(Panel3, "ZQDBEdit3", &Query, QStringLiteral("CHARGE_MOVE_DATA"), 2);
    ZQDBEdit4 = FeeEdit(Panel3, "ZQDBEdit4", &Query, QStringLiteral("NOTE"), 0, 160);
    for (TZQDBComboEdit* e : {ZQDBComboEdit1, ZQDBComboEdit2, ZQDBComboEdit3}) e->SetDataSet(&Query);
    ZQDBComboEdit2->SetEditType(etDate);
    ZQDBComboEdit3->SetEditType(etDate);
    for (TZQDBEdit* e : {ZQDBEdit1, ZQDBEdit2, ZQDBEdit3}) e->SetEditType(etFloat);
    struct Placed {
        QWidget* input;
        const char* caption;
    };
    const Placed placed[] = {{ZQDBComboEdit1, "费用年月"}, {ZQDBComboEdit2, "起始日期"}, {ZQDBEdit1, "起始表数"},
                             {ZQDBComboEdit3, "终止日期"}, {ZQDBEdit2, "终止表数"},      {ZQDBEdit3, "用量"},
                             {ZQDBEdit4, "备注"}};
    int i = 0;
    for (const Placed& p : placed) {
        // Four inputs to a row: the fourth, index 3, takes columns 6 and 7 of row 0, and the
        // fifth, index 4, starts row 1 at column 0.
        grid->addWidget(new QLabel(QString::fromUtf8(p.caption), Panel3), i / 4, (i % 4) * 2);
        grid->addWidget(p.input, i / 4, (i % 4) * 2 + 1);
        ++i;
    }

    button_check = AddButton(Panel2, "button_check", QStringLiteral("审核"));
    button1_first = AddButton(Panel2, "button1_first", QStringLiteral("首条"));
    button1_prior = AddButton(Panel2, "button1_prior", QStringLiteral("前条"));
    button1_next = AddButton(Panel2, "button1_next", QStringLiteral("下条"));
    button1_last = AddButton(Panel2, "button1_last", QStringLiteral("末条"));
    // Nothing is picked here, so the window offers no OK.
    button_Ok->setVisible(false);
    button_Ok->setEnabled(false);
    DS.Button_Check = button_check;
    DS.Button_First = button1_first;
    DS.Button_Prior = button1_prior;
    DS.Button_Next = button1_next;
    DS.Button_Last = button1_last;
    BindClick(button_check, [this](QObject* s) { button_checkClick(s); });
    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(Button_Print, [this](QObject* s) { Button_PrintClick(s); });
    BindClick(button1_first, [this](QObject* s) { button1_firstClick(s); });
    BindClick(button1_prior, [this](QObject* s) { button1_priorClick(s); });
    BindClick(button1_next, [this](QObject* s) { button1_nextClick(s); });
    BindClick(button1_last, [this](QObject* s) { button1_lastClick(s); });

    // A click on the button has no say over the focus, so the flag PickChargeMonth sets is dropped
    // here; OnSelect below passes its own through.
    ZQDBComboEdit1->OnButtonClick = [this](QObject*) {
        bool stay = false;
        PickChargeMonth(true, stay);
    };
    ZQDBComboEdit1->OnSelect = [this](bool& stay) { PickChargeMonth(false, stay); };
    BindDateInput(ZQDBComboEdit2, &Query, ZQDBEdit1);
    BindDateInput(ZQDBComboEdit3, &Query, ZQDBEdit2);
    for (TZQDBEdit* e : {ZQDBEdit1, ZQDBEdit2})
        connect(e, &QLineEdit::textChanged, this, [this] {
            // The texts change on scrolling too, when the inputs show another row. Only during an
            // edit may the usage be recomputed from the two readings, or mere browsing would write
            // to the field.
            if (Query.Editing())
                Query.FieldByName(QStringLiteral("CHARGE_MOVE_DATA")).SetAsString(MeterUsage(ZQDBEdit1->text(), ZQDBEdit2->text()));
        });
    // Puts the check against the loaded status in front of each delete of Query; an abort in it
    // ends the delete.
    Query.BeforeDelete = [this](zq::Dataset&) { deleteLoaded(); };

    PaintMarkedRows(
        *DBGrid,
        [](const zq::Dataset& ds, int row) {
            const zq::Field* status = ds.FindField(QStringLiteral("STATUS"));
            return status && ds.CellText(row, *status).trimmed() == kUnverified;
        },
        kUnverifiedColour);
    // The dialog is a member of this form while the list it joins belongs to ZQChild, so the
    // destructor has to take it out again before the member is gone.
    ZQChild->AddFindDialog(FindFormDialog1);
}

TSelectEditTotalMeterForm::~TSelectEditTotalMeterForm() { ZQChild->RemoveFindDialog(&FindFormDialog1); }

void TSelectEditTotalMeterForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    // One set of rules serves the query, the grid and the find dialog, so their columns and
    // captions agree. RefreshQuery later takes the order of its SELECT list from it as well.
    const TFieldsDataArray rules = MonthMeterFieldsData();
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    FindFormDialog1.SetFieldsData(rules);
    FindFormDialog1.Caption = QStringLiteral("总表历史数据");
    TCheckData unique = FeeUniqueCheck(kTable,
                                       {QStringLiteral("ROOM_TYPE_ID"), QStringLiteral("CHARGE_MONTH"),
                                        QStringLiteral("CHARGE_ITEM_NAME")},
                                       ChargeItemCaption + QStringLiteral("重复,该费用年月该物业已有该") + ChargeItemCaption +
                                           QStringLiteral("记录"));
    // Of the three key columns only the month has an input here, node and item being copied from
    // Master, so a duplicate is reported at the month.
    unique.FieldName = QStringLiteral("CHARGE_MONTH");
    unique.Control = ZQDBComboEdit1;
    Query.SetCheckData(MakeRules<TCheckData>({unique}));
}

void TSelectEditTotalMeterForm::FormShow()
{
    DBGrid->FormName = QStringLiteral("SelectEditTotalMeterForm");
    DBGrid->TableName = QStringLiteral("SYS_ROOM_CHARGE_ITEM_TABLE");
    DBGrid->UseID = CurrentUserId;
    TZQAppPopForm::FormShow();
    std::vector<TInsertData> inserts = FeeCreatedBy();
    inserts.push_back(FixedValueRule(QStringLiteral("STATUS"), kUnverified));
    Query.SetInsertData(MakeRules<TInsertData>(std::move(inserts)));
    Query.SetEditData(RecordEditRules());
    // Title and list come last: the rules for new and edited rows are then in place before the
    // query opens.
    ShowTitle();
    RefreshQuery();
}

void TSelectEditTotalMeterForm::ShowTitle()
{
    QString text;
    // Without a current master row the title is cleared. With one it reads as the path of the
    // node, a space and the item name; an empty node is not looked up and leaves only the space
    // and the item.
    if (Master && Master->Active() && !Master->IsEmpty()) {
        const QString node = Master->FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString();
        text = (node.isEmpty() ? QString() : RoomTypeNamePath(node)) + QStringLiteral(" ") +
               Master->FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString();
    }
    Label_Title->setText(text);
}

void TSelectEditTotalMeterForm::RefreshQuery()
{
    // Reopening would throw away the row being edited, so the list stays as it is until the edit
    // has ended.
    if (Query.Editing()) return;
    QString node, item;
    if (Master && Master->Active() && !Master->IsEmpty()) {
        node = Master->FieldByName(QStringLiteral("ROOM_TYPE_ID")).AsString();
        item = Master->FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString();
    }
    Query.CloseQuery();
    // The statement is put together anew each time because FindCondition becomes part of its text,
    // while node and item are bound as parameters. The left join keeps rows whose category no
    // longer exists; they show without a category name.
    Query.SetSQL(QStringLiteral("SELECT ") +
                 SelectListInRuleOrder(Query.FieldsData(), UpdateSQL1.Keys() + kColumns, QStringLiteral("A"),
                                       {{QStringLiteral("CHARGE_TYPE_NAME"), QStringLiteral("B.CHARGE_TYPE_NAME")}}) +
                 QStringLiteral(" FROM ZQ_MONTH_TOTAL_METER_TABLE A "
                                "LEFT JOIN ZQ_CHARGE_TYPE_TABLE B ON A.CHARGE_TYPE_ID = B.CHARGE_TYPE_ID "
                                "WHERE A.ROOM_TYPE_ID = :NODE AND A.CHARGE_ITEM_NAME = :ITEM") +
                 (FindCondition.isEmpty() ? QString() : QStringLiteral(" AND ") + FindCondition) +
                 QStringLiteral(" ORDER BY A.CHARGE_MONTH,A.CHARGE_ITEM_NAME"));
    // Bound after SetSQL, since the parameters belong to the new text. Without a master row both
    // are empty and the query is opened all the same.
    Query.ParamByName(QStringLiteral("NODE")).SetAsString(node);
    Query.ParamByName(QStringLiteral("ITEM")).SetAsString(item);
    Query.OpenWithHooks();
    Label_Find->setText(QStringLiteral("查找条件：") + FindFormDialog1.ConditionText());
}

void TSelectEditTotalMeterForm::button_addClick(QObject* Sender)
{
    // A new row takes its node, category and item from Master, so without a current row there the
    // add ends before the base starts one.
    if (!Master || !Master->Active() || Master->IsEmpty()) zq::Abort();
    TZQAppPopForm::button_addClick(Sender);
    // The category's name shows with the row, though it is not stored.
    for (const char* column : {"ROOM_TYPE_ID", "CHARGE_TYPE_ID", "CHARGE_ITEM_NAME", "CHARGE_TYPE_NAME"}) {
        const QString name = QString::fromLatin1(column);
        // A column that Master does not have is passed over and stays as the insert rules left it.
        if (const zq::Field* from = Master->FindField(name)) Query.FieldByName(name).SetAsString(from->AsString());
    }
    ZQDBComboEdit1->setFocus();
}

void TSelectEditTotalMeterForm::button_editClick(QObject* Sender)
{
    TZQAppPopForm::button_editClick(Sender);
    ZQDBComboEdit1->setFocus();
}

void TSelectEditTotalMeterForm::PickChargeMonth(bool fromButton, bool& stay)
{
    // The period input places the focus itself.
    stay = true;
    // Leaving the month by the keyboard goes on to the start date if a month is already there; the
    // button opens the dialog over a filled month as well. Outside an edit both only move the
    // focus.
    if (!Query.Editing() || (!fromButton && !ZQDBComboEdit1->text().trimmed().isEmpty())) {
        ZQDBComboEdit2->setFocus();
        return;
    }
    // Without the period dialog the period is typed.
    if (!IsWindowRegistered(kMonthWindow)) return;
    TWindowContext c;
    c.Owner = this;
    c.Caption = QStringLiteral("费用年月输入窗口");
    const QString preset = ZQDBComboEdit1->text();
    // The dialog is known by its registered name only, so its label and box are looked up by
    // object name, and one that is not found is skipped. The month typed so far is offered as the
    // preset.
    const TWindowResult result = ShowModalWindow(kMonthWindow, c, [&](QDialog& d) {
        d.setWindowTitle(c.Caption);
        if (auto* label = d.findChild<QLabel*>(QStringLiteral("Label1"))) label->setText(QStringLiteral("费用年月"));
        if (auto* box = d.findChild<QComboBox*>(QStringLiteral("ZQComboBox1"))) box->setEditText(preset);
    });
    // After a cancel the month stays unchanged and the focus is not moved on.
    if (!result.Accepted()) return;
    Query.FieldByName(QStringLiteral("CHARGE_MONTH")).SetAsString(result.Text);
    ZQDBComboEdit2->setFocus();
}

// Builds the condition that finds the row as it was loaded and binds its values in params. The
// text is "ROOM_TYPE_ID = :K1 AND CHARGE_MONTH = :K2 AND CHARGE_ITEM_NAME = :K3". Old values are
// used because the key itself may be under edit: a row moved from March to April is still stored
// under March until the save.
QString TSelectEditTotalMeterForm::loadedKey(zq::Params& params) const
{
    QStringList terms;
    int n = 0;
    for (const char* column : {"ROOM_TYPE_ID", "CHARGE_MONTH", "CHARGE_ITEM_NAME"}) {
        const QString name = QString::fromLatin1(column);
        const QString param = QStringLiteral("K%1").arg(++n);
        params.ParamByName(param).SetAsString(Query.FieldByName(name).OldValue().toString());
        terms << QStringLiteral("%1 = :%2").arg(name, param);
    }
    return terms.join(QStringLiteral(" AND "));
}

QString TSelectEditTotalMeterForm::loadedStatus() const
{
    // A NULL status comes out as an empty text here, which matches the COALESCE in
    // writeOverLoaded.
    return Query.FieldByName(QStringLiteral("STATUS")).OldValue().toString().trimmed();
}

void TSelectEditTotalMeterForm::button_saveClick(QObject* Sender)
{
    if (!LeaveInputs(*Panel2)) return;
    if (!Query.Editing()) return;
    // A new row has no stored counterpart whose status could have changed, so the base saves it
    // directly.
    if (Query.State() == zq::DatasetState::Insert) {
        TZQAppPopForm::button_saveClick(Sender);
        return;
    }
    // The row is taken as it was loaded, still to be verified, before anything is written:
    // a verification by another workstation meanwhile refuses the save.
    // The refusal, and what the save itself tells, wait for the rollback.
    InOneTransaction(Query.Db(), [&](zq::Transaction& t) {
        // Setting the status to itself alters no value, but it counts the matching rows and, as a
        // write, holds the row until the transaction ends. No other workstation can verify it
        // between this check and the save.
        writeOverLoaded(QStringLiteral("UPDATE ZQ_MONTH_TOTAL_METER_TABLE SET STATUS = STATUS WHERE "),
                        QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能保存您修改后的数据"));
        TZQAppPopForm::button_saveClick(Sender);
        // A query still in edit means that the base save was refused. The abort leaves before the
        // commit, so the transaction is rolled back and the user can go on editing.
        if (Query.Editing()) zq::Abort();
        t.commit();
    });
}

// Runs the statement begun in head on the loaded row alone. If it meets no row, the user learns
// why and the abort ends the whole action, so callers may rely on the row having been written when
// this returns.
void TSelectEditTotalMeterForm::writeOverLoaded(const QString& head, const QString& verifiedText)
{
    zq::Database& db = Query.Db();
    zq::Params key;
    const QString where = loadedKey(key);
    // A copy, because the SELECT further down uses the key without :LOADED.
    zq::Params loaded = key;
    loaded.ParamByName(QStringLiteral("LOADED")).SetAsString(loadedStatus());
    if (db.Exec(head + where + QStringLiteral(" AND COALESCE(STATUS, '') = :LOADED"), loaded) == 0) {
        // Asks what became of the row. If it was loaded as 未审核 and verified elsewhere, the count
        // is 0, this reads 已审核 and verifiedText is shown. A row that is gone reads as empty and
        // gives the text for a deletion.
        const QString stored =
            db.SelectValue(QStringLiteral("SELECT STATUS FROM ZQ_MONTH_TOTAL_METER_TABLE WHERE ") + where, key).toString();
        ShowHintBox(stored.trimmed() == kVerified ? verifiedText : DeletedByOtherText);
        zq::Abort();
    }
}

void TSelectEditTotalMeterForm::deleteLoaded()
{
    // Runs in the delete's transaction: only the row as it was loaded goes.
    writeOverLoaded(QStringLiteral("DELETE FROM ZQ_MONTH_TOTAL_METER_TABLE WHERE "),
                    QStringLiteral("该记录的状态已经被其他用户修改成 已审核，不能被删除"));
    // The statement above removed the row: the query sends none of its own.
    Query.StoredRowDeleted = true;
}

void TSelectEditTotalMeterForm::button_checkClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    const QString shown = Query.FieldByName(QStringLiteral("STATUS")).AsString().trimmed();
    TSetStatusForm picker(this);
    picker.ComboBox1->addItems({kUnverified, kVerified});
    picker.CurrentStatus = shown;
    if (ExecModal(picker) != QDialog::Accepted) return;
    const QString chosen = picker.Chosen();
    // Choosing the status already shown writes nothing.
    if (chosen == shown) return;
    TZQQuery::StatusChange change;
    change.status = chosen;
    change.quiet = true;
    const TZQQuery::StatusResult result = Query.ChangeStatus(change);
    if (result.written) return;
    // The refusal is worded from what the database holds now: an empty status is told as a
    // deletion, another one is named together with the advice to reload.
    if (result.stored.trimmed().isEmpty())
        ShowHintBox(DeletedByOtherText);
    else
        ShowHintBox(QStringLiteral("该记录的状态已经被其他用户审核成 ") + result.stored.trimmed() +
                    QStringLiteral("，请重新打开窗口刷新数据后再审核"));
}

void TSelectEditTotalMeterForm::button_findClick(QObject*)
{
    if (!FindFormDialog1.Execute()) return;
    // The brackets keep the condition whole behind the AND in RefreshQuery: without them a search
    // for one thing OR another would also bring in rows of other nodes and items, since AND binds
    // tighter. Choosing all data clears the condition, and a cancel above leaves the former one in
    // force.
    FindCondition = FindFormDialog1.AllData() ? QString()
                                              : QStringLiteral("(") + FindFormDialog1.Conditions().join(QString()) + QStringLiteral(")");
    RefreshQuery();
}

// Follows each of the four navigation buttons, as the title and both query parameters are taken
// from Master's current row. The find condition stays in force for the next meter.
void TSelectEditTotalMeterForm::masterMoved()
{
    ShowTitle();
    RefreshQuery();
}

void TSelectEditTotalMeterForm::button1_firstClick(QObject*)
{
    GoFirstRow(Master);
    masterMoved();
}

void TSelectEditTotalMeterForm::button1_priorClick(QObject*)
{
    GoPriorRow(Master);
    masterMoved();
}

void TSelectEditTotalMeterForm::button1_nextClick(QObject*)
{
    GoNextRow(Master);
    masterMoved();
}

void TSelectEditTotalMeterForm::button1_lastClick(QObject*)
{
    GoLastRow(Master);
    masterMoved();
}

void TSelectEditTotalMeterForm::Button_PrintClick(QObject*)
{
    if (!Query.Active()) zq::Abort();
    std::unique_ptr<TSelectPrintTableForm> print(CreateForm<TSelectPrintTableForm>(this));
    print->MasterCaption = QStringLiteral("设置总表历史数据(主从报表模版)");
    print->PrintIndex = QStringLiteral("SelectEditTotalMeter");
    print->NewTemplateKind = 1;
    print->TemplateTable = QStringLiteral("SYS_PRINT_ROOM_TABLE");
    print->SourceDataSet = &Query;
    // Template fields and Excel columns are filled from the same list, so both outputs offer the
    // same columns in the same order.
    for (const TPrintFields& f : MonthMeterPrintFields()) {
        print->MasterFields.push_back(f);
        print->ExcelColumns.push_back({f.FieldName, {}, f.Caption});
    }
    // Needs the finished column list, hence its place after the loop. Only the usage is summed: a
    // total of meter readings would mean nothing.
    print->ExcelFooters = ExcelFooterSums(print->ExcelColumns, print->ExcelSerial, *DBGrid, {QStringLiteral("CHARGE_MOVE_DATA")});
    print->ZQExcel.DataSet = &Query;
    print->ZQExcel.ReportName = QStringLiteral("总表历史数据");
    print->Button_Excel->setEnabled(true);
    // A named object, so that it lasts through the modal print dialog; it ends with the method,
    // before the dialog is freed.
    const zq::ControlsOff controlsOff(Query);
    ExecModal(*print);
}
