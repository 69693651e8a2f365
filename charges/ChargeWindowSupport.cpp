/*
 * Supplies the charges' windows with shared column lists, print fields, layout pieces, room
 * stepping and search pickers. The print helpers turn a window's column rules into template
 * fields, and the layout helpers build widgets that their Qt parents own. TChargeFindPickers keeps
 * its pickers between searches and plugs them into a find dialog, while OpenOughtBillLines reaches
 * its window through the registry instead of including it.
 */
#include "charges/ChargeWindowSupport.h"

#include "charges/ChargeDueSums.h"

#include "charges/ChargeDueEntry.h"

#include "core/MessageBoxes.h"
#include "framework/find/FindValuePickers.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/WindowRegistry.h"
#include "framework/grids/TZQNDBGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Dataset.h"
#include "rooms/RoomFields.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

const QStringList& ChargeDueMoneyColumns()
{
    static const QStringList columns = {QStringLiteral("CHARGE_MONEY"), QStringLiteral("CHARGE_PAY_MONEY"),
                                        QStringLiteral("CHARGE_OWE_MONEY")};
    return columns;
}

QString RoomCaptionOr(const QString& column, const QString& fallback)
{
    // An empty caption is the sign that no set-up has been read yet, so callers should ask again
    // when they need a caption instead of keeping the fallback.
    const QString caption = RoomFieldCaption(column);
    return caption.isEmpty() ? fallback : caption;
}

const QStringList& ChargeDueFooterColumns()
{
    static const QStringList columns{QStringLiteral("CHARGE_MOVE_DATA"), QStringLiteral("CHARGE_WEAR"),
                                     QStringLiteral("CHARGE_SUM_DATA"),  QStringLiteral("CHARGE_MONEY"),
                                     QStringLiteral("CHARGE_PAY_MONEY"), QStringLiteral("CHARGE_OWE_MONEY")};
    return columns;
}

std::vector<TPrintFields> StatisticsPrintFields(const TFieldsDataArray& rules)
{
    std::vector<TPrintFields> fields;
    for (const QString& field : StatisticsPrintColumns()) {
        // The column name stands in when no rule matches; if several rules name the field, the
        // last one's caption is used.
        QString caption = field;
        for (const TFieldsData& r : *rules)
            if (r.FieldName == field) caption = r.Caption;
        fields.push_back({field, caption, QStringLiteral("D"), false, true});
    }
    return fields;
}

std::vector<TPrintFields> ChargeDuePrintFields(const TFieldsDataArray& rules)
{
    std::vector<TPrintFields> fields;
    for (const TFieldsData& r : *rules) {
        fields.push_back({r.FieldName, r.Caption, QStringLiteral("D"), false, true});
        // Tested after the push, so the verify date itself is included; rules without that column
        // are all offered.
        if (r.FieldName == QLatin1String("VERIFY_DATE")) break;
    }
    return fields;
}

// The panel must not have a layout yet, since Qt does not replace an existing one. The returned
// pointers are only references: the widgets belong to the panel and go with it.
RegionRegisterBody BuildRegionRegisterBody(QFrame* panel1)
{
    RegionRegisterBody b{};
    auto* body = new QHBoxLayout(panel1);
    body->setContentsMargins(0, 0, 0, 0);
    b.TreePanel = new QFrame(panel1);
    b.TreePanel->setObjectName(QStringLiteral("Panel2"));
    b.TreePanel->setFixedWidth(200);
    auto* left = new QVBoxLayout(b.TreePanel);
    left->setContentsMargins(0, 0, 0, 0);
    b.Tree = new TZQTreeView(b.TreePanel);
    b.Tree->setObjectName(QStringLiteral("ZQTreeView"));
    left->addWidget(b.Tree);
    body->addWidget(b.TreePanel);
    b.RightPanel = new QFrame(panel1);
    b.RightPanel->setObjectName(QStringLiteral("Panel3"));
    b.Right = new QVBoxLayout(b.RightPanel);
    b.Right->setContentsMargins(0, 0, 0, 0);
    b.ConditionLine = new QLabel(QStringLiteral("查找条件："), b.RightPanel);
    b.ConditionLine->setObjectName(QStringLiteral("ZQ3DLabel1"));
    b.ConditionLine->setAlignment(Qt::AlignCenter);
    b.Right->addWidget(b.ConditionLine);
    // The stretch gives all spare width to this side, as the tree panel is fixed.
    body->addWidget(b.RightPanel, 1);
    return b;
}

