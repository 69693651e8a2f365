/*
 * Fills in the line-level parts of the statistics drill window: the charge lines behind one row of
 * SumQuery, with their field rules, heading, order and print set-up. The free function that opens
 * a line's bill takes its datasets as arguments, so it does not depend on this window.
 */
#include "payments/TShowClientPayMoneyForm.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "framework/grids/TZQNDBGrid.h"
#include "payments/BillLists.h"
#include "payments/StatisticsWindows.h"
#include "payments/TShowClientPayMoneyDetailForm.h"

void ShowBillOfLine(QWidget* owner, zq::Dataset* room, zq::Dataset* lines)
{
    std::unique_ptr<TShowClientPayMoneyDetailForm> bill(CreateForm<TShowClientPayMoneyDetailForm>(owner));
    // The rights are loaded for the bill program and the current user, not taken over from the
    // opening window.
    bill->Rights = bill->ZQChild->LoadUserRights(BillProgramGroup, BillProgramName, CurrentUserId);
    // Both datasets are lent and must outlive the modal run; the current row of lines names the
    // bill.
    bill->RoomDataSet = room;
    bill->ListDataSet = lines;
    ExecModal(*bill);
}

TShowClientPayMoneyForm::TShowClientPayMoneyForm(QWidget* parent) : TStatisticsDrillForm(parent)
{
    setObjectName(QStringLiteral("ShowClientPayMoneyForm"));
    setWindowTitle(QStringLiteral("物业收费明细显示窗口"));
    PaintUnverifiedBills(*DBGrid);
}

void TShowClientPayMoneyForm::FormCreate()
{
    TStatisticsDrillForm::FormCreate();
    const TFieldsDataArray rules = LineSumDrillFieldsData();
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    DBGrid->FormName = QStringLiteral("SelectClientPayMoneyForm");
    DBGrid->TableName = QStringLiteral("SYS_SHOW_CLIENT_PAY_TABLE");
}

QString TShowClientPayMoneyForm::Heading() const
{
    return RoomTitle(SumQuery) + QLatin1Char(' ') + CurrentText(SumQuery, QStringLiteral("CHARGE_ITEM_NAME"));
}

const std::vector<RowMatch>& TShowClientPayMoneyForm::Matches() const { return LineSumRowMatches(); }

// The A. prefix needs a statement that gives this alias to the table with the date and number.
QString TShowClientPayMoneyForm::OrderClause() const { return QStringLiteral(" ORDER BY A.CLIENT_PAY_DATE,A.CLIENT_PAY_ID"); }

void TShowClientPayMoneyForm::ShowBill() { ShowBillOfLine(this, SumQuery, &Query); }

void TShowClientPayMoneyForm::Button_PrintClick()
{
    // Kept in a variable because the array is used twice: for the print itself and to derive the
    // amount and count columns.
    const TPrintFieldsArray fields = LineSumDrillPrintFields();
    ShowStatisticsPrint(this, Query, *DBGrid,
                        {QStringLiteral("设置物业收费明细资料(报表模版)"), QStringLiteral("ShowClientPayMoneyForm"), 2,
                         QStringLiteral("D,ShowClientPayMoneyForm.Query"), QString(), QStringLiteral("物业收费明细资料"),
                         fields, AmountAndCountColumns(*fields)});
}
