/*
 * Shows a module's records in a grid, either those of one room or those behind a statistics row,
 * depending on kind_. The columns are not fixed: FormCreate has the field table read, and
 * BuildFieldDescriptors turns its rows into rules for the query, the grid and the checks. FormShow
 * then applies the user's rights, and RefreshQuery composes and opens the SELECT. Stepping to
 * another room and changing the field setup both end in RefreshQuery again. Adding and editing go
 * to the card through openCard. RoomDataSet is not set here and may be null.
 */
#include "recordcard/TSelectRecordCardForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/Settings.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/windows/TZQChild.h"
#include "recordcard/RecordCardOwner.h"
#include "recordcard/RecordSteps.h"
#include "recordcard/TEditRecordCardForm.h"

#include <QFrame>
#include <QPushButton>
#include <QLayout>
#include <QVBoxLayout>

namespace {

// Gives empty text when there is no dataset, open query, row or such column, so callers test one
// result instead of four cases.
QString roomText(zq::Dataset* rooms, const char* column)
{
    if (!rooms || !rooms->Active() || rooms->IsEmpty()) return {};
    const zq::Field* f = rooms->FindField(QString::fromLatin1(column));
    return f ? f->AsString() : QString();
}

} // namespace

TSelectRecordCardForm::TSelectRecordCardForm(const TRecordCardDescriptor& descriptor, TRecordListKind kind,
                                             QWidget* parent)
    : TZQAppPopForm(parent), QyFieldName(this), d_(descriptor), kind_(kind)
{
    // The name differs by list kind and matters beyond Qt: FormCreate and Button_PrintClick fall
    // back on it when the descriptor gives no form name or print key.
    setObjectName(kind_ == TRecordListKind::StatisticsList ? d_.StatisticsListName() : d_.OwnerListName());
    setFixedSize(900, 520);
    // The 892-wide room line stands in the window, not beside it: the window's margins leave
    // it the room.
    if (QLayout* l = layout()) {
        const QMargins m = l->contentsMargins();
        // Margins of 4 on both sides leave 900 - 4 - 4 = 892, just the width of Label_Room.
        l->setContentsMargins(4, m.top(), 4, m.bottom());
    }
    auto* top = new QVBoxLayout(Panel400);
    top->setContentsMargins(0, 4, 0, 4);
    Label_Room = new TZQ3DLabel(Panel400);
    Label_Room->setObjectName(QStringLiteral("Label_Room"));
    Label_Room->SetAutoSize(false);
    Label_Room->SetAlignment(Qt::AlignHCenter);
    Label_Room->setFixedSize(892, 22);
    top->addWidget(Label_Room, 0, Qt::AlignHCenter);

    button1_first = AddButton(Panel3, "button1_first", QStringLiteral("首条"));
    button1_prior = AddButton(Panel3, "button1_prior", QStringLiteral("前条"));
    button1_next = AddButton(Panel3, "button1_next", QStringLiteral("下条"));
    button1_last = AddButton(Panel3, "button1_last", QStringLiteral("末条"));
    button_check = AddButton(Panel3, "button_check", QStringLiteral("审核"));
    button_check->setVisible(d_.HasStatus);
    button_File = AddButton(Panel3, "button_File", QStringLiteral("电子文档"));
    button_File->setVisible(d_.FileStore().Present());
    button_Picture = AddButton(Panel3, "button_Picture", QStringLiteral("图片资料"));
    button_Picture->setVisible(d_.PictureStore().Present());
    Button_Set = AddButton(Panel3, "Button_Set", QStringLiteral("设置"));
    button_Ok->setVisible(false);
    button_find->setVisible(false);
    button_save->setVisible(false);
    button_cancel->setVisible(false);

    QyFieldName.Name = QStringLiteral("QyFieldName");
    QyFieldName.CachedUpdates = true;
    ZQChild->AddDataSet(&QyFieldName);
    DS.ButtonCheck = button_check;

    BindClick(button_check, [this](QObject* s) { button_checkClick(s); });
    BindClick(Button_Print, [this](QObject* s) { Button_PrintClick(s); });
    BindClick(Button_Set, [this](QObject* s) { Button_SetClick(s); });
    BindClick(button_File, [this](QObject* s) { button_FileClick(s); });
    BindClick(button_Picture, [this](QObject* s) { button_PictureClick(s); });
    BindClick(button1_first, [this](QObject* s) { button1_firstClick(s); });
    BindClick(button1_prior, [this](QObject* s) { button1_priorClick(s); });
    BindClick(button1_next, [this](QObject* s) { button1_nextClick(s); });
    BindClick(button1_last, [this](QObject* s) { button1_lastClick(s); });
}

TSelectRecordCardForm::~TSelectRecordCardForm()
{
    // A list closed after "设置" threw the module's layouts away keeps none of its own.
    TLayoutResetFlags& flags = LayoutResetFlags(d_);
    // The flag is taken down here, so one closing list clears its layouts and the next one closed
    // keeps its own.
    if (flags.Lists) {
        flags.Lists = false;
        DBGrid->ClearAllLayouts();
    }
    // The field query is this window's member: the controller closes it while it is there.
    ZQChild->RunDestroy();
}

