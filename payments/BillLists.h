#pragma once

#include "core/ColumnRules.h"
#include "core/Settings.h"
#include "framework/windows/TZQChild.h"
#include "payments/BillRecord.h"

#include <QColor>
#include <QString>
#include <QStringList>

#include <functional>

class TZQNDBGrid;
class TZQQuery;

namespace zq {
class Database;
class Dataset;
class UpdateSql;
}

// What the bill lists, the bill register and the read-only bill share: their column rules,
// statements and colours, and the delete of an unverified bill with its lines.

// Bills written by other programs may be reconciled; they count as paid.
inline const QString BillReconciled = QStringLiteral("已对账");
inline const QString BillStatusChoices = QStringLiteral("未审核;待收款;已付款");

// The program of the bills, under which the user's rights are read.
inline const QString BillProgramGroup = QStringLiteral("物业收费管理");
inline const QString BillProgramName = QStringLiteral("物业收费单据录入编辑");

// The registered names of the bill windows.
inline const QString RoomBillsWindow = QStringLiteral("SelectClientPayMoneyBillForm");
inline const QString RoomBillLinesWindow = QStringLiteral("SelectClientPayMoneyForm");
inline const QString OughtBillLinesWindowName = QStringLiteral("SelectClientPayMoneyOughtForm");

// The five amounts of a bill, summed under the lists.
const QStringList& BillAmountColumns();

// The bill list's column rules: one room's list, or the register's (which adds the room's
// place and number and hides the calculated address). The captions of the room number and
// the resident are the room field set-up's.
TFieldsDataArray BillFieldsData(bool registerList);
// Every bill column with the room's place, number and order and the calculated address,
// bill alias A and room alias B; "WHERE" is open for more conditions joined with AND.
QString BillListSelect();

// The bill-line lists of a charge due (`ought`) or of a room; in whole-room mode the
// category and item are found through their pickers.
TFieldsDataArray BillLineFieldsData(bool ought, bool wholeRoom);
// The lines (alias A) joined with their bill (alias B) and the category's name.
QString BillLineListSelect(bool ought);

// The line grid of the read-only bill, and its lines (":PAY" the bill) in that order.
TFieldsDataArray ShownBillLineFieldsData();
QString ShownBillLinesSelect();

// The row colour of a bill in the lists (invalid: the grid's own), and the text colour
// of that row when selected.
QColor BillRowColour(const QString& status);
QColor BillSelectedTextColour(const QString& status);
// Paints the grid's rows by the STATUS of the bill they show.
void PaintBillRows(TZQNDBGrid& grid);

// Deletes the current bill of `query` with its lines, after the query's status guard and
// its question, only while its stored status is still "未审核": lines and bill go together
// in one transaction or not at all. Another status stored meanwhile is refused with
// "该单据的状态已经被其他用户修改成 " + the stored status + "，不能删除该单据"; a bill
// another workstation deleted meanwhile is said to be gone ("该记录已被其它用户删除或在其它
// 窗口被删除") and leaves the list. True when the bill is no longer stored.
bool DeleteUnverifiedBill(TZQQuery& query);

struct TBillStatusWindow;

// The status button of the bill lists and the register: the bills' one status change. A
// bill stored as "已对账" has been collected like a paid one: "已付款" does not collect it
// again, and leaving it reverses it as the paid bill it is.
bool ChangeListedBillStatus(TBillStatusWindow& window);



// The moving buttons of a window over its opener's list: the list moves and the window
// reads again; a step past either end says so after the reading. Nothing on an empty list.
enum class ListStep { First, Prior, Next, Last };
void StepList(zq::Dataset* list, ListStep step, const std::function<void()>& reload);

class TPayMoneyDetailForm;
class TRowPicker;

// What a bill list hands its bill editor: its bill query (also the room record of the
// register), the room record of a room's list, the update objects, rights, numbering flag,
// decimal rule, template binding, printable columns and pickers; `mode` 1 add, 2 edit,
// 0 view.
struct TBillEditorSetup {
    TZQQuery* Bills = nullptr;
    zq::Dataset* RoomRecord = nullptr;
    zq::UpdateSql* Ordinary = nullptr;
    zq::UpdateSql* Status = nullptr;
    TUserRights Rights;
    bool Numbering = false;
    DecimalRule Money;
    QString MasterBinding;
    TPrintFieldsArray PrintFields;
    TRowPicker* EmployeePicker = nullptr;
    TRowPicker* ChargeItemPicker = nullptr;
    int Mode = 0;
};

// Hands the editor the setup, shows it modally on the list's bills and frees it. Freeing
// the editor closes the queries it was given, so the list is read again afterwards, on
// the bill the editor ended on.
void RunBillEditor(TPayMoneyDetailForm* editor, const TBillEditorSetup& setup);

// The status button of a bill list on its current bill, with the same hand-over and the
// lines dataset the change loads: the bill query takes its status update object while the
// change runs and its ordinary one again afterwards. A window with its own wording for a
// status another user changed meanwhile hands over that head of the message.
void RunListStatusButton(QWidget* owner, const TBillEditorSetup& setup, zq::Dataset& lines,
                         const QString& changedByOtherText = {});

// The text of the column of the dataset's current row; empty without a row or column.
QString CurrentText(const zq::Dataset* ds, const QString& column);

// The room's place and number written together, as the titles show them.
QString RoomTitle(const zq::Dataset* room);

// The amounts and counts among printed fields, whose sums a bill-line print shows: the
// fields whose names hold "_MONEY" or "_NUMBER", in the fields' order.
QStringList AmountAndCountColumns(const std::vector<TPrintFields>& fields);
