/*
 * Defines the shared variables with starting values that hold until start-up, logon or the
 * settings replace them. Access is neither locked nor announced, so a reader gets the last value
 * written and has to read again to see a change. ServerToday is the only function and fills the
 * working date and time.
 */
#include "core/Globals.h"

#include "core/Colors.h"

#include <QDateTime>

QString CurrentUserId = QStringLiteral("G001");
// Placeholders: logon and the main window replace both before they are shown or stored.
QString CurrentUserName = QStringLiteral("未登录");
bool CurrentUserIsAdmin = false;
QString CompanyName = QStringLiteral("物业管理");

// Initialised through a function before main runs, so ColorFromBgr must not depend on globals of
// other source files, whose construction order is not fixed.
QColor DefaultBrowseColor = ColorFromBgr(0xF1FAFE);
QColor DefaultFocusColor = ColorFromBgr(0xF8F7C7);
QColor DefaultEditColor = ColorFromBgr(0xFDFDEE);
QColor DefaultLabelColor = ColorFromBgr(0xB7FDBE);
QString LanguageCode = QStringLiteral("GB");
TSqlType SqlDialect = urStandard;
int ChildWindowTop = 90;
int HelpContextId = 2;
QString HelpFileName = QStringLiteral("zqroom-help.html");

// A namespace-level const is local to its file by default; the extern declarations in the included
// header make these visible elsewhere.
const QString ChargeTypeCaption = QStringLiteral("收费类别");
const QString ChargeItemCaption = QStringLiteral("收费项目");
const QString RoomWord = QStringLiteral("物业");
const QString EstateRootCaption = QStringLiteral("物业项目");
const QString ChargeTypeEditCaption = QStringLiteral("收费类别资料录入编辑");
const QString ChargeItemEditCaption = QStringLiteral("收费项目资料录入编辑");
const QString RoomEditCaption = QStringLiteral("物业资料录入编辑");

// Empty until ServerToday has run once.
QString WorkDate;
QString WorkTime;
QString DatabaseFolder;
QString DataRootFolder;
QString TempFolder;
QString CurrentImeName;

bool FinanceFormat = true;
bool AllowUnderpayment = false;
bool YearlyBillNumbers = false;
bool LockBillDateAndNumber = false;
bool AutoLateFee = false;
bool CarryForwardJiao = false;
bool CarryForwardFen = false;
double LateFeeRate = 0;
int BillLineSource = 1;
QString ReminderDateField;

// Zero means that nobody holds a lock. The switching code touches the menus only at zero, so
// another starting value would make the first disable ineffective.
int MenuLockCount10 = 0;
int MenuLockCount20 = 0;
int MenuLockCount100 = 0;
int MenuLockCount200 = 0;

QString FamilyTitle = QStringLiteral("家庭成员");
QString RepairTitle = QStringLiteral("物业报修");
QString ComplaintTitle = QStringLiteral("物业投诉");
QString SecurityTitle = QStringLiteral("保安事件");
QString ParkingTitle = QStringLiteral("停车位");
QString MaintenanceTitle = QStringLiteral("维修工程");
QString EdificeTitle = QStringLiteral("物业");

void ServerToday()
{
    // Only urStandard is in use, and it takes the local clock.
    const QDateTime now = QDateTime::currentDateTime();
    // Date and time come from one clock reading, so midnight can't fall between them.
    WorkDate = now.date().toString(QStringLiteral("yyyy-MM-dd"));
    WorkTime = now.time().toString(QStringLiteral("HH:mm"));
}
