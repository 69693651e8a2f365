/*
 * Wires one query and its data source to the register's buttons and carries out the standard
 * record commands. Construction links Query, UpdateSQL1, DS and the buttons; FormCreate sets the
 * query's dialect and database name; FormShow then settles which buttons the user may use. From
 * there a click reaches a virtual handler, which changes records through WorkingQuery or moves
 * about in BrowsingQuery. On destruction the controls go before the datasets they are bound to.
 */
#include "framework/windows/TZQDForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"

#include <QFrame>
#include <QVBoxLayout>

namespace {

const QString NoRows = QStringLiteral("没有数据记录");

} // namespace

TZQDForm::TZQDForm(QWidget* parent)
    : TZQAppForm(parent), Query(this), DS(this, &Query), WorkingQuery(&Query), BrowsingQuery(&Query)
{
    Query.Name = QStringLiteral("Query");
    // UpdateSQL1 is declared after Query, but all members are built before this body runs, so its
    // address can be handed over here.
    Query.UpdateObject = &UpdateSQL1;
    Query.CachedUpdates = true;
    Query.ZQDS = &DS;
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Body()->addWidget(Panel1, 1);
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    button_check->setVisible(false);

    DS.ButtonAdd = button_add;
    DS.ButtonEdit = button_edit;
    DS.ButtonDelete = button_delete;
    DS.ButtonSave = button_save;
    DS.ButtonCancel = button_cancel;
    DS.ButtonFind = button_find;
    DS.ButtonPrint = button_print;
    DS.ButtonCheck = button_check;
    DS.ButtonFirst = button_First;
    DS.ButtonPrior = button_Prior;
    DS.ButtonNext = button_next;
    DS.ButtonLast = button_Last;
    DS.ButtonOther = Button_Other;
    ZQChild->AddDataSet(&Query);
    ZQChild->AddDataSource(&DS);

    // The lambdas call virtual handlers, so a derived register that overrides one gets the click
    // without binding the button again.
    BindClick(button_add, [this](QObject* s) { button_addClick(s); });
    BindClick(button_edit, [this](QObject* s) { button_editClick(s); });
    BindClick(button_delete, [this](QObject* s) { button_deleteClick(s); });
    BindClick(button_save, [this](QObject* s) { button_saveClick(s); });
    BindClick(button_cancel, [this](QObject* s) { button_cancelClick(s); });
    BindClick(button_check, [this](QObject* s) { button_checkClick(s); });
    BindClick(button_First, [this](QObject* s) { button_FirstClick(s); });
    BindClick(button_Prior, [this](QObject* s) { Button_PriorClick(s); });
    BindClick(button_next, [this](QObject* s) { Button_NextClick(s); });
    BindClick(button_Last, [this](QObject* s) { button_LastClick(s); });
}

TZQDForm::~TZQDForm()
{
    // The datasets are members: they are closed while the window is still whole, and the
    // controls bound to them go before they do.
    ZQChild->RunDestroy();
    DeleteControls(this);
    // Members are destroyed in reverse order, DS before Query; DS is detached from its dataset
    // before either goes.
    DS.SetDataSet(nullptr);
}

void TZQDForm::FormCreate()
{
    TZQAppForm::FormCreate();
    Query.SetStatusEditValue(QStringLiteral("未审核"));
    Query.SqlType = SqlDialect;
    Query.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    WorkingQuery = &Query;
    BrowsingQuery = &Query;
}

void TZQDForm::FormShow()
{
    TZQAppForm::FormShow();
    if (!ComposeName.isEmpty() && !ProgramName.isEmpty()) {
        Rights = ZQChild->LoadUserRights(ComposeName, ProgramName, CurrentUserId);
        // Rights.Add governs adding, editing and deleting alike; print and check follow rights of
        // their own.
        for (QWidget* b : {button_add, button_edit, button_delete}) b->setEnabled(Rights.Add);
        button_print->setEnabled(Rights.Print);
        button_check->setEnabled(Rights.Verify);
    } else {
        // When either name is empty no rights are looked up: these three buttons are enabled,
        // while print and check keep the state they had.
        Rights.Add = true;
        for (QWidget* b : {button_add, button_edit, button_delete}) b->setEnabled(true);
    }
    StampQuery(Query);
    SetupDataSource(DS);
    DS.ApplyStateColours();
}

void TZQDForm::FormClose() { TZQAppForm::FormClose(); }

// The handlers dereference WorkingQuery straight after this call, so they count on zq::Abort not
// returning. A derived register may therefore leave WorkingQuery null or closed.
void TZQDForm::requireWorkingOpen() const
{
    if (!WorkingQuery || !WorkingQuery->Active()) zq::Abort();
}

void TZQDForm::button_addClick(QObject*)
{
    requireWorkingOpen();
    ServerToday();
    WorkingQuery->AppendRecord();
    // Set after the append, so an exception from AppendRecord leaves the flag as it was.
    Adding = true;
}

void TZQDForm::button_editClick(QObject*)
{
    requireWorkingOpen();
    // On an empty query the click ends here and Adding keeps its value.
    if (WorkingQuery->IsEmpty()) return;
    ServerToday();
    WorkingQuery->EditRecord();
    Adding = false;
}

void TZQDForm::button_deleteClick(QObject*)
{
    requireWorkingOpen();
    if (WorkingQuery->IsEmpty()) return;
    WorkingQuery->DeleteRecord();
}

void TZQDForm::button_saveClick(QObject* Sender)
{
    requireWorkingOpen();
    TZQAppForm::button_saveClick(Sender);
    // Tested after the base handler has run: if that already ended the edit, there is no second
    // save.
    if (WorkingQuery->Editing()) WorkingQuery->SaveRecord();
}

void TZQDForm::button_cancelClick(QObject*)
{
    requireWorkingOpen();
    WorkingQuery->CancelRecord();
}

void TZQDForm::button_checkClick(QObject*)
{
    if (Query.Active() && !Query.IsEmpty()) Adding = false;
}

void TZQDForm::button_FirstClick(QObject*)
{
    // BrowsingQuery itself is not tested for null here or in the other navigation handlers; a
    // derived register must keep it pointing at a query.
    if (!BrowsingQuery->Active() || BrowsingQuery->IsEmpty()) {
        ShowHintBox(NoRows);
        return;
    }
    BrowsingQuery->First();
}

void TZQDForm::Button_PriorClick(QObject*)
{
    if (!BrowsingQuery->Active() || BrowsingQuery->IsEmpty()) {
        ShowHintBox(NoRows);
        return;
    }
    BrowsingQuery->Prior();
    // Bof is read after the move, so the hint reports where this click ended.
    if (BrowsingQuery->Bof()) ShowHintBox(QStringLiteral("已到第一个纪录"));
}

void TZQDForm::Button_NextClick(QObject*)
{
    if (!BrowsingQuery->Active() || BrowsingQuery->IsEmpty()) {
        ShowHintBox(NoRows);
        return;
    }
    BrowsingQuery->Next();
    if (BrowsingQuery->Eof()) ShowHintBox(QStringLiteral("已到最后一个纪录"));
}

void TZQDForm::button_LastClick(QObject*)
{
    if (!BrowsingQuery->Active() || BrowsingQuery->IsEmpty()) {
        ShowHintBox(NoRows);
        return;
    }
    BrowsingQuery->Last();
}
