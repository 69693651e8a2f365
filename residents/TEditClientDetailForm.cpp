#include "residents/TEditClientDetailForm.h"

#include "core/Globals.h"
#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "platform/db/Dataset.h"
#include "residents/FamilyDescriptor.h"
#include "residents/RoomLine.h"

#include <QFrame>
#include <QPushButton>

namespace {

constexpr int HeaderHeight = 32;
constexpr int SlotsHeight = 140;

} // namespace

TEditClientDetailForm::TEditClientDetailForm(QWidget* parent) : TEditClientDetailForm(FamilyDescriptor(), parent) {}

TEditClientDetailForm::TEditClientDetailForm(const TRecordCardDescriptor& descriptor, QWidget* parent)
    : TEditRecordCardForm(descriptor, parent)
{
    Label24 = ZQ3DLabel1;
    Label24->setObjectName(QStringLiteral("Label24"));
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPixelSize(14);
    font.setBold(true);
    Label24->setFont(font);
    Label24->setStyleSheet(QStringLiteral("color: red"));
    Label24->setGeometry(0, 6, 807, 22);
    // The controller leaves the header's font alone.
    SetTag(Label24, 100);
    ZQDBEdit41 = KeyEditor;
    ZQDBEdit41->setObjectName(QStringLiteral("ZQDBEdit41"));
    // A member stays with its room and has no status: no owner button, no verify, no print.
    Button_Room->setVisible(false);
    Button_Verify->setVisible(false);
    Button_Print->setVisible(false);
    button_Ok->setVisible(false);
    Panel3->setGeometry(0, HeaderHeight, 807, SlotsHeight);

    // Enter in a pick-list editor opens its list while editing, in an empty date editor the
    // calendar; a cancelled choice keeps the focus there. TODO: drop once the engine's card
    // answers Enter in its combo editors itself.
    for (int n = 1; n <= 12; ++n) {
        const QString column = QStringLiteral("FAMILY_TEXT_FIELD%1").arg(n);
        if (auto* e = qobject_cast<TZQDBComboEdit*>(Editor(QStringLiteral("ZQDBComboEdit_TEXT_FIELD%1").arg(n))))
            e->OnSelect = [this, column](bool& stay) { answerEnter(column, false, stay); };
    }
    for (int n = 1; n <= 4; ++n) {
        const QString column = QStringLiteral("FAMILY_DATE_FIELD%1").arg(n);
        if (auto* e = qobject_cast<TZQDBComboEdit*>(Editor(QStringLiteral("ZQDBComboEdit_DATE_FIELD%1").arg(n))))
            e->OnSelect = [this, column, e](bool& stay) {
                if (e->text().trimmed().isEmpty()) answerEnter(column, true, stay);
            };
    }
}

void TEditClientDetailForm::answerEnter(const QString& column, bool date, bool& stay)
{
    if (!CardQuery || !CardQuery->Editing()) return;
    const QString before = CardQuery->FieldByName(column).AsString();
    if (date) PickDateField(column);
    else PickTextField(column);
    stay = !CardQuery->Editing() || CardQuery->FieldByName(column).AsString() == before;
}

QString TEditClientDetailForm::CaptionText() const { return FamilyTitle + QStringLiteral("录入编辑窗口"); }

QString TEditClientDetailForm::KeyRequiredText() const { return FamilyTitle; }

void TEditClientDetailForm::ShowHeader()
{
    Label24->setFixedWidth(807);
    Label24->SetCaption(OwnerDataSet ? residents::RoomLine(*OwnerDataSet) : QString());
}
