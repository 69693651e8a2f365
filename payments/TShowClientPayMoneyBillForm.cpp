#include "payments/TShowClientPayMoneyBillForm.h"

#include "charges/ChargeWindowSupport.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/windows/RowButtons.h"
#include "payments/BillLists.h"
#include "payments/BillStatistics.h"
#include "payments/StatisticsWindows.h"
#include "payments/TShowClientPayMoneyDetailForm.h"
#include "platform/db/Dataset.h"
#include "reports/TSelectPrintTableForm.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TShowClientPayMoneyBillForm::TShowClientPayMoneyBillForm(QWidget* parent) : TZQAppPopForm(parent)
{
    setObjectName(QStringLiteral("ShowClientPayMoneyBillForm"));
    setWindowTitle(QStringLiteral("物业收费单据明细显示窗口"));
    setFixedSize(790, 450);
    auto* head = new QVBoxLayout(Panel400);
    head->setContentsMargins(0, 0, 0, 0);
    ZQ3DLabel1 = new QLabel(Panel400);
    ZQ3DLabel1->setObjectName(QStringLiteral("ZQ3DLabel1"));
    ZQ3DLabel1->setAlignment(Qt::AlignCenter);
    ZQ3DLabel1->setFixedWidth(775);
    head->addWidget(ZQ3DLabel1);
    button_Pay = AddButton(Panel2, "button_Pay", QStringLiteral("收费单据资料"));
    button1_first = AddButton(Panel2, "button1_first", QStringLiteral("首条"));
    button1_prior = AddButton(Panel2, "button1_prior", QStringLiteral("前条"));
    button1_next = AddButton(Panel2, "button1_next", QStringLiteral("下条"));
    button1_last = AddButton(Panel2, "button1_last", QStringLiteral("末条"));
    // The print and close buttons come after the moving ones.
    for (QPushButton* b : {Button_Print, button_close}) {
        Panel2->layout()->removeWidget(b);
        Panel2->layout()->addWidget(b);
    }
    for (QPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, button_find, button_Ok})
        b->setVisible(false);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->RestoreOnRightClick = true;
    PaintBillRows(*DBGrid);
    BindClick(button_Pay, [this](QObject*) { button_PayClick(); });
    BindClick(button1_first, [this](QObject*) { button1_firstClick(); });
    BindClick(button1_prior, [this](QObject*) { button1_priorClick(); });
    BindClick(button1_next, [this](QObject*) { button1_nextClick(); });
    BindClick(button1_last, [this](QObject*) { button1_lastClick(); });
    BindClick(Button_Print, [this](QObject*) { Button_PrintClick(); });
}

TShowClientPayMoneyBillForm::~TShowClientPayMoneyBillForm() = default;

void TShowClientPayMoneyBillForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    Query.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    Query.SetTableName(BillTable);
    Query.ActiveStatus = true;
    const TFieldsDataArray rules = BillSumDrillFieldsData();
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    DBGrid->FormName = QStringLiteral("SelectClientPayMoneyBill");
    DBGrid->TableName = QStringLiteral("SYS_SHOW_CLIENT_PAY_TABLE");
}

void TShowClientPayMoneyBillForm::FormShow()
{
    DBGrid->UseID = CurrentUserId;
    TZQAppPopForm::FormShow();
    RefreshQuery();
}

bool TShowClientPayMoneyBillForm::sumUsable() const { return SumQuery && SumQuery->Active() && !SumQuery->IsEmpty(); }

void TShowClientPayMoneyBillForm::RefreshQuery()
{
    ZQ3DLabel1->setText(RoomTitle(SumQuery) + QLatin1Char(' ') + CurrentText(SumQuery, QStringLiteral("CLIENT_NAME")));
    Query.CloseQuery();
    zq::Params params;
    QString sql = BaseSql;
    // Without a row the conditions match no bill.
    if (sumUsable())
        sql += QStringLiteral(" AND ") + RowMatchCondition(*SumQuery, BillSumRowMatches(), params);
    else
        sql += QStringLiteral(" AND 1 = 0");
    Query.SetSQL(sql + QStringLiteral(" ORDER BY CLIENT_PAY_DATE,CLIENT_PAY_ID"));
    Query.GetParams() = params;
    Query.OpenWithHooks();
}

void TShowClientPayMoneyBillForm::button1_firstClick()
{
    if (!sumUsable()) return;
    SumQuery->First();
    RefreshQuery();
}

void TShowClientPayMoneyBillForm::button1_priorClick()
{
    if (!sumUsable()) return;
    const bool atFirst = SumQuery->RecNo() <= 1;
    SumQuery->Prior();
    RefreshQuery();
    if (atFirst) ShowHintBox(QStringLiteral("已到第一个纪录"));
}

void TShowClientPayMoneyBillForm::button1_nextClick()
{
    if (!sumUsable()) return;
    const bool atLast = SumQuery->RecNo() >= SumQuery->RecordCount();
    SumQuery->Next();
    RefreshQuery();
    if (atLast) ShowHintBox(QStringLiteral("已到最后一个纪录"));
}

void TShowClientPayMoneyBillForm::button1_lastClick()
{
    if (!sumUsable()) return;
    SumQuery->Last();
    RefreshQuery();
}

void TShowClientPayMoneyBillForm::showBill()
{
    std::unique_ptr<TShowClientPayMoneyDetailForm> bill(CreateForm<TShowClientPayMoneyDetailForm>(this));
    bill->RoomDataSet = SumQuery;
    bill->ListDataSet = &Query;
    bill->Rights = Rights;
    ExecModal(*bill);
}

void TShowClientPayMoneyBillForm::button_PayClick()
{
    if (!Query.Active() || Query.IsEmpty()) return;
    const TDisabledWhileShown busy(button_Pay);
    showBill();
}

void TShowClientPayMoneyBillForm::DBGridDblClick(QObject*)
{
    if (billOpen_ || !Query.Active() || Query.IsEmpty()) return;
    billOpen_ = true;
    struct Closed {
        bool& open;
        ~Closed() { open = false; }
    } closed{billOpen_};
    showBill();
}

void TShowClientPayMoneyBillForm::Button_PrintClick()
{
    ShowStatisticsPrint(this, Query, *DBGrid,
                        {QStringLiteral("设置物业收费单据资料(报表模版)"), QStringLiteral("ShowClientPayMoneyBill"), 2,
                         QStringLiteral("D,ShowClientPayMoneyBillForm.Query"), QString(), QStringLiteral("物业收费单据资料"),
                         BillSumDrillPrintFields(), BillAmountColumns()});
}
