/*
 * Edits the room statuses in a grid with a strip of inputs above it, both bound to the one Query.
 * The constructor builds the widgets and hooks the query's events, FormCreate attaches the column
 * and check rules, and FormShow adds the insert and edit values before it opens the query. From
 * then on the query drives the window: a state change swaps the type inputs, and scrolling
 * repaints the colour swatch. QueryBeforePost and QueryBeforeDelete can each abort the operation
 * they precede. Saving an edited row also carries a new name over to the rooms, in one
 * transaction.
 */
#include "rooms/TEditRoomStatusForm.h"

#include "core/Colors.h"
#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/OneTransaction.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQCustomComboEdit.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Database.h"
#include "rooms/RoomStatuses.h"

#include <QColorDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <exception>

namespace {

const QString kTable = QStringLiteral("ZQ_ROOM_STATUS_TABLE");

// Builds one column rule. Field and kind are plain ASCII and read as Latin-1, while the Chinese
// caption has to be decoded as UTF-8.
TFieldsData rule(const char* field, const char* caption, const char* kind, bool required, bool shown)
{
    TFieldsData r;
    r.FieldName = QString::fromLatin1(field);
    r.Caption = QString::fromUtf8(caption);
    r.Kind = QString::fromLatin1(kind);
    r.Required = required;
    r.Visible = shown;
    if (!shown) r.Width = -2;
    return r;
}

// Builds a check that a column's value is not yet in the status table. The SQL stops right after
// WHERE, so for ROOM_STATUS it reads SELECT ROOM_STATUS FROM ZQ_ROOM_STATUS_TABLE WHERE and is no
// complete statement by itself; Fields[0] names the column to compare.
TCheckData unique(const char* field, const char* message)
{
    TCheckData c;
    c.FieldName = QString::fromLatin1(field);
    c.Sql = QStringLiteral("SELECT %1 FROM ZQ_ROOM_STATUS_TABLE WHERE ").arg(c.FieldName);
    c.Fields[0] = {c.FieldName, c.FieldName, {}, {}, QStringLiteral("C")};
    c.Unique = true;
    c.Message = QString::fromUtf8(message);
    return c;
}

TZQDBEdit* boundEdit(QWidget* parent, TZQQuery& query, const char* name, const char* field)
{
    auto* e = new TZQDBEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetDataSet(&query);
    e->SetDataField(QString::fromLatin1(field));
    return e;
}

QLabel* label(QWidget* parent, const char* name, const char* text, int left, int top)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setGeometry(left, top, 52, 20);
    return l;
}

} // namespace

