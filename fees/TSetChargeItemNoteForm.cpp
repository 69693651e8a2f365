/*
 * Edits the note text of the charge item ItemQuery stands on, with at most the rows of that one
 * item loaded. LoadNote ties the two together: it reads the item's name and id afresh and reopens
 * Query for them, on showing and after each step. ItemQuery belongs to the opener and is moved by
 * the step buttons.
 */
#include "fees/TSetChargeItemNoteForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "framework/inputs/TZQDBMemo.h"
#include "platform/db/Dataset.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kTable = QStringLiteral("ZQ_CHARGE_ITEM_NOTE_TABLE");

} // namespace

TSetChargeItemNoteForm::TSetChargeItemNoteForm(QWidget* parent) : TZQBasePopForm(parent)
{
    setObjectName(QStringLiteral("SetChargeItemNoteForm"));
    setWindowTitle(ChargeItemCaption + QStringLiteral("说明录入编辑窗口"));
    resize(560, 380);
    Query.SetTableName(kTable);
    Query.SetSQL(QStringLiteral("SELECT * FROM ZQ_CHARGE_ITEM_NOTE_TABLE WHERE CHARGE_ITEM_RECORD_ID = :ITEM"));
    UpdateSQL1 = zq::UpdateSql::ForTable(kTable, {"CHARGE_ITEM_RECORD_ID", "CHARGE_ITEM_NOTE"}, {"CHARGE_ITEM_RECORD_ID"});
    auto* layout = new QVBoxLayout(Panel1);
    Label_Title = new QLabel(Panel1);
    Label_Title->setObjectName(QStringLiteral("Label_Title"));
    Label_Title->setAlignment(Qt::AlignCenter);
    layout->addWidget(Label_Title);
    ZQDBMemo1 = new TZQDBMemo(Panel1);
    ZQDBMemo1->setObjectName(QStringLiteral("ZQDBMemo1"));
    ZQDBMemo1->SetDataSet(&Query);
    ZQDBMemo1->SetDataField(QStringLiteral("CHARGE_ITEM_NOTE"));
    layout->addWidget(ZQDBMemo1, 1);
    // Kept by object name, so the name set above has to stay the same as the one given here.
    Query.ActiveControl = ZQDBMemo1->objectName();

    const auto steps = AddMasterStepButtons(Panel2, [this](MasterStep s) { Step(s); });
    button1_first = steps[0];
    button1_prior = steps[1];
    button1_next = steps[2];
    button1_last = steps[3];
    DS.Button_First = button1_first;
    DS.Button_Prior = button1_prior;
    DS.Button_Next = button1_next;
    DS.Button_Last = button1_last;
    for (QWidget* hidden : {static_cast<QWidget*>(Button_add), static_cast<QWidget*>(button_find),
                            static_cast<QWidget*>(Button_Print), static_cast<QWidget*>(button_Ok)})
        hidden->setVisible(false);
}

// Empty when there is no current item; LoadNote then asks for an empty id, and editing is refused.
QString TSetChargeItemNoteForm::itemId() const
{
    if (!ItemQuery || !ItemQuery->Active() || ItemQuery->IsEmpty()) return {};
    return ItemQuery->FieldByName(QStringLiteral("CHARGE_ITEM_RECORD_ID")).AsString();
}

void TSetChargeItemNoteForm::FormShow()
{
    TZQBasePopForm::FormShow();
    LoadNote();
}

void TSetChargeItemNoteForm::LoadNote()
{
    const QString name = ItemQuery && ItemQuery->Active() && !ItemQuery->IsEmpty()
                             ? ItemQuery->FieldByName(QStringLiteral("CHARGE_ITEM_NAME")).AsString()
                             : QString();
    Label_Title->setText(ChargeItemCaption + QStringLiteral(": ") + name);
    Query.CloseQuery();
    Query.GetParams().Clear();
    Query.ParamByName(QStringLiteral("ITEM")).SetAsString(itemId());
    Query.OpenWithHooks();
}

// Serves as both add and edit, the add button being hidden. An item that has a note row goes the
// base way; one without gets a new row, which must carry the item's id to be found again by
// LoadNote.
void TSetChargeItemNoteForm::button_editClick(QObject* Sender)
{
    requireOpen();
    if (itemId().isEmpty()) zq::Abort();
    if (!Query.IsEmpty()) {
        TZQBasePopForm::button_editClick(Sender);
        return;
    }
    Query.AppendRecord();
    Query.FieldByName(QStringLiteral("CHARGE_ITEM_RECORD_ID")).SetAsString(itemId());
    ZQDBMemo1->setFocus();
}

void TSetChargeItemNoteForm::Step(MasterStep step)
{
    // No step while a note is being edited, because LoadNote closes Query.
    if (!ItemQuery || Query.Editing()) return;
    // The hint is kept until the note has been loaded, so that the message box appears over the
    // item now current.
    const QString hint = StepMaster(*ItemQuery, step);
    LoadNote();
    if (!hint.isEmpty()) ShowHintBox(hint);
}
