/*
 * Manages the users on one page and their rights per program on the other. The users page edits
 * SYS_USER_TABLE through Query, and a row reaches the table only with a save. The rights page
 * writes each tick at once through ZQChild. FillUserList joins the two by copying Query's rows
 * into the rights page's list. There CheckSelect remembers the chosen user, group and program,
 * checked_enabled loads their rights, and CBClick stores changes; loaded_ and updating_ keep it
 * from acting on boxes that are not loaded or are being set by code. Closing purges rows left by
 * removed users.
 */
#include "shell/TUserForm.h"

#include "core/Colors.h"
#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/Settings.h"
#include "framework/inputs/Fonts.h"
#include "framework/find/SearchWithProgress.h"
#include "framework/print/TPrevForm.h"
#include "framework/inputs/TZQDBComboBox.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQPageControl.h"
#include "platform/db/Errors.h"
#include "shell/PasswordRule.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionViewItem>
#include <QVBoxLayout>

#include <utility>
#include <vector>

namespace {

// These four texts are stored values as well as captions: the code compares them with SYS_USER,
// STOP_RIGHT, the rights and the program columns. Changing one would stop it matching the rows
// already stored.
const QString kYes = QStringLiteral("是");
const QString kNo = QStringLiteral("否");
const QString kActive = QStringLiteral("有效");
const QString kSuspended = QStringLiteral("停用");

// Every column but the password: the hash stays in the table, out of the grid, its print
// and its export. A find reopens the query on the same columns, never on "*".
const QString kUsersSelect = QStringLiteral(
    "SELECT USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, NOTE, CREATE_NAME, CREATE_DATE, EDIT_NAME, EDIT_DATE "
    "FROM SYS_USER_TABLE ");
// The select text ends in a blank so that ORDER BY here, or WHERE in button_findClick, can be
// appended directly.
const QString kUsersSql = kUsersSelect + QStringLiteral("ORDER BY USE_ID");

// The per-user tables whose rows of removed users go when the window closes.
const char* const kPerUserTables[] = {
    "SYS_SELECT_CLIENT_DEMAND_TABLE",      "SYS_SELECT_CLIENT_DEMAND_FILE_TABLE", "SYS_CLIENT_DEMAND_QUERY_TABLE",
    "SYS_CLIENT_DEMAND_TABLE",             "SYS_CLIENT_TRUCK_QUERY_TABLE",        "SYS_SELECT_CLIENT_TRUCK_FILE_TABLE",
    "SYS_SELECT_CLIENT_TRUCK_TABLE",       "SYS_QUERY_TRUCK_TABLE",               "SYS_CLIENT_TRUCK_TABLE",
    "SYS_CHARGE_ITEM_DBGRID_TABLE",        "SYS_CLIENT_OUGHT_TABLE",              "SYS_CLIENT_PAY_DETAIL_TABLE",
    "SYS_CLIENT_PAY_TABLE",                "SYS_EMPLOYEE_DBGRID_TABLE",           "SYS_ROOM_CHARGE_ITEM_TABLE",
    "SYS_ROOM_DBGRID_TABLE",               "SYS_SELECT_CHARGE_ITEM_FILE_TABLE",   "SYS_SELECT_CHARGE_ITEM_NAME_TABLE",
    "SYS_SELECT_CHARGE_ITEM_PICTURE_TABLE", "SYS_SELECT_EMPLOYEE_FILE_TABLE",     "SYS_SELECT_EMPLOYEE_PICTURE_TABLE",
    "SYS_SELECT_ROOM_CHARGE_ITEM_TABLE",   "SYS_SELECT_ROOM_FILE_TABLE",          "SYS_SELECT_ROOM_PICTURE_TABLE",
    "SYS_SHOW_CLIENT_PAY_TABLE",           "SYS_SUM_CLIENT_PAY_BILL_TABLE",
};

// Box n (1 to 5): its right index in SYS_RIGHT_TABLE and its column in SYS_PROGRAM_TABLE.
struct BoxRight {
    int index;
    const char* column;
};
// The position is the box number minus one, and the indexes do not follow it: box 2 is kBoxes[1],
// index 3 and BROWSE_RIGHT, while box 5, captioned 收款, is kBoxes[4], index 1 and EDIT_RIGHT. The
// captions in CreateControls and the array in box() must keep this order, or a tick would be
// stored as another right.
const BoxRight kBoxes[] = {{0, "ADD_RIGHT"}, {3, "BROWSE_RIGHT"}, {4, "PRINT_RIGHT"}, {5, "VERIFY_RIGHT"}, {1, "EDIT_RIGHT"}};

// Shorthand for one column's rule. Field names are plain Latin-1, but captions and choices hold
// Chinese text and have to be decoded as UTF-8.
TFieldsData rule(const char* field, const char* caption, const char* kind = "C", bool visible = true,
                 const char* findKind = "", const char* choices = "")
{
    TFieldsData r;
    r.FieldName = QString::fromLatin1(field);
    r.Caption = QString::fromUtf8(caption);
    r.Kind = QString::fromLatin1(kind);
    r.Visible = visible;
    if (!visible) r.Width = -2;
    r.FindKind = QString::fromLatin1(findKind);
    r.AltText = QString::fromUtf8(choices);
    return r;
}

// Makes the rule that refuses a second row with the same value in the field. The SQL stops after
// WHERE: for USE_ID it reads "SELECT USE_ID FROM SYS_USER_TABLE WHERE ", and the condition has to
// be completed from the column named in Fields[0].
TCheckData unique(const char* field, const char* message)
{
    TCheckData c;
    c.FieldName = QString::fromLatin1(field);
    c.Sql = QStringLiteral("SELECT %1 FROM SYS_USER_TABLE WHERE ").arg(c.FieldName);
    c.Fields[0] = {c.FieldName, c.FieldName, {}, {}, QStringLiteral("C")};
    c.Unique = true;
    c.Message = QString::fromUtf8(message);
    return c;
}

// Makes a rule that gives a field of a new row a set value. The value is taken when the rule is
// built, so a rule for the user's name or the work date has to be built again when these may have
// changed; FormShow does so.
TInsertData fixed(const QString& field, const QString& value)
{
    TInsertData d;
    d.FieldName = field;
    d.Kind = QStringLiteral("A");
    d.Value = value;
    return d;
}

// Enter in an input of a small dialog moves on to the next one, as in every other input;
// only on a button does it press that button.
class EnterMovesOn : public QObject {
public:
    EnterMovesOn(QObject* parent, std::vector<std::pair<QWidget*, QWidget*>> order)
        : QObject(parent), order_(std::move(order))
    {
        // Only the first widget of each pair is watched. A button that stands only as a target
        // keeps its own handling of Enter. The loop reads the member because the parameter has
        // been moved from.
        for (const auto& [from, to] : order_) from->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::KeyPress) return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Return && key != Qt::Key_Enter) return false;
        for (const auto& [from, to] : order_)
            if (from == watched) to->setFocus(Qt::TabFocusReason);
        // Swallowing the key keeps it from reaching the dialog, where Enter would press the
        // default button while an input still has the focus.
        return true;
    }

