/*
 * Offers a list of charges due and lets the user take one, several or all of them. The caller
 * fills and opens Query_Select; the grid shows it under the column rules built here. Each way of
 * confirming ends in Button_OKClick or BitBtn1Click, which set AllRows and accept. The caller then
 * reads AllRows, MarkedRows or the current record, so the form must stay alive until that is done.
 */
#include "charges/TSelectOughtChargeItemForm.h"

#include "charges/ChargeDue.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "fees/FeeRules.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/windows/TZQAppPopForm.h"
#include "framework/windows/TZQBaseForm.h"
#include "framework/windows/TZQChild.h"

#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Builds the column rules in display order; FormCreate gives the same array to the query and the
// grid. The footer argument puts a label under the status column, a count under the month and sums
// under the money columns.
TFieldsDataArray PickerFieldsData()
{
    // Captions and footers go through fromUtf8 because they hold Chinese text; field names and
    // kinds are plain Latin letters.
    auto c = [](const char* field, const char* caption, const char* kind, const char* footer = "") {
        TFieldsData r = FeeColumn(QString::fromLatin1(field), QString::fromUtf8(caption), QString::fromLatin1(kind));
        r.Footer = QString::fromUtf8(footer);
        return r;
    };
    auto hidden = [](const char* field) { return FeeColumn(QString::fromLatin1(field), QString(), QStringLiteral("C"), false); };
    // Built apart from the list because its width and digit cells depend on FinanceFormat; the
    // other columns are the same in both modes.
    TFieldsData owe = c("CHARGE_OWE_MONEY", "未交金额", "N", "@Sum");
    if (FinanceFormat) {
        owe.Width = 15;
        owe.DigitCells = true;
        owe.DigitCount = 8;
    }
    return MakeRules<TFieldsData>({
        c("STATUS", "状态", "C", "合计:"),
        c("CHARGE_MONTH", "费用年月", "C", "@Count"),
        c("CHARGE_ITEM_NAME", "收费项目", "C"),
        c("CHARGE_TYPE_NAME", "收费类别", "C"),
        c("CHARGE_START_DATE", "起始日期", "D"),
        c("CHARGE_START_DATA", "起始表数", "N"),
        c("CHARGE_END_DATE", "终止日期", "D"),
        c("CHARGE_END_DATA", "终止表数", "N"),
        c("CHARGE_MOVE_DATA", "用量", "N"),
        c("CHARGE_WEAR", "分摊耗损", "N"),
        c("CHARGE_SUM_DATA", "合计用量", "N"),
        c("CHARGE_PRICE", "收费价格", "N"),
        c("CHARGE_MONEY", "收费金额", "N", "@Sum"),
        c("CHARGE_PAY_MONEY", "已交金额", "N", "@Sum"),
        owe,
        c("CHARGE_EXPLAIN", "收费说明", "C"),
        c("NOTE", "备注", "C"),
        c("CREATE_NAME", "建档人员", "C"),
        c("CREATE_DATE", "建档日期", "D"),
        c("EDIT_NAME", "修改人员", "C"),
        c("EDIT_DATE", "修改日期", "D"),
        c("VERIFY_NAME", "审核人员", "C"),
        c("VERIFY_DATE", "审核日期", "D"),
        c("CHARGE_MONTH_NUMBER", "计费次数", "N"),
        c("CHARGE_MIN_NUMBER", "最小用量", "N"),
        hidden("CLIENT_NAME"),
        hidden("CHARGE_TYPE_ID"),
        hidden("ROOM_RECORD_ID"),
        hidden("CHARGE_OUGHT_ID"),
    });
}

} // namespace

