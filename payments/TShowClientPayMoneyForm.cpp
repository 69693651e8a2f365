#include "payments/TShowClientPayMoneyForm.h"

#include "charges/ChargeWindowSupport.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/grids/TZQNDBGrid.h"
#include "payments/BillLists.h"
#include "payments/BillStatistics.h"
#include "payments/StatisticsWindows.h"
#include "payments/TShowClientPayMoneyDetailForm.h"
#include "platform/db/Dataset.h"
#include "reports/TSelectPrintTableForm.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

void ShowBillOfLine(QWidget* owner, zq::Dataset* room, zq::Dataset* lines)
{
    std::unique_ptr<TShowClientPayMoneyDetailForm> bill(CreateForm<TShowClientPayMoneyDetailForm>(owner));
    bill->Rights = bill->ZQChild->LoadUserRights(BillProgramGroup, BillProgramName, CurrentUserId);
    bill->RoomDataSet = room;
    bill->ListDataSet = lines;
    ExecModal(*bill);
}

TShowClientPayMoneyForm::TShowClientPayMoneyForm(QWidget* parent) : TZQAppPopForm(parent)
{
    setObjectName(QStringLiteral("ShowClientPayMoneyForm"));
    setWindowTitle(QStringLiteral("物业收费明细显示窗口"));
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
    for (QPushButton* b : {Button_Print, button_close}) {
        Panel2->layout()->removeWidget(b);
        Panel2->layout()->addWidget(b);
    }
    for (QPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, button_find, button_Ok})
        b->setVisible(false);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->RestoreOnRightClick = true;
    PaintUnverifiedBills(*DBGrid);
    BindClick(button_Pay, [this](QObject*) { button_PayClick(); });
    BindClick(button1_first, [this](QObject*) { button1_firstClick(); });
    BindClick(button1_prior, [this](QObject*) { button1_priorClick(); });
    BindClick(button1_next, [this](QObject*) { button1_nextClick(); });
    BindClick(button1_last, [this](QObject*) { button1_lastClick(); });
    BindClick(Button_Print, [this](QObject*) { Button_PrintClick(); });
}

TShowClientPayMoneyForm::~TShowClientPayMoneyForm() = default;

void TShowClientPayMoneyForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    Query.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    const TFieldsDataArray rules = LineSumDrillFieldsData();
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    DBGrid->FormName = QStringLiteral("SelectClientPayMoneyForm");
    DBGrid->TableName = QStringLiteral("SYS_SHOW_CLIENT_PAY_TABLE");
}

void TShowClientPayMoneyForm::FormShow()
{
    DBGrid->UseID = CurrentUserId;
    TZQAppPopForm::FormShow();
    RefreshQuery();
}

bool TShowClientPayMoneyForm::sumUsable() const { return SumQuery && SumQuery->Active() && !SumQuery->IsEmpty(); }

void TShowClientPayMoneyForm::RefreshQuery()
{
    ZQ3DLabel1->setText(RoomTitle(SumQuery) + QLatin1Char(' ') + CurrentText(SumQuery, QStringLiteral("CHARGE_ITEM_NAME")));
    Query.CloseQuery();
    zq::Params params;
    QString sql = BaseSql;
    if (sumUsable())
        sql += QStringLiteral(" AND ") + RowMatchCondition(*SumQuery, LineSumRowMatches(), params);
    else
        sql += QStringLiteral(" AND 1 = 0");
    Query.SetSQL(sql + QStringLiteral(" ORDER BY A.CLIENT_PAY_DATE,A.CLIENT_PAY_ID"));
    Query.GetParams() = params;
    Query.OpenWithHooks();
}

void TShowClientPayMoneyForm::button1_firstClick()
{
    if (!sumUsable()) return;
    SumQuery->First();
    RefreshQuery();
}

void TShowClientPayMoneyForm::button1_priorClick()
{
    if (!sumUsable()) return;
    const bool atFirst = SumQuery->RecNo() <= 1;
    SumQuery->Prior();
    RefreshQuery();
    if (atFirst) ShowHintBox(QStringLiteral("已到第一个纪录"));
}

void TShowClientPayMoneyForm::button1_nextClick()
{
    if (!sumUsable()) return;
    const bool atLast = SumQuery->RecNo() >= SumQuery->RecordCount();
    SumQuery->Next();
    RefreshQuery();
    if (atLast) ShowHintBox(QStringLiteral("已到最后一个纪录"));
}

void TShowClientPayMoneyForm::button1_lastClick()
{
    if (!sumUsable()) return;
    SumQuery->Last();
    RefreshQuery();
}

void TShowClientPayMoneyForm::button_PayClick()
{
    if (!Query.Active() || Query.IsEmpty()) return;
    const TDisabledWhileShown busy(button_Pay);
    ShowBillOfLine(this, SumQuery, &Query);
}

void TShowClientPayMoneyForm::Button_PrintClick()
{
    const TPrintFieldsArray fields = PrintFieldsOf(Query.FieldsData(), {}, 28);
    QStringList footed;
    for (const TPrintFields& f : *fields)
        if (f.FieldName.contains(QLatin1String("_MONEY")) || f.FieldName.contains(QLatin1String("_NUMBER"))) footed << f.FieldName;
    ShowStatisticsPrint(this, Query, *DBGrid,
                        {QStringLiteral("设置物业收费明细资料(报表模版)"), QStringLiteral("ShowClientPayMoneyForm"), 2,
                         QStringLiteral("D,ShowClientPayMoneyForm.Query"), QString(), QStringLiteral("物业收费明细资料"),
                         fields, footed});
}
