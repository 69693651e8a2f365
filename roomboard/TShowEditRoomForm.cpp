/*
 * Shows one room in a card window and lets its fields and its status be edited. The constructor
 * ties a query owned by the card to the inherited data source and update SQL, FormCreate gives it
 * a database and an initial status, and FormShow sets stamps and column rules before it reads the
 * room named by RoomRecordId. Header, status bar and launchers work from that one query, so
 * OpenRoomRecord redraws the first two after each read. The charge launchers share one route,
 * which lends the opener's pickers by window name.
 */
#include "roomboard/TShowEditRoomForm.h"

#include "core/Globals.h"
#include "core/TZQDataSource.h"
#include "framework/windows/WindowRegistry.h"
#include "roomboard/RoomFieldRules.h"
#include "rooms/RoomLaunchers.h"
#include "rooms/RoomStatuses.h"

#include <QFrame>
#include <QLayout>
#include <QPushButton>

namespace {

const QString kDb = QStringLiteral("ZQRoomDataBase");

// The room columns the card writes; CLIENT_PAY_SURPLUS is the payments' to write.
const QStringList kRoomColumns = {
    "ROOM_ID",            "CLIENT_NAME",        "ROOM_ORDER",         "ROOM_BUILD_AREA",    "ROOM_INSIDE_AREA",
    "ROOM_PUBLIC_AREA",   "ROOM_DATE_FIELD1",   "ROOM_DATE_FIELD2",   "ROOM_DATE_FIELD3",   "ROOM_DATE_FIELD4",
    "ROOM_TEXT_FIELD1",   "ROOM_TEXT_FIELD2",   "ROOM_TEXT_FIELD3",   "ROOM_TEXT_FIELD4",   "ROOM_TEXT_FIELD5",
    "ROOM_TEXT_FIELD6",   "ROOM_TEXT_FIELD7",   "ROOM_TEXT_FIELD8",   "ROOM_TEXT_FIELD9",   "ROOM_TEXT_FIELD10",
    "ROOM_TEXT_FIELD11",  "ROOM_TEXT_FIELD12",  "ROOM_TEXT_NOTE",     "ROOM_NUMBER_FIELD1", "ROOM_NUMBER_FIELD2",
    "ROOM_NUMBER_FIELD3", "ROOM_NUMBER_FIELD4", "ROOM_NUMBER_FIELD5", "ROOM_NUMBER_FIELD6", "ROOM_ADD",
    "STATUS",             "EDIT_NAME",          "EDIT_DATE",          "VERIFY_NAME",        "VERIFY_DATE"};

// Puts a flat button on one of the bar's rows. Rows count from 1 and are 22 pixels high, so row 2
// starts at 22 * (2 - 1) = 22 and ends at 44, the height of the bar. The bar is the button's
// parent and deletes it.
QPushButton* launcher(QWidget* bar, const char* name, const char* caption, int row, int left, int width,
                      const char* hint = "")
{
    auto* b = new QPushButton(QString::fromUtf8(caption), bar);
    b->setObjectName(QString::fromLatin1(name));
    // In a dialog a push button is auto-default unless told otherwise, and Enter could then press
    // a launcher.
    b->setAutoDefault(false);
    b->setFlat(true);
    b->setCursor(Qt::PointingHandCursor);
    b->setToolTip(QString::fromUtf8(hint));
    b->setGeometry(left, 22 * (row - 1), width, 22);
    return b;
}

} // namespace