TZQNDBGrid* AddRegisterGrid(QWidget* parent, QVBoxLayout* layout)
{
    auto* grid = new TZQNDBGrid(parent);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(grid, 1);
    return grid;
}

void ArrangeToolBar(QWidget* toolBar, const QList<QToolButton*>& shown, const QList<QToolButton*>& hidden)
{
    // The cast is unchecked, so the tool bar must already have a horizontal box layout.
    auto* bar = static_cast<QHBoxLayout*>(toolBar->layout());
    // All shown buttons are taken out before any goes back, so index i is the final place; buttons
    // in neither list end up behind them.
    for (QToolButton* b : shown) bar->removeWidget(b);
    for (int i = 0; i < shown.size(); ++i) bar->insertWidget(i, shown[i]);
    for (QToolButton* b : shown) b->setVisible(true);
    // Runs last, so a button named in both lists ends up hidden.
    for (QToolButton* b : hidden) b->setVisible(false);
}

void StepRooms(zq::Dataset* rooms, RoomStep step, const std::function<void()>& moved)
{
    if (!rooms || !rooms->Active() || rooms->IsEmpty()) return;
    // Both positions are read before the move. With three rows, Next from row 2 reaches row 3
    // silently, and only another Next brings the hint.
    const bool atFirst = rooms->RecNo() <= 1;
    const bool atLast = rooms->RecNo() >= rooms->RecordCount();
    switch (step) {
    case RoomStep::First: rooms->First(); break;
    case RoomStep::Prior: rooms->Prior(); break;
    case RoomStep::Next: rooms->Next(); break;
    case RoomStep::Last: rooms->Last(); break;
    }
    // Called even when the list could not move further, and before the hint, so the window is up
    // to date when the message appears.
    if (moved) moved();
    if (step == RoomStep::Prior && atFirst) ShowHintBox(QStringLiteral("已到第一个纪录"));
    if (step == RoomStep::Next && atLast) ShowHintBox(QStringLiteral("已到最后一个纪录"));
}

// Defined here because the unique_ptr members need the complete picker types to delete them.
TChargeFindPickers::~TChargeFindPickers() = default;

TTreePicker* TChargeFindPickers::ChargeType()
{
    // A picker that could not be made leaves the pointer null, so the next call tries again.
    if (!type_) type_ = CreateTreePicker(QStringLiteral("SelectChargeTypeForm"), owner_);
    return type_.get();
}

TRowPicker* TChargeFindPickers::ChargeItem()
{
    // The keeper retains ownership; callers must not delete the pointer or hold it past Reset.
    if (!item_) item_ = CreateRowPicker(QStringLiteral("SelectChargeItemEditForm"), owner_);
    return item_.get();
}

void TChargeFindPickers::Install(TFindFormDialog& dialog)
{
    // The handler captures this object, so it must outlive the dialog's use of it. Other fields,
    // or a picker that is not available, leave value and id as they were.
    dialog.PopupWindow = [this](QString& value, QString& id, QString& field) {
        if (field == QLatin1String("CHARGE_ITEM_NAME")) {
            if (TRowPicker* picker = ChargeItem()) PickChargeItemName(*picker, value, id, QStringLiteral("A"));
        } else if (field == QLatin1String("CHARGE_TYPE_NAME")) {
            if (TTreePicker* picker = ChargeType()) PickChargeTypeCondition(*picker, value, id, QStringLiteral("A"));
        }
    };
}

void TChargeFindPickers::Reset()
{
    // Pointers handed out earlier become invalid; the next search makes new pickers.
    item_.reset();
    type_.reset();
}

void OpenOughtBillLines(QWidget* owner, QWidget* button, zq::Dataset& dues, zq::Dataset* rooms,
                        const TUserRights& rights, const QString& roomRecordId)
{
    if (!dues.Active() || dues.IsEmpty() || !IsWindowRegistered(OughtBillLinesWindow)) return;
    // Needs a name to last until the function returns; an unnamed temporary would end at once and
    // free the button before the window opens.
    const TDisabledWhileShown busy(button);
    TWindowContext c;
    c.Owner = owner;
    c.RoomDataSet = rooms;
    // Passed by address, so the window works on the caller's own dataset and its current charge
    // due.
    c.DataSet = &dues;
    c.Rights = rights;
    c.RoomRecordId = roomRecordId;
    ShowModalWindow(OughtBillLinesWindow, c);
}