QString TSelectRecordCardForm::CaptionText() const { return d_.TitleText() + QStringLiteral("录入编辑窗口"); }

void TSelectRecordCardForm::FormCreate()
{
    TZQAppPopForm::FormCreate();
    setWindowTitle(CaptionText());
    const TRecordCardWindow& w = kind_ == TRecordListKind::StatisticsList ? d_.StatisticsList : d_.OwnerList;
    DBGrid->FormName = w.FormName.isEmpty() ? objectName() : w.FormName;
    DBGrid->TableName = w.LayoutTable;
    PrepareRecordQuery(Query, d_, kind_);
    // PrepareRecordQuery may have set a handler of its own, so the present one is kept and runs
    // first. The new handler reads Columns.Rules at the time of opening and thus follows a later
    // BuildFieldDescriptors.
    zq::DatasetEvent previous = Query.AfterOpen;
    Query.AfterOpen = [this, previous](zq::Dataset& ds) {
        if (previous) previous(ds);
        OrderFieldsByRules(ds, Columns.Rules);
    };
    QyFieldName.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    QyFieldName.SetSQL(d_.FieldTableSelect());
    SeedRecordFieldTable(d_, false);
    // Has to be known before BuildFieldDescriptors, which hands it to the check rules; a module
    // without a setting name has no numbering.
    Numbering = !d_.NumberingSetting.isEmpty() && IsParameterOn(d_.NumberingSetting);
    BuildFieldDescriptors();
}

void TSelectRecordCardForm::FormShow()
{
    TZQAppPopForm::FormShow();
    DBGrid->UseID = CurrentUserId;
    DS.RightCheck = Rights.Verify;
    button_check->setEnabled(Rights.Verify);
    Button_Set->setVisible(CurrentUserIsAdmin && kind_ == TRecordListKind::OwnerList);
    if (kind_ == TRecordListKind::StatisticsList) {
        // The records behind a statistics row are looked at, not changed.
        for (QWidget* b : {static_cast<QWidget*>(button_add), static_cast<QWidget*>(button_edit),
                           static_cast<QWidget*>(button_delete)})
            b->setVisible(false);
        if (d_.StatisticsListBrowsesOnly)
            for (QWidget* b : {static_cast<QWidget*>(button_check), static_cast<QWidget*>(button1_first),
                               static_cast<QWidget*>(button1_prior), static_cast<QWidget*>(button1_next),
                               static_cast<QWidget*>(button1_last)})
                b->setVisible(false);
    }
    // Asked for the owner list whatever kind_ is: the add button is hidden for a statistics list,
    // so new rows start from an owner list.
    Query.SetInsertData(RecordInsertRules(d_, TRecordListKind::OwnerList, Numbering));
    Query.SetEditData(RecordEditRules());
    showRoom(892);
    RefreshQuery();
}


QString TSelectRecordCardForm::RoomRecordId() const
{
    return roomText(RoomDataSet, OwnerLinkColumn(d_).toLatin1().constData());
}

QString TSelectRecordCardForm::HeaderText() const
{
    if (!RoomDataSet || !RoomDataSet->Active() || RoomDataSet->IsEmpty()) return {};
    return OwnerListHeading(d_, *RoomDataSet);
}

void TSelectRecordCardForm::showRoom(int width)
{
    Label_Room->setFixedWidth(width);
    Label_Room->SetCaption(HeaderText());
}

TRecordCardColumns TSelectRecordCardForm::BuildColumns(const std::vector<TRecordCardFieldRow>& rows) const
{
    return BuildRecordCardColumns(d_, rows, kind_);
}

void TSelectRecordCardForm::BuildFieldDescriptors()
{
    // Closing first makes Open read the table again, so a changed setup is seen. Query still has
    // to be reopened afterwards: FormShow does so after creation, Button_SetClick directly.
    QyFieldName.Close();
    QyFieldName.Open();
    Columns = BuildColumns(FieldRowsOf(QyFieldName));
    Query.SetFieldsData(Columns.Rules);
    DBGrid->SetFieldsData(Columns.Rules);
    Query.SetCheckData(RecordCheckRules(d_, Columns.KeyCaption, Numbering, kind_));
}

void TSelectRecordCardForm::RefreshQuery()
{
    Query.CloseQuery();
    // Asked once for the window: walking the owners and "设置" keep it.
    AskRecordOrder(Columns, OrderText, d_.OwnerListSort.isEmpty() ? d_.DefaultSort : d_.OwnerListSort);
    // The room id is read anew on each refresh, so the list follows the row RoomDataSet stands on.
    Query.SetSQL(RecordSelect(d_, kind_, FindCondition, NodeCondition, RoomRecordId(), EmptyDatesLast(d_, OrderText)));
    Query.OpenWithHooks();
}