// The base is built first, so its panels, DS and ZQChild exist when the query is tied to them.
// Nothing is opened here, because the opener sets RoomRecordId only after construction.
TShowEditRoomForm::TShowEditRoomForm(QWidget* parent) : TRoomCardForm(parent), QyShow(this)
{
    setObjectName(QStringLiteral("ShowEditRoomForm"));
    QyShow.Name = QStringLiteral("QyShow");
    QyShow.SetTableName(QStringLiteral("ZQ_ROOM_TABLE"));
    // ROOM_RECORD_ID is passed as the key and is not among the written columns. A new column that
    // the card should save has to be added to kRoomColumns.
    UpdateShow = zq::UpdateSql::ForTable(QStringLiteral("ZQ_ROOM_TABLE"), kRoomColumns, {QStringLiteral("ROOM_RECORD_ID")});
    QyShow.UpdateObject = &UpdateShow;
    QyShow.CachedUpdates = true;
    // Edits are open to rooms in the initial status (or none), and saved only over the
    // status they were loaded with.
    QyShow.ActiveStatus = true;
    CardQuery = &QyShow;
    ZQChild->AddDataSet(&QyShow);
    // The status button is the data source's check button: the verify right governs it.
    DS.Button_Check = button_Ok;

    // A child widget shows its parent's background unless auto-fill is on, so without this the
    // palette colour would not appear.
    StatusBar->setAutoFillBackground(true);
    QPalette face = StatusBar->palette();
    face.setColor(QPalette::Window, palette().color(QPalette::Button));
    StatusBar->setPalette(face);
    buildButtonArea();
    DesignSize = QSize(807, 325);
}

// QyShow is a member and dies right after this body, while child widgets left alone would live on
// until the base destructor. The controls are therefore deleted here by hand, while the query they
// are bound to still exists.
TShowEditRoomForm::~TShowEditRoomForm()
{
    // The card's own query goes after the controls bound to it.
    ZQChild->RunDestroy();
    // Emptied before the controls go, so that a state change raised by the next steps cannot call
    // a handler that touches deleted buttons.
    DS.OnStateChange = {};
    DeleteControls(this);
    DS.SetDataSet(nullptr);
    CardQuery = nullptr;
}

// Turns the inherited button panel into two areas with fixed coordinates: the launchers above, in
// a bar from y = 1 to 45, and the window buttons below at y = 57.
void TShowEditRoomForm::buildButtonArea()
{
    // An installed layout would move the buttons again and undo the geometry set by hand. Deleting
    // it leaves the buttons themselves alive, since they belong to the panel.
    delete Panel2->layout();
    Panel2->setFixedSize(807, 95);
    Panel7 = new QFrame(Panel2);
    Panel7->setObjectName(QStringLiteral("Panel7"));
    Panel7->setGeometry(0, 0, 807, 46);
    auto* bar = new QFrame(Panel7);
    bar->setObjectName(QStringLiteral("Panel8"));
    bar->setGeometry(0, 1, 807, 44);
    // Each left edge is the one before plus the width: 101, 251, 401, 551 in the first row and
    // 161, 321, 481 in the second. The numbers in the button names do not follow these positions.
    SpeedButton2 = launcher(bar, "SpeedButton2", "物业说明", 1, 101, 150);
    SpeedButton1 = launcher(bar, "SpeedButton1", "物业图片资料", 1, 251, 150);
    SpeedButton4 = launcher(bar, "SpeedButton4", "物业电子文档", 1, 401, 150);
    SpeedButton3 = launcher(bar, "SpeedButton3", "物业固定收费项目", 1, 551, 150, "该物业的各项收费项目,不是已经收的费用");
    SpeedButton7 = launcher(bar, "SpeedButton7", "物业应收费用录入编辑", 2, 161, 160,
                            "该收未收的各项费用在此录入,供收费时做收费的依据");
    SpeedButton5 = launcher(bar, "SpeedButton5", "物业收费单据录入编辑", 2, 321, 160, "用于物业收费的收费单据");
    SpeedButton6 = launcher(bar, "SpeedButton6", "物业收费单据收费明细", 2, 481, 160, "用于物业收费的收费单据的收费明细");

    // The window buttons in one row; the card adds, deletes, prints and moves nothing.
    button_Ok->setText(QStringLiteral("审核[F3]"));
    button_Ok->setVisible(true);
    // The buttons are 75 wide and stand edge to edge (216 + 75 = 291), with one pixel of gap
    // before the close button at 517.
    const std::pair<QPushButton*, int> shown[] = {
        {button_edit, 216}, {button_save, 291}, {button_cancel, 366}, {button_Ok, 441}, {button_close, 517}};
    for (const auto& [b, left] : shown) b->setGeometry(left, 57, 75, 25);
    for (QPushButton* b : {Button_add, button_delete, Button_Print, button1_first, button1_prior, button1_next, button1_last})
        b->setVisible(false);

    const std::pair<QPushButton*, void (TShowEditRoomForm::*)()> handlers[] = {
        {SpeedButton1, &TShowEditRoomForm::SpeedButton1Click}, {SpeedButton2, &TShowEditRoomForm::SpeedButton2Click},
        {SpeedButton3, &TShowEditRoomForm::SpeedButton3Click}, {SpeedButton4, &TShowEditRoomForm::SpeedButton4Click},
        {SpeedButton5, &TShowEditRoomForm::SpeedButton5Click}, {SpeedButton6, &TShowEditRoomForm::SpeedButton6Click},
        {SpeedButton7, &TShowEditRoomForm::SpeedButton7Click},
    };
    for (const auto& [button, handler] : handlers) {
        // C++17 lambdas cannot capture a structured binding, so the member pointer is copied into
        // a plain local first.
        auto h = handler;
        BindClick(button, [this, h](QObject*) { (this->*h)(); });
    }
}

