/*
 * Looks up one fixed item by room and item name and shows it in inputs that have the rules of
 * calculation printed beneath. The constructor builds the SQL and the inputs but opens nothing,
 * since RoomQuery and SourceQuery are still null then. The first show event fills the title and
 * runs RefreshQuery, so both datasets have to be set before the window is shown. The button then
 * hands the same room and the opened Query on to the bill lines window.
 */
#include "fees/TShowRoomPayChargeItemForm.h"

#include "core/MessageBoxes.h"
#include "fees/FixedItems.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"
#include "framework/windows/RowButtons.h"

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>

namespace {

const QString kBillLinesWindow = QStringLiteral("SelectClientPayMoneyForm");

// A null, closed or empty dataset and an absent column all give an empty text, so callers need no
// checks of their own.
QString TextOf(const zq::Dataset* ds, const char* name)
{
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    const zq::Field* f = ds->FindField(QString::fromLatin1(name));
    return f ? f->AsString() : QString();
}

} // namespace

TShowRoomPayChargeItemForm::TShowRoomPayChargeItemForm(QWidget* parent) : TZQAppPopShowForm(parent)
{
    setObjectName(QStringLiteral("ShowRoomPayChargeItemForm"));
    setWindowTitle(QStringLiteral("物业固定收费显示窗口"));
    resize(900, 360);
    Query.SetTableName(FixedItemTable);
    // The LEFT JOIN keeps an item whose charge type has no row; its type name is then empty.
    Query.SetSQL(QStringLiteral("SELECT ") +
                 SelectListInRuleOrder(FixedItemFieldsData(), FixedItemColumns(), QStringLiteral("A"),
                                       {{QStringLiteral("CHARGE_TYPE_NAME"), QStringLiteral("B.CHARGE_TYPE_NAME")}}) +
                 QStringLiteral(" FROM ZQ_ROOM_CHARGE_ITEM_TABLE A LEFT JOIN ZQ_CHARGE_TYPE_TABLE B "
                                "ON A.CHARGE_TYPE_ID = B.CHARGE_TYPE_ID WHERE A.ROOM_RECORD_ID = :ROOM "
                                "AND A.CHARGE_ITEM_NAME = :ITEM ORDER BY A.CHARGE_ITEM_NAME"));
    Query.SetFieldsData(FixedItemFieldsData());
    QGridLayout* grid = BuildFixedItemInputs(*this, Panel1, &Query, FixedItemLayout::View);
    // Taken after the inputs are laid out, so that the three rule lines go below them.
    int row = grid->rowCount();
    for (const char* rule : {"合计用量 = (用量 +分摊耗损) × 计费次数", "收费金额 = 合计用量 × 收费价格",
                             "当 最小用量 大于 用量 时，  合计用量 = (最小用量 +分摊耗损) × 计费次数"})
        grid->addWidget(new QLabel(QString::fromUtf8(rule), Panel1), row++, 0, 1, 8);
    button_Pay = AddButton(button_close->parentWidget(), "button_Pay", QStringLiteral("收费明细"));
    BindClick(button_Pay, [this](QObject* s) { button_PayClick(s); });
}

TShowRoomPayChargeItemForm::~TShowRoomPayChargeItemForm() = default;

void TShowRoomPayChargeItemForm::showEvent(QShowEvent* event)
{
    TZQAppPopShowForm::showEvent(event);
    // A window gets a show event each time it is shown again; the title and the query belong to
    // the first one.
    if (shown_) return;
    shown_ = true;
    Label_Title->setText(TextOf(RoomQuery, "ROOM_ADD") + TextOf(RoomQuery, "ROOM_ID"));
    RefreshQuery();
}

void TShowRoomPayChargeItemForm::RefreshQuery()
{
    const QString item = TextOf(SourceQuery, "CHARGE_ITEM_NAME");
    Query.CloseQuery();
    Query.ParamByName(QStringLiteral("ROOM")).SetAsString(TextOf(RoomQuery, "ROOM_RECORD_ID"));
    Query.ParamByName(QStringLiteral("ITEM")).SetAsString(item);
    Query.OpenWithHooks();
    // Needs a row to show lines for and a registered window to show them in.
    button_Pay->setEnabled(!Query.IsEmpty() && IsWindowRegistered(kBillLinesWindow));
    if (Query.IsEmpty())
        ShowHintBox(QStringLiteral("收费项目: ") + item + QStringLiteral("\n\r") +
                    QStringLiteral("该物业没有该名称的固定收费项目"));
}

void TShowRoomPayChargeItemForm::button_PayClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty() || !IsWindowRegistered(kBillLinesWindow)) return;
    // A local, so it lasts until the modal call below has returned.
    const TDisabledWhileShown busy(button_Pay);
    TWindowContext c;
    c.Owner = this;
    c.RoomDataSet = RoomQuery;
    c.DataSet = &Query;
    c.RoomRecordId = TextOf(RoomQuery, "ROOM_RECORD_ID");
    ShowModalWindow(kBillLinesWindow, c);
}
