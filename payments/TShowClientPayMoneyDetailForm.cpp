/*
 * Shows one bill with its lines in inputs and a grid bound to two queries. The current row of
 * ListDataSet names the payment and RoomDataSet the room; LoadBill reads the bill into
 * QyMasterShow and, by the bill found there, its lines into Query. Both datasets have to be set
 * before the window is shown, because FormShow already loads. The stepping buttons move the list
 * and have LoadBill run again, and the bill's status then decides how the lines are coloured.
 */
#include "payments/TShowClientPayMoneyDetailForm.h"

#include "charges/ChargeWindowSupport.h"
#include "core/Colors.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/TZQDataSource.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/TZQBaseForm.h"
#include "framework/windows/WindowRegistry.h"
#include "payments/BillLists.h"

#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

namespace {

struct Placed {
    const char* column;
    const char* caption; // null: the resident's caption
    int tag;
};

// An entry takes two grid columns, label then input: with four per row, entry 5 lands in row 5 / 4
// = 1, its label in column (5 % 4) × 2 = 2 and its input in column 3. The panel owns both widgets.
TZQDBEdit* PlaceInput(QWidget* panel, QGridLayout* grid, int at, int perRow, const Placed& p, zq::Dataset* ds,
                      const QString& clientCaption)
{
    auto* label = new QLabel(p.caption ? QString::fromUtf8(p.caption) : clientCaption, panel);
    auto* input = new TZQDBEdit(panel);
    input->setObjectName(QStringLiteral("Edit_") + QString::fromLatin1(p.column));
    input->SetDataSet(ds);
    input->SetDataField(QString::fromLatin1(p.column));
    input->SetReadOnly(true);
    SetTag(input, p.tag);
    const int row = at / perRow;
    const int column = (at % perRow) * 2;
    grid->addWidget(label, row, column);
    grid->addWidget(input, row, column + 1);
    return input;
}

} // namespace