TEditRoomStatusForm::TEditRoomStatusForm(QWidget* parent) : TZQBasePopForm(parent)
{
    setObjectName(QStringLiteral("EditRoomStatusForm"));
    setWindowTitle(QStringLiteral("物业状态颜色录入编辑窗口"));
    setFixedSize(496, 302);
    ComposeName = QStringLiteral("基本数据录入编辑");
    ProgramName = QStringLiteral("物业状态颜色录入编辑");
    Query.SetTableName(kTable);
    Query.SetSQL(RoomStatusSelect);
    UpdateSQL1 = zq::UpdateSql::ForTable(kTable,
                                         {"ROOM_STATUS_ID", "ROOM_STATUS", "STATUS_TYPE", "STATUS_COLOR", "STATUS_ORDER", "NOTE",
                                          "EDIT_NAME", "EDIT_DATE", "CREATE_NAME", "CREATE_DATE"},
                                         {QStringLiteral("ROOM_STATUS_ID")});
    for (QPushButton* b : {button_find, Button_Print, button_Ok}) b->setVisible(false);

    auto* layout = new QVBoxLayout(Panel1);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    auto* strip = new QFrame(Panel1);
    strip->setObjectName(QStringLiteral("Panel3"));
    strip->setFixedHeight(60);
    layout->addWidget(strip);
    Label1 = label(strip, "Label1", "物业状态", 6, 6);
    ZQDBEdit1 = boundEdit(strip, Query, "ZQDBEdit1", "ROOM_STATUS");
    ZQDBEdit1->SetMaxLength(10);
    ZQDBEdit1->setGeometry(58, 6, 96, 20);
    Label2 = label(strip, "Label2", "状态类别", 164, 6);
    ZQDBComboBox1 = new TZQDBComboBox(strip);
    ZQDBComboBox1->setObjectName(QStringLiteral("ZQDBComboBox1"));
    ZQDBComboBox1->setEditable(false);
    ZQDBComboBox1->addItems({InitialStatusType, MiddleStatusType, FinalStatusType});
    ZQDBComboBox1->SetDataSet(&Query);
    ZQDBComboBox1->SetDataField(QStringLiteral("STATUS_TYPE"));
    ZQDBComboBox1->setGeometry(216, 6, 96, 20);
    // Sits on exactly the same rectangle as ZQDBComboBox1 and shows the same field. DSStateChange
    // makes one of the two visible, so a move or resize has to be made to both.
    ZQDBEdit2 = boundEdit(strip, Query, "ZQDBEdit2", "STATUS_TYPE");
    ZQDBEdit2->setGeometry(216, 6, 96, 20);
    // Always read-only: the type is chosen from the list.
    SetTag(ZQDBEdit2, 2);
    Label3 = label(strip, "Label3", "状态颜色", 322, 6);
    Label3->setStyleSheet(QStringLiteral("color: blue"));
    ZQComboEdit2 = new TZQComboEdit(strip);
    ZQComboEdit2->setObjectName(QStringLiteral("ZQComboEdit2"));
    ZQComboEdit2->SetReadOnly(true);
    ZQComboEdit2->SetDirectInput(false);
    ZQComboEdit2->setFocusPolicy(Qt::ClickFocus);
    ZQComboEdit2->setGeometry(374, 6, 96, 20);
    // The data source leaves the swatch alone: its colour is the status's.
    SetTag(ZQComboEdit2, 100);
    Label4 = label(strip, "Label4", "备注", 6, 34);
    ZQDBEdit3 = boundEdit(strip, Query, "ZQDBEdit3", "NOTE");
    ZQDBEdit3->SetMaxLength(80);
    ZQDBEdit3->setGeometry(58, 34, 412, 20);
    setTabOrder(ZQDBEdit1, ZQDBComboBox1);
    setTabOrder(ZQDBComboBox1, ZQDBEdit3);

    DBGrid1 = new TZQNDBGrid(Panel1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->SetFooterVisible(false);
    layout->addWidget(DBGrid1, 1);
    Query.DBNGride = DBGrid1;

    ZQComboEdit2->OnButtonClick = [this](QObject*) { ZQComboEdit2ButtonClick(); };
    connect(DBGrid1, &QAbstractItemView::doubleClicked, this, [this] { DBGrid1DblClick(); });
    // Gives a grid row the background of its own status. The value is looked up by the painted row
    // and not from the current record, since the query stands on one row while the grid paints
    // others too. A row outside the record count, or one whose text yields no colour, is left as
    // it was.
    DBGrid1->OnApplyCellAttr = [this](QObject*, zq::Field&, QPainter& canvas, QStyleOptionViewItem& state) {
        const zq::Field* colour = Query.FindField(QStringLiteral("STATUS_COLOR"));
        if (!colour || state.index.row() < 0 || state.index.row() >= Query.RecordCount()) return;
        const std::optional<QColor> c = RoomStatusColor(Query.CellValue(state.index.row(), colour->FieldNo()).toString());
        if (!c) return;
        state.backgroundBrush = *c;
        canvas.setPen(palette().color(QPalette::WindowText));
    };
    Query.BeforePost = [this](zq::Dataset& ds) { QueryBeforePost(ds); };
    Query.BeforeDelete = [this](zq::Dataset& ds) { QueryBeforeDelete(ds); };
    Query.AfterScroll = [this](zq::Dataset&) { paintSwatch(); };
    // The columns in the order of their rules.
    Query.AfterOpen = [this](zq::Dataset& ds) {
        // The index advances only for fields that exist, so a rule without a matching field leaves
        // no gap: ROOM_STATUS gets 0 and STATUS_TYPE 1, but without a STATUS_TYPE field
        // STATUS_COLOR would take 1.
        int next = 0;
        for (const TFieldsData& r : *Query.FieldsData())
            if (zq::Field* f = ds.FindField(r.FieldName)) f->SetIndex(next++);
    };
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
}

// Query and DS belong to the base class, and the grid is a child widget that Qt deletes later
// still, in QWidget's destructor. The links are cut here so that no state change calls
// DSStateChange on a half-destroyed form and the grid does not outlive a dataset it still refers
// to.
TEditRoomStatusForm::~TEditRoomStatusForm()
{
    DS.OnStateChange = {};
    DBGrid1->SetDataSet(nullptr);
    Query.DBNGride = nullptr;
}

void TEditRoomStatusForm::FormCreate()
{
    TZQBasePopForm::FormCreate();
    // The order matters twice: AfterOpen numbers the fields by it, and the Control lines below
    // address ROOM_STATUS and STATUS_TYPE by positions 0 and 1. A rule put in front of these two
    // would tie the controls to the wrong columns.
    auto rules = MakeRules<TFieldsData>({
        rule("ROOM_STATUS", "物业状态", "C", true, true),
        rule("STATUS_TYPE", "状态类别", "C", true, true),
        rule("STATUS_COLOR", "状态颜色", "C", false, false),
        rule("NOTE", "备注", "C", false, true),
        rule("CREATE_NAME", "建档人员", "C", false, true),
        rule("CREATE_DATE", "建档日期", "D", false, true),
        rule("EDIT_NAME", "修改人员", "C", false, true),
        rule("EDIT_DATE", "修改日期", "D", false, true),
        rule("ROOM_STATUS_ID", "纪录编号", "C", true, false),
        rule("STATUS_ORDER", "序号", "N", false, false),
    });
    (*rules)[0].Control = ZQDBEdit1;
    (*rules)[1].Control = ZQDBComboBox1;
    Query.SetFieldsData(rules);
    DBGrid1->SetFieldsData(rules);
    // The name check points at its edit box; the one on the record id gets no control, as no input
    // shows that field.
    TCheckData name = unique("ROOM_STATUS", "已有该名称的房屋状态,房屋状态名称重复");
    name.Control = ZQDBEdit1;
    // A name another status has is the user's to change, never the system's.
    name.NoRegenerate = true;
    Query.SetCheckData(MakeRules<TCheckData>({name, unique("ROOM_STATUS_ID", "纪录编号重复")}));
}

void TEditRoomStatusForm::FormShow()
{
    TZQBasePopForm::FormShow();
    TInsertData stamp;
    stamp.FieldName = QStringLiteral("ROOM_STATUS_ID");
    stamp.Caption = QStringLiteral("纪录编号");
    stamp.Kind = QStringLiteral("T");
    stamp.Length = 12;
    // Built at each showing and not in FormCreate, so that user name and day are those in force
    // when the window opens.
    Query.SetInsertData(MakeRules<TInsertData>(
        {FixedInsertValue(QStringLiteral("CREATE_NAME"), CurrentUserName), FixedInsertValue(QStringLiteral("CREATE_DATE"), WorkDate), stamp}));
    Query.SetEditData(MakeRules<TEditData>({{QStringLiteral("EDIT_NAME"), {}, CurrentUserName},
                                            {QStringLiteral("EDIT_DATE"), {}, WorkDate}}));
    Query.OpenWithHooks();
    if (DBGrid1->DataSet() != &Query) DBGrid1->SetDataSet(&Query);
    // Called by hand to bring the inputs and the swatch in line with the query, whether or not
    // opening it raised a state change.
    DSStateChange();
    DBGrid1->setFocus(Qt::OtherFocusReason);
}

// Matches the inputs to the query's state: the drop-down list for the type while a row is added or
// edited, the read-only box otherwise.
void TEditRoomStatusForm::DSStateChange()
{
    const bool editing = Query.Editing();
    ZQDBComboBox1->setVisible(editing);
    ZQDBEdit2->setVisible(!editing);
    (editing ? static_cast<QWidget*>(ZQDBComboBox1) : ZQDBEdit2)->raise();
    paintSwatch();
    if (editing && Query.State() == zq::DatasetState::Insert) ZQDBEdit1->setFocus(Qt::OtherFocusReason);
    // An edit moves the focus to the name only if none of the three inputs has it, so a user who
    // is already in the note or the type list stays there. A new row goes to the name regardless.
    if (editing && Query.State() == zq::DatasetState::Edit && !ZQDBEdit1->hasFocus() && !ZQDBComboBox1->hasFocus() &&
        !ZQDBEdit3->hasFocus())
        ZQDBEdit1->setFocus(Qt::OtherFocusReason);
}

// Runs after scrolling, state changes and a colour choice, so it must cope with a closed or empty
// query. Those cases, a missing field and a text that yields no colour all end in
// DefaultBrowseColor.
void TEditRoomStatusForm::paintSwatch()
{
    const zq::Field* colour = Query.Active() ? Query.FindField(QStringLiteral("STATUS_COLOR")) : nullptr;
    const std::optional<QColor> c = colour && !Query.IsEmpty() ? RoomStatusColor(colour->AsString()) : std::nullopt;
    const QColor shown = c.value_or(DefaultBrowseColor);
    ZQComboEdit2->SetColor(shown);
    // The focus colour gets the same value, so that clicking into the swatch does not hide the
    // status's colour.
    ZQComboEdit2->SetFocusColor(shown);
}

// Sets the colour of the row being added or edited; while browsing, the click does nothing. The
// dialog starts from the colour last accepted in this window, black at first, and not from the
// row's own. Cancelling keeps both the field and the remembered colour.
void TEditRoomStatusForm::ZQComboEdit2ButtonClick()
{
    if (!Query.Active() || !Query.Editing()) return;
    QColorDialog ColorDialog1(lastColour_, this);
    ColorDialog1.setObjectName(QStringLiteral("ColorDialog1"));
    if (ExecModal(ColorDialog1) != QDialog::Accepted) return;
    lastColour_ = ColorDialog1.currentColor();
    Query.FieldByName(QStringLiteral("STATUS_COLOR")).SetAsString(ColorToText(lastColour_));
    paintSwatch();
}

// Refuses a second status of the initial type. If row X is already initial, saving row Y as
// initial counts 1 and aborts, while saving X again counts 0 and passes because its own id is left
// out.
void TEditRoomStatusForm::QueryBeforePost(zq::Dataset&)
{
    const QString type = Query.FieldByName(QStringLiteral("STATUS_TYPE")).AsString();
    if (type == InitialStatusType) {
        // The row being saved is known by its record id, whatever name it was stored under.
        const Decimal others = QueryNumberFmt(
            Query.DatabaseName(),
            QStringLiteral("SELECT COUNT(ROOM_STATUS_ID) FROM ZQ_ROOM_STATUS_TABLE WHERE STATUS_TYPE = :TYPE AND "
                           "ROOM_STATUS_ID <> :ID"),
            {{QStringLiteral("TYPE"), InitialStatusType},
             {QStringLiteral("ID"), Query.FieldByName(QStringLiteral("ROOM_STATUS_ID")).AsString()}});
        if (others >= Decimal(1)) {
            ShowHintBox(QStringLiteral("已有状态类别是\"初始状态\"的房屋状态,\"初始状态\"只能有一个"));
            zq::Abort();
        }
    }
    // Derived from the type on each post that gets this far, so the order follows a changed type
    // and needs no input of its own.
    Query.FieldByName(QStringLiteral("STATUS_ORDER")).SetAsInteger(StatusOrderOf(type));
}

// Rooms hold the status by its name, so the count goes by ROOM_STATUS and not by the record id. A
// single room is enough to stop the delete.
void TEditRoomStatusForm::QueryBeforeDelete(zq::Dataset&)
{
    const Decimal rooms = QueryNumberFmt(Query.DatabaseName(),
                                         QStringLiteral("SELECT Count(STATUS) FROM ZQ_ROOM_TABLE WHERE STATUS = :STATUS"),
                                         {{QStringLiteral("STATUS"), Query.FieldByName(QStringLiteral("ROOM_STATUS")).AsString()}});
    if (rooms >= Decimal(1)) {
        ShowHintBox(QStringLiteral("有该物业状态的物业记录，不能删除该物业状态"));
        zq::Abort();
    }
}

// A new row has no earlier name that rooms could carry, so it takes the plain save of the base
// class, as does a row whose old name cannot be looked up. Only an edited row goes through the
// transaction below.
void TEditRoomStatusForm::button_saveClick(QObject* Sender)
{
    requireOpen();
    const zq::Field* name = Query.FindField(QStringLiteral("ROOM_STATUS"));
    const bool editing = Query.State() == zq::DatasetState::Edit && name && name->Index() < Query.OldValues().size();
    if (!editing) {
        TZQBasePopForm::button_saveClick(Sender);
        if (Query.Saved) AnnounceRoomStatusesSaved();
        return;
    }
    // Read before the save, while the row is still in its edit state; the rooms are found by this
    // name afterwards.
    const QString oldName = Query.OldValues()[name->Index()];
    // The rooms carry the status by its name: a renamed status takes its rooms along, in
    // the transaction of its own row, so that no room is left matching no status.
    zq::Database& db = zq::Database::ByName(Query.DatabaseName());
    // Carries an error out of the lambda, so that the list can be reread before the caller gets to
    // see it.
    std::exception_ptr failure;
    bool saved = false;
    // What the save tells is told once the transaction is over.
    InOneTransaction(db, [&](zq::Transaction& tx) {
        TZQBasePopForm::button_saveClick(Sender);
        // A save that did not go through leaves here without a commit, and the rooms stay
        // untouched.
        if (!Query.Saved) return;
        saved = true;
        const QString newName = Query.FieldByName(QStringLiteral("ROOM_STATUS")).AsString();
        try {
            // With a name changed from A to B, the rooms with status A get B. An unchanged name
            // skips the update but still needs the commit below for its own row.
            if (newName != oldName)
                db.Exec(QStringLiteral("UPDATE ZQ_ROOM_TABLE SET STATUS = :NEW_STATUS WHERE STATUS = :OLD_STATUS"),
                        {{QStringLiteral("NEW_STATUS"), newName}, {QStringLiteral("OLD_STATUS"), oldName}});
            // Comes after both the status row and the rooms are written. A failing commit is
            // caught just like a failing update.
            tx.commit();
        } catch (...) {
            failure = std::current_exception();
        }
    });
    // Nothing was stored, so there is nothing to announce or reread.
    if (!saved) return;
    if (!failure) {
        AnnounceRoomStatusesSaved();
        return;
    }
    // The status row went back with its rooms: the list shows what is stored.
    Query.CloseQuery();
    Query.OpenWithHooks();
    std::rethrow_exception(failure);
}

// Calls the handler directly, as button_Ok itself is hidden in this window.
void TEditRoomStatusForm::DBGrid1DblClick() { button_OkClick(this); }
