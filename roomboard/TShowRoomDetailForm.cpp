/*
 * Lists the rooms that meet the opener's condition in a read-only grid and prints them. FormShow
 * does the main work: one array of rules, built from the field table, goes to the query, the grid
 * and the print fields, so that all three agree, and then the SQL is put together and opened.
 * Title, Condition and FieldQuery must be set before the window is shown, because FormShow reads
 * them.
 */
#include "roomboard/TShowRoomDetailForm.h"

#include "core/Globals.h"
#include "framework/grids/TZQNDBGrid.h"
#include "payments/StatisticsWindows.h"
#include "recordcard/RecordCardLists.h"
#include "roomboard/RoomFieldRules.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TShowRoomDetailForm::TShowRoomDetailForm(QWidget* parent) : TZQAppPopForm(parent)
{
    setObjectName(QStringLiteral("ShowRoomDetailForm"));
    setWindowTitle(QStringLiteral("物业明细记录显示窗口"));
    setFixedSize(790, 450);
    auto* heading = new QVBoxLayout(Panel400);
    heading->setContentsMargins(0, 2, 0, 2);
    ZQ3DLabel1 = new QLabel(Panel400);
    ZQ3DLabel1->setObjectName(QStringLiteral("ZQ3DLabel1"));
    ZQ3DLabel1->setAlignment(Qt::AlignCenter);
    ZQ3DLabel1->setFixedWidth(775);
    heading->addWidget(ZQ3DLabel1, 0, Qt::AlignHCenter);
    Query.SetTableName(QStringLiteral("ZQ_ROOM_TABLE"));
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    // With no edit triggers neither a double click nor a key opens a cell editor; the hidden
    // buttons below take away the other ways to edit.
    DBGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid->RestoreOnRightClick = true;
    for (QPushButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, button_find, button_Ok})
        b->setVisible(false);
    BindClick(Button_Print, [this](QObject*) { Button_PrintClick(); });
}

TShowRoomDetailForm::~TShowRoomDetailForm() = default;

void TShowRoomDetailForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    DBGrid->FormName = QStringLiteral("ShowRoomDetailForm");
    DBGrid->TableName = QStringLiteral("SYS_SELECT_EMPLOYEE_FILE_TABLE");
    DBGrid->DataBaseName = QStringLiteral("ZQRoomDataBase");
}

void TShowRoomDetailForm::FormShow()
{
    DBGrid->UseID = CurrentUserId;
    // A null FieldQuery gives an empty row list, and the rules are then built from that.
    const std::vector<TRecordCardFieldRow> rows =
        FieldQuery ? roomboard::RoomColumnRows(*FieldQuery) : std::vector<TRecordCardFieldRow>{};
    const TFieldsDataArray rules = roomboard::RoomDetailRules(rows);
    Query.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    PrintFields = roomboard::RoomDetailPrintFields(rules);
    ZQ3DLabel1->setText(Title);

    TZQAppPopForm::FormShow();
    Query.CloseQuery();
    // In SQL a null operand makes the whole || null, hence the COALESCE: 甲区, 101 and no client
    // still give "甲区101 ". Condition enters the text as it stands, so it must be a complete
    // expression that names the table as B.
    Query.SetSQL(QStringLiteral("SELECT B.*, COALESCE(B.ROOM_ADD,'') || COALESCE(B.ROOM_ID,'') || ' ' || "
                                "COALESCE(B.CLIENT_NAME,'') AS CLIENT_ROOM_ADD FROM ZQ_ROOM_TABLE B ") +
                 (Condition.isEmpty() ? QString() : QStringLiteral("WHERE ") + Condition) +
                 QStringLiteral(" ORDER BY B.ROOM_ORDER,B.ROOM_ID"));
    Query.OpenWithHooks();
    // The columns stand in the order of the field table.
    OrderFieldsByRules(Query, rules);
}

// Relies on FormShow having opened Query and filled PrintFields.
void TShowRoomDetailForm::Button_PrintClick()
{
    ShowStatisticsPrint(this, Query, *DBGrid,
                        {QStringLiteral("设置物业资料报表(单表报表模版)"), QStringLiteral("ShowRoomDetailForm"), 1,
                         QStringLiteral("M,ShowRoomDetailForm.Query"), QString(), QStringLiteral("物业资料"), PrintFields,
                         roomboard::RoomDetailFootedFields(PrintFields)});
}