private:
    std::vector<std::pair<QWidget*, QWidget*>> order_;
};

// The dialog that takes the initial password twice; null text when cancelled.
QString askInitialPassword(QWidget* owner)
{
    QDialog d(owner);
    d.setObjectName(QStringLiteral("InitialPasswordForm"));
    d.setWindowTitle(QStringLiteral("新用户初始口令"));
    auto* grid = new QGridLayout(&d);
    auto* first = new TZQEdit(&d);
    first->setObjectName(QStringLiteral("ZQEdit1"));
    auto* second = new TZQEdit(&d);
    second->setObjectName(QStringLiteral("ZQEdit2"));
    for (TZQEdit* e : {first, second}) {
        e->SetEditType(etString);
        e->SetMaxLength(10);
        e->setEchoMode(QLineEdit::Password);
    }
    auto* ok = new QPushButton(QStringLiteral("确定"), &d);
    ok->setObjectName(QStringLiteral("Button_ok"));
    auto* cancel = new QPushButton(QStringLiteral("关闭"), &d);
    cancel->setObjectName(QStringLiteral("Button_Close"));
    grid->addWidget(new QLabel(QStringLiteral("初始口令"), &d), 0, 0);
    grid->addWidget(first, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("口令确认"), &d), 1, 0);
    grid->addWidget(second, 1, 1);
    grid->addWidget(ok, 2, 0);
    grid->addWidget(cancel, 2, 1);
    // A refusal returns without accept, so the dialog stays open with what was typed. Both entries
    // are compared trimmed: "ab1 " and "ab1" agree. The captures by reference hold because the
    // dialog runs and ends inside this function.
    QObject::connect(ok, &QPushButton::clicked, &d, [&] {
        if (first->text().trimmed().isEmpty()) {
            ShowHintBox(QStringLiteral("必须输入新口令"));
            return;
        }
        if (first->text().trimmed() != second->text().trimmed()) {
            ShowHintBox(QStringLiteral("口令确认错误"));
            return;
        }
        d.accept();
    });
    QObject::connect(cancel, &QPushButton::clicked, &d, &QDialog::reject);
    new EnterMovesOn(&d, {{first, second}, {second, ok}});
    // The OK handler refuses an empty entry, so an accepted dialog gives a text that is not empty,
    // and the caller can take empty to mean cancelled.
    if (ExecModal(d) != QDialog::Accepted) return {};
    return first->text().trimmed();
}

} // namespace

TUserForm::TUserForm(QWidget* parent) : TZQDForm(parent)
{
    setObjectName(QStringLiteral("UserForm"));
    setWindowTitle(QStringLiteral("用户管理"));
    setFixedSize(631, 385);
    Query.SetTableName(QStringLiteral("SYS_USER_TABLE"));
    Query.SetSQL(kUsersSql);
    // A column added to the table's window has to be entered in three places: in kUsersSelect, in
    // this list, and in the insert text below, which replaces the one made from the list.
    const QStringList columns = {"USE_ID",    "USE_NAME",    "SYS_USER",  "STOP_RIGHT", "NOTE",
                                 "CREATE_NAME", "CREATE_DATE", "EDIT_NAME", "EDIT_DATE"};
    // The modify text leaves USE_PASSWORD alone; only a new row writes it, from the stored
    // row that the save fills in (below), never from the window's query.
    UpdateSQL1 = zq::UpdateSql::ForTable(QStringLiteral("SYS_USER_TABLE"), columns, {QStringLiteral("USE_ID")});
    UpdateSQL1.InsertSQL = QStringList{QStringLiteral(
        "INSERT INTO SYS_USER_TABLE (USE_ID, USE_NAME, USE_PASSWORD, SYS_USER, STOP_RIGHT, NOTE, CREATE_NAME, "
        "CREATE_DATE, EDIT_NAME, EDIT_DATE) VALUES (:USE_ID, :USE_NAME, :USE_PASSWORD, :SYS_USER, :STOP_RIGHT, "
        ":NOTE, :CREATE_NAME, :CREATE_DATE, :EDIT_NAME, :EDIT_DATE)")};
    // The save copies the window's row into the stored row and writes that; a new stored row
    // takes the initial password's hash there, so the hash never passes through the grid.
    Query.ShadowQuery().BeforePost = [](zq::Dataset& stored) {
        // An edited row leaves here, so changing the initial password does not touch existing
        // users. For a new row the setting is read at the moment of saving, not when the add
        // button was pressed. It already holds the stored form and is copied as it is.
        if (stored.State() != zq::DatasetState::Insert) return;
        zq::Field* password = stored.FindField(QStringLiteral("USE_PASSWORD"));
        if (password && password->AsString().isEmpty())
            password->SetAsString(GetParameter(InitialPasswordSetting));
    };
    CreateControls();
    // Before the controller's settings run at creation: the dialog takes the dialect and
    // the input method from them.
    ZQChild->AddFindDialog(FindSimpleFormDialog1);
}

