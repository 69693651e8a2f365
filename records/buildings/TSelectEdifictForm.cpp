/*
 * Lists the buildings in a grid for picking one and answers questions about the current row. The
 * constructor sets the look and the table names, FormCreate seeds the field table and builds the
 * columns, and showEvent runs the select through RefreshQuery. Query, grid and the AfterOpen hook
 * work from the same column rules, so BuildFieldDescriptors hands them out together.
 */
#include "records/buildings/TSelectEdifictForm.h"

#include "core/Colors.h"
#include "core/Globals.h"
#include "framework/grids/TZQNDBGrid.h"
#include "recordcard/UnverifiedTint.h"
#include "recordcard/RecordCardFieldTable.h"
#include "records/buildings/EdificeDescriptor.h"

#include <QShowEvent>
#include <QPushButton>

#include <algorithm>

TSelectEdifictForm::TSelectEdifictForm(QWidget* parent) : TZQAppPopForm(parent)
{
    setObjectName(QStringLiteral("SelectEdifictForm"));
    setFixedSize(900, 520);
    // The picker only selects, so the inherited buttons for editing, finding and printing are
    // hidden.
    for (QPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, button_find, Button_Print})
        b->setVisible(false);
    DBGrid->setMinimumSize(892, 424);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid->FooterColor = ColorFromBgr(0x93FFFF);
    DBGrid->SetFooterVisible(true);
    DBGrid->SetSumListActive(true);
    DBGrid->FormName = QStringLiteral("SelectEdifictForm");
    DBGrid->TableName = QStringLiteral("SYS_SELECT_EDIFICE_TABLE");
    TintUnverifiedRows(*DBGrid, Query);
    Query.SetTableName(EdificeDescriptor().MainTable);
}

TSelectEdifictForm::~TSelectEdifictForm() = default;

void TSelectEdifictForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    // The controller has given the grid the window's colour by now.
    QPalette colours = DBGrid->palette();
    colours.setColor(QPalette::Base, ColorFromBgr(0xE0FC98));
    colours.setColor(QPalette::Button, ColorFromBgr(0xFFC246));
    DBGrid->setPalette(colours);
    setWindowTitle(EdificeTitle + QStringLiteral("选择窗口"));
    // Has to come before BuildFieldDescriptors, which takes its columns from the rows of this
    // table.
    TRecordCardFieldTable(EdificeDescriptor()).Seed(true);
    BuildFieldDescriptors();
}

void TSelectEdifictForm::BuildFieldDescriptors()
{
    const TRecordCardDescriptor& d = EdificeDescriptor();
    Columns = BuildRecordCardColumns(d, TRecordCardFieldTable(d).Rows(), TRecordListKind::Register);
    // The audit columns end the grid as the picker has them: verified, edited, created.
    std::vector<TFieldsData> rules = *Columns.Rules;
    // Moves the CREATE_ rules to the end and keeps the order within both groups: X, CREATE_NAME,
    // CREATE_DATE, Y becomes X, Y, CREATE_NAME, CREATE_DATE. A plain partition could shuffle the
    // columns.
    std::stable_partition(rules.begin(), rules.end(),
                          [](const TFieldsData& r) { return !r.FieldName.startsWith(QLatin1String("CREATE_")); });
    Columns.Rules = MakeRules<TFieldsData>(rules);
    Query.SetFieldsData(Columns.Rules);
    DBGrid->SetFieldsData(Columns.Rules);
    // The hook captures the rules and not the form, so each reopening orders the fields by the
    // array built here.
    const TFieldsDataArray order = Columns.Rules;
    Query.AfterOpen = [order](zq::Dataset& ds) { OrderFieldsByRules(ds, order); };
}

void TSelectEdifictForm::FormShow()
{
    TZQAppPopForm::FormShow();
    DBGrid->UseID = CurrentUserId;
}

void TSelectEdifictForm::showEvent(QShowEvent* event)
{
    TZQAppPopForm::showEvent(event);
    // Spontaneous show events come from the window system, for instance when a minimised window is
    // restored; reading again then would lose the row the user had selected.
    if (!event->spontaneous()) RefreshQuery();
}

void TSelectEdifictForm::RefreshQuery()
{
    const TRecordCardDescriptor& d = EdificeDescriptor();
    {
        // Keeps the controls quiet while the query is closed and reopened. The block ends before
        // the layout is loaded, so the grid is connected again by then.
        const zq::ControlsOff quiet(Query);
        Query.CloseQuery();
        Query.SetSQL(RecordSelect(d, TRecordListKind::Register, {}, {}, {}, d.DefaultSort));
        Query.OpenWithHooks();
    }
    if (Query.Active()) {
        DBGrid->ClearLayoutLoaded();
        DBGrid->LoadGridLayout();
    }
}

QString TSelectEdifictForm::ChosenText(const QString& column) const
{
    // An empty result can mean a closed query, no row, an unknown column or a value that is itself
    // empty; the caller cannot tell these apart.
    if (!Query.Active() || Query.IsEmpty()) return {};
    const zq::Field* f = Query.FindField(column);
    return f ? f->AsString() : QString();
}
