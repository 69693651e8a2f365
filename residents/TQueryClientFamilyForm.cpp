/*
 * Shows family members by region tree and grid without editing them, and opens the room card,
 * pictures, documents or print templates for them. The base tree form holds Query and the
 * conditions; this class supplies the columns, the statement and the default order, and adds the
 * button strip under the grid. FormCreate loads the room statuses before the base's FormCreate
 * because BuildColumns passes them on. The viewers and the print window receive a pointer to Query
 * itself, so they work on this form's dataset and are run modally while it exists.
 */
#include "residents/TQueryClientFamilyForm.h"

#include "core/Colors.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/RowButtons.h"
#include "reports/TSelectPrintTableForm.h"
#include "residents/FamilyColumns.h"
#include "residents/FamilyDescriptor.h"
#include "residents/TShowClientDetailFileForm.h"
#include "residents/TShowFamilyPictureForm.h"
#include "rooms/RoomStatuses.h"
#include "rooms/TShowRoomForm.h"

#include <QBoxLayout>
#include <QFrame>
#include <QPushButton>
#include <QToolButton>

#include <memory>

namespace {

// The layout that holds the widget, searched from `top` down; null when none does.
QBoxLayout* layoutHolding(QLayout* top, QWidget* widget)
{
    // The recursion relies on this test: an item that holds a widget or a spacer has no layout and
    // passes null.
    if (!top) return nullptr;
    // Only box layouts can be the answer, but layouts of other kinds are still searched for nested
    // ones.
    if (auto* box = qobject_cast<QBoxLayout*>(top); box && box->indexOf(widget) >= 0) return box;
    for (int i = 0; i < top->count(); ++i)
        if (QBoxLayout* found = layoutHolding(top->itemAt(i)->layout(), widget)) return found;
    return nullptr;
}

} // namespace

TQueryClientFamilyForm::TQueryClientFamilyForm(QWidget* parent)
    : TRecordCardTreeForm(FamilyDescriptor(), TRecordListKind::Register, parent)
{
    // It only reads.
    for (QWidget* b : std::initializer_list<QWidget*>{button_add, button_edit, button_delete, button_save, button_cancel,
                                                       button_check, Button_Other})
        b->setVisible(false);
    // The walking buttons stand between the find and the print buttons.
    if (auto* bar = qobject_cast<QBoxLayout*>(ToolBar1->layout())) {
        // `at` is raised before each insertion: with the find button at 4 the four go to 5, 6, 7
        // and 8. This holds while they stood behind it before, since taking out an earlier item
        // would shift the count.
        int at = bar->indexOf(button_find);
        for (QToolButton* b : {button_First, button_Prior, button_next, button_Last}) {
            bar->removeWidget(b);
            bar->insertWidget(++at, b);
            b->setVisible(true);
        }
    }
    TreeView1->setFixedWidth(220);
    TreeView1->setStyleSheet(QStringLiteral("background-color: %1").arg(ColorFromBgr(16250775).name()));
    DBGrid1->FooterColor = QColor(255, 255, 0);
    DBGrid1->SetFooterVisible(true);

    Panel6 = new QFrame(Panel1);
    Panel6->setObjectName(QStringLiteral("Panel6"));
    auto* strip = new QHBoxLayout(Panel6);
    strip->setContentsMargins(0, 2, 0, 2);
    Panel3 = new QFrame(Panel6);
    Panel3->setObjectName(QStringLiteral("Panel3"));
    auto* buttons = new QHBoxLayout(Panel3);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(0);
    auto add = [this, buttons](const char* name, const char* caption) {
        auto* b = new QPushButton(QString::fromUtf8(caption), Panel3);
        b->setObjectName(QString::fromLatin1(name));
        // In a dialog an auto-default button could be pressed by the Enter key.
        b->setAutoDefault(false);
        b->setFixedWidth(137);
        buttons->addWidget(b);
        return b;
    };
    SpeedButton1 = add("SpeedButton1", "相关物业资料");
    SpeedButton3 = add("SpeedButton3", "相关图片资料");
    SpeedButton2 = add("SpeedButton2", "相关电子文档资料");
    // Centred under the grid.
    strip->addStretch(1);
    strip->addWidget(Panel3);
    strip->addStretch(1);
    // If no box layout holds the grid, the strip stays a child of Panel1 but is given no place in
    // a layout.
    if (QBoxLayout* right = layoutHolding(Panel1->layout(), DBGrid1)) right->addWidget(Panel6);

    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    BindClick(SpeedButton1, [this](QObject* s) { SpeedButton1Click(s); });
    BindClick(SpeedButton3, [this](QObject* s) { SpeedButton3Click(s); });
    BindClick(SpeedButton2, [this](QObject* s) { SpeedButton2Click(s); });
}