TUserForm::~TUserForm()
{
    // The base windows close the users query as they go: by then this window is gone, and
    // its handler of the data source's state must not run.
    DS.OnStateChange = {};
    // A preview still open reads the list and the users query, which go with this window.
    qDeleteAll(findChildren<TPrevForm*>(Qt::FindDirectChildrenOnly));
    // Undoes the constructor's AddFindDialog while the dialog, a member of this window, still
    // exists.
    ZQChild->RemoveFindDialog(&FindSimpleFormDialog1);
}

// Builds both pages and connects their handlers, but loads no rows; FormCreate does that once the
// rules are set. The order of the widgets' creation matters where a later line uses them as a
// parent or in a connection.
void TUserForm::CreateControls()
{
    PageControl1 = new TZQPageControl(Panel1);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* outer = new QVBoxLayout(Panel1);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(PageControl1);

    TabSheet1 = new QWidget;
    TabSheet1->setObjectName(QStringLiteral("TabSheet1"));
    PageControl1->addTab(TabSheet1, QStringLiteral("用户列表"));
    auto* users = new QVBoxLayout(TabSheet1);
    auto* inputs = new QGridLayout;
    auto bound = [this](const char* name, const char* field) {
        auto* e = new TZQDBEdit(TabSheet1);
        e->setObjectName(QString::fromLatin1(name));
        e->SetDataSet(&Query);
        e->SetDataField(QString::fromLatin1(field));
        return e;
    };
    EditUseId = bound("ZQDBEditUseId", "USE_ID");
    EditUseId->SetMaxLength(6);
    // Turns typed letters into capitals at once: "ab1" becomes "AB1". textEdited reports only the
    // user's typing, not setText, so the correction does not call this handler again.
    // QueryBeforePost repeats the conversion for the value that is stored.
    connect(EditUseId, &QLineEdit::textEdited, EditUseId, [this](const QString& t) {
        if (t != t.toUpper()) EditUseId->setText(t.toUpper());
    });
    EditUseName = bound("ZQDBEditUseName", "USE_NAME");
    EditUseName->SetMaxLength(20);
    ComboStopRight = new TZQDBComboBox(TabSheet1);
    ComboStopRight->setObjectName(QStringLiteral("ZQDBComboBoxStopRight"));
    ComboStopRight->addItems({kActive, kSuspended});
    ComboStopRight->SetDataSet(&Query);
    ComboStopRight->SetDataField(QStringLiteral("STOP_RIGHT"));
    EditNote = bound("ZQDBEditNote", "NOTE");
    EditNote->SetMaxLength(30);
    inputs->addWidget(new QLabel(QStringLiteral("用户编号"), TabSheet1), 0, 0);
    inputs->addWidget(EditUseId, 0, 1);
    inputs->addWidget(new QLabel(QStringLiteral("用户姓名"), TabSheet1), 0, 2);
    inputs->addWidget(EditUseName, 0, 3);
    inputs->addWidget(new QLabel(QStringLiteral("用户状态"), TabSheet1), 1, 0);
    inputs->addWidget(ComboStopRight, 1, 1);
    inputs->addWidget(new QLabel(QStringLiteral("备注"), TabSheet1), 1, 2);
    inputs->addWidget(EditNote, 1, 3);
    ButtonInitialPassword = new QPushButton(QStringLiteral("新用户初始口令"), TabSheet1);
    ButtonInitialPassword->setObjectName(QStringLiteral("ButtonInitialPassword"));
    inputs->addWidget(ButtonInitialPassword, 0, 4);
    users->addLayout(inputs);
    DBGrid1 = new TZQNDBGrid(TabSheet1);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    users->addWidget(DBGrid1, 1);

    TabSheet2 = new QWidget;
    TabSheet2->setObjectName(QStringLiteral("TabSheet2"));
    PageControl1->addTab(TabSheet2, QStringLiteral("用户权限"));
    auto* rights = new QGridLayout(TabSheet2);
    rights->addWidget(new QLabel(QStringLiteral("用户列表"), TabSheet2), 0, 0);
    ZQDBListBoxUser = new QListWidget(TabSheet2);
    ZQDBListBoxUser->setObjectName(QStringLiteral("ZQDBListBoxUser"));
    rights->addWidget(ZQDBListBoxUser, 1, 0, 3, 1);
    rights->addWidget(new QLabel(QStringLiteral("程序组"), TabSheet2), 0, 1);
    ZQDBComboBoxCompose = new QComboBox(TabSheet2);
    ZQDBComboBoxCompose->setObjectName(QStringLiteral("ZQDBComboBoxCompose"));
    rights->addWidget(ZQDBComboBoxCompose, 1, 1);
    rights->addWidget(new QLabel(QStringLiteral("程序列表"), TabSheet2), 2, 1);
    ZQDBListBoxProgram = new QListWidget(TabSheet2);
    ZQDBListBoxProgram->setObjectName(QStringLiteral("ZQDBListBoxProgram"));
    rights->addWidget(ZQDBListBoxProgram, 3, 1);

    PanelRights = new QWidget(TabSheet2);
    PanelRights->setObjectName(QStringLiteral("PanelRights"));
    auto* panel = new QVBoxLayout(PanelRights);
    GroupBox1 = new QGroupBox(QStringLiteral("权限"), PanelRights);
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    auto* boxes = new QVBoxLayout(GroupBox1);
    const char* captions[] = {" 编辑", " 浏览", " 打印", " 审核", " 收款"};
    // Pointers to the members, so that the loop can fill CB1 to CB5 as it creates the boxes.
    QCheckBox** targets[] = {&CB1, &CB2, &CB3, &CB4, &CB5};
    for (int i = 0; i < 5; ++i) {
        auto* cb = new QCheckBox(QString::fromUtf8(captions[i]), GroupBox1);
        cb->setObjectName(QStringLiteral("CB%1").arg(i + 1));
        boxes->addWidget(cb);
        *targets[i] = cb;
        const int n = i + 1;
        // clicked is sent for the user's click but not for setChecked. Loading rights therefore
        // writes nothing, and the two buttons below the boxes have to call CBClick themselves. The
        // box number is captured by value because the handler outlives the loop.
        connect(cb, &QCheckBox::clicked, this, [this, n] { CBClick(n); });
    }
    panel->addWidget(GroupBox1);
    SpeedButton3 = new QPushButton(QStringLiteral("全选"), PanelRights);
    SpeedButton3->setObjectName(QStringLiteral("SpeedButton3"));
    SpeedButton4 = new QPushButton(QStringLiteral("反选"), PanelRights);
    SpeedButton4->setObjectName(QStringLiteral("SpeedButton4"));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(SpeedButton3);
    buttons->addWidget(SpeedButton4);
    panel->addLayout(buttons);
    rights->addWidget(PanelRights, 1, 2, 3, 1);
    auto* note1 = new QLabel(QStringLiteral("有收款权限可以将物业收费单据的状态改变成 已付款,但是不能改变已付款的物业收费单据的状态，"), TabSheet2);
    note1->setObjectName(QStringLiteral("LabelNote1"));
    note1->setWordWrap(true);
    auto* note2 = new QLabel(QStringLiteral("有审核权限可以改变已付款的物业收费单据的状态"), TabSheet2);
    note2->setObjectName(QStringLiteral("LabelNote2"));
    rights->addWidget(note1, 4, 0, 1, 3);
    rights->addWidget(note2, 5, 0, 1, 3);
    // Closed until checked_enabled opens it for a chosen user and program.
    PanelRights->setEnabled(false);

    BindClick(SpeedButton3, [this](QObject*) { SpeedButton3Click(); });
    BindClick(SpeedButton4, [this](QObject*) { SpeedButton4Click(); });
    BindClick(ButtonInitialPassword, [this](QObject*) { ButtonInitialPasswordClick(); });
    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(button_print, [this](QObject* s) { button_printClick(s); });
    // Connected after both pages were added, so adding the first page, which makes it current,
    // does not run the handler on a window that is half built.
    connect(PageControl1, &QTabWidget::currentChanged, this, [this] { PageControl1Change(); });
    // activated answers only to the user's choice; filling the box and resetting it to -1 in
    // FormCreate do not load programs.
    connect(ZQDBComboBoxCompose, &QComboBox::activated, this, [this] { ZQDBComboBoxComposeClick(); });
    connect(ZQDBListBoxUser, &QListWidget::itemClicked, this, [this] { ZQDBListBoxUserClick(); });
    connect(ZQDBListBoxProgram, &QListWidget::itemClicked, this, [this] { ZQDBListBoxProgramClick(); });
}

