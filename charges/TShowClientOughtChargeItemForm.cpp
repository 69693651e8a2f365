/*
 * Shows a single charge due, found by the room in RoomDataSet and the charge id in LineDataSet.
 * The constructor builds the shared charge inputs on Query and locks them, FormCreate gives Query
 * its field rules, and each show rebinds the two keys, reopens Query and colours the status. The
 * button passes the same Query on to the bill lines window.
 */
#include "charges/TShowClientOughtChargeItemForm.h"

#include "charges/ChargeDue.h"
#include "core/Colors.h"
#include "core/Guarded.h"
#include "core/TZQDataSource.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "rooms/RoomFields.h"
#include "framework/windows/RowButtons.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TShowClientOughtChargeItemForm::TShowClientOughtChargeItemForm(QWidget* parent) : TZQAppPopShowForm(parent)
{
    setObjectName(QStringLiteral("ShowClientOughtChargeItemForm"));
    setWindowTitle(QStringLiteral("物业应收费用显示窗口"));
    resize(820, 360);
    auto* layout = new QVBoxLayout(Panel1);
    auto* head = new QHBoxLayout;
    Label24 = new QLabel(QStringLiteral("查找条件："), Panel1);
    Label24->setObjectName(QStringLiteral("Label24"));
    Label24->setAlignment(Qt::AlignCenter);
    Label24->setFixedWidth(730);
    Panel_Status = new QLabel(Panel1);
    Panel_Status->setObjectName(QStringLiteral("Panel_Status"));
    Panel_Status->setAlignment(Qt::AlignCenter);
    Panel_Status->setAutoFillBackground(true);
    Panel_Status->setFixedWidth(70);
    head->addWidget(Label24, 1);
    head->addWidget(Panel_Status);
    layout->addLayout(head);
    auto* inputs = new QWidget(Panel1);
    QString client = RoomFieldCaption(QStringLiteral("CLIENT_NAME"));
    // Fills the input pointers inherited from TChargeDueInputs, so it must run before the loops
    // below use them.
    BuildChargeDueInputs(*this, inputs, &Query, client.isEmpty() ? QStringLiteral("租户名称") : client);
    // Nothing here is typed or picked.
    for (QWidget* w : inputs->findChildren<QWidget*>())
        if (w->inherits("TZQCustomEdit")) SetTag(w, 2);
    for (TZQDBComboEdit* e : {ZQDBComboEdit3, ZQDBComboEdit13, ZQDBComboEdit9, ZQDBComboEdit6, ZQDBComboEdit14, ZQDBComboEdit2})
        e->SetButtonVisible(false);
    layout->addWidget(inputs, 1);
    button_Pay = new QPushButton(QStringLiteral("收费明细"), Panel1);
    button_Pay->setObjectName(QStringLiteral("button_Pay"));
    button_Pay->setAutoDefault(false);
    layout->addWidget(button_Pay, 0, Qt::AlignRight);
    BindClick(button_Pay, [this](QObject* s) { button_PayClick(s); });
}

TShowClientOughtChargeItemForm::~TShowClientOughtChargeItemForm() = default;

void TShowClientOughtChargeItemForm::FormCreate()
{
    TZQAppPopShowForm::FormCreate();
    Query.SetFieldsData(RegisterChargeDueFieldsData(RoomFieldCaption(QStringLiteral("ROOM_ID")),
                                                    RoomFieldCaption(QStringLiteral("CLIENT_NAME"))));
}

// A null, closed or empty dataset and an unknown field all give an empty string, so the caller may
// leave either dataset unset without a crash here.
QString TShowClientOughtChargeItemForm::cell(zq::Dataset* ds, const char* field) const
{
    if (!ds || !ds->Active() || ds->IsEmpty()) return {};
    const zq::Field* f = ds->FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

void TShowClientOughtChargeItemForm::showEvent(QShowEvent* event)
{
    TZQAppPopShowForm::showEvent(event);
    Guarded(this, [this] {
        Label24->setText(cell(RoomDataSet, "ROOM_ADD") + cell(RoomDataSet, "ROOM_ID"));
        Query.CloseQuery();
        // The added text starts with AND, so it relies on ChargeDueListSelect ending inside a
        // WHERE clause and naming the charge table A.
        Query.SetSQL(ChargeDueListSelect() + QStringLiteral(" AND A.ROOM_RECORD_ID = :ROOM AND A.CHARGE_OUGHT_ID = :OUGHT "
                                                            "ORDER BY CHARGE_MONTH,CHARGE_ITEM_NAME"));
        Query.ParamByName(QStringLiteral("ROOM")).SetAsString(cell(RoomDataSet, "ROOM_RECORD_ID"));
        Query.ParamByName(QStringLiteral("OUGHT")).SetAsString(cell(LineDataSet, "CHARGE_OUGHT_ID"));
        Query.OpenWithHooks();
        // Read from the row just opened. If no charge matched, the status is empty and the label
        // takes the ordinary button colour.
        const QString status = cell(&Query, "STATUS");
        Panel_Status->setText(status);
        QPalette p = Panel_Status->palette();
        // The colour value is ordered blue, green, red from the high byte down, so 0x000000FF is
        // pure red. It shows because the label fills its own background.
        p.setColor(QPalette::Window, status == ChargeDueUnverified ? ColorFromBgr(0x000000FF) : palette().color(QPalette::Button));
        Panel_Status->setPalette(p);
        button_Pay->setEnabled(IsWindowRegistered(OughtBillLinesWindow));
    });
}

// Checks the row and the registration again, so a call that does not come from an enabled button
// is harmless.
void TShowClientOughtChargeItemForm::button_PayClick(QObject*)
{
    if (!Query.Active() || Query.IsEmpty() || !IsWindowRegistered(OughtBillLinesWindow)) return;
    // Keeps the button disabled until the modal window closes and this function returns.
    const TDisabledWhileShown busy(button_Pay);
    TWindowContext c;
    c.Owner = this;
    c.RoomDataSet = RoomDataSet;
    c.DataSet = &Query;
    ShowModalWindow(OughtBillLinesWindow, c);
}
