#include "residents/TSelectClientDetailForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "platform/db/Dataset.h"
#include "reports/TSelectPrintTableForm.h"
#include "residents/FamilyColumns.h"
#include "residents/FamilyDescriptor.h"
#include "residents/FamilyTitles.h"
#include "residents/RoomLine.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QPushButton>

#include <memory>

TSelectClientDetailForm::TSelectClientDetailForm(QWidget* parent)
    : TSelectClientDetailForm(FamilyDescriptor(), TRecordListKind::OwnerList, parent)
{
}

TSelectClientDetailForm::TSelectClientDetailForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind,
                                                 QWidget* parent)
    : TSelectRecordCardForm(descriptor, kind, parent)
{
    setFixedSize(790, 450);
    // The members' grid has no footer row.
    DBGrid->SetFooterVisible(false);
    Label24 = Label_Room;
    Label24->setObjectName(QStringLiteral("Label24"));
    // The find button is the pictures' button, "设置" the window's own button; members are
    // edited on the card only, so save and cancel stay shown and disabled.
    button_find->setText(QStringLiteral("相关图片"));
    button_find->setVisible(true);
    button_Picture->setVisible(false);
    Button_Set->setVisible(false);
    button_Ok->setText(QStringLiteral("设置"));
    button_save->setVisible(true);
    button_cancel->setVisible(true);
    // The first row as the window lays it out: the editing buttons, print, pictures,
    // documents, "设置" and close; the walking buttons below.
    if (QLayout* row = Panel2->layout()) {
        QPushButton* const order[] = {button_add, button_edit, button_delete, button_save, button_cancel,
                                      Button_Print, button_find, button_File, button_Ok, button_close};
        for (QPushButton* b : order) row->removeWidget(b);
        for (QPushButton* b : order) {
            b->setParent(Panel2);
            row->addWidget(b);
        }
    }
    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(Button_Print, [this](QObject* s) { Button_PrintClick(s); });
}

TRecordCardColumns TSelectClientDetailForm::BuildColumns(const std::vector<TRecordCardFieldRow>& rows) const
{
    return residents::BuildMemberListColumns(rows);
}

void TSelectClientDetailForm::FormShow()
{
    TSelectRecordCardForm::FormShow();
    // A new member needs a room, and none is added to a room of a final status.
    Query.QyMaster = dynamic_cast<TZQQuery*>(RoomDataSet);
    setWindowTitle(CaptionText());
    button_Ok->setVisible(CurrentUserIsAdmin);
    Button_Set->setVisible(false);
    Label24->setFixedWidth(770);
}

QString TSelectClientDetailForm::HeaderText() const { return RoomDataSet ? residents::RoomLine(*RoomDataSet) : QString(); }

bool TSelectClientDetailForm::FormKeyDown(QKeyEvent* event)
{
    // F3 reaches "设置" for every user: its handler refuses all but administrators.
    if (event->key() == Qt::Key_F3) {
        if (!Query.Editing()) button_OkClick(button_Ok);
        return true;
    }
    return TSelectRecordCardForm::FormKeyDown(event);
}

void TSelectClientDetailForm::button_editClick(QObject* Sender)
{
    if (Query.Active() && Query.IsEmpty()) {
        ShowHintBox(QStringLiteral("没有") + FamilyTitle);
        return;
    }
    TSelectRecordCardForm::button_editClick(Sender);
}

void TSelectClientDetailForm::button_findClick(QObject* Sender) { button_PictureClick(Sender); }

void TSelectClientDetailForm::button_OkClick(QObject* Sender)
{
    Button_SetClick(Sender);
    // The set-up window may have renamed the module.
    setWindowTitle(CaptionText());
    residents::ShowFamilyQueryTitle();
}

void TSelectClientDetailForm::Button_PrintClick(QObject*)
{
    if (!Query.Active()) zq::Abort();
    std::vector<TPrintFields> fields = Columns.PrintFields ? *Columns.PrintFields : std::vector<TPrintFields>{};
    fields.resize(68);
    // The room's columns as single values of the template, from entry 38.
    if (RoomPrintFields)
        for (size_t i = 0; i < 28 && i < RoomPrintFields->size(); ++i) fields[38 + i] = (*RoomPrintFields)[i];

    std::unique_ptr<TSelectPrintTableForm> select(CreateForm<TSelectPrintTableForm>(this));
    select->PrintIndex = residents::MemberListName;
    select->NewTemplateKind = 2;
    select->MasterCaption = QStringLiteral("设置") + FamilyTitle + QStringLiteral("报表(主从报表模版)");
    select->setWindowTitle(select->MasterCaption);
    select->DetailFields = fields;
    select->DataSetStatement1 = QStringLiteral("M,RoomForm.Query");
    select->DataSetStatement2 = QStringLiteral("D,SelectClientDetailForm.Query");
    select->TemplateTable = QStringLiteral("SYS_PRINT_QUERY_FAMILY_TABLE");
    select->ZQExcel.DataSet = &Query;
    select->ZQExcel.ReportName = FamilyTitle;
    select->ExcelSerial = true;
    QString heading;
    if (RoomDataSet && RoomDataSet->Active() && !RoomDataSet->IsEmpty()) {
        const zq::Field* f = RoomDataSet->FindField(QStringLiteral("CLIENT_ROOM_ADD"));
        heading = f ? f->AsString() : residents::RoomLine(*RoomDataSet);
    }
    select->ExcelTitleLines.push_back({heading, QString(), QString()});
    for (size_t i = 0; i < 38; ++i) select->ExcelColumns.push_back({fields[i].FieldName, QString(), fields[i].Caption});
    select->Button_Excel->setEnabled(true);
    const zq::ControlsOff controlsOff(Query);
    ExecModal(*select);
}