// Sets the rules and hooks on Query before opening it, then fills the group box and describes the
// printed list. The grid gets its dataset only once the query is open.
void TUserForm::FormCreate()
{
    TZQDForm::FormCreate();
    DS.OnStateChange = [this](TZQDataSource*) { DSStateChange(); };
    auto fields = MakeRules<TFieldsData>({
        rule("USE_ID", "用户编号", "C", true, "T"),
        rule("USE_NAME", "用户姓名", "C", true, "T"),
        rule("SYS_USER", "是否系统用户", "C", false),
        rule("STOP_RIGHT", "用户状态", "C", true, "B", "有效;停用"),
        rule("NOTE", "备注"),
        rule("CREATE_NAME", "建档人员"),
        rule("CREATE_DATE", "建档日期", "D"),
        rule("EDIT_NAME", "修改人员"),
        rule("EDIT_DATE", "修改日期", "D"),
    });
    // Widths that show each caption and its widest value whole in the CJK font.
    const QHash<QString, int> valueChars = {{"USE_ID", 6},       {"USE_NAME", 20},    {"STOP_RIGHT", 4},
                                            {"NOTE", 30},        {"CREATE_NAME", 20}, {"CREATE_DATE", 10},
                                            {"EDIT_NAME", 20},   {"EDIT_DATE", 10}};
    // The counts for USE_ID, USE_NAME and NOTE equal the inputs' limits of 6, 20 and 30; a changed
    // limit needs its count changed too. Hidden fields are passed over and keep the width that
    // rule() gave them. The widths are set before the rules are handed to the query, the grid and
    // the find dialog.
    for (TFieldsData& r : *fields)
        if (r.Visible && valueChars.contains(r.FieldName)) r.Width = DBGrid1->FittingChars(r.Caption, valueChars.value(r.FieldName));
    Query.SetFieldsData(fields);
    DBGrid1->SetFieldsData(fields);
    FindSimpleFormDialog1.SetFieldsData(fields);
    FindSimpleFormDialog1.AllDataText = kUsersSelect + QStringLiteral(" ORDER BY USE_ID");
    Query.SetCheckData(MakeRules<TCheckData>({unique("USE_ID", "用户编号重复"), unique("USE_NAME", "用户名称重复")}));
    // Marks the rows of administrators with a background of their own. The value is read by the
    // painted row's number and not from the current record, since the grid paints many rows while
    // the query stands on one. A missing field or a row outside the query is left with its normal
    // look.
    DBGrid1->OnApplyCellAttr = [this](QObject*, zq::Field&, QPainter& canvas, QStyleOptionViewItem& state) {
        const int row = state.index.row();
        zq::Field* admin = Query.FindField(QStringLiteral("SYS_USER"));
        if (!admin || row < 0 || row >= Query.RecordCount()) return;
        if (Query.CellValue(row, admin->FieldNo()).toString() != kYes) return;
        const bool selected = state.state & QStyle::State_Selected;
        state.backgroundBrush = QBrush(ColorFromBgr(0x00D6FFC8));
        canvas.setPen(selected ? ColorFromBgr(0x0040FF00) : QColor(Qt::black));
    };
    Query.BeforePost = [this](zq::Dataset& ds) { QueryBeforePost(ds); };
    // A user's rights rows are deleted with him, or neither: rights left behind would pass
    // to the next user given the same number.
    Query.KeyValue = QStringLiteral("USE_ID");
    Query.DetailTable = QStringLiteral("SYS_RIGHT_TABLE");
    Query.OpenWithHooks();
    DBGrid1->SetDataSet(&Query);

    const zq::ResultRows groups = zq::Database::ByName(zq::kMainDatabase)
                                      .Select(QStringLiteral("SELECT  *  FROM  SYS_COMPOSE_TABLE ORDER BY COMPOSE_ID"));
    const int id = groups.columnIndex(QStringLiteral("COMPOSE_ID"));
    const int name = groups.columnIndex(QStringLiteral("COMPOSE_NAME"));
    for (const auto& g : groups.rows) ZQDBComboBoxCompose->addItem(g[name].toString(), g[id].toString());
    // A combo box selects its first entry by itself when it is filled. Without this line a group
    // would seem chosen although no programs were loaded for it; at -1 currentGroupId gives an
    // empty text.
    ZQDBComboBoxCompose->setCurrentIndex(-1);
    // Leaving the users page in the middle of an edit would strand it: the rights page
    // has no save or cancel.
    PageControl1->DataSource1 = &DS;
    PageControl1->HookChanging();
    PageControl1->setCurrentWidget(TabSheet1);

    RepUser.Columns = {{QStringLiteral("USE_ID"), QStringLiteral("用户编号"), 70},
                       {QStringLiteral("USE_NAME"), QStringLiteral("用户姓名"), 120},
                       {QStringLiteral("STOP_RIGHT"), QStringLiteral("用户状态"), 70},
                       {QStringLiteral("CREATE_DATE"), QStringLiteral("注册日期"), 90},
                       {QStringLiteral("NOTE"), QStringLiteral("备注"), 0}};
    RepUser.SetDataset(&Query);
    RepUser.OnPreview = [this] { RepUserPreview(); };
}