void TShowEditRoomForm::FormCreate()
{
    TRoomCardForm::FormCreate();
    setWindowTitle(QStringLiteral("物业资料录入编辑窗口"));
    QyShow.SetDatabaseName(kDb);
    // A status name already held by the global is kept; only an empty one falls back. This has to
    // come before the value is handed to the query.
    if (InitialRoomStatus.isEmpty()) InitialRoomStatus = UnverifiedRoomStatus;
    QyShow.SetStatusEditValue(InitialRoomStatus);
}

QColor TShowEditRoomForm::StatusBarDefault() const { return palette().color(QPalette::Button); }

// FormShow hands the same two columns to SetEditData for ordinary saves, so keep both lists alike.
QList<QPair<QString, QString>> TShowEditRoomForm::StatusChangeFields() const
{
    // A status change is an edit of the room: its editor and day go with it.
    return {{QStringLiteral("EDIT_NAME"), CurrentUserName}, {QStringLiteral("EDIT_DATE"), WorkDate}};
}

// Collects the rules in a fixed order: ROOM_ADD, the rows of the field table, the surplus, the
// audit columns. Without a FieldQuery the middle part is left out and the fixed rules remain.
void TShowEditRoomForm::setUpColumnRules()
{
    // Entry 0 stays a default rule, so ROOM_ADD stands at index 1 and the field table's rows start
    // at 2.
    std::vector<TFieldsData> rules(1);
    TFieldsData address = roomboard::FixedColumnRule("ROOM_ADD", "物业位置", "", "");
    address.Width = 30;
    address.Footer = QStringLiteral("@Count");
    rules.push_back(address);
    if (FieldQuery)
        for (const TRecordCardFieldRow& row : roomboard::RoomColumnRows(*FieldQuery)) {
            TFieldsData rule = roomboard::RoomColumnRule(row);
            rule.Footer.clear();
            rules.push_back(rule);
        }
    rules.push_back(roomboard::FixedColumnRule("CLIENT_PAY_SURPLUS", "收费余额", "N", "T"));
    for (TFieldsData& f : roomboard::AuditColumnRules(roomboard::AuditColumns)) rules.push_back(std::move(f));
    QyShow.SetFieldsData(MakeRules(std::move(rules)));
}

