#pragma once

#include "core/TSqlType.h"

#include <QColor>
#include <QString>

// The process-wide working state every window reads. Main thread only: written at
// start-up, at logon, by the main window and by the settings windows; nothing here is
// saved (persistent values go through the settings store or the registry values).

// --- who is logged on
extern QString CurrentUserId;   // USE_ID; "G001" until a logon or enrolment sets it
extern QString CurrentUserName; // USE_NAME, stamped into CREATE_NAME and EDIT_NAME
extern bool CurrentUserIsAdmin;
extern QString CompanyName; // name of the root row "G001" of SYS_COMPANY_TABLE

// --- look of the windows
extern QColor DefaultBrowseColor; // inputs while browsing
extern QColor DefaultFocusColor;  // the input that has the focus
extern QColor DefaultEditColor;   // inputs while editing; grids of the pick-a-value windows
extern QColor DefaultLabelColor;  // labels of the per-form controller
extern QString LanguageCode;      // "GB" or "BIG5"
extern TSqlType SqlDialect;
extern int ChildWindowTop; // highest top position of a module window
extern int HelpContextId;
extern QString HelpFileName; // in the program folder, opened by the main window's help command

// --- fixed captions
extern const QString ChargeTypeCaption;
extern const QString ChargeItemCaption;
extern const QString RoomWord;
extern const QString EstateRootCaption;
extern const QString ChargeTypeEditCaption;
extern const QString ChargeItemEditCaption;
extern const QString RoomEditCaption;

// --- working date and folders
extern QString WorkDate; // "YYYY-MM-DD", written only by ServerToday
extern QString WorkTime; // "HH:MM", written only by ServerToday
extern QString DatabaseFolder; // folder of the database alias
extern QString DataRootFolder; // DatabaseFolder without its last component: the program folder
extern QString TempFolder;
extern QString CurrentImeName;

// --- switches loaded from the settings store
extern bool FinanceFormat; // amounts in accounting format ("非财务格式" inverted)
extern bool AllowUnderpayment;
extern bool YearlyBillNumbers;
extern bool LockBillDateAndNumber;
extern bool AutoLateFee;
extern bool CarryForwardJiao;
extern bool CarryForwardFen;
extern double LateFeeRate;
extern int BillLineSource; // 1 to 3
extern QString ReminderDateField; // a checked date column of ZQ_ROOM_TABLE, or empty

// --- nesting counters of the tagged menu groups
extern int MenuLockCount10;
extern int MenuLockCount20;
extern int MenuLockCount100;
extern int MenuLockCount200;

// --- module titles the office can rename (program group 3)
extern QString FamilyTitle;
extern QString RepairTitle;
extern QString ComplaintTitle;
extern QString SecurityTitle;
extern QString ParkingTitle;
extern QString MaintenanceTitle;
// The buildings' title word: the setting "维修工程", "物业" when that is empty.
extern QString EdificeTitle;

// Refreshes WorkDate and WorkTime from the local clock.
void ServerToday();