void TUserForm::DSStateChange()
{
    // While a user row is typed in, the arrows stay with the inputs (the state box, the
    // lists); Enter alone walks the form.
    ZQChild->Options = Query.Editing() ? TMoveOptions(moEnter) : TMoveOptions(moEnter | moUpDn);
}

void TUserForm::FormShow()
{
    TZQDForm::FormShow();
    // Only administrators reach this window; printing the list is theirs as well.
    Rights.Print = true;
    SetupDataSource(DS);
    for (QWidget* b : {button_add, button_edit, button_delete, button_print, button_find}) b->setEnabled(true);
    FindSimpleFormDialog1.ColorOnFocus = DefaultFocusColor;
    FindSimpleFormDialog1.ColorNotOnFocus = DefaultEditColor;
    FindSimpleFormDialog1.Color = DefaultEditColor;
    FindSimpleFormDialog1.Language = LanguageCode == QLatin1String("GB") ? TLanguage::GB : TLanguage::BIG5;
    // Built again at each showing, so that a new row carries the present user's name and work
    // date. A new user starts active and not as an administrator, and no input of this window is
    // bound to SYS_USER.
    Query.SetInsertData(MakeRules<TInsertData>({fixed(QStringLiteral("CREATE_NAME"), CurrentUserName),
                                                fixed(QStringLiteral("CREATE_DATE"), WorkDate),
                                                fixed(QStringLiteral("STOP_RIGHT"), kActive),
                                                fixed(QStringLiteral("SYS_USER"), kNo)}));
    Query.SetEditData(MakeRules<TEditData>({{QStringLiteral("EDIT_NAME"), {}, CurrentUserName},
                                            {QStringLiteral("EDIT_DATE"), {}, WorkDate}}));
    FillUserList();
}

void TUserForm::FormClose()
{
    TZQDForm::FormClose();
    // Rows of users that no longer exist; a table a module has not installed yet, or any
    // other failure, is passed over.
    zq::Database& db = zq::Database::ByName(zq::kMainDatabase);
    // A table name cannot be a bound parameter, so it is put into the text; the names come from
    // the constant list at the top. Tables that are absent or have no USE_ID column are skipped.
    // If users A and B remain, the rows of a removed user C go.
    for (const QString& name : UserFormPerUserTables()) {
        if (!db.HasTable(name) || !db.HasColumn(name, QStringLiteral("USE_ID"))) continue;
        ExecSql(zq::kMainDatabase,
                QStringLiteral("DELETE FROM %1 WHERE USE_ID NOT IN (SELECT USE_ID FROM SYS_USER_TABLE)").arg(name));
    }
}

// Copies the number and the name from the inputs into the row, trimmed, and the number in
// capitals: " ab1 " is stored as "AB1". It runs twice in a save, once called by button_saveClick
// before the checks and once as the query's BeforePost hook. The second run gives the same values,
// so the repetition changes nothing.
void TUserForm::QueryBeforePost(zq::Dataset&)
{
    zq::Field& id = Query.FieldByName(QStringLiteral("USE_ID"));
    id.SetAsString(EditUseId->text().trimmed().toUpper());
    Query.FieldByName(QStringLiteral("USE_NAME")).SetAsString(EditUseName->text().trimmed());
}

void TUserForm::button_addClick(QObject* Sender)
{
    // A new user cannot be written without a password, and the system has no built-in one.
    if (GetParameter(InitialPasswordSetting).isEmpty()) {
        ShowHintBox(QStringLiteral("请先设置新用户初始口令"));
        return;
    }
    TZQDForm::button_addClick(Sender);
    // An earlier edit may have left the number locked, and a new user needs to have one typed in.
    EditUseId->SetReadOnly(false);
    EditUseId->setFocus(Qt::OtherFocusReason);
}