TQueryClientFamilyForm::~TQueryClientFamilyForm() = default;

void TQueryClientFamilyForm::FormCreate()
{
    // The statuses the find dialog offers for the room; the initial status is the rooms'.
    statusValues_ = LoadRoomStatusValues().PickList();
    // The statuses must be loaded by now, in case the base already builds the columns. The name
    // and the find caption follow, so that they override what the base sets.
    TRecordCardTreeForm::FormCreate();
    setObjectName(residents::QueryName);
    FindFormDialog1.Caption = FamilyTitle;
}

TRecordCardColumns TQueryClientFamilyForm::BuildColumns(const std::vector<TRecordCardFieldRow>& rows) const
{
    return residents::BuildFamilyQueryColumns(rows, statusValues_);
}

QString TQueryClientFamilyForm::CaptionText() const { return FamilyTitle + QStringLiteral("查询窗口"); }

// Without a chosen sort the members stand by their rooms.
QString TQueryClientFamilyForm::DefaultOrder() const { return QStringLiteral(" ORDER BY B.ROOM_ORDER,B.ROOM_ID,A.FAMILY_NAME"); }

QString TQueryClientFamilyForm::Statement() const
{
    // Reads the base's current conditions and sort on each call, so a change to one of them takes
    // effect when the statement is next composed.
    return residents::FamilyQuerySelect(FindCondition, NodeCondition, EmptyDatesLast(d_, OrderText));
}

// At the root only an administrator or a holder of the window's CURRENCY_RIGHT sees every
// member.
QString TQueryClientFamilyForm::RootCondition() const { return WholeTreeCondition(Rights); }

void TQueryClientFamilyForm::button_printClick(QObject*)
{
    if (!Query.Active()) zq::Abort();
    std::unique_ptr<TSelectPrintTableForm> select(CreateForm<TSelectPrintTableForm>(this));
    select->PrintIndex = residents::QueryName;
    select->NewTemplateKind = 1;
    select->MasterCaption = QStringLiteral("设置") + FamilyTitle + QStringLiteral("报表(单表报表模版)");
    select->setWindowTitle(select->MasterCaption);
    // Must precede the loop below, which derives the Excel columns from MasterFields.
    if (Columns.PrintFields) select->MasterFields = *Columns.PrintFields;
    select->TemplateTable = QStringLiteral("SYS_PRINT_QUERY_FAMILY_TABLE");
    select->ZQExcel.DataSet = &Query;
    select->ZQExcel.ReportName = FamilyTitle;
    select->ExcelSerial = true;
    for (const TPrintFields& f : select->MasterFields) select->ExcelColumns.push_back({f.FieldName, QString(), f.Caption});
    select->Button_Excel->setEnabled(true);
    select->SourceDataSet = &Query;
    // Declared after `select`, so it lasts through the modal run and is destroyed before the
    // window is.
    const zq::ControlsOff controlsOff(Query);
    ExecModal(*select);
}

void TQueryClientFamilyForm::SpeedButton1Click(QObject*)
{
    // Returns silently when there is no current member, unlike showViewer, which shows a hint.
    if (!Query.Active() || Query.IsEmpty()) return;
    const TDisabledWhileShown busy(SpeedButton1);
    ShowRoomCardOf(Query, this);
}

// Viewer needs a MemberQuery pointer and must be a window that CreateForm and ExecModal accept.
// The definition can stay in this source file because both uses of the template are below; a use
// from another file would not link.
template <class Viewer>
void TQueryClientFamilyForm::showViewer(QPushButton* button)
{
    if (!Query.Active() || Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有") + FamilyTitle + QStringLiteral("记录"));
        return;
    }
    const TDisabledWhileShown busy(button);
    // Created without a parent, so the unique_ptr is the only owner and destroys the viewer on
    // return.
    std::unique_ptr<Viewer> viewer(CreateForm<Viewer>(nullptr));
    // Set before the window runs, so the viewer has its member from the start.
    viewer->MemberQuery = &Query;
    ExecModal(*viewer);
}

void TQueryClientFamilyForm::SpeedButton3Click(QObject*) { showViewer<TShowFamilyPictureForm>(SpeedButton3); }

void TQueryClientFamilyForm::SpeedButton2Click(QObject*) { showViewer<TShowClientDetailFileForm>(SpeedButton2); }
