// The bill editor: layout, opening, the bill and line commands, the states and printing.
// The lines' sources and amounts are in BillLineSources.cpp.
#include "payments/TPayMoneyDetailForm.h"

#include "charges/ChargeWindowSupport.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/MoneyText.h"
#include "core/OneTransaction.h"
#include "core/TZQDataSource.h"
#include "fees/ChargeCalculation.h"
#include "fees/FeeRules.h"
#include "fees/FixedItemInputs.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/dialogs/PickDate.h"
#include "recordcard/TSelectEditForm.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/InputLeave.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/RowButtons.h"
#include "framework/windows/TZQBaseForm.h"
#include "framework/windows/WindowRegistry.h"
#include "payments/BillRecord.h"
#include "platform/db/Database.h"
#include "recordcard/Cp936Limit.h"
#include "reports/TSelectPrintTableForm.h"
#include "rooms/TShowRoomForm.h"

#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <utility>

namespace {

// The names passed to CreateRowPicker when the opener supplied no picker of its own; itemPicker,
// employeePicker and PickBillRoom each create theirs at first use.
const QString kEmployeePicker = QStringLiteral("SelectEmployeeForm");
const QString kChargeItemPicker = QStringLiteral("SelectChargeItemEditForm");
const QString kRoomPicker = QStringLiteral("SelectRegionRoomForm");
// The two refusal texts tell the clerk what was not done. They go into BillChangedText, and
// kSaveRefused also ends the message writeLine composes for a charge another bill already lists.
const QString kSaveRefused = QStringLiteral("不能保存您修改后的数据");
const QString kLineDeleteRefused = QStringLiteral("不能删除单据明细记录");
// Line colours chosen in paintLines: the violet pair marks lines that carry a CHARGE_OUGHT_ID,
// paler once the bill's status is no longer BillUnverified, and green marks lines without one on
// an unverified bill. kLocked is the text colour of inputs the clerk may not change.
const QColor kOughtLine(203, 151, 255);
const QColor kOughtLineDone(231, 206, 255);
const QColor kFreeLine(208, 255, 220);
const QColor kLocked(0, 0, 255);

QString ClientCaption() { return RoomCaptionOr(QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称")); }

// Builds an input without a dataset. The line's inputs get theirs at the end of the constructor,
// while the bill's inputs wait for FormShow, because MasterQuery is supplied by the opener.
TZQDBEdit* Input(QWidget* parent, const char* name, const char* field, int tag, bool number, int maxLength = 0)
{
    TZQDBEdit* e = FeeEdit(parent, name, nullptr, QString::fromLatin1(field), tag, maxLength);
    if (number) e->SetEditType(etFloat);
    return e;
}

TZQDBComboEdit* ComboInput(QWidget* parent, const char* name, const char* field, int tag, bool date = false)
{
    auto* e = new TZQDBComboEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataField(QString::fromLatin1(field));
    if (tag) SetTag(e, tag);
    if (date) e->SetEditType(etDate);
    return e;
}

// Field names and kinds are plain Latin-1, but captions and footers hold Chinese text and must go
// through fromUtf8, or they would show as garbage.
TFieldsData Column(const char* field, const char* caption, const char* kind, const char* footer = "")
{
    TFieldsData r = FeeColumn(QString::fromLatin1(field), QString::fromUtf8(caption), QString::fromLatin1(kind));
    r.Footer = QString::fromUtf8(footer);
    return r;
}

// The columns of the lines' grid, in their order.
TFieldsDataArray LineFieldsData()
{
    TFieldsData item = Column("CHARGE_ITEM_NAME", "收费项目", "C", "合计");
    item.Required = true;
    TFieldsData type = Column("CHARGE_TYPE_NAME", "收费类别", "C", "@Count");
    type.Required = true;
    // The last argument of FeeColumn makes the column invisible. These keys must still be in the
    // list's data, since the code reads CHARGE_OUGHT_ID and PAY_RECORD_ID by name.
    auto hidden = [](const char* field, const char* caption, const char* kind) {
        return FeeColumn(QString::fromLatin1(field), QString::fromUtf8(caption), QString::fromLatin1(kind), false);
    };
    std::vector<TFieldsData> rules{
        item,
        type,
        Column("CHARGE_START_DATE", "起始日期", "D"),
        Column("CHARGE_START_DATA", "起始表数", "N"),
        Column("CHARGE_END_DATE", "终止日期", "D"),
        Column("CHARGE_END_DATA", "终止表数", "N"),
        Column("CHARGE_MOVE_DATA", "用量", "N", "@Sum"),
        Column("CHARGE_WEAR", "分摊耗损", "N", "@Sum"),
        Column("CHARGE_MIN_NUMBER", "最小用量", "N"),
        Column("CHARGE_MONTH_NUMBER", "计费次数", "N"),
        Column("CHARGE_SUM_DATA", "合计用量", "N", "@Sum"),
        Column("CHARGE_PRICE", "收费价格", "N"),
        Column("CHARGE_MONEY", "收费金额", "N", "@Sum"),
        Column("CHARGE_OWE_MONEY", "未交金额", "N", "@Sum"),
        Column("CURRENTLY_PAY_MONEY", "本次交费", "N", "@Sum"),
        Column("CHARGE_AMERCEF_MONEY", "滞纳金额", "N", "@Sum"),
        Column("CHARGE_SUM_MONEY", "本次合计", "N", "@Sum"),
        Column("CHARGE_REDUCTION_MONEY", "减免金额", "N", "@Sum"),
        Column("CHARGE_REAL_MONEY", "实际应交", "N", "@Sum"),
        Column("CHARGE_EXPLAIN", "收费说明", "C"),
        Column("CHARGE_LIMIT_DATE", "交费期限", "D"),
        Column("NOTE", "备注", "C"),
        Column("CREATE_NAME", "建档人员", "C"),
        Column("CREATE_DATE", "建档日期", "D"),
        Column("EDIT_NAME", "修改人员", "C"),
        Column("EDIT_DATE", "修改日期", "D"),
        hidden("CHARGE_TYPE_ID", "CHARGE_TYPE_ID", "C"),
        hidden("CHARGE_OUGHT_ID", "CHARGE_OUGHT_ID", "C"),
        hidden("PAY_RECORD_ID", "PAY_RECORD_ID", "C"),
        hidden("DETAIL_RECORD_ID", "序号", "N"),
    };
    // With FinanceFormat on, only the line's total and the amount really due are drawn as digit
    // cells, eight digits in a column 15 wide; the other amounts keep their plain form.
    if (FinanceFormat)
        for (TFieldsData& r : rules)
            if (r.FieldName == QLatin1String("CHARGE_SUM_MONEY") || r.FieldName == QLatin1String("CHARGE_REAL_MONEY")) {
                r.Width = 15;
                r.DigitCells = true;
                r.DigitCount = 8;
            }
    return MakeRules<TFieldsData>(std::move(rules));
}

// The LEFT JOIN keeps a line whose charge type is not in the type table; it then shows without a
// type name instead of vanishing from the bill. The :BILL parameter has to be set before each
// opening, as RefreshDetailQuery and Button_NewClick do.
QString LinesSelect()
{
    return QStringLiteral("SELECT A.*, B.CHARGE_TYPE_NAME FROM ZQ_CLIENT_PAY_DETAIL_TABLE A LEFT JOIN ZQ_CHARGE_TYPE_TABLE B "
                          "ON A.CHARGE_TYPE_ID = B.CHARGE_TYPE_ID WHERE A.PAY_RECORD_ID = :BILL ORDER BY A.DETAIL_RECORD_ID");
}

// Sets two palette roles because edits draw their content with Text and labels draw with
// WindowText, so one call serves both kinds of widget.
void Paint(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Text, colour);
    p.setColor(QPalette::WindowText, colour);
    w->setPalette(p);
}

// The refusal of a write the bill's stored state no longer allows; nothing was written.
struct BillRefused {};

// The refusal of a line another bill stands in the way of, with its message; nothing was
// written.
struct LineRefused {
    QString text;
};

} // namespace

// Gives code outside this file the same column rules the editor uses, since LineFieldsData itself
// is local to it.
TFieldsDataArray BillEditorLineFieldsData() { return LineFieldsData(); }

// Builds everything that does not depend on the opener: the line query, the inputs, the buttons
// and the state callbacks. What needs MasterQuery, the rights or the decimals is done in FormShow,
// after the opener has set those members.
TPayMoneyDetailForm::TPayMoneyDetailForm(bool anyRoom, QWidget* parent)
    : TZQAppPopBillForm(parent), Query(this), anyRoom_(anyRoom)
{
    setWindowTitle(QStringLiteral("物业收费单据录入编辑窗口"));
    resize(1000, 700);
    Query.Name = QStringLiteral("Query");
    Query.UpdateObject = &UpdateSQL1;
    Query.CachedUpdates = true;
    Query.SetSQL(LinesSelect());
    // The base window works on its DetailQuery pointer; aiming it at the member Query makes the
    // shared commands and this class act on the same lines.
    DetailQuery = &Query;
    Query.DBNGride = DBGrid;
    MasterCaption = BillCaption;
    DetailCaption = BillLineCaption;

    auto* head = new QVBoxLayout(Panel400);
    Label240 = new QLabel(Panel400);
    Label240->setObjectName(QStringLiteral("Label240"));
    Label240->setAlignment(Qt::AlignCenter);
    Label240->setFixedWidth(800);
    head->addWidget(Label240, 0, Qt::AlignHCenter);

    // The bill.
    auto* bill = new QGridLayout(Panel1);
    ZQDBEdit4 = Input(Panel1, "ZQDBEdit4", "CLIENT_PAY_ID", 0, false, 16);
    ZQDBComboEdit14 = ComboInput(Panel1, "ZQDBComboEdit14", "CLIENT_PAY_DATE", 0, true);
    ZQDBEdit79 = Input(Panel1, "ZQDBEdit79", "CLIENT_NAME", 0, false, 30);
    ZQDBComboEdit9 = ComboInput(Panel1, "ZQDBComboEdit9", "CLIENT_PAY_MODEL", 0);
    LimitToCp936(ZQDBComboEdit9, 20);
    ZQDBEdit82 = Input(Panel1, "ZQDBEdit82", "CLIENT_PAY_MONEY", 0, true);
    ZQDBEdit101 = Input(Panel1, "ZQDBEdit101", "CLIENT_PRIOR_SURPLUS", 2, true);
    ZQDBEdit3 = Input(Panel1, "ZQDBEdit3", "CLIENT_SUM_PAY_MONEY", 2, true);
    ZQDBEdit80 = Input(Panel1, "ZQDBEdit80", "CLIENT_REAL_PAY_MONEY", 2, true);
    ZQDBEdit81 = Input(Panel1, "ZQDBEdit81", "CLIENT_CURRENTLY_SURPLUS", 2, true);
    ZQDBEdit18 = Input(Panel1, "ZQDBEdit18", "NOTE", 0, false, 160);
    ZQDBComboEdit13 = ComboInput(Panel1, "ZQDBComboEdit13", "EMPLOYEE_NAME_PAY", 0);
    LimitToCp936(ZQDBComboEdit13, 20);
    Label_Client = new QLabel(ClientCaption(), Panel1);
    Label_Client->setObjectName(QStringLiteral("Label_Client"));
    // One input with its label: either a label that exists already, as for the client's name, or a
    // caption from which place creates one.
    struct Placed {
        QWidget* input;
        QLabel* label;
        const char* caption;
    };
    const Placed billInputs[] = {
        {ZQDBEdit4, nullptr, "单据编号"},   {ZQDBComboEdit14, nullptr, "交费日期"}, {ZQDBEdit79, Label_Client, nullptr},
        {ZQDBComboEdit9, nullptr, "付款方式"}, {ZQDBEdit82, nullptr, "交费金额"},    {ZQDBEdit101, nullptr, "前次结转"},
        {ZQDBEdit3, nullptr, "应交金额"},   {ZQDBEdit80, nullptr, "实交金额"},      {ZQDBEdit81, nullptr, "本次结存"},
        {ZQDBComboEdit13, nullptr, "收费人员"}, {ZQDBEdit18, nullptr, "备注"},
    };
    // Fills the grid row by row, each input taking two grid columns, label then input. With six to
    // a row, index 7 goes to row 1 with its label in column 2 and the input in column 3. It
    // returns the number of rows used, rounded up: 22 inputs give (22 + 5) / 6 = 4.
    auto place = [](QGridLayout* grid, QWidget* panel, const Placed* begin, const Placed* end, int perRow) {
        int i = 0;
        for (const Placed* p = begin; p != end; ++p, ++i) {
            QLabel* label = p->label ? p->label : new QLabel(QString::fromUtf8(p->caption), panel);
            // The label is named after its input, and LockOughtLinkedFields and masterStateChange
            // find it by that name when they recolour the pair. This also replaces the object name
            // given to Label_Client above, so a lookup needs "Label_ZQDBEdit79".
            label->setObjectName(QStringLiteral("Label_") + p->input->objectName());
            grid->addWidget(label, i / perRow, (i % perRow) * 2);
            grid->addWidget(p->input, i / perRow, (i % perRow) * 2 + 1);
        }
        return (i + perRow - 1) / perRow;
    };
    place(bill, Panel1, std::begin(billInputs), std::end(billInputs), 6);

    // The current line.
    auto* line = new QGridLayout(Panel4);
    ZQDBComboEdit1 = ComboInput(Panel4, "ZQDBComboEdit1", "CHARGE_ITEM_NAME", 502);
    ZQDBComboEdit2 = ComboInput(Panel4, "ZQDBComboEdit2", "CHARGE_TYPE_NAME", 502);
    ZQDBComboEdit6 = ComboInput(Panel4, "ZQDBComboEdit6", "CHARGE_START_DATE", 500, true);
    ZQDBComboEdit3 = ComboInput(Panel4, "ZQDBComboEdit3", "CHARGE_END_DATE", 500, true);
    ZQDBComboEdit4 = ComboInput(Panel4, "ZQDBComboEdit4", "CHARGE_LIMIT_DATE", 500, true);
    ZQDBEdit2 = Input(Panel4, "ZQDBEdit2", "CHARGE_START_DATA", 500, true);
    ZQDBEdit5 = Input(Panel4, "ZQDBEdit5", "CHARGE_END_DATA", 500, true);
    ZQDBEdit6 = Input(Panel4, "ZQDBEdit6", "CHARGE_MOVE_DATA", 500, true);
    ZQDBEdit7 = Input(Panel4, "ZQDBEdit7", "CHARGE_WEAR", 500, true);
    ZQDBEdit16 = Input(Panel4, "ZQDBEdit16", "CHARGE_MIN_NUMBER", 0, true);
    ZQDBEdit13 = Input(Panel4, "ZQDBEdit13", "CHARGE_MONTH_NUMBER", 500, true);
    ZQDBEdit9 = Input(Panel4, "ZQDBEdit9", "CHARGE_SUM_DATA", 502, true);
    ZQDBEdit83 = Input(Panel4, "ZQDBEdit83", "CHARGE_PRICE", 500, true);
    ZQDBEdit99 = Input(Panel4, "ZQDBEdit99", "CHARGE_MONEY", 500, true);
    ZQDBEdit8 = Input(Panel4, "ZQDBEdit8", "CHARGE_EXPLAIN", 500, false, 30);
    ZQDBEdit11 = Input(Panel4, "ZQDBEdit11", "CHARGE_OWE_MONEY", 500, true);
    ZQDBEdit1 = Input(Panel4, "ZQDBEdit1", "CURRENTLY_PAY_MONEY", 500, true);
    ZQDBComboEdit5 = ComboInput(Panel4, "ZQDBComboEdit5", "CHARGE_AMERCEF_MONEY", 500);
    ZQDBComboEdit5->SetEditType(etFloat);
    ZQDBComboEdit5->setToolTip(QStringLiteral("计算滞纳金额"));
    ZQDBEdit12 = Input(Panel4, "ZQDBEdit12", "CHARGE_SUM_MONEY", 502, true);
    ZQDBEdit14 = Input(Panel4, "ZQDBEdit14", "CHARGE_REDUCTION_MONEY", 0, true);
    ZQDBEdit15 = Input(Panel4, "ZQDBEdit15", "CHARGE_REAL_MONEY", 502, true);
    ZQDBEdit10 = Input(Panel4, "ZQDBEdit10", "NOTE", 500, false, 160);
    const Placed lineInputs[] = {
        {ZQDBComboEdit1, nullptr, "收费项目"}, {ZQDBComboEdit2, nullptr, "收费类别"}, {ZQDBComboEdit6, nullptr, "起始日期"},
        {ZQDBEdit2, nullptr, "起始表数"},      {ZQDBComboEdit3, nullptr, "终止日期"}, {ZQDBEdit5, nullptr, "终止表数"},
        {ZQDBEdit6, nullptr, "用量"},          {ZQDBEdit7, nullptr, "分摊耗损"},      {ZQDBEdit16, nullptr, "最小用量"},
        {ZQDBEdit13, nullptr, "计费次数"},     {ZQDBEdit9, nullptr, "合计用量"},      {ZQDBEdit83, nullptr, "收费价格"},
        {ZQDBEdit99, nullptr, "收费金额"},     {ZQDBEdit8, nullptr, "收费说明"},      {ZQDBComboEdit4, nullptr, "交费期限"},
        {ZQDBEdit11, nullptr, "未交金额"},     {ZQDBEdit1, nullptr, "本次交费"},      {ZQDBComboEdit5, nullptr, "滞纳金额"},
        {ZQDBEdit12, nullptr, "本次合计"},     {ZQDBEdit14, nullptr, "减免金额"},     {ZQDBEdit15, nullptr, "实际应交"},
        {ZQDBEdit10, nullptr, "备注"},
    };
    int row = place(line, Panel4, std::begin(lineInputs), std::end(lineInputs), 6);
    // These formulas are only shown to the clerk; changing a text here changes no calculation. By
    // the first two, a usage of 5, a loss of 1 and a count of 2 make 12, while a minimum usage of
    // 10 makes (10 + 1) × 2 = 22. They start at the first row below the inputs and span all twelve
    // grid columns.
    for (const char* rule : {"合计用量 = (用量 +分摊耗损) × 计费次数", "当 最小用量 大于 用量 时，合计用量 = (最小用量 +分摊耗损) × 计费次数",
                             "合计应交 = 本次交费 + 滞纳金额", "实际应交 = 合计应交 - 减免金额"}) {
        auto* label = new QLabel(QString::fromUtf8(rule), Panel4);
        label->setStyleSheet(QStringLiteral("color: #0000ff"));
        line->addWidget(label, row++, 0, 1, 12);
    }
    for (TZQDBEdit* e : {ZQDBEdit2, ZQDBEdit5, ZQDBEdit6, ZQDBEdit7, ZQDBEdit16, ZQDBEdit13, ZQDBEdit9, ZQDBEdit83,
                         ZQDBEdit99, ZQDBEdit8, ZQDBEdit11, ZQDBEdit1, ZQDBEdit12, ZQDBEdit14, ZQDBEdit15, ZQDBEdit10})
        e->SetDataSet(&Query);
    for (TZQDBComboEdit* e : {ZQDBComboEdit1, ZQDBComboEdit2, ZQDBComboEdit6, ZQDBComboEdit3, ZQDBComboEdit4, ZQDBComboEdit5})
        e->SetDataSet(&Query);

    button1_first->setText(QStringLiteral("首单"));
    button1_prior->setText(QStringLiteral("前单"));
    button1_next->setText(QStringLiteral("下单"));
    button1_last->setText(QStringLiteral("末单"));
    button_Ok->setText(QStringLiteral("审核收款"));
    button_Ought = AddButton(Panel3, "button_Ought", QStringLiteral("应收费用资料"));
    button_Charge = AddButton(Panel3, "button_Charge", QStringLiteral("固定收费资料"));
    Button_Exp = AddButton(Panel3, "Button_Exp", QStringLiteral("计算公式显示"));
    // Two rows, so that the editor fits a screen 1280 pixels wide.
    ButtonsInRows(Panel3, 2, button_close);
    for (TZQDataSource* ds : {&DSMaster, &DSDetail}) ds->Button_Check = button_Ok;

    BindClick(Button_Print, [this](QObject* s) { Button_PrintClick(s); });
    BindClick(button_Ought, [this](QObject* s) { button_OughtClick(s); });
    BindClick(button_Charge, [this](QObject* s) { button_ChargeClick(s); });
    BindClick(Button_Exp, [this](QObject* s) { Button_ExpClick(s); });
    bindInputs();
    paintLines();
    DBGrid->RestoreOnRightClick = true;
    // Both callbacks end in fixSharedButtons, because the two data sources drive the same buttons
    // and the one that reports last would otherwise decide their state alone.
    DSMaster.OnStateChange = [this](TZQDataSource*) { masterStateChange(); };
    DSDetail.OnStateChange = [this](TZQDataSource*) { detailStateChange(); };
}

// The callbacks and connections capture this window, so they are cut before its widgets and
// members go; a state change raised while the queries are being released would otherwise run into
// a half-destroyed form. The query also lets go of the grid before ReleaseQueries.
TPayMoneyDetailForm::~TPayMoneyDetailForm()
{
    DSMaster.OnStateChange = {};
    DSDetail.OnStateChange = {};
    for (const QMetaObject::Connection& c : connections_) QObject::disconnect(c);
    Query.DBNGride = nullptr;
    ReleaseQueries();
}

// Runs the base setup first, because the hooks saved below are those already on the query by then.
// Each replacement calls the saved hook before its own work, so a new hook here must do the same
// or the base behaviour is lost.
void TPayMoneyDetailForm::FormCreate()
{
    TZQAppPopBillForm::FormCreate();
    TFieldsDataArray rules = LineFieldsData();
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    DBGrid->FormName = QStringLiteral("SelectClientPayMoneyDetail");
    DBGrid->TableName = QStringLiteral("SYS_CLIENT_PAY_DETAIL_TABLE");
    keptLinesBeforeInsert_ = Query.BeforeInsert;
    Query.BeforeInsert = [this](zq::Dataset& ds) {
        if (keptLinesBeforeInsert_) keptLinesBeforeInsert_(ds);
        // The bill's id is read at each insert and not once at creation, since the window moves
        // between bills while the same line query stays in use.
        RestrictLineNumbers(Query, billField("PAY_RECORD_ID"));
    };
    keptLinesBeforePost_ = Query.BeforePost;
    // The kept hook runs first and storeTimes last, so the times are put into the line right
    // before it is posted, whichever command started the save.
    Query.BeforePost = [this](zq::Dataset& ds) {
        if (keptLinesBeforePost_) keptLinesBeforePost_(ds);
        storeTimes();
    };
    keptLinesAfterScroll_ = Query.AfterScroll;
    Query.AfterScroll = [this](zq::Dataset& ds) {
        if (keptLinesAfterScroll_) keptLinesAfterScroll_(ds);
        // Whether the inputs are locked depends on the current line, so it is worked out again on
        // each move within the lines.
        LockOughtLinkedFields();
    };
}

// Completes what the constructor could not do without the opener's settings. The bill's inputs are
// bound before the lines are read, the lines are read before the button states are computed, and
// the new or edit command of the opening mode comes last, because it needs both datasets active.
void TPayMoneyDetailForm::FormShow()
{
    DBGrid->UseID = CurrentUserId;
    TZQAppPopBillForm::FormShow();
    // The templates' "Query" of this window is its lines: the opener's bill query, which is
    // called "Query" too, is looked up after them.
    if (MasterQuery) {
        ZQChild->RemoveDataSet(MasterQuery);
        ZQChild->AddDataSet(MasterQuery);
        SetUpBillLineQuery(Query, *MasterQuery, ZQDBComboEdit1);
        SetBillRenumbering(*MasterQuery, Numbering);
        // The bill's inputs are of two classes with separate SetDataSet methods, so they are
        // listed as plain widgets and each is bound through the cast that fits.
        for (QWidget* w : {static_cast<QWidget*>(ZQDBEdit4), static_cast<QWidget*>(ZQDBComboEdit14),
                           static_cast<QWidget*>(ZQDBEdit79), static_cast<QWidget*>(ZQDBComboEdit9),
                           static_cast<QWidget*>(ZQDBEdit82), static_cast<QWidget*>(ZQDBEdit101),
                           static_cast<QWidget*>(ZQDBEdit3), static_cast<QWidget*>(ZQDBEdit80),
                           static_cast<QWidget*>(ZQDBEdit81), static_cast<QWidget*>(ZQDBEdit18),
                           static_cast<QWidget*>(ZQDBComboEdit13)}) {
            if (auto* e = qobject_cast<TZQDBEdit*>(w)) e->SetDataSet(MasterQuery);
            if (auto* e = qobject_cast<TZQDBComboEdit*>(w)) e->SetDataSet(MasterQuery);
        }
        BindDateInput(ZQDBComboEdit14, MasterQuery, ZQDBEdit79);
    }
    StampQueryFor(Query);
    // The line's amounts a clerk types take the fee name's decimals, never finer than a fen.
    const std::pair<TZQCustomEdit*, const char*> amounts[] = {
        {ZQDBEdit99, "收费金额"}, {ZQDBEdit11, "未交金额"}, {ZQDBEdit1, "本次交费"},
        {ZQDBComboEdit5, "滞纳金额"}, {ZQDBEdit14, "减免金额"},
    };
    for (const auto& [input, caption] : amounts) input->SetAmountDecimals(Money.decimals, QString::fromUtf8(caption));
    // The right to verify governs both data sources and the 审核收款 button; the data sources also got
    // that button as their Button_Check in the constructor.
    DSMaster.RightCheck = DSDetail.RightCheck = Rights.Verify;
    button_Ok->setEnabled(Rights.Verify);
    Button_Print->setEnabled(Rights.Print);
    ShowRoomTitle();
    // The two buttons that bring in lines follow the first-bill button, so they are available just
    // when moving between bills is. detailStateChange repeats this on each change of the lines'
    // state.
    button_Ought->setEnabled(button1_first->isEnabled());
    button_Charge->setEnabled(button1_first->isEnabled());
    RefreshDetailQuery();
    masterStateChange();
    if (Mode == OpenMode::New)
        Guarded(this, [this] { Button_NewClick(this); });
    else if (Mode == OpenMode::Edit)
        Guarded(this, [this] { button_editClick(this); });
}

// ---------------------------------------------------------------- helpers

QString TPayMoneyDetailForm::roomField(const char* name) const
{
    zq::Dataset* room = RoomRecord ? RoomRecord : MasterQuery;
    if (!room || !room->Active() || room->IsEmpty()) return {};
    const zq::Field* f = room->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

QString TPayMoneyDetailForm::billField(const char* name) const
{
    if (!MasterQuery || !MasterQuery->Active() || MasterQuery->IsEmpty()) return {};
    const zq::Field* f = MasterQuery->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

// Unlike billField, this reads an empty list too while it is being edited: the first line of a
// bill is still being entered when the list holds no stored line.
QString TPayMoneyDetailForm::lineField(const char* name) const
{
    if (!Query.Active() || (Query.IsEmpty() && !Query.Editing())) return {};
    const zq::Field* f = Query.FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

bool TPayMoneyDetailForm::billEditing() const { return MasterQuery && MasterQuery->Active() && MasterQuery->Editing(); }

bool TPayMoneyDetailForm::lineEditing() const { return Query.Active() && Query.Editing(); }

// Reads the text through the Qt property, so callers can pass either class of input.
QString TPayMoneyDetailForm::text(const QWidget* input) const { return input->property("text").toString(); }

void TPayMoneyDetailForm::setLine(const char* field, const QString& value)
{
    Query.FieldByName(QString::fromLatin1(field)).SetAsString(value);
}

void TPayMoneyDetailForm::setBill(const char* field, const QString& value)
{
    MasterQuery->FieldByName(QString::fromLatin1(field)).SetAsString(value);
}

// The opener's picker comes first. Otherwise one is created at first use and kept for the window's
// life; the returned pointer stays owned by the opener or by this window, so callers must not
// delete it.
TRowPicker* TPayMoneyDetailForm::itemPicker()
{
    if (ChargeItemPicker) return ChargeItemPicker;
    if (!ownItemPicker_) ownItemPicker_ = CreateRowPicker(kChargeItemPicker, this);
    return ownItemPicker_.get();
}

TRowPicker* TPayMoneyDetailForm::employeePicker()
{
    if (EmployeePicker) return EmployeePicker;
    if (!ownEmployeePicker_) ownEmployeePicker_ = CreateRowPicker(kEmployeePicker, this);
    return ownEmployeePicker_.get();
}

// ---------------------------------------------------------------- the bill's stored state

namespace {

// The stored bill's key: the values it was loaded with while it is being edited (the room
// of an any-room bill may be changing).
struct BillKey {
    QString bill;
    QString room;
    QString loadedStatus;
    bool stored = false;
};

// During an edit the values come from OldValues, since the table still holds those. If the clerk
// changes the room from 7 to 9, the WHERE clauses must look for 7 until the bill is saved; after
// the save the row is no longer in Edit and the key gives 9.
BillKey KeyOf(TZQQuery& q)
{
    BillKey k;
    if (!q.Active() || q.IsEmpty() || q.State() == zq::DatasetState::Insert) return k;
    auto value = [&](const char* name) {
        const zq::Field& f = q.FieldByName(QString::fromLatin1(name));
        if (q.State() == zq::DatasetState::Edit && f.Index() < q.OldValues().size()) return q.OldValues()[f.Index()];
        return f.AsString();
    };
    k.bill = value("PAY_RECORD_ID");
    k.room = value("ROOM_RECORD_ID");
    k.loadedStatus = value("STATUS");
    k.stored = true;
    return k;
}

} // namespace

// An early check that spares the clerk a longer command: it compares the status now in the table
// with the one loaded and tells the clerk if the bill has changed or gone. It holds no lock, so
// writeUnderBill repeats the test inside its transaction. A bill not yet stored passes, having
// nothing to compare.
bool TPayMoneyDetailForm::billStillAsLoaded(const QString& what)
{
    const BillKey k = KeyOf(*MasterQuery);
    if (!k.stored) return true;
    bool exists = false;
    const QString stored = StoredBillStatus(MasterQuery->Db(), k.bill, k.room, &exists);
    if (exists && stored == k.loadedStatus) return true;
    ShowHintBox(BillChangedText(stored, exists, what));
    return false;
}

// Brings the bill's amounts in line with its stored lines. A total of 120.50 with a prior surplus
// of 0.50 gives 120.00 for both the amount due and the amount really paid, and a current surplus
// of 0; a NULL surplus counts as 0.
void TPayMoneyDetailForm::storeTotal(zq::Database& db)
{
    // The key is taken anew here and not passed in, because the write before it may have saved the
    // bill under another room.
    const BillKey k = KeyOf(*MasterQuery);
    if (!k.stored) return;
    const Decimal total = StoredBillTotal(db, k.bill);
    const qint64 rows = db.Exec(
        QStringLiteral("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET CLIENT_PAY_MONEY = :TOTAL, "
                       "CLIENT_SUM_PAY_MONEY = :TOTAL - COALESCE(CLIENT_PRIOR_SURPLUS, 0), "
                       "CLIENT_REAL_PAY_MONEY = :TOTAL - COALESCE(CLIENT_PRIOR_SURPLUS, 0), CLIENT_CURRENTLY_SURPLUS = 0 "
                       "WHERE PAY_RECORD_ID = :BILL AND ROOM_RECORD_ID = :ROOM AND COALESCE(STATUS, '') = :LOADED"),
        {{QStringLiteral("TOTAL"), zq::Value(total.toDouble())},
         {QStringLiteral("BILL"), k.bill},
         {QStringLiteral("ROOM"), k.room},
         {QStringLiteral("LOADED"), k.loadedStatus}});
    // No row matched, so the bill's room or status is no longer what this window holds. The
    // exception leaves the transaction before its commit, and writeUnderBill turns it into a
    // message.
    if (rows == 0) throw BillRefused{};
}

// Puts the total on screen after it is in the table. A bill in editing only gets the field set,
// and the clerk's save or cancel decides the rest; otherwise the row is edited and saved here,
// unless it shows that total already.
void TPayMoneyDetailForm::showTotal(const Decimal& total)
{
    if (!MasterQuery || !MasterQuery->Active() || MasterQuery->IsEmpty()) return;
    if (billEditing()) {
        setBill("CLIENT_PAY_MONEY", NumberText(total));
        return;
    }
    if (MoneyTextToNumber(billField("CLIENT_PAY_MONEY")) == total) return;
    // The table holds the total already; the list shows it too.
    MasterQuery->InternalAppend = true;
    MasterQuery->NotEdit = true;
    MasterQuery->EditRecord();
    setBill("CLIENT_PAY_MONEY", NumberText(total));
    MasterQuery->InternalAppend = true;
    Guarded(this, [this] { MasterQuery->SaveRecord(); });
    // If the save did not go through, the row must not stay in editing, or the window would behave
    // as if the clerk had begun to change the bill.
    if (MasterQuery->Editing()) MasterQuery->CancelRecord();
}

// The common path of the line and bill writes: claim the bill, run the given write, recompute the
// total, commit. If a step throws, the commit is not reached. It returns false after a refusal it
// has already shown to the clerk, and passes other exceptions on, so callers must not report a
// false a second time.
bool TPayMoneyDetailForm::writeUnderBill(const QString& what, const std::function<void()>& write)
{
    // Taken before the write, which may save the bill and so replace the old values the claim has
    // to match.
    const BillKey k = KeyOf(*MasterQuery);
    zq::Database& db = MasterQuery->Db();
    const bool billWasEditing = billEditing();
    // What the lists took in before a rollback is not stored: the lines are read again, and
    // a bill that left its editing goes back to it with what was typed.
    auto undoLines = [this, billWasEditing] {
        if (!lineEditing()) RefreshDetailQuery();
        if (billWasEditing && !billEditing() && MasterQuery->Active() && !MasterQuery->IsEmpty()) {
            MasterQuery->NotEdit = true;
            MasterQuery->EditRecord();
        }
        refreshButtons();
    };
    // The messages are shown in the handlers and not inside the transaction, so the claimed bill
    // row is not held while a box waits for the clerk.
    try {
        // What the writes tell the clerk (a save's refusal) waits for the commit or rollback.
        InOneTransaction(db, [&](zq::Transaction& t) {
            if (k.stored) {
                // Claimed first: from here on no other workstation changes the bill's status
                // until this commits, and one that did before is seen.
                const qint64 rows = db.Exec(
                    QStringLiteral("UPDATE ZQ_CLIENT_PAY_MASTER_TABLE SET STATUS = STATUS WHERE PAY_RECORD_ID = :BILL "
                                   "AND ROOM_RECORD_ID = :ROOM AND COALESCE(STATUS, '') = :LOADED"),
                    {{QStringLiteral("BILL"), k.bill}, {QStringLiteral("ROOM"), k.room}, {QStringLiteral("LOADED"), k.loadedStatus}});
                if (rows == 0) throw BillRefused{};
            }
            write();
            storeTotal(db);
            t.commit();
        });
    } catch (const BillRefused&) {
        undoLines();
        bool exists = false;
        const QString stored = StoredBillStatus(db, k.bill, k.room, &exists);
        ShowHintBox(BillChangedText(stored, exists, what));
        return false;
    } catch (const LineRefused& refused) {
        undoLines();
        ShowHintBox(refused.text);
        return false;
    } catch (...) {
        undoLines();
        throw;
    }
    // Read again after the commit, so the list shows the total as it was stored.
    if (k.stored) showTotal(StoredBillTotal(db, k.bill));
    refreshButtons();
    return true;
}

// Replays the state change of each active data source, so the buttons fit the real state after a
// transaction has moved the datasets in and out of editing.
void TPayMoneyDetailForm::refreshButtons()
{
    for (TZQDataSource* ds : {&DSMaster, &DSDetail})
        if (ds->DataSet() && ds->DataSet()->Active()) ds->DoStateChange(ds);
}

void TPayMoneyDetailForm::fixSharedButtons()
{
    // Both data sources drive the same save, cancel and edit buttons, each by its own state:
    // saving and cancelling go while either is being edited, and 编辑 puts a stored bill
    // into editing while a line is being entered under it.
    const bool any = billEditing() || lineEditing();
    button_save->setEnabled(any);
    button_cancel->setEnabled(any);
    button_edit->setEnabled(Rights.Add && MasterQuery && MasterQuery->Active() && !MasterQuery->IsEmpty() &&
                            !billEditing());
}

// Saves the line being edited. It has to run inside writeUnderBill, which catches LineRefused and
// rolls back; called elsewhere, the refusal would go unhandled. A line without a charge due goes
// straight to the save.
void TPayMoneyDetailForm::writeLine()
{
    if (IsChargeDueLine(Query)) {
        // The charge due is claimed and looked up again here, inside the bill's
        // transaction: another workstation may have put it into one of its bills since
        // the picker was read.
        const std::optional<QString> held = ChargeDueHeldElsewhere(
            MasterQuery->Db(), billField("ROOM_RECORD_ID"), lineField("CHARGE_OUGHT_ID").trimmed(), billField("PAY_RECORD_ID"));
        if (held)
            throw LineRefused{QStringLiteral("收费项目: ") + lineField("CHARGE_ITEM_NAME") +
                              QStringLiteral("\n\r该应收费用已经列在收费单据 ") + *held + QStringLiteral(" 里，") + kSaveRefused};
    }
    Query.SaveRecord();
}

// Returns true if there was nothing to save or the line is stored, and false after a refusal shown
// to the clerk. A line that fails its own validation ends the whole command through zq::Abort
// instead.
bool TPayMoneyDetailForm::saveLine()
{
    if (!lineEditing()) return true;
    if (!Query.ValidateRecord()) zq::Abort();
    if (MasterQuery->State() == zq::DatasetState::Insert) {
        // A bill still without a room is not stored, and its lines cannot be either.
        ShowHintBox(QStringLiteral("必须选择一个物业"));
        return false;
    }
    return writeUnderBill(kSaveRefused, [this] { writeLine(); });
}

void TPayMoneyDetailForm::fillBillRoomLine()
{
    // The bill lists select the room's place and number and the room line beside the bill's
    // own columns; a new bill's row is never read back, and the receipt prints its address
    // from that row. None of them is a column the bill's save writes.
    for (const char* column : {"ROOM_ADD", "ROOM_ID"})
        if (MasterQuery->FindField(QString::fromLatin1(column)) && billField(column).isEmpty() && !roomField(column).isEmpty())
            setBill(column, roomField(column));
    if (MasterQuery->FindField(QStringLiteral("CLIENT_ROOM_ADD")))
        setBill("CLIENT_ROOM_ADD", billField("ROOM_ADD") + billField("ROOM_ID") + QLatin1Char(' ') + billField("CLIENT_NAME"));
}

// Gives a new bill its row in the table, so that lines can be stored under it. It returns true at
// once for a bill that has its row already, and false for one without a room, which stays in the
// Insert state until a room is picked.
bool TPayMoneyDetailForm::storeNewBill()
{
    if (MasterQuery->State() != zq::DatasetState::Insert) return true;
    if (billField("ROOM_RECORD_ID").trimmed().isEmpty()) return false;
    fillBillRoomLine();
    // The first write: the record and bill numbers are checked (a number another
    // workstation drew meanwhile is drawn again), the rest waits for the save.
    MasterQuery->InternalAppend = true;
    MasterQuery->SaveRecord();
    // The save ended the editing, but the clerk has only begun to fill in the bill, so it is put
    // back into editing at once.
    MasterQuery->NotEdit = true;
    MasterQuery->EditRecord();
    return true;
}

// ---------------------------------------------------------------- the commands

void TPayMoneyDetailForm::RefreshDetailQuery()
{
    if (lineEditing()) Query.CancelRecord();
    Query.CloseQuery();
    Query.SetSQL(LinesSelect());
    Query.ParamByName(QStringLiteral("BILL")).SetAsString(billField("PAY_RECORD_ID"));
    Query.OpenWithHooks();
    LockOughtLinkedFields();
}

void TPayMoneyDetailForm::ShowRoomTitle()
{
    Label240->setText(roomField("ROOM_ADD") + roomField("ROOM_ID"));
}

// Starts a bill and its first line. The lines are emptied first, then the bill is appended, given
// its room and stored, and only then is a line appended, because a line needs the bill's keys.
// Without a room the bill stays unstored, and saveLine refuses its lines until one is picked.
void TPayMoneyDetailForm::Button_NewClick(QObject*)
{
    if (!MasterQuery || !MasterQuery->Active() || !Query.Active()) zq::Abort();
    if (!anyRoom() && roomField("ROOM_RECORD_ID").isEmpty()) {
        ShowHintBox(QStringLiteral("没有物业资料,不能录入收费单据"));
        return;
    }
    // Payment method and collector are read before AppendRecord moves to the new row, and are
    // carried over to the new bill to save typing them again.
    const QString model = billField("CLIENT_PAY_MODEL");
    const QString collector = billField("EMPLOYEE_NAME_PAY");
    // Remembers the bill to go back to if the new one is cancelled or cannot be stored; 0 means
    // the list was empty and there is nowhere to return to.
    returnMark_ = MasterQuery->IsEmpty() ? 0 : MasterQuery->GetBookmark();
    Query.CloseQuery();
    Query.SetSQL(LinesSelect());
    Query.ParamByName(QStringLiteral("BILL")).SetAsString(QString());
    Query.OpenWithHooks();
    ServerToday();
    MasterQuery->AppendRecord();
    NewBill = true;
    if (!anyRoom()) {
        setBill("ROOM_RECORD_ID", roomField("ROOM_RECORD_ID"));
        setBill("CLIENT_NAME", roomField("CLIENT_NAME").trimmed());
    }
    setBill("CLIENT_PAY_MODEL", model);
    setBill("EMPLOYEE_NAME_PAY", collector);
    if (anyRoom() && billField("ROOM_RECORD_ID").isEmpty()) PickBillRoom();
    SetBillRenumbering(*MasterQuery, Numbering);
    // If storing fails, the half-made bill is dropped and the earlier one comes back with its
    // lines before the error goes on. NewBill is cleared first, so no later cancel takes the
    // earlier bill for a new one and deletes it.
    try {
        storeNewBill();
    } catch (...) {
        NewBill = false;
        if (MasterQuery->Editing()) MasterQuery->CancelRecord();
        if (returnMark_ && MasterQuery->BookmarkValid(returnMark_)) MasterQuery->GotoBookmark(returnMark_);
        returnMark_ = 0;
        RefreshDetailQuery();
        throw;
    }
    Query.AppendRecord();
    ShowRoomTitle();
    if (Numbering) {
        ZQDBComboEdit14->setFocus();
    } else {
        ZQDBEdit4->setFocus();
    }
    masterStateChange();
}

namespace {

// Whether the line holds anything besides its keys and creation stamps.
bool LineHasData(const zq::Dataset& lines)
{
    for (int i = 0; i < lines.FieldCount(); ++i) {
        const zq::Field& f = lines.FieldAt(i);
        const QString name = f.FieldName().toUpper();
        if (name == QLatin1String("PAY_RECORD_ID") || name == QLatin1String("DETAIL_RECORD_ID") ||
            name == QLatin1String("CREATE_NAME") || name == QLatin1String("CREATE_DATE"))
            continue;
        if (!f.AsString().trimmed().isEmpty()) return true;
    }
    return false;
}

} // namespace

// Stores the line being entered before starting the next, so at most one line is ever unsaved.
// Pressed on a blank line it only moves the focus to the item input, which keeps repeated presses
// from piling up empty lines.
void TPayMoneyDetailForm::button_addClick(QObject*)
{
    if (!MasterQuery || !MasterQuery->Active() || !Query.Active()) zq::Abort();
    if (MasterQuery->IsEmpty()) {
        ShowHintBox(QStringLiteral("请按[新单F3]按钮增加一个新") + MasterCaption);
        return;
    }
    if (lineEditing()) {
        if (!LineHasData(Query)) {
            ZQDBComboEdit1->setFocus();
            return;
        }
        // The order matters: the line's own check comes first, and a refusal in either step leaves
        // the clerk on the same line with its data.
        if (!checkFreeLineBeforeSave() || !saveLine()) return;
    }
    ServerToday();
    Query.AppendRecord();
    SetBillRenumbering(*MasterQuery, false);
    DetailStateChanged();
    ZQDBComboEdit1->setFocus();
}

// Puts the bill and its current line into editing together, starting a blank line if the bill has
// none. Either one already in editing is left as it is, so nothing typed is lost.
void TPayMoneyDetailForm::button_editClick(QObject*)
{
    if (!MasterQuery || !MasterQuery->Active() || !Query.Active()) zq::Abort();
    if (MasterQuery->IsEmpty()) return;
    ServerToday();
    if (!billEditing()) MasterQuery->EditRecord();
    if (!lineEditing()) {
        if (Query.IsEmpty())
            Query.AppendRecord();
        else
            Query.EditRecord();
    }
    // A line from a charge due carries no formula here; clearing formula_ keeps that of a line
    // edited earlier from being applied to it.
    if (IsChargeDueLine(Query)) {
        formula_.clear();
    } else {
        loadFormula();
    }
    SetBillRenumbering(*MasterQuery, false);
}

// Saves the bill and its line as one unit. Checks that can refuse come before the first write, so
// a bill not yet stored gets its row only when its inputs are acceptable.
void TPayMoneyDetailForm::button_saveClick(QObject*)
{
    // The focused input may hold text that has not reached its field yet, so it is left first, and
    // the save stops if it cannot be left.
    if (!LeaveInputs(*button_save)) zq::Abort();
    if (!MasterQuery || !MasterQuery->Active() || !Query.Active()) zq::Abort();
    if (billEditing()) {
        const QString client = ZQDBEdit79->text().trimmed();
        if (billField("CLIENT_NAME") != client) {
            setBill("CLIENT_NAME", client);
            fillBillRoomLine();
        }
        if (!billStillAsLoaded(kSaveRefused)) return;
    }
    if (lineEditing() && !LineHasData(Query)) {
        // A blank line begun by 增行 or 新单 is not a line.
        Query.CancelRecord();
    }
    if (lineEditing() && !checkFreeLineBeforeSave()) return;
    if (billEditing()) {
        if (RefuseBlankBillNumber(*MasterQuery, ZQDBEdit4)) return;
        if (billField("ROOM_RECORD_ID").trimmed().isEmpty()) {
            ShowHintBox(QStringLiteral("必须选择一个物业"));
            return;
        }
        if (!MasterQuery->ValidateRecord()) return;
    }
    if (lineEditing() && !Query.ValidateRecord()) return;
    if (billEditing() && MasterQuery->State() == zq::DatasetState::Insert) storeNewBill();
    const bool ok = writeUnderBill(kSaveRefused, [this] {
        // The line goes first, so that the total read next already includes it and the bill is
        // saved with the right amount.
        if (lineEditing()) writeLine();
        if (billEditing()) {
            setBill("CLIENT_PAY_MONEY", NumberText(StoredBillTotal(MasterQuery->Db(), billField("PAY_RECORD_ID"))));
            MasterQuery->SaveRecord();
            // A save that did not happen is turned into an abort, so the line written just before
            // is rolled back with it.
            if (!MasterQuery->Saved) zq::Abort();
        }
    });
    if (!ok) return;
    // Reached only after the commit. After a refusal NewBill stays set, so a later cancel still
    // removes a new bill that has no lines.
    returnMark_ = 0;
    NewBill = false;
}

// Drops what is being entered. A new bill that has stored lines already is kept, and only its
// unsaved changes go; a new bill without lines is removed and the window returns to the bill shown
// before it.
void TPayMoneyDetailForm::button_cancelClick(QObject*)
{
    if (lineEditing()) Query.CancelRecord();
    if (!MasterQuery) return;
    // Tested after the line being entered was cancelled, so a single unsaved line does not count
    // as a line of the bill.
    if (NewBill && Query.IsEmpty()) {
        // A new bill without lines is not kept.
        if (MasterQuery->State() == zq::DatasetState::Insert) {
            MasterQuery->CancelRecord();
        } else {
            if (MasterQuery->Editing()) MasterQuery->CancelRecord();
            if (MasterQuery->Active() && !MasterQuery->IsEmpty()) {
                // The clerk has already chosen to cancel, so the deletion of the stored but empty
                // bill asks no further question.
                MasterQuery->NoConfirm = true;
                Guarded(this, [this] { MasterQuery->DeleteRecord(); });
            }
        }
        if (returnMark_ && MasterQuery->BookmarkValid(returnMark_)) MasterQuery->GotoBookmark(returnMark_);
    } else if (MasterQuery->Editing()) {
        MasterQuery->CancelRecord();
    }
    returnMark_ = 0;
    NewBill = false;
    RefreshDetailQuery();
    ShowRoomTitle();
    DSMaster.ApplyStateColours();
    DSDetail.ApplyStateColours();
    masterStateChange();
    detailStateChange();
}

void TPayMoneyDetailForm::button_deleteClick(QObject*)
{
    if (!MasterQuery || !MasterQuery->Active() || MasterQuery->IsEmpty()) zq::Abort();
    if (lineEditing()) Query.CancelRecord();
    // 1 stands for the current line, 2 for the whole bill and 0 for neither. It starts at 2
    // because a bill without lines leaves only the bill to delete, and the clerk is then asked yes
    // or no.
    int choice = 2;
    if (Query.Active() && !Query.IsEmpty()) {
        choice = PickOneOfTwo(QStringLiteral("删除选择窗口"), QStringLiteral("删除单个") + DetailCaption,
                              QStringLiteral("删除该") + MasterCaption);
        if (choice == 0) return;
    } else if (!AskYesNo(QStringLiteral("是否删除该") + MasterCaption)) {
        return;
    }
    if (choice == 1) {
        if (!billStillAsLoaded(kLineDeleteRefused)) return;
        // The line is deleted under the bill's claim, so the bill's total is recomputed in the
        // same transaction and cannot disagree with the lines that remain.
        writeUnderBill(kLineDeleteRefused, [this] {
            Query.NoConfirm = true;
            Query.DeleteRecord();
        });
    } else {
        if (MasterQuery->Editing()) MasterQuery->CancelRecord();
        MasterQuery->NoConfirm = true;
        MasterQuery->DeleteRecord();
        NewBill = false;
    }
    ShowRoomTitle();
    RefreshDetailQuery();
}

// Hands the bill, its lines and the window's settings to ChangeBillStatus, which does the status
// change itself. The room record is passed only if the window serves one room; otherwise the
// opener's room need not be the bill's.
void TPayMoneyDetailForm::button_OkClick(QObject*)
{
    if (!MasterQuery || !MasterQuery->Active() || MasterQuery->IsEmpty()) return;
    TBillStatusWindow w;
    w.Owner = this;
    w.Bill = MasterQuery;
    w.Lines = &Query;
    w.RoomRecord = anyRoom() ? nullptr : RoomRecord;
    w.Decimals = Money;
    w.PrintFields = BillPrintFields;
    w.MasterDataName = MasterBinding;
    w.DetailDataName = QStringLiteral("D,") + objectName() + QStringLiteral(".Query");
    w.EmployeePicker = EmployeePicker;
    w.VerifyRight = Rights.Verify;
    ChangeBillStatus(w);
    RefreshDetailQuery();
    // The line colours depend on the bill's status, which can change while the lines stay the
    // same, so a repaint is asked for explicitly.
    DBGrid->viewport()->update();
}

// The four navigation commands end here, so the title and the lines belong to the bill now
// current.
void TPayMoneyDetailForm::billMoved()
{
    ShowRoomTitle();
    RefreshDetailQuery();
}

void TPayMoneyDetailForm::button1_firstClick(QObject*)
{
    GoFirstRow(MasterQuery);
    billMoved();
}

void TPayMoneyDetailForm::button1_priorClick(QObject*)
{
    GoPriorRow(MasterQuery);
    billMoved();
}

void TPayMoneyDetailForm::button1_nextClick(QObject*)
{
    GoNextRow(MasterQuery);
    billMoved();
}

void TPayMoneyDetailForm::button1_lastClick(QObject*)
{
    GoLastRow(MasterQuery);
    billMoved();
}

// ---------------------------------------------------------------- states and colours

void TPayMoneyDetailForm::LockOughtLinkedFields()
{
    const bool ought = Query.Active() && IsChargeDueLine(Query);
    const bool editing = lineEditing();
    const QColor colour = ought ? kLocked : palette().color(QPalette::WindowText);
    QWidget* inputs[] = {ZQDBComboEdit6, ZQDBComboEdit3, ZQDBEdit2, ZQDBEdit5, ZQDBEdit6,     ZQDBEdit7, ZQDBEdit83,
                         ZQDBEdit99,     ZQDBEdit8,      ZQDBEdit16, ZQDBComboEdit4, ZQDBEdit11, ZQDBEdit13};
    for (QWidget* w : inputs) {
        Paint(w, colour);
        if (QLabel* label = Panel4->findChild<QLabel*>(QStringLiteral("Label_") + w->objectName())) Paint(label, colour);
        // Colours are set for each line shown, but the read-only state is touched only while a
        // line is being edited. Both values are written each time, so going from a locked line to
        // a free one opens the inputs again.
        if (!editing) continue;
        if (auto* e = qobject_cast<TZQDBEdit*>(w)) e->SetReadOnly(ought);
        if (auto* e = qobject_cast<TZQDBComboEdit*>(w)) {
            e->SetReadOnly(ought);
            e->SetButtonWidth(ought ? 0 : 19);
        }
    }
}

void TPayMoneyDetailForm::masterStateChange()
{
    LockOughtLinkedFields();
    // Once a bill in editing has a client name, the name is locked; a bill whose name is still
    // blank leaves it open for typing.
    if (billEditing() && !billField("CLIENT_NAME").trimmed().isEmpty()) {
        Paint(ZQDBEdit79, kLocked);
        Paint(Label_Client, kLocked);
        ZQDBEdit79->SetReadOnly(true);
    } else {
        Paint(ZQDBEdit79, palette().color(QPalette::WindowText));
        Paint(Label_Client, palette().color(QPalette::WindowText));
    }
    QLabel* dateLabel = Panel1->findChild<QLabel*>(QStringLiteral("Label_ZQDBComboEdit14"));
    // This lock does not depend on the bill's state, and the date input loses its button too, so
    // the date cannot be changed through the picker either.
    if (LockBillDateAndNumber) {
        ZQDBComboEdit14->SetReadOnly(true);
        ZQDBComboEdit14->SetButtonWidth(0);
        Paint(ZQDBComboEdit14, kLocked);
        if (dateLabel) Paint(dateLabel, kLocked);
    } else {
        Paint(ZQDBComboEdit14, palette().color(QPalette::WindowText));
        if (dateLabel) Paint(dateLabel, palette().color(QPalette::WindowText));
    }
    fixSharedButtons();
    MasterStateChanged();
}

void TPayMoneyDetailForm::detailStateChange()
{
    LockOughtLinkedFields();
    button_Ought->setEnabled(button1_first->isEnabled());
    button_Charge->setEnabled(button1_first->isEnabled());
    fixSharedButtons();
    DetailStateChanged();
}

// Installs the handler that colours the lines. It needs both the line's CHARGE_OUGHT_ID and the
// bill's status, which is why it is a closure over this window.
void TPayMoneyDetailForm::paintLines()
{
    DBGrid->OnApplyCellAttr = [this](QObject*, zq::Field&, QPainter& canvas, QStyleOptionViewItem& state) {
        if (!Query.Active() || Query.IsEmpty()) return;
        const int row = state.index.row();
        const zq::Field* ought = Query.FindField(QStringLiteral("CHARGE_OUGHT_ID"));
        // The value is taken from the row being painted and not from the current record, which is
        // the same for all rows of one repaint.
        const bool dueLine = ought && !Query.CellValue(row, ought->FieldNo()).toString().trimmed().isEmpty();
        const bool unverified = billField("STATUS") == BillUnverified;
        QColor background, selected;
        if (unverified) {
            // On an unverified bill each line is coloured, violet or green. On other bills a line
            // from a charge due gets the paler violet, and a free line returns without a change.
            background = selected = dueLine ? kOughtLine : kFreeLine;
        } else if (dueLine) {
            background = kOughtLineDone;
            selected = kOughtLine;
        } else {
            return;
        }
        // A selected cell keeps the grid's selection background and shows the line's colour in its
        // text; the others get the colour as background with normal text.
        if (state.state & QStyle::State_Selected) {
            canvas.setPen(selected);
        } else {
            state.backgroundBrush = background;
            canvas.setPen(DBGrid->palette().color(QPalette::WindowText));
        }
    };
}

// ---------------------------------------------------------------- pickers of the bill

void TPayMoneyDetailForm::PickPayModel()
{
    if (!billEditing()) return;
    std::unique_ptr<TSelectEditForm> pick(CreateForm<TSelectEditForm>(this));
    pick->SetupPickList(QStringLiteral("CLIENT_PAY_MODEL"), QStringLiteral("付款方式"),
                        QStringLiteral("ZQ_CLIENT_PAY_MODEL_TABLE"));
    if (ExecModal(*pick) != QDialog::Accepted) return;
    setBill("CLIENT_PAY_MODEL", pick->Value());
}

void TPayMoneyDetailForm::PickPayEmployee()
{
    if (!billEditing()) return;
    TRowPicker* picker = employeePicker();
    if (!picker || ExecModal(picker->Window()) != QDialog::Accepted) return;
    setBill("EMPLOYEE_NAME_PAY", picker->ChosenText(QStringLiteral("EMPLOYEE_NAME")));
}

// ---------------------------------------------------------------- print

void TPayMoneyDetailForm::Button_PrintClick(QObject*)
{
    if (!MasterQuery || !MasterQuery->Active() || !Query.Active()) zq::Abort();
    std::unique_ptr<TSelectPrintTableForm> print(CreateForm<TSelectPrintTableForm>(this));
    print->MasterCaption = QStringLiteral("设置物业收费单据(主从表报表模版)");
    print->PrintIndex = QStringLiteral("SelectClientPayMoneyDetail");
    print->NewTemplateKind = 2;
    print->DataSetStatement1 = MasterBinding;
    print->DataSetStatement2 = QStringLiteral("D,") + objectName() + QStringLiteral(".Query");
    print->TemplateFolder = DataRootFolder;
    print->TemplateTable.clear();
    print->SourceDataSet = &Query;
    for (const TFieldsData& r : *Query.FieldsData()) {
        if (!r.Visible || r.FieldName == QLatin1String("CREATE_NAME")) {
            // Stops at the creation stamps. With no earlier column hidden, the 22 columns from
            // CHARGE_ITEM_NAME to NOTE are offered, and the stamps and keys after them are not.
            if (r.FieldName == QLatin1String("CREATE_NAME")) break;
            continue;
        }
        print->DetailFields.push_back({r.FieldName, r.Caption, QStringLiteral("D"), false, true});
    }
    if (BillPrintFields)
        for (TPrintFields f : *BillPrintFields) {
            f.Alias = QStringLiteral("M");
            f.Master = true;
            f.Detail = false;
            // A master-and-lines template reads one list: the lines' columns, then the bill's.
            print->DetailFields.push_back(f);
        }
    // Keeps the grid detached from the lines while the dialog is open, so moves through them for
    // printing do not show there; it ends with this function.
    const zq::ControlsOff controlsOff(Query);
    ExecModal(*print);
}

// ---------------------------------------------------------------- the two forms

TSelectClientPayMoneyDetailBillForm::TSelectClientPayMoneyDetailBillForm(QWidget* parent)
    : TPayMoneyDetailForm(false, parent)
{
    setObjectName(QStringLiteral("SelectClientPayMoneyDetailBillForm"));
}

TSelectClientPayMoneyDetailForm::TSelectClientPayMoneyDetailForm(QWidget* parent) : TPayMoneyDetailForm(true, parent)
{
    setObjectName(QStringLiteral("SelectClientPayMoneyDetailForm"));
    Button_Room = AddButton(Panel3, "Button_Room", QStringLiteral("物业选择"));
    // Laid out a second time, because the base constructor arranged the buttons before this one
    // existed.
    ButtonsInRows(Panel3, 2, button_close);
    BindClick(Button_Room, [this](QObject* s) { Button_RoomClick(s); });
}

// Lets the clerk choose the bill's room and copies its columns into the bill, skipping those the
// bill query does not have. It only sets fields; the caller stores the bill. False means no picker
// or a cancelled choice, and the bill is then unchanged.
bool TSelectClientPayMoneyDetailForm::PickBillRoom()
{
    TRowPicker* picker = RoomPicker;
    if (!picker) {
        if (!ownRoomPicker_) ownRoomPicker_ = CreateRowPicker(kRoomPicker, this);
        picker = ownRoomPicker_.get();
    }
    if (!picker) return false;
    const TDisabledWhileShown busy(Button_Room);
    if (ExecModal(picker->Window()) != QDialog::Accepted) return false;
    for (const char* column : {"ROOM_RECORD_ID", "ROOM_ADD", "ROOM_ID", "CLIENT_NAME"}) {
        const QString name = QString::fromLatin1(column);
        if (MasterQuery->FindField(name)) setBill(column, picker->ChosenText(name));
    }
    ShowRoomTitle();
    return true;
}

void TSelectClientPayMoneyDetailForm::Button_RoomClick(QObject*)
{
    if (!MasterQuery || !MasterQuery->Active()) return;
    if (billEditing()) {
        // Picking a room is what lets an unstored bill get its row, so it is stored right away.
        // For a bill stored before, storeNewBill does nothing and the new room waits for the save.
        if (PickBillRoom()) storeNewBill();
        MasterStateChanged();
        return;
    }
    if (Query.Active() && !Query.IsEmpty() && billField("CLIENT_NAME").trimmed().isEmpty()) {
        const TDisabledWhileShown busy(Button_Room);
        ShowRoomCardOf(*MasterQuery, this);
    }
}

// While a bill is in editing, its room can be picked only until a client name is there; after that
// the button changes its caption and is disabled. Outside editing it follows the navigation
// buttons.
void TSelectClientPayMoneyDetailForm::MasterStateChanged()
{
    if (billEditing()) {
        const bool named = !billField("CLIENT_NAME").trimmed().isEmpty();
        Button_Room->setText(named ? QStringLiteral("物业资料") : QStringLiteral("物业选择"));
        Button_Room->setEnabled(!named);
    } else {
        Button_Room->setEnabled(button1_first->isEnabled());
    }
}

// A line being entered belongs to the bill's present room, so the room button is closed as long as
// that lasts. It only ever disables; MasterStateChanged is what enables the button again.
void TSelectClientPayMoneyDetailForm::DetailStateChanged()
{
    if (lineEditing() && Query.RecordCount() > 0) Button_Room->setEnabled(false);
}