void TUserForm::button_editClick(QObject* Sender)
{
    TZQDForm::button_editClick(Sender);
    // The base may not have started an edit; then the number input is left as it was.
    if (!Query.Editing()) return;
    // A user's number never changes: the rights rows hang on it.
    EditUseId->SetReadOnly(true);
    EditUseId->SetColor(DefaultBrowseColor);
}

// Refuses to suspend an administrator, then saves through the base classes with QueryBeforePost
// between the two calls. The list on the rights page is rebuilt only after a save that succeeded.
void TUserForm::button_saveClick(QObject* Sender)
{
    if (!Query.Active() || !Query.Editing()) return;
    if (Query.FieldByName(QStringLiteral("SYS_USER")).AsString() == kYes && ComboStopRight->currentText() == kSuspended) {
        ShowHintBox(QStringLiteral("该用户是系统管理员,不能被停用"));
        // Both the field and the box go back to active. The edit stays open, and the user can save
        // again or cancel.
        Query.FieldByName(QStringLiteral("STOP_RIGHT")).SetAsString(kActive);
        ComboStopRight->setCurrentText(kActive);
        return;
    }
    // The uniqueness checks run before the row is posted: they must see the number and the
    // name as they will be stored, without the blanks around them.
    TZQAppForm::button_saveClick(Sender);
    QueryBeforePost(Query);
    TZQDForm::button_saveClick(Sender);
    // After a failed save the number input keeps its lock, so an edited user's number still cannot
    // be changed on the next try.
    if (Query.Saved) {
        Adding = false;
        EditUseId->SetReadOnly(false);
        FillUserList();
    }
}

void TUserForm::button_deleteClick(QObject* Sender)
{
    if (!Query.Active() || Query.IsEmpty()) return;
    if (Query.FieldByName(QStringLiteral("SYS_USER")).AsString() == kYes) {
        ShowHintBox(QStringLiteral("该用户是系统管理员，不能被删除"));
        return;
    }
    // The user's rights rows go with his row, in the query's one transaction (see
    // FormCreate): a declined confirmation or a failed delete leaves both.
    TZQDForm::button_deleteClick(Sender);
    // Runs after a declined deletion too, where it just builds the same list again.
    FillUserList();
}

// Stores the initial password for users added later. Only its stored form goes into the setting,
// from where the insert hook set in the constructor copies it into a new row.
void TUserForm::ButtonInitialPasswordClick()
{
    const QString password = askInitialPassword(this);
    if (password.isEmpty()) return;
    if (SetParameter(InitialPasswordSetting, PasswordStoredForm(password))) ShowInfoBox(QStringLiteral("口令改变成功"));
}

// Adding, editing, deleting and printing belong to the users page and follow its rights. Save and
// cancel go off on both pages, because the page cannot be left during an edit and so none is open
// here. Entering the rights page takes over the users as Query holds them now.
void TUserForm::PageControl1Change()
{
    const bool usersPage = PageControl1->currentWidget() == TabSheet1;
    for (QWidget* b : {button_add, button_edit, button_delete}) b->setEnabled(usersPage && Rights.Add);
    button_print->setEnabled(usersPage && Rights.Print);
    button_find->setEnabled(usersPage);
    button_save->setEnabled(false);
    button_cancel->setEnabled(false);
    if (!usersPage) FillUserList();
}

void TUserForm::button_findClick(QObject*)
{
    // A cancelled dialog leaves the present rows in place.
    if (!FindSimpleFormDialog1.Execute()) return;
    // The condition comes from the find dialog, its values quoted there.
    const QString sql = FindSimpleFormDialog1.AllData()
                            ? FindSimpleFormDialog1.AllDataText
                            : kUsersSelect + QStringLiteral("WHERE ") + FindSimpleFormDialog1.Condition() +
                                  QStringLiteral(" ORDER BY USE_ID");
    SearchWithProgress(Query, sql);
    // The rights page offers just the users that were found, until a search for all data brings
    // back the rest.
    FillUserList();
}

void TUserForm::button_printClick(QObject*)
{
    if (!Query.Active()) zq::Abort();
    // Fonts of the working character set; Fonts.h puts the installed CJK faces in their
    // place where the Windows faces are missing.
    const bool gb = LanguageCode == QLatin1String("GB");
    QFont body = LanguageFont(gb ? QStringLiteral("GB") : QStringLiteral("BIG5"));
    body.setPointSize(gb ? 10 : 11);
    QFont title = body;
    title.setPointSize(16);
    RepUser.BodyFont = body;
    RepUser.TitleFont = title;
    RepUser.Title = QStringLiteral("用户列表");
    RepUser.Footer = {{zq::FooterPiece::Text, QStringLiteral("共:"), Qt::AlignLeft},
                      {zq::FooterPiece::PageCount, {}, Qt::AlignLeft},
                      {zq::FooterPiece::Text, QStringLiteral("页"), Qt::AlignLeft},
                      {zq::FooterPiece::Text, QStringLiteral("第:"), Qt::AlignHCenter},
                      {zq::FooterPiece::PageNumber, {}, Qt::AlignHCenter},
                      {zq::FooterPiece::Text, QStringLiteral("页"), Qt::AlignHCenter},
                      {zq::FooterPiece::Text, QStringLiteral("打印日期:"), Qt::AlignRight},
                      {zq::FooterPiece::PrintDate, {}, Qt::AlignRight}};
    RepUser.PrintDate = QDate::fromString(WorkDate, Qt::ISODate);
    // A work date that is not in ISO form gives an invalid date; today's date is printed instead.
    if (!RepUser.PrintDate.isValid()) RepUser.PrintDate = QDate::currentDate();
    // Laid out again from the rows the users query holds now.
    RepUser.SetDataset(&Query);
    RepUser.Prepare();
    RepUser.Preview();
}

