/*
 * Adapts the engine's record card to a family member by renaming, restyling and hiding controls
 * the base class already has. Label24 and ZQDBEdit41 are further pointers to the base's label and
 * key editor, so a change through either name affects the same widget. The header text is not set
 * in the constructor but by ShowHeader(), from the owner dataset's current row.
 */
#include "residents/TEditClientDetailForm.h"

#include "core/Globals.h"
#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "framework/inputs/TZQ3DLabel.h"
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
    // The header label ends at 6 + 22 = 28, so the slots' panel, starting at 32, does not cover
    // it.
    Panel3->setGeometry(0, HeaderHeight, 807, SlotsHeight);
}

QString TEditClientDetailForm::CaptionText() const { return FamilyTitle + QStringLiteral("录入编辑窗口"); }

QString TEditClientDetailForm::KeyRequiredText() const { return FamilyTitle; }

void TEditClientDetailForm::ShowHeader()
{
    Label24->setFixedWidth(807);
    // RoomLine takes a reference, so a missing owner is caught here and clears the header.
    Label24->SetCaption(OwnerDataSet ? residents::RoomLine(*OwnerDataSet) : QString());
}
