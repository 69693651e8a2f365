#include "records/buildings/TEditEdificeForm.h"

#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TZQQuery.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "framework/windows/WindowRegistry.h"
#include "records/buildings/EdificeOrder.h"

#include <QDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// The header band, the slots with the note and order rows, and the status strip over the
// button bar fill the card's 807 x 348.
constexpr int kHeaderHeight = 32;
constexpr int kSlotsHeight = 224; // the slots, the note row and the order row
constexpr int kOrderTop = 201;
constexpr int kStatusHeight = 20;

const QString kRoot = QStringLiteral("G001");

} // namespace

TEditEdificeForm::TEditEdificeForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TEditRecordCardForm(descriptor, parent)
{
    DesignSize = QSize(807, 348);
    ZQ3DLabel1->setObjectName(QStringLiteral("Label240"));
    Button_Room->setObjectName(QStringLiteral("Button_Client"));
    Button_Verify->setObjectName(QStringLiteral("Button_Check"));
    Panel3->setObjectName(QStringLiteral("PanelSlots"));
    Panel_Status->setObjectName(QStringLiteral("Panel3"));
    KeyEditor->setObjectName(QStringLiteral("ZQDBEdit41"));
    // The column is 50 wide whatever the type table says of the name.
    KeyEditor->SetMaxLength(50);
    for (const TRecordCardKind& kind : descriptor.Catalogue) {
        const QString column = kind.Column;
        const QString shortName = column.mid(descriptor.ColumnPrefix.size());
        switch (kind.Kind) {
        case TCardColumnKind::Text: {
            Editor(QStringLiteral("ZQDBEdit_") + shortName)->setObjectName(QStringLiteral("ZQDBEdit_") + column);
            Editor(QStringLiteral("ZQDBComboEdit_") + shortName)->setObjectName(QStringLiteral("ZQDBComboEdit_") + column);
            break;
        }
        case TCardColumnKind::Date: {
            Editor(QStringLiteral("ZQDBComboEdit_") + shortName)->setObjectName(QStringLiteral("ZQDBComboEdit") + column);
            break;
        }
        case TCardColumnKind::Number:
        case TCardColumnKind::Note:
            Editor(QStringLiteral("ZQDBEdit_") + shortName)->setObjectName(QStringLiteral("ZQDBEdit_") + column);
            break;
        default: break;
        }
    }
    // No print, and the card's own verify button stands for "审核[F3]".
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);

    Panel3->setGeometry(0, kHeaderHeight, 807, kSlotsHeight);
    Panel_Status->setGeometry(0, kHeaderHeight + kSlotsHeight, 807, kStatusHeight);
    Panel1->setMinimumSize(807, kHeaderHeight + kSlotsHeight + kStatusHeight);
    Label34 = new QLabel(QStringLiteral("排列序号"), Panel3);
    Label34->setObjectName(QStringLiteral("Label34"));
    Label34->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int labelWidth = std::max(36, Label34->sizeHint().width());
    Label34->setGeometry(61 - labelWidth, kOrderTop + 4, labelWidth, 16);
    ZQDBEdit1 = new TZQDBEdit(Panel3);
    ZQDBEdit1->setObjectName(QStringLiteral("ZQDBEdit1"));
    ZQDBEdit1->SetEditType(etInteger);
    ZQDBEdit1->SetMaxLength(16);
    ZQDBEdit1->setGeometry(63, kOrderTop, 135, 20);

    // The estate button keeps its caption in every state; the engine enables it while the
    // record is edited.
    const auto engineStateChange = DS.OnStateChange;
    DS.OnStateChange = [this, engineStateChange](TZQDataSource* source) {
        if (engineStateChange) engineStateChange(source);
        Button_Room->setText(QStringLiteral("物业项目"));
    };
}

TEditEdificeForm::~TEditEdificeForm() = default;

void TEditEdificeForm::FormShow()
{
    ZQDBEdit1->SetDataSet(CardQuery);
    ZQDBEdit1->SetDataField(QStringLiteral("EDIFICE_ORDER"));
    // Every card hands the query fresh rules: the order rule follows this card's estate.
    insertRules_ = EdificeInsertRules();
    if (CardQuery) CardQuery->SetInsertData(insertRules_);
    TEditRecordCardForm::FormShow();
    Button_Room->setText(QStringLiteral("物业项目"));
}

bool TEditEdificeForm::chooseEstate()
{
    if (!PresetRoomTypeId.isEmpty() && PresetRoomTypeId != kRoot) return true;
    auto* picker = dynamic_cast<TTreePicker*>(RoomPicker);
    bool chosen = false;
    if (picker) {
        picker->Window().raise();
        chosen = ExecModal(picker->Window()) == QDialog::Accepted && !picker->SelectedCode().isEmpty() &&
                 picker->SelectedCode() != kRoot;
    }
    if (!chosen) {
        ShowHintBox(QStringLiteral("必须选择一个物业项目节点"));
        return false;
    }
    PresetRoomTypeId = picker->SelectedCode();
    PresetRoomTypeName = picker->SelectedName();
    return true;
}

void TEditEdificeForm::Button_addClick(QObject* Sender)
{
    if (!CardQuery || !CardQuery->Active()) zq::Abort();
    if (!chooseEstate()) return;
    SetEdificeOrderEstate(insertRules_, PresetRoomTypeId);
    // The estate comes from the card alone, never from the opener's current row.
    OwnerDataSet = nullptr;
    TEditRecordCardForm::Button_addClick(Sender);
}