// Opens the preview of the prepared report and gives it the users query for the export, with five
// columns of its own. The window is the preview's parent, which is how the destructor finds a
// preview still open and deletes it before the report and the query go.
void TUserForm::RepUserPreview()
{
    auto* preview = new TPrevForm(this);
    preview->Button_Excel->setVisible(true);
    preview->ZQExcel.DataSet = &Query;
    preview->ZQExcel.ReportName = RepUser.Title;
    preview->FieldList = {{QStringLiteral("USE_ID"), {}, QStringLiteral("用户编号")},
                          {QStringLiteral("USE_NAME"), {}, QStringLiteral("用户姓名")},
                          {QStringLiteral("STOP_RIGHT"), {}, QStringLiteral("用户状态")},
                          {QStringLiteral("NOTE"), {}, QStringLiteral("备注")},
                          {QStringLiteral("CREATE_DATE"), {}, QStringLiteral("建档日期")}};
    preview->SetReport(&RepUser);
    preview->showMaximized();
}

void TUserForm::FillUserList()
{
    // Read before the list is cleared, since clearing drops the selection. A user who is still
    // among the rows is selected again below; one who was deleted or not found leaves the list
    // without a selection.
    const QString keep = currentUserId();
    // Cleared before the test for an open query, so a closed query leaves an empty list and not
    // old names.
    ZQDBListBoxUser->clear();
    if (!Query.Active()) return;
    zq::Field* id = Query.FindField(QStringLiteral("USE_ID"));
    zq::Field* name = Query.FindField(QStringLiteral("USE_NAME"));
    for (int row = 0; row < Query.RecordCount(); ++row) {
        auto* item = new QListWidgetItem(Query.CellValue(row, name->FieldNo()).toString(), ZQDBListBoxUser);
        item->setData(Qt::UserRole, Query.CellValue(row, id->FieldNo()).toString());
        // Selecting by code sends no itemClicked, so restoring the selection does not load rights
        // again.
        if (item->data(Qt::UserRole).toString() == keep) ZQDBListBoxUser->setCurrentItem(item);
    }
}

QString TUserForm::currentUserId() const
{
    const QListWidgetItem* item = ZQDBListBoxUser->currentItem();
    // The current item alone is not enough: a list can have a current item that is not selected,
    // and such an item must not count as the user's choice.
    return item && item->isSelected() ? item->data(Qt::UserRole).toString() : QString();
}

QString TUserForm::currentGroupId() const
{
    return ZQDBComboBoxCompose->currentIndex() < 0 ? QString() : ZQDBComboBoxCompose->currentData().toString();
}

// The list's row is used as an index into programs_.rows, so the list and programs_ must be filled
// together and in the same order, as ZQDBComboBoxComposeClick does. With no selected row, or one
// beyond the rows, the result is empty.
QString TUserForm::currentProgramId() const
{
    const int row = ZQDBListBoxProgram->currentRow();
    const QListWidgetItem* item = ZQDBListBoxProgram->currentItem();
    if (row < 0 || !item || !item->isSelected() || row >= int(programs_.rows.size())) return {};
    return programs_.rows[row][programs_.columnIndex(QStringLiteral("PROGRAM_ID"))].toString();
}

// n must be from 1 to 5; it is not checked, and another number would read outside the array.
QCheckBox* TUserForm::box(int n) const
{
    QCheckBox* const all[] = {CB1, CB2, CB3, CB4, CB5};
    return all[n - 1];
}

// Loads the programs of the chosen group into programs_ and the list. Whatever was chosen before,
// the rights panel ends up closed, until a program of the new list is clicked.
void TUserForm::ZQDBComboBoxComposeClick()
{
    if (ZQDBComboBoxCompose->currentIndex() < 0) {
        checked_cancel();
        return;
    }
    zq::Params group;
    group.ParamByName(QStringLiteral("COMPOSE_ID")).SetAsInteger(currentGroupId().toLongLong());
    programs_ = zq::Database::ByName(zq::kMainDatabase)
                    .Select(QStringLiteral("SELECT  *  FROM  SYS_PROGRAM_TABLE   WHERE COMPOSE_ID = :COMPOSE_ID ORDER BY PROGRAM_ID"), group);
    ZQDBListBoxProgram->clear();
    const int name = programs_.columnIndex(QStringLiteral("PROGRAM_NAME"));
    for (const auto& p : programs_.rows) ZQDBListBoxProgram->addItem(p[name].toString());
    if (!userNumber_.isEmpty() && !groupNumber_.isEmpty() && !programNumber_.isEmpty())
        checked_enabled();
    else
        checked_cancel();
    // The refilled list has no selected program. If both lists were clicked before, this call
    // therefore finds an empty program and ends in checked_cancel; otherwise it returns at once
    // and the cancel above stands.
    CheckSelect();
}

void TUserForm::ZQDBListBoxUserClick()
{
    userClicked_ = true;
    CheckSelect();
}

void TUserForm::ZQDBListBoxProgramClick()
{
    programClicked_ = true;
    CheckSelect();
}

// Decides whether the rights panel is loaded, kept or closed. It waits until both lists were
// clicked once; the two flags then stay set, and each later click or group change is judged by the
// selections alone.
void TUserForm::CheckSelect()
{
    if (!userClicked_ || !programClicked_) return;
    const QString user = currentUserId();
    const QString program = currentProgramId();
    if (user.isEmpty() || program.isEmpty()) {
        checked_cancel();
        return;
    }
    const QString group = currentGroupId();
    // A second click on the same choice reads nothing again. loaded_ belongs to the test because
    // checked_cancel keeps the three remembered numbers: going back to the same group and program
    // has to load the rights anew.
    if (user == userNumber_ && group == groupNumber_ && program == programNumber_ && loaded_) return;
    userNumber_ = user;
    groupNumber_ = group;
    programNumber_ = program;
    checked_enabled();
}

