#include "records/maintenance/TEditEdificeProjectForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/OneTransaction.h"
#include "core/TZQQuery.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Database.h"
#include "records/maintenance/BuildingClaim.h"

#include <QLabel>
#include <QPushButton>

TEditEdificeProjectForm::TEditEdificeProjectForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TEditRecordCardForm(descriptor, parent)
{
    ZQ3DLabel1->setObjectName(QStringLiteral("Label240"));
    Button_Room->setObjectName(QStringLiteral("Button_Client"));
    Button_Verify->setObjectName(QStringLiteral("Button_Check"));
    Panel3->setObjectName(QStringLiteral("Panel1"));
    Panel_Status->setObjectName(QStringLiteral("Panel3"));
    KeyEditor->setObjectName(QStringLiteral("ZQDBEdit41"));
    // The column is 100 wide whatever the type table says of the name.
    KeyEditor->SetMaxLength(100);
    for (const TRecordCardKind& kind : descriptor.Catalogue)
        if (kind.Kind == TCardColumnKind::Date)
            Editor(QStringLiteral("ZQDBComboEdit_") + kind.Column)->setObjectName(QStringLiteral("ZQDBComboEdit") + kind.Column);
    // No print, and the card's own verify button stands for "审核[F3]".
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);

    // The building button keeps its caption in every state; the engine enables it while the
    // project is edited.
    const auto engineStateChange = DS.OnStateChange;
    DS.OnStateChange = [this, engineStateChange](TZQDataSource* source) {
        if (engineStateChange) engineStateChange(source);
        captionBuildingButton();
    };
}

TEditEdificeProjectForm::~TEditEdificeProjectForm() = default;

void TEditEdificeProjectForm::captionBuildingButton() { Button_Room->setText(EdificeTitle + QStringLiteral("选择")); }

void TEditEdificeProjectForm::FormShow()
{
    TEditRecordCardForm::FormShow();
    captionBuildingButton();
}

void TEditEdificeProjectForm::button_saveClick(QObject* Sender)
{
    TZQQuery* q = CardQuery;
    const QString building = q && q->Editing() ? q->FieldByName(QStringLiteral("EDIFICE_RECORD_ID")).AsString() : QString();
    const bool keyGiven = !KeyEditor->text().trimmed().isEmpty() ||
                          (q && q->Editing() && !q->FieldByName(Descriptor().KeyColumn).AsString().trimmed().isEmpty());
    // Without a name or a building the engine's save refuses before anything is written.
    if (building.isEmpty() || !keyGiven) {
        TEditRecordCardForm::button_saveClick(Sender);
        return;
    }
    zq::Database& db = q->Db();
    // What the save tells the clerk (a refusal, a check's message) waits until the claim on
    // the building is let go.
    InOneTransaction(db, [&](zq::Transaction& tx) {
        if (!ClaimBuilding(db, building)) {
            ShowHintBox(QStringLiteral("该") + EdificeTitle + QStringLiteral("已被删除,不能保存") + MaintenanceTitle +
                        QStringLiteral("资料"));
            return;
        }
        TEditRecordCardForm::button_saveClick(Sender);
        if (q->Saved && !q->Editing()) tx.commit();
    });
}
