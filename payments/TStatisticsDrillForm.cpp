/*
 * Keeps a detail list in step with one row of a statistics query owned by the opener. Each
 * stepping button moves SumQuery itself and then calls RefreshQuery, which rebuilds heading and
 * list from the row it now stands on. Subclasses supply the heading, the match columns, the order
 * and the bill window. SumQuery and BaseSql have to be set before the window is shown, because
 * FormShow loads the list at once.
 */
#include "payments/TStatisticsDrillForm.h"

#include "charges/ChargeWindowSupport.h"
#include "framework/windows/WindowRegistry.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "framework/grids/TZQNDBGrid.h"
#include "platform/db/Dataset.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TStatisticsDrillForm::TStatisticsDrillForm(QWidget* parent) : TZQAppPopForm(parent)
{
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
    Query.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    BindClick(button_Pay, [this](QObject*) { button_PayClick(); });
    BindClick(button1_first, [this](QObject*) { button1_firstClick(); });
    BindClick(button1_prior, [this](QObject*) { button1_priorClick(); });
    BindClick(button1_next, [this](QObject*) { button1_nextClick(); });
    BindClick(button1_last, [this](QObject*) { button1_lastClick(); });
    // Button_PrintClick is pure virtual here; the lambda calls it only at the click, when the
    // subclass is fully constructed.
    BindClick(Button_Print, [this](QObject*) { Button_PrintClick(); });
}

TStatisticsDrillForm::~TStatisticsDrillForm() = default;

void TStatisticsDrillForm::FormShow()
{
    DBGrid->UseID = CurrentUserId;
    TZQAppPopForm::FormShow();
    RefreshQuery();
}

// The null test comes first, so a window without SumQuery shows an empty list and its stepping
// buttons do nothing.
bool TStatisticsDrillForm::SumUsable() const { return SumQuery && SumQuery->Active() && !SumQuery->IsEmpty(); }

void TStatisticsDrillForm::RefreshQuery()
{
    ZQ3DLabel1->setText(Heading());
    Query.CloseQuery();
    // Stays empty when there is no row. Both endings of the statement start with AND, so BaseSql
    // must already contain a WHERE.
    zq::Params params;
    QString sql = BaseSql;
    // Without a row the list matches nothing.
    sql += SumUsable() ? QStringLiteral(" AND ") + RowMatchCondition(*SumQuery, Matches(), params) : QStringLiteral(" AND 1 = 0");
    Query.SetSQL(sql + OrderClause());
    Query.GetParams() = params;
    Query.OpenWithHooks();
}

void TStatisticsDrillForm::button1_firstClick()
{
    if (!SumUsable()) return;
    SumQuery->First();
    RefreshQuery();
}

void TStatisticsDrillForm::button1_priorClick()
{
    if (!SumUsable()) return;
    // Read before the move: stepping from row 2 to row 1 also ends on RecNo 1 but must not show
    // the hint. Only a click made on row 1 does.
    const bool atFirst = SumQuery->RecNo() <= 1;
    SumQuery->Prior();
    RefreshQuery();
    if (atFirst) ShowHintBox(QStringLiteral("已到第一个纪录"));
}

void TStatisticsDrillForm::button1_nextClick()
{
    if (!SumUsable()) return;
    // Same rule at the end: with 5 rows, a click on row 4 moves to 5 silently, and the next click
    // finds 5 >= 5 and hints after the reload.
    const bool atLast = SumQuery->RecNo() >= SumQuery->RecordCount();
    SumQuery->Next();
    RefreshQuery();
    if (atLast) ShowHintBox(QStringLiteral("已到最后一个纪录"));
}

void TStatisticsDrillForm::button1_lastClick()
{
    if (!SumUsable()) return;
    SumQuery->Last();
    RefreshQuery();
}

void TStatisticsDrillForm::button_PayClick()
{
    if (!Query.Active() || Query.IsEmpty()) return;
    // A named local, so the guard lasts until ShowBill returns; an unnamed temporary would end on
    // this line.
    const TDisabledWhileShown busy(button_Pay);
    ShowBill();
}