TSelectOughtChargeItemForm::TSelectOughtChargeItemForm(QWidget* parent)
    : TZQWindow(parent), Query_Select(this), ZQChild(new TZQChild(this))
{
    setObjectName(QStringLiteral("SelectOughtChargeItemForm"));
    setWindowTitle(QStringLiteral("数据选择窗口"));
    resize(860, 460);
    Query_Select.Name = QStringLiteral("Query_Select");
    auto* layout = new QVBoxLayout(this);
    DBGrid = new TZQNDBGrid(this);
    DBGrid->setObjectName(QStringLiteral("DBGrid"));
    // Whole-row selection matters to MarkedRows, which asks the selection model for fully selected
    // rows.
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // Ctrl and a click mark further rows, as the notes below say.
    DBGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->RestoreOnRightClick = true;
    Query_Select.DBNGride = DBGrid;
    layout->addWidget(DBGrid, 1);
    QFrame* buttons = AddPanel(this, layout, "Panel2");
    Button_OK = AddButton(buttons, "Button_OK", QStringLiteral("确认[F3]"));
    BitBtn1 = AddButton(buttons, "BitBtn1", QStringLiteral("全部选择"));
    Button_Cancel = AddButton(buttons, "Button_Cancel", QStringLiteral("关闭[F12]"));
    Label1 = new QLabel(QStringLiteral("状态是未审核的物业应收费用不可以进行收款操作,要收取多个应收费用就按住Ctrl键，"
                                       "然后用鼠标依次点本次要收取的应收费用记录，"),
                        this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label2 = new QLabel(QStringLiteral("最后按确认按钮，就可以一次添加多个应收费用"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    for (QLabel* l : {Label1, Label2}) {
        l->setStyleSheet(QStringLiteral("color: #ff0000"));
        layout->addWidget(l);
    }
    ZQChild->AddDataSet(&Query_Select);
    BindClick(Button_OK, [this](QObject* s) { Button_OKClick(s); });
    BindClick(BitBtn1, [this](QObject* s) { BitBtn1Click(s); });
    BindClick(Button_Cancel, [this](QObject*) { reject(); });
    // A double click confirms like the OK button. On an empty list it does nothing, where the
    // button would show a hint.
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] {
        Guarded(this, [this] {
            if (Query_Select.Active() && !Query_Select.IsEmpty()) Button_OKClick(DBGrid);
        });
    });
    // Runs for each painted cell. The row comes from the cell's own index and not from the current
    // record, so each row gets the colour of its own charge. A selected cell returns early, and an
    // invalid colour leaves the cell's look unchanged.
    DBGrid->OnApplyCellAttr = [this](QObject*, zq::Field&, QPainter& canvas, QStyleOptionViewItem& state) {
        if (state.state & QStyle::State_Selected) {
            // Selected cells: navy with white text, over any row colour.
            state.backgroundBrush = QColor(0, 0, 0x80);
            canvas.setPen(Qt::white);
            return;
        }
        const QColor colour = ChargeDueRowColour(Query_Select, state.index.row());
        if (!colour.isValid()) return;
        state.backgroundBrush = colour;
        canvas.setPen(palette().color(QPalette::WindowText));
    };
}

// Query_Select is a member and is destroyed before the base class would delete the child widgets.
// The grid and the query therefore let go of each other first, and the controls are deleted while
// the query still exists. RunDestroy comes before all of this, while everything is still
// connected.
TSelectOughtChargeItemForm::~TSelectOughtChargeItemForm()
{
    ZQChild->RunDestroy();
    DBGrid->SetDataSet(nullptr);
    Query_Select.DBNGride = nullptr;
    DeleteControls(this);
}

void TSelectOughtChargeItemForm::FormCreate()
{
    TFormHandlers own;
    own.KeyDown = [this](QKeyEvent* e) { return FormKeyDown(e); };
    SetUpPlainPopup(this, *ZQChild, std::move(own));
    StampQueryFor(Query_Select);
    const TFieldsDataArray rules = PickerFieldsData();
    Query_Select.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    DBGrid->FormName = QStringLiteral("SelectOughtChargeItemForm");
    DBGrid->TableName = QStringLiteral("SYS_SELECT_ROOM_CHARGE_ITEM_TABLE");
    DBGrid->UseID = CurrentUserId;
    // The dataset is attached last, once the grid has its rules and the names and user it goes by.
    DBGrid->SetDataSet(&Query_Select);
}

void TSelectOughtChargeItemForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    DBGrid->setFocus();
}

// Qt reports the main Enter key as Return and the keypad one as Enter, so both are mapped to OK.
bool TSelectOughtChargeItemForm::FormKeyDown(QKeyEvent* event)
{
    return ClickForKey(event, {{Qt::Key_F3, Button_OK},
                               {Qt::Key_Return, Button_OK},
                               {Qt::Key_Enter, Button_OK},
                               {Qt::Key_F12, Button_Cancel},
                               {Qt::Key_Escape, Button_Cancel}});
}

// The selection model promises no row order, so the rows are sorted: clicking row 5 and then row 2
// gives 2, 5. With nothing selected the current row stands in, and a closed or empty query gives
// an empty list.
QList<int> TSelectOughtChargeItemForm::MarkedRows() const
{
    QList<int> rows;
    if (QItemSelectionModel* s = DBGrid->selectionModel())
        for (const QModelIndex& i : s->selectedRows()) rows << i.row();
    std::sort(rows.begin(), rows.end());
    if (rows.isEmpty() && Query_Select.Active() && !Query_Select.IsEmpty()) rows << Query_Select.CurrentRow();
    return rows;
}

// Refuses an empty list, then a current record that is still unverified; in both cases the dialog
// stays open after the hint. The status is read from the current record.
void TSelectOughtChargeItemForm::Button_OKClick(QObject*)
{
    if (!Query_Select.Active() || Query_Select.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有物业应收费用"));
        return;
    }
    if (Query_Select.FieldByName(QStringLiteral("STATUS")).AsString() == ChargeDueUnverified) {
        ShowHintBox(QStringLiteral("状态是未审核的物业应收费用不可以进行收款操作"));
        return;
    }
    // Reset here because an earlier confirmation on the same form may have left it true.
    AllRows = false;
    accept();
}

// Takes the whole list whatever is marked; AllRows tells the caller to pass over MarkedRows.
void TSelectOughtChargeItemForm::BitBtn1Click(QObject*)
{
    if (!Query_Select.Active() || Query_Select.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有物业应收费用"));
        return;
    }
    AllRows = true;
    accept();
}