TShowClientPayMoneyDetailForm::TShowClientPayMoneyDetailForm(QWidget* parent)
    : TZQAppPopBillForm(parent), QyMasterShow(this), Query(this)
{
    setObjectName(QStringLiteral("ShowClientPayMoneyDetailForm"));
    setWindowTitle(QStringLiteral("物业收费单据显示窗口"));
    resize(860, 640);
    QyMasterShow.Name = QStringLiteral("QyMasterShow");
    Query.Name = QStringLiteral("Query");
    MasterCaption = QStringLiteral("收费单据");
    DetailCaption = QStringLiteral("收费明细");

    auto* head = new QVBoxLayout(Panel400);
    ZQ3DLabel1 = new QLabel(Panel400);
    ZQ3DLabel1->setObjectName(QStringLiteral("ZQ3DLabel1"));
    ZQ3DLabel1->setAlignment(Qt::AlignCenter);
    ZQ3DLabel1->setFixedWidth(800);
    head->addWidget(ZQ3DLabel1, 0, Qt::AlignHCenter);

    const QString client = RoomCaptionOr(QStringLiteral("CLIENT_NAME"), QStringLiteral("住户名称"));
    auto* header = new QGridLayout(Panel1);
    const Placed headerInputs[] = {
        {"CLIENT_PAY_ID", "单据编号", 2},         {"CLIENT_PAY_DATE", "交费日期", 2},
        {"CLIENT_NAME", nullptr, 2},              {"CLIENT_PAY_MODEL", "付款方式", 2},
        {"CLIENT_PAY_MONEY", "交费金额", 2},      {"CLIENT_PRIOR_SURPLUS", "前次结转", 2},
        {"CLIENT_SUM_PAY_MONEY", "应交金额", 2},  {"CLIENT_REAL_PAY_MONEY", "实交金额", 2},
        {"CLIENT_CURRENTLY_SURPLUS", "本次结存", 2}, {"EMPLOYEE_NAME_PAY", "收费人员", 2},
        {"NOTE", "备注", 2},
    };
    int at = 0;
    for (const Placed& p : headerInputs)
        HeaderInputs << PlaceInput(Panel1, header, at++, 4, p, &QyMasterShow, client);

    auto* lower = new QVBoxLayout(Panel4);
    auto* lineBox = new QWidget(Panel4);
    auto* lines = new QGridLayout(lineBox);
    const Placed lineInputs[] = {
        {"CHARGE_ITEM_NAME", "收费项目", 502},     {"CHARGE_TYPE_NAME", "收费类别", 502},
        {"CHARGE_START_DATE", "起始日期", 502},    {"CHARGE_START_DATA", "起始表数", 502},
        {"CHARGE_END_DATE", "终止日期", 502},      {"CHARGE_END_DATA", "终止表数", 502},
        {"CHARGE_MOVE_DATA", "用量", 502},         {"CHARGE_WEAR", "分摊耗损", 502},
        {"CHARGE_MIN_NUMBER", "最小用量", 502},    {"CHARGE_MONTH_NUMBER", "计费次数", 502},
        {"CHARGE_SUM_DATA", "合计用量", 502},      {"CHARGE_PRICE", "收费价格", 502},
        {"CHARGE_MONEY", "收费金额", 502},         {"CHARGE_EXPLAIN", "收费说明", 502},
        {"CHARGE_LIMIT_DATE", "交费期限", 502},    {"CHARGE_OWE_MONEY", "未交金额", 502},
        {"CURRENTLY_PAY_MONEY", "本次交费", 502},  {"CHARGE_AMERCEF_MONEY", "滞纳金额", 502},
        {"CHARGE_SUM_MONEY", "合计应交", 502},     {"CHARGE_REDUCTION_MONEY", "减免金额", 502},
        {"CHARGE_REAL_MONEY", "实际应交", 502},    {"NOTE", "备注", 502},
    };
    // Restarted, because the lines have a grid of their own; the 22 entries fill rows 0 to 5, the
    // last holding two.
    at = 0;
    for (const Placed& p : lineInputs) LineInputs << PlaceInput(lineBox, lines, at++, 4, p, &Query, client);
    lower->addWidget(lineBox);
    // Explanatory text; the window computes none of it. By the first two rules, a use of 10, a
    // loss of 2 and 3 periods give (10 + 2) × 3 = 36, but with a minimum of 15 it is (15 + 2) × 3
    // = 51.
    for (const char* rule : {"合计用量 = (用量 +分摊耗损) × 计费次数",
                             "当 最小用量 大于 用量 时，合计用量 = (最小用量 +分摊耗损) × 计费次数",
                             "合计应交 = 本次交费 + 滞纳金额", "实际应交 = 合计应交 - 减免金额"})
        lower->addWidget(new QLabel(QString::fromUtf8(rule), Panel4));

    // Nothing here changes a bill.
    for (QPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, Button_New, button_Ok,
                           Button_Print})
        b->setVisible(false);
    DBGrid->RestoreOnRightClick = true;
    // Runs while the grid paints. The status comes from the bill and holds for all its lines; a
    // filled CHARGE_OUGHT_ID marks the single line. A highlighted line changes its text colour and
    // keeps the highlight behind it, while the others get a background with the normal text
    // colour.
    DBGrid->OnApplyCellAttr = [this](QObject*, zq::Field&, QPainter& canvas, QStyleOptionViewItem& state) {
        const int row = state.index.row();
        const zq::Field* ought = Query.FindField(QStringLiteral("CHARGE_OUGHT_ID"));
        // Without the field, or outside the loaded rows, there is nothing to judge and the cell
        // keeps the grid's look.
        if (!ought || row < 0 || row >= Query.RecordCount()) return;
        const QString status = CurrentText(&QyMasterShow, QStringLiteral("STATUS"));
        const bool chargeDue = !Query.CellText(row, *ought).trimmed().isEmpty();
        if (state.state & QStyle::State_Selected) {
            const QColor text = HighlightedLineText(status, chargeDue);
            if (text.isValid()) canvas.setPen(text);
            return;
        }
        const QColor back = LineColour(status, chargeDue);
        if (!back.isValid()) return;
        state.backgroundBrush = back;
        canvas.setPen(palette().color(QPalette::WindowText));
    };
    MasterQuery = &QyMasterShow;
    DetailQuery = &Query;
}

// The base holds pointers to the two queries, which are members here and are destroyed before the
// base's own destructor runs; they have to be let go while they still exist.
TShowClientPayMoneyDetailForm::~TShowClientPayMoneyDetailForm() { ReleaseQueries(); }

// The status is tested first, so a due line has one colour on an unverified bill (0x00FF97CB) and
// another on the rest (0x00FFCEE7). A line that is not due, on a bill that is not unverified, gets
// the invalid colour.
QColor TShowClientPayMoneyDetailForm::LineColour(const QString& billStatus, bool chargeDueLine)
{
    if (billStatus == BillUnverified) return ColorFromBgr(chargeDueLine ? 0x00FF97CB : 0x00DCFFD0);
    if (chargeDueLine) return ColorFromBgr(0x00FFCEE7);
    return {};
}