// Closes the panel and empties the boxes. With loaded_ false CBClick ignores them, so the cleared
// ticks are not written as withdrawn rights.
void TUserForm::checked_cancel()
{
    updating_ = true;
    PanelRights->setEnabled(false);
    for (int n = 1; n <= 5; ++n) {
        box(n)->setEnabled(true);
        box(n)->setChecked(false);
    }
    updating_ = false;
    loaded_ = false;
}

void TUserForm::checked_enabled()
{
    updating_ = true;
    for (int n = 1; n <= 5; ++n) box(n)->setChecked(false);
    // This has to come before the loops below: in Qt isEnabled() is false for a box whose panel is
    // disabled, and then no right would be read.
    PanelRights->setEnabled(true);
    const int row = ZQDBListBoxProgram->currentRow();
    const bool haveProgram = !currentProgramId().isEmpty();
    for (int n = 1; n <= 5; ++n) {
        const int column = programs_.columnIndex(QString::fromLatin1(kBoxes[n - 1].column));
        // A program offers only the rights its own row allows. With 是 in BROWSE_RIGHT and 否 in the
        // other columns, only box 2 can be used. The order of the conditions matters: the row is
        // read only when a program is selected and the column exists, as both indexes can be -1.
        box(n)->setEnabled(haveProgram && column >= 0 && programs_.rows[row][column].toString() == kYes);
    }
    updating_ = false;
    loaded_ = false;
    // A missing number ends the loading here with loaded_ still false, so no click can write a
    // right under an incomplete key.
    if (userNumber_.isEmpty()) return ShowHintBox(QStringLiteral("用户编号为空"));
    if (groupNumber_.isEmpty()) return ShowHintBox(QStringLiteral("程序组编号为空"));
    if (programNumber_.isEmpty()) return ShowHintBox(QStringLiteral("程序编号为空"));
    const QString user = currentUserId();
    if (!user.isEmpty()) userNumber_ = user;
    updating_ = true;
    // Disabled boxes stay unticked and their rights are not read.
    for (int n = 1; n <= 5; ++n)
        if (box(n)->isEnabled())
            box(n)->setChecked(ZQChild->GetUserRight(userNumber_, groupNumber_.toInt(), kBoxes[n - 1].index,
                                                     programNumber_.toInt()) == kYes);
    updating_ = false;
    loaded_ = true;
}

// Stores one right under the remembered numbers, not under the lists' present selection.
// writeRight(4, true) writes 是 at index 5. A false result makes CBClick take back the tick or
// report the failure.
bool TUserForm::writeRight(int n, bool on)
{
    return ZQChild->SetUserRight(userNumber_, groupNumber_.toInt(), on ? kYes : kNo, kBoxes[n - 1].index,
                                 programNumber_.toInt());
}

// Stores the change of box n, whose tick has already changed when this runs. Box 2, browsing, is
// tied to the others: granting another right grants it too, and it cannot be withdrawn while
// another is ticked. Withdrawing one of the others leaves browsing as it is.
void TUserForm::CBClick(int n)
{
    if (!loaded_ || updating_) return;
    QCheckBox* cb = box(n);
    const bool on = cb->isChecked();
    auto putBack = [&](QCheckBox* which, bool state) {
        updating_ = true;
        which->setChecked(state);
        updating_ = false;
        ShowHintBox(QStringLiteral("权限保存过程发生错误"));
    };
    if (n != 2) {
        if (!writeRight(n, on)) return putBack(cb, !on);
        // Ticking box 1 with box 2 empty writes right 1, ticks box 2 and then writes right 2.
        if (on && !CB2->isChecked()) {
            updating_ = true;
            CB2->setChecked(true);
            updating_ = false;
            if (!writeRight(2, true)) putBack(CB2, false);
        } else if (on && !writeRight(2, true)) {
            // The browse right is written again with the other: a rights row made by this
            // write holds only the one column.
            ShowHintBox(QStringLiteral("权限保存过程发生错误"));
        }
        return;
    }
    // Browsing cannot be taken away while another right is held.
    const bool other = CB1->isChecked() || CB3->isChecked() || CB4->isChecked() || CB5->isChecked();
    if (other && !on) {
        // The tick the user has just removed is put back, with updating_ set while the code
        // changes the box, and the right is written again so that the table agrees with it.
        updating_ = true;
        CB2->setChecked(true);
        updating_ = false;
        if (!writeRight(2, true)) ShowHintBox(QStringLiteral("权限保存过程发生错误"));
        return;
    }
    if (!writeRight(2, on)) putBack(CB2, !on);
}

// Ticks every box the program allows. Starting with five usable, empty boxes, box 1 brings box 2
// with it through CBClick; boxes 3 and 4 follow, box 2 is then skipped as already ticked, and box
// 5 comes last. Each change is written by itself, so a failure puts back one box and not the whole
// set.
void TUserForm::SpeedButton3Click()
{
    for (int n : {1, 3, 4, 2, 5}) {
        QCheckBox* cb = box(n);
        const bool want = cb->isEnabled();
        if (cb->isChecked() == want) continue;
        cb->setChecked(want);
        CBClick(n);
    }
}

// Turns over each usable box in the same order, still under CBClick's rule for browsing. With
// boxes 1 and 2 ticked, 1 goes off, 3 and 4 go on, 2 is turned off but put back because others are
// held, and 5 goes on: 2, 3, 4 and 5 remain.
void TUserForm::SpeedButton4Click()
{
    for (int n : {1, 3, 4, 2, 5}) {
        QCheckBox* cb = box(n);
        if (!cb->isEnabled()) continue;
        cb->setChecked(!cb->isChecked());
        CBClick(n);
    }
}

const QStringList& UserFormPerUserTables()
{
    // Built at the first call and kept until the program ends, so the returned reference stays
    // valid for callers.
    static const QStringList tables = [] {
        QStringList out;
        for (const char* table : kPerUserTables) out << QString::fromLatin1(table);
        return out;
    }();
    return tables;
}