// Stamps and column rules are set before the room is read, and the base's FormShow runs with the
// query already opened.
void TShowEditRoomForm::FormShow()
{
    StampQuery(QyShow);
    QyShow.SetEditData(MakeRules<TEditData>({{QStringLiteral("EDIT_NAME"), {}, CurrentUserName},
                                             {QStringLiteral("EDIT_DATE"), {}, WorkDate}}));
    setUpColumnRules();
    OpenRoomRecord();
    TRoomCardForm::FormShow();
    // OpenRoomRecord has already drawn both. They are drawn again so that the room's own texts
    // stand, whatever the base's FormShow put there.
    ShowHeader();
    ShowStatusBar();
    // The other modules' windows: a launcher stays disabled while its window is missing.
    const std::pair<QPushButton*, TRoomChargeWindow> others[] = {{SpeedButton3, TRoomChargeWindow::ChargeItems},
                                                                 {SpeedButton7, TRoomChargeWindow::Ought},
                                                                 {SpeedButton5, TRoomChargeWindow::Bills},
                                                                 {SpeedButton6, TRoomChargeWindow::BillLines}};
    // Just the four charge windows are looked up in the registry; note, pictures and documents
    // open through direct calls and are not switched here.
    for (const auto& [button, window] : others) button->setEnabled(IsWindowRegistered(RoomChargeWindowName(window)));
}

void TShowEditRoomForm::OpenRoomRecord()
{
    QyShow.CloseQuery();
    QyShow.SetSQL(QStringLiteral("SELECT  * FROM ZQ_ROOM_TABLE  WHERE ROOM_RECORD_ID = :ID"));
    QyShow.GetParams().ParamByName(QStringLiteral("ID")).SetAsString(RoomRecordId);
    QyShow.OpenWithHooks();
    // The status is read only when a row came back. An unknown RoomRecordId gives HasRoom false
    // and an empty StoredStatus, not one left from an earlier read.
    HasRoom = !QyShow.IsEmpty();
    StoredStatus = HasRoom ? QyShow.FieldByName(QStringLiteral("STATUS")).AsString() : QString();
    ShowStatusBar();
    ShowHeader();
}

void TShowEditRoomForm::ShowHeader()
{
    // The room's location as loaded: a save writes it back unchanged.
    QString address;
    // Active() is tested first, so no field is read from a closed query; closed or empty, the
    // header becomes an empty text.
    if (QyShow.Active() && !QyShow.IsEmpty()) address = QyShow.FieldByName(QStringLiteral("ROOM_ADD")).AsString();
    SetHeader(address);
}

// Null means either an unknown name or a known picker that the opener left unset; the caller
// cannot tell the two apart.
TModulePicker* TShowEditRoomForm::keptPicker(const QString& name) const
{
    if (name == ChargeTypePickerWindow) return ChargeTypePicker;
    if (name == ChargeItemPickerWindow) return ChargeItemPicker;
    if (name == EmployeePickerWindow) return EmployeePicker;
    return nullptr;
}

// The note gets the full Rights, while pictures and documents get only Rights.Add.
void TShowEditRoomForm::SpeedButton2Click() { OpenRoomNote(this, QyShow, Rights, SpeedButton2); }

void TShowEditRoomForm::SpeedButton1Click() { OpenRoomPictures(this, QyShow, Rights.Add, SpeedButton1); }

void TShowEditRoomForm::SpeedButton4Click() { OpenRoomFiles(this, QyShow, Rights.Add, SpeedButton4); }

// The callback captures this and looks the picker up at each call, so it sees the fields as they
// are then and must not be called once the card is gone.
void TShowEditRoomForm::launchChargeWindow(TRoomChargeWindow window, QPushButton* button)
{
    // The card hands the other modules' windows no print columns of its own.
    LaunchRoomChargeWindow(window, *ZQChild, button, QyShow, Rights, MakeRules<TPrintFields>({}), Decimals,
                           [this](const QString& name) { return keptPicker(name); });
}

void TShowEditRoomForm::SpeedButton3Click() { launchChargeWindow(TRoomChargeWindow::ChargeItems, SpeedButton3); }

void TShowEditRoomForm::SpeedButton7Click() { launchChargeWindow(TRoomChargeWindow::Ought, SpeedButton7); }

void TShowEditRoomForm::SpeedButton5Click() { launchChargeWindow(TRoomChargeWindow::Bills, SpeedButton5); }

void TShowEditRoomForm::SpeedButton6Click() { launchChargeWindow(TRoomChargeWindow::BillLines, SpeedButton6); }