// Here the due mark is tested first, so a due line has the same text colour whatever the bill's
// status.
QColor TShowClientPayMoneyDetailForm::HighlightedLineText(const QString& billStatus, bool chargeDueLine)
{
    if (chargeDueLine) return ColorFromBgr(0x00FF97CB);
    if (billStatus == BillUnverified) return ColorFromBgr(0x00DCFFD0);
    return {};
}

void TShowClientPayMoneyDetailForm::FormCreate()
{
    TZQAppPopBillForm::FormCreate();
    QyMasterShow.SetTableName(BillTable);
    Query.SetTableName(BillLineTable);
    TFieldsDataArray rules = ShownBillLineFieldsData();
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    DBGrid->FormName = QStringLiteral("SelectClientPayMoneyDetail");
    DBGrid->TableName = QStringLiteral("SYS_CLIENT_PAY_DETAIL_TABLE");
}

void TShowClientPayMoneyDetailForm::FormShow()
{
    DBGrid->UseID = CurrentUserId;
    StampQueryFor(Query, false);
    TZQAppPopBillForm::FormShow();
    // Hidden once more after the base's FormShow, so that nothing it does to these buttons brings
    // them back.
    for (QPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, Button_New, button_Ok,
                           Button_Print})
        b->setVisible(false);
    ZQ3DLabel1->setText(RoomTitle(RoomDataSet));
    LoadBill();
}

bool TShowClientPayMoneyDetailForm::FormKeyDown(QKeyEvent* event)
{
    return ClickForKey(event, {{Qt::Key_F12, button_close}});
}

// The header is searched first, so NOTE, which is in both lists, gives the bill's remark and not
// the line's. A column without an input gives null, which the caller has to expect.
TZQDBEdit* TShowClientPayMoneyDetailForm::Input(const QString& column) const
{
    for (const QList<TZQDBEdit*>* inputs : {&HeaderInputs, &LineInputs})
        for (TZQDBEdit* e : *inputs)
            if (e->DataField() == column) return e;
    return nullptr;
}

// The bill is looked up by payment and room together, so a list row whose payment does not belong
// to the current room shows an empty bill.
void TShowClientPayMoneyDetailForm::LoadBill()
{
    QyMasterShow.CloseQuery();
    QyMasterShow.SetSQL(QStringLiteral("SELECT A.*, B.ROOM_ADD, B.ROOM_ID, B.ROOM_ORDER FROM ZQ_CLIENT_PAY_MASTER_TABLE A, "
                                       "ZQ_ROOM_TABLE B WHERE A.ROOM_RECORD_ID = B.ROOM_RECORD_ID "
                                       "AND A.PAY_RECORD_ID = :PAY AND A.ROOM_RECORD_ID = :ROOM"));
    QyMasterShow.ParamByName(QStringLiteral("PAY")).SetAsString(CurrentText(ListDataSet, QStringLiteral("PAY_RECORD_ID")));
    QyMasterShow.ParamByName(QStringLiteral("ROOM")).SetAsString(CurrentText(RoomDataSet, QStringLiteral("ROOM_RECORD_ID")));
    QyMasterShow.OpenWithHooks();
    Query.CloseQuery();
    Query.SetSQL(ShownBillLinesSelect());
    // Without the bill, the lines of no bill.
    Query.ParamByName(QStringLiteral("PAY")).SetAsString(CurrentText(&QyMasterShow, QStringLiteral("PAY_RECORD_ID")));
    Query.OpenWithHooks();
    // Line colours depend on the bill's status, so the rows have to be repainted once the new bill
    // is in.
    DBGrid->viewport()->update();
}

// StepList gets LoadBill as a callback, because moving the list does not by itself change the two
// queries here.
void TShowClientPayMoneyDetailForm::button1_firstClick(QObject*) { StepList(ListDataSet, ListStep::First, [this] { LoadBill(); }); }

void TShowClientPayMoneyDetailForm::button1_priorClick(QObject*) { StepList(ListDataSet, ListStep::Prior, [this] { LoadBill(); }); }

void TShowClientPayMoneyDetailForm::button1_nextClick(QObject*) { StepList(ListDataSet, ListStep::Next, [this] { LoadBill(); }); }

void TShowClientPayMoneyDetailForm::button1_lastClick(QObject*) { StepList(ListDataSet, ListStep::Last, [this] { LoadBill(); }); }
