/*
 * Sets up the statistics window on the shared tree form: the editing buttons go, and a list button
 * and a double click on the grid both lead to the records behind the current row. Drill-down and
 * printing read the inherited Query as it stands, so both follow the row and conditions in force.
 */
#include "recordcard/TRecordCardQueryForm.h"

#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/grids/TZQNDBGrid.h"
#include "recordcard/RecordCardFactories.h"
#include "recordcard/TSelectRecordCardForm.h"
#include "framework/windows/RowButtons.h"

#include <QToolButton>

TRecordCardQueryForm::TRecordCardQueryForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TRecordCardTreeForm(descriptor, TRecordListKind::Statistics, parent)
{
    for (QWidget* b : {static_cast<QWidget*>(button_add), static_cast<QWidget*>(button_edit),
                       static_cast<QWidget*>(button_delete), static_cast<QWidget*>(button_save),
                       static_cast<QWidget*>(button_cancel), static_cast<QWidget*>(button_check)})
        b->setVisible(false);
    // The records of the current row's room, left of its room card.
    button_List = AddBarButton("button_List", QStringLiteral("相关") + d_.TitleText() + QStringLiteral("资料"));
    AddRoomButton();
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(button_List, [this](QObject* s) { button_ListClick(s); });
    // The signal is connected directly here, so the handler is wrapped in Guarded by hand; the
    // sender it gets is ignored.
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { Guarded(this, [this] { button_ListClick(this); }); });
}

TRecordCardQueryForm::~TRecordCardQueryForm() = default;

QString TRecordCardQueryForm::CaptionText() const { return d_.TitleText() + QStringLiteral("统计窗口"); }

QString TRecordCardQueryForm::DefaultOrder() const { return d_.StatisticsSort; }

void TRecordCardQueryForm::button_ListClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    // Declared before the list, so it is destroyed after it: the button stays disabled until the
    // modal window has closed and been freed.
    const TDisabledWhileShown busy(button_List);
    const std::unique_ptr<TSelectRecordCardForm> list = MakeRecordList(d_, TRecordListKind::StatisticsList, this);
    // The list gets a pointer to this window's own Query, so the query must stay open on its row
    // while the list is shown.
    list->RoomDataSet = &Query;
    list->FindCondition = FindCondition;
    list->NodeCondition = NodeCondition;
    list->Rights = Rights;
    ExecModal(*list);
}

void TRecordCardQueryForm::button_printClick(QObject*)
{
    OpenRecordPrint(d_, Query, Columns.PrintFields, d_.Statistics.PrintKey.isEmpty() ? objectName() : d_.Statistics.PrintKey,
                    false, this);
}