void TSelectRecordCardForm::openCard(bool add, bool edit)
{
    // A closed query ends the action through zq::Abort. With no rows there is nothing to show or
    // edit, but adding goes on.
    if (!Query.Active()) zq::Abort();
    if (!add && Query.IsEmpty()) return;
    TRecordCardOpening how;
    how.FieldQuery = &QyFieldName;
    how.OwnerDataSet = RoomDataSet;
    // A list's records keep their owner; the card of a statistics row's record shows its room
    // as the register's card does (the read-only room card: it changes nothing).
    how.RoomFixed = kind_ != TRecordListKind::StatisticsList;
    how.StartAdd = add;
    how.StartEdit = edit;
    // The card of a statistics row's record only shows it.
    OpenRecordCard(d_, Query, kind_ == TRecordListKind::StatisticsList ? TUserRights{} : Rights, how, this);
}

void TSelectRecordCardForm::button_addClick(QObject*)
{
    if (RoomRecordId().isEmpty()) zq::Abort();
    openCard(true, false);
}

void TSelectRecordCardForm::button_editClick(QObject*) { openCard(false, true); }

void TSelectRecordCardForm::DBGridDblClick(QObject*) { openCard(false, false); }

void TSelectRecordCardForm::button_deleteClick(QObject*) { DeleteRecordWithAttachments(d_, Query); }

void TSelectRecordCardForm::button_checkClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    // Where the module asks for it, a pending edit is dropped before the record is verified;
    // otherwise it is left as it is.
    if (d_.VerifyCancelsEdit && Query.Editing()) Query.CancelRecord();
    VerifyRecord(d_, Query, kind_ == TRecordListKind::OwnerList && d_.StatusReRead);
}

void TSelectRecordCardForm::Button_PrintClick(QObject*)
{
    const TRecordCardWindow& w = kind_ == TRecordListKind::StatisticsList ? d_.StatisticsList : d_.OwnerList;
    const QString key = w.PrintKey.isEmpty() ? objectName() : w.PrintKey;
    // A module with its own print master takes this branch. The heading line stays at its default
    // when no room row is current. master is a local, so the pointer handed over holds only until
    // this block ends.
    if (kind_ == TRecordListKind::OwnerList && !d_.OwnerListPrintMaster.isEmpty()) {
        TRecordPrintMaster master;
        master.Statement = d_.OwnerListPrintMaster;
        master.Fields = OwnerPrintFields;
        if (RoomDataSet && RoomDataSet->Active() && !RoomDataSet->IsEmpty()) master.HeadingLine = OwnerHeading(d_, *RoomDataSet);
        OpenRecordPrint(d_, Query, Columns.PrintFields, key, true, this, &master);
        return;
    }
    OpenRecordPrint(d_, Query, Columns.PrintFields, key, true, this);
}

// Falls back on the window's own Rights when the module has no ProgramName, which is a callable
// and is tested before it is called. For a statistics list the rights are loaded anew at each
// click on documents or pictures.
TUserRights TSelectRecordCardForm::AttachmentRights()
{
    // From a statistics row the documents follow the user's rights of the records'
    // register, not those of the statistics.
    if (kind_ != TRecordListKind::StatisticsList || !d_.ProgramName) return Rights;
    return ZQChild->LoadUserRights(d_.ComposeName, d_.ProgramName(), CurrentUserId);
}

// Differs from button_PictureClick only in the third argument: false opens the documents, true the
// pictures.
void TSelectRecordCardForm::button_FileClick(QObject*)
{
    OpenRecordAttachments(d_, Query, false, AttachmentRights(), Columns.KeyCaption, this);
}

void TSelectRecordCardForm::button_PictureClick(QObject*)
{
    OpenRecordAttachments(d_, Query, true, AttachmentRights(), Columns.KeyCaption, this);
}

void TSelectRecordCardForm::Button_SetClick(QObject*)
{
    if (!RunFieldSetup(d_, QyFieldName, this)) return;
    setWindowTitle(CaptionText());
    // The busy panel lives to the end of the method and so covers the refresh too. The query is
    // closed before its columns are replaced, and BuildFieldDescriptors has to run before
    // RefreshQuery, which works with the new Columns.
    const TBusyPanel busy(DBGrid);
    Query.CloseQuery();
    DBGrid->ClearAllLayouts();
    DropModuleLayouts(d_, true);
    BuildFieldDescriptors();
    RefreshQuery();
}

void TSelectRecordCardForm::roomMoved(int width)
{
    // Has to run after the move, since heading and SELECT both come from the row RoomDataSet then
    // stands on. The first step narrows the label from 892 to 775, and it stays so until the next
    // FormShow.
    showRoom(width);
    RefreshQuery();
}

// The refresh is handed over as a callback, so StepRecords decides when it runs; the other three
// steps work alike.
void TSelectRecordCardForm::button1_firstClick(QObject*) { StepRecords(RoomDataSet, TRecordStep::First, [this] { roomMoved(775); }); }

void TSelectRecordCardForm::button1_priorClick(QObject*) { StepRecords(RoomDataSet, TRecordStep::Prior, [this] { roomMoved(775); }); }

void TSelectRecordCardForm::button1_nextClick(QObject*) { StepRecords(RoomDataSet, TRecordStep::Next, [this] { roomMoved(775); }); }

void TSelectRecordCardForm::button1_lastClick(QObject*) { StepRecords(RoomDataSet, TRecordStep::Last, [this] { roomMoved(775); }); }
