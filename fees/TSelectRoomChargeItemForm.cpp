/*
 * Shows the fixed charge items of one room in a read-and-choose list and hands the chosen row to a
 * caller. PickRoomFixedItem drives the whole course: it creates the window, loads the room with
 * OpenRoom, shows it modally and passes Query_Select to the callback. The choice is simply the
 * query's current row, so nothing is copied out when the dialog is accepted, and the row has to be
 * read while the window still exists.
 */
#include "fees/TSelectRoomChargeItemForm.h"

#include "core/Globals.h"
#include "core/MessageHooks.h"
#include "fees/FixedItems.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/windows/TZQAppPopForm.h"
#include "framework/windows/TZQBaseForm.h"
#include "framework/windows/TZQChild.h"

#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

TSelectRoomChargeItemForm::TSelectRoomChargeItemForm(QWidget* parent)
    : TZQWindow(parent), Query_Select(this), DS(this, &Query_Select), ZQChild(new TZQChild(this))
{
    setObjectName(QStringLiteral("SelectRoomChargeItemForm"));
    setWindowTitle(QStringLiteral("数据选择窗口"));
    resize(860, 420);
    Query_Select.Name = QStringLiteral("Query_Select");
    Query_Select.SetTableName(FixedItemTable);
    Query_Select.SetSQL(FixedItemPickerStatement());
    auto* layout = new QVBoxLayout(this);
    QFrame* list = AddPanel(this, layout, "Panel1", 1);
    DBGrid = AddPanelGrid(list);
    DBGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Query_Select.DBNGride = DBGrid;
    QFrame* buttons = AddPanel(this, layout, "Panel2");
    Button_OK = AddButton(buttons, "Button_OK", QStringLiteral("确认[F3]"));
    Button_Cancel = AddButton(buttons, "Button_Cancel", QStringLiteral("关闭[F12]"));
    ZQChild->AddDataSet(&Query_Select);
    ZQChild->AddDataSource(&DS);
    BindClick(Button_OK, [this](QObject* s) { Button_OKClick(s); });
    BindClick(Button_Cancel, [this](QObject* s) { Button_CancelClick(s); });
    connect(DBGrid, &QAbstractItemView::doubleClicked, this, [this] { DBGridDblClick(); });
    PaintReminderRows(*DBGrid);
}

TSelectRoomChargeItemForm::~TSelectRoomChargeItemForm()
{
    // Closes the list and keeps the user's column layout.
    ZQChild->RunDestroy();
    // Grid and query are parted in both directions before DeleteControls, because Query_Select and
    // DS are members and are destroyed only after this body; neither may be left pointing at a
    // deleted grid.
    DBGrid->SetDataSet(nullptr);
    Query_Select.DBNGride = nullptr;
    DeleteControls(this);
    DS.SetDataSet(nullptr);
}

void TSelectRoomChargeItemForm::FormCreate()
{
    TFormHandlers own;
    // Handed over as a handler, so that F3, F12 and Enter are tried by FormKeyDown.
    own.KeyDown = [this](QKeyEvent* e) { return FormKeyDown(e); };
    SetUpPlainPopup(this, *ZQChild, std::move(own));
    // Enter takes the row; it moves nowhere.
    ZQChild->EnterMove = false;
    StampQueryFor(Query_Select);
    QPalette p = DBGrid->palette();
    p.setColor(QPalette::Base, DefaultEditColor);
    DBGrid->setPalette(p);
    const TFieldsDataArray rules = FixedItemPickerFieldsData();
    Query_Select.SetFieldsData(rules);
    DBGrid->SetFieldsData(rules);
    DBGrid->FormName = QStringLiteral("SelectRoomChargeItemForm");
    DBGrid->TableName = QStringLiteral("SYS_SELECT_ROOM_CHARGE_ITEM_TABLE");
    DBGrid->UseID = CurrentUserId;
}

void TSelectRoomChargeItemForm::OpenRoom(const QString& roomRecordId)
{
    // The grid is attached by the first call, not by the constructor; later calls only reload.
    if (DBGrid->DataSet() != &Query_Select) DBGrid->SetDataSet(&Query_Select);
    Query_Select.CloseQuery();
    Query_Select.ParamByName(QStringLiteral("ROOM")).SetAsString(roomRecordId);
    Query_Select.OpenWithHooks();
}

void TSelectRoomChargeItemForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    DBGrid->setFocus();
}

bool TSelectRoomChargeItemForm::FormKeyDown(QKeyEvent* event)
{
    // Enter on the numeric keypad arrives with KeypadModifier, so that one is let through.
    // Combinations with Ctrl, Alt or Shift are not handled here.
    if (event->modifiers() != Qt::NoModifier && event->modifiers() != Qt::KeypadModifier) return false;
    return ClickForKey(event, {{Qt::Key_F3, Button_OK},
                               {Qt::Key_Return, Button_OK},
                               {Qt::Key_Enter, Button_OK},
                               {Qt::Key_F12, Button_Cancel}});
}

void TSelectRoomChargeItemForm::Button_OKClick(QObject*) { accept(); }

void TSelectRoomChargeItemForm::Button_CancelClick(QObject*) { reject(); }

void TSelectRoomChargeItemForm::DBGridDblClick()
{
    // A double click on an empty list must not close the window as if a row had been taken.
    if (Query_Select.Active() && !Query_Select.IsEmpty()) accept();
}

bool PickRoomFixedItem(QWidget* owner, const zq::Dataset& room, const std::function<void(const zq::Dataset&)>& take)
{
    if (!room.Active() || room.IsEmpty()) return false;
    // A column the room query lacks reads as empty text, so a missing address or number merely
    // shortens the title.
    auto text = [&room](const char* name) {
        const zq::Field* f = room.FindField(QString::fromLatin1(name));
        return f ? f->AsString() : QString();
    };
    std::unique_ptr<TSelectRoomChargeItemForm> picker(CreateForm<TSelectRoomChargeItemForm>(owner));
    picker->setWindowTitle(text("ROOM_ADD") + text("ROOM_ID"));
    picker->OpenRoom(text("ROOM_RECORD_ID"));
    // Tested before showing, so an accepted dialog has a row to give.
    if (picker->Query_Select.IsEmpty()) return false;
    if (ExecModal(*picker) != QDialog::Accepted) return false;
    // The row is lent only for the duration of the call: the picker is destroyed on return, so
    // `take` has to copy what it wants to keep.
    take(picker->Query_Select);
    return true;
}
