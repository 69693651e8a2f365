/*
 * Fills in the bill-level parts of the statistics drill window: table, field rules, heading, match
 * columns, order and print set-up. SumQuery supplies the statistics row and Query the bills behind
 * it; ShowBill hands both to the detail window, so stepping there walks this list.
 */
#include "payments/TShowClientPayMoneyBillForm.h"

#include "core/MessageHooks.h"
#include "framework/grids/TZQNDBGrid.h"
#include "payments/BillLists.h"
#include "payments/StatisticsWindows.h"
#include "payments/TShowClientPayMoneyDetailForm.h"

TShowClientPayMoneyBillForm::TShowClientPayMoneyBillForm(QWidget* parent) : TStatisticsDrillForm(parent)
{
    setObjectName(QStringLiteral("ShowClientPayMoneyBillForm"));
    setWindowTitle(QStringLiteral("物业收费单据明细显示窗口"));
    PaintBillRows(*DBGrid);
}

void TShowClientPayMoneyBillForm::FormCreate()
{
    TStatisticsDrillForm::FormCreate();
    Query.SetTableName(BillTable);
    Query.ActiveStatus = true;
    const TFieldsDataArray rules = BillSumDrillFieldsData();
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    DBGrid->FormName = QStringLiteral("SelectClientPayMoneyBill");
    DBGrid->TableName = QStringLiteral("SYS_SHOW_CLIENT_PAY_TABLE");
}

QString TShowClientPayMoneyBillForm::Heading() const
{
    return RoomTitle(SumQuery) + QLatin1Char(' ') + CurrentText(SumQuery, QStringLiteral("CLIENT_NAME"));
}

const std::vector<RowMatch>& TShowClientPayMoneyBillForm::Matches() const { return BillSumRowMatches(); }

// The bill number settles the order of bills with the same date.
QString TShowClientPayMoneyBillForm::OrderClause() const { return QStringLiteral(" ORDER BY CLIENT_PAY_DATE,CLIENT_PAY_ID"); }

void TShowClientPayMoneyBillForm::ShowBill()
{
    std::unique_ptr<TShowClientPayMoneyDetailForm> bill(CreateForm<TShowClientPayMoneyDetailForm>(this));
    // The datasets must be set before ExecModal, as the detail window loads its bill while it is
    // being shown. They are lent, not copied.
    bill->RoomDataSet = SumQuery;
    bill->ListDataSet = &Query;
    bill->Rights = Rights;
    ExecModal(*bill);
}

void TShowClientPayMoneyBillForm::DBGridDblClick(QObject*)
{
    if (billOpen_ || !Query.Active() || Query.IsEmpty()) return;
    billOpen_ = true;
    // Clears the flag on every way out, an exception included. While the modal bill is open its
    // event loop still runs, and the flag keeps a second double click from opening another.
    struct Closed {
        bool& open;
        ~Closed() { open = false; }
    } closed{billOpen_};
    ShowBill();
}

void TShowClientPayMoneyBillForm::Button_PrintClick()
{
    ShowStatisticsPrint(this, Query, *DBGrid,
                        {QStringLiteral("设置物业收费单据资料(报表模版)"), QStringLiteral("ShowClientPayMoneyBill"), 2,
                         QStringLiteral("D,ShowClientPayMoneyBillForm.Query"), QString(), QStringLiteral("物业收费单据资料"),
                         BillSumDrillPrintFields(), BillAmountColumns()});
}
