#include "rooms/TRoomCardForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/TZQDataSource.h"
#include "core/TZQQuery.h"
#include "framework/dialogs/PickDate.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQ3DLabel.h"
#include "framework/inputs/TZQDBComboEdit.h"
#include "framework/inputs/TZQDBEdit.h"
#include "recordcard/TSelectEditForm.h"
#include "rooms/RoomFields.h"
#include "rooms/RoomStatusPicker.h"
#include "rooms/RoomStatusWrites.h"
#include "rooms/RoomStatuses.h"

#include <QFrame>
#include <QLabel>

namespace {

// The header band and the card panel (slots, fixed row and status strip, 198) over the
// button bar.
constexpr int HeaderHeight = 32;
constexpr int CardHeight = 175; // the slots, the note row and the fixed row
constexpr int StatusHeight = 23;
constexpr int FixedRowTop = 153;

QString textColumn(int n) { return QStringLiteral("ROOM_TEXT_FIELD%1").arg(n); }
QString dateColumn(int n) { return QStringLiteral("ROOM_DATE_FIELD%1").arg(n); }

QLabel* rightLabel(QWidget* parent, const char* name, const QString& text, int right, int top)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(QString::fromLatin1(name));
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int width = std::max(36, label->sizeHint().width());
    label->setGeometry(right - width, top, width, 16);
    return label;
}

} // namespace

TRoomCardForm::TRoomCardForm(QWidget* parent) : TEditRecordCardForm(RoomFieldDescriptor(), parent)
{
    Label24 = ZQ3DLabel1;
    Label24->setObjectName(QStringLiteral("Label24"));
    QFont font(QStringLiteral("楷体_GB2312"));
    font.setPixelSize(16);
    font.setBold(true);
    Label24->setFont(font);
    Label24->setGeometry(15, 5, 777, 22);
    // A room belongs to its node, not to another record, and its status changes through
    // the window's own button.
    Button_Room->setVisible(false);
    Button_Verify->setVisible(false);

    Panel3->setObjectName(QStringLiteral("PanelSlots"));
    Panel3->setGeometry(0, HeaderHeight, 807, CardHeight);
    StatusBar = Panel_Status;
    StatusBar->setObjectName(QStringLiteral("Panel3"));
    StatusBar->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    StatusBar->setGeometry(0, HeaderHeight + CardHeight, 807, StatusHeight);
    StatusBar->setVisible(true);
    Panel1->setMinimumSize(807, HeaderHeight + CardHeight + StatusHeight);

    // The design captions of the first two slots, which a field table without their rows
    // leaves standing.
    KeyEditor->setObjectName(QStringLiteral("ZQDBEdit41"));
    KeyLabel->setText(QStringLiteral("档案编号"));
    if (QLabel* label = SlotLabel(2)) label->setText(QStringLiteral("档案名称"));
    if (QWidget* name = RoomEditor(QStringLiteral("ZQDBEdit_CLIENT_NAME"))) name->setGeometry(SlotGeometry(2));

    Label22 = rightLabel(Panel3, "Label22", QStringLiteral("排列序号"), 61, FixedRowTop + 4);
    ZQDBEdit1 = new TZQDBEdit(Panel3);
    ZQDBEdit1->setObjectName(QStringLiteral("ZQDBEdit1"));
    ZQDBEdit1->SetEditType(etInteger);
    ZQDBEdit1->SetMaxLength(20);
    ZQDBEdit1->setGeometry(63, FixedRowTop, 135, 20);
    Label23 = rightLabel(Panel3, "Label23", QStringLiteral("收费结存"), 664, FixedRowTop + 4);
    Label23->setStyleSheet(QStringLiteral("color: navy"));
    ZQDBEdit2 = new TZQDBEdit(Panel3);
    ZQDBEdit2->setObjectName(QStringLiteral("ZQDBEdit2"));
    ZQDBEdit2->SetEditType(etFloat);
    ZQDBEdit2->SetMaxLength(8);
    ZQDBEdit2->setGeometry(666, FixedRowTop, 135, 20);
    QPalette navy = ZQDBEdit2->palette();
    navy.setColor(QPalette::Text, QColor(0, 0, 128));
    ZQDBEdit2->setPalette(navy);
    // The balance is the payments' to write.
    SetTag(ZQDBEdit2, 2);

    // The pick lists and calendars of the room columns; Enter in an empty one asks them too.
    for (int n = 1; n <= 12; ++n) {
        if (TZQDBComboEdit* e = ComboEditor(QStringLiteral("ZQDBComboEdit_") + textColumn(n))) {
            e->OnButtonClick = [this, n](QObject*) { PickTextField(n); };
            // Enter opens the list of an empty slot; with a value it moves on, as in every
            // other input, and what is typed next goes to the next input.
            e->OnSelect = [this, n, e](bool& stay) {
                if (e->text().trimmed().isEmpty()) stay = !PickTextField(n);
            };
        }
    }
    for (int n = 1; n <= 4; ++n) {
        if (TZQDBComboEdit* e = ComboEditor(QStringLiteral("ZQDBComboEdit_") + dateColumn(n))) {
            e->OnButtonClick = [this, n](QObject*) { PickDateColumn(n, false); };
            e->OnSelect = [this, n](bool& stay) { stay = !PickDateColumn(n, true); };
        }
    }
}

TRoomCardForm::~TRoomCardForm() = default;

QWidget* TRoomCardForm::RoomEditor(const QString& name) const { return findChild<QWidget*>(name); }

TZQDBComboEdit* TRoomCardForm::ComboEditor(const QString& name) const { return findChild<TZQDBComboEdit*>(name); }

QString TRoomCardForm::HeaderText() const { return Label24->Caption(); }

void TRoomCardForm::SetHeader(const QString& text)
{
    Label24->setGeometry(15, 5, 777, 22);
    Label24->SetCaption(text);
}

void TRoomCardForm::FormShow()
{
    ZQDBEdit1->SetDataSet(CardQuery);
    ZQDBEdit1->SetDataField(QStringLiteral("ROOM_ORDER"));
    ZQDBEdit2->SetDataSet(CardQuery);
    ZQDBEdit2->SetDataField(QStringLiteral("CLIENT_PAY_SURPLUS"));
    TEditRecordCardForm::FormShow();
}

QColor TRoomCardForm::StatusBarColor() const { return StatusBar->palette().color(QPalette::Window); }

void TRoomCardForm::ShowStatusBar()
{
    QString status;
    if (CardQuery && CardQuery->Active() && !CardQuery->IsEmpty())
        if (const zq::Field* f = CardQuery->FindField(QStringLiteral("STATUS"))) status = f->AsString();
    StatusBar->setText(status);
    if (!StatusQuery || !StatusQuery->Active()) return;
    for (const TRoomStatus& s : ReadRoomStatusValues(*StatusQuery).Statuses) {
        if (s.Name != status) continue;
        const std::optional<QColor> colour = RoomStatusColor(s.ColorText);
        QPalette pal = StatusBar->palette();
        pal.setColor(QPalette::Window, colour ? *colour : StatusBarDefault());
        StatusBar->setPalette(pal);
        return;
    }
}

QString TRoomCardForm::KeyRequiredText() const { return RoomFieldCaption(QStringLiteral("ROOM_ID")); }

void TRoomCardForm::button_saveClick(QObject* Sender)
{
    TZQQuery& q = card();
    if (!q.Editing()) return;
    // The text being typed reaches the record before it is read.
    if (!LeaveCardInputs()) return;
    // The number must be in the record, not only in its editor.
    if (KeyEditor->text().trimmed().isEmpty() || q.FieldByName(QStringLiteral("ROOM_ID")).AsString().trimmed().isEmpty()) {
        ShowHintBox(QStringLiteral("必须输入") + KeyRequiredText());
        KeyEditor->setFocus();
        return;
    }
    // What another workstation did to the room since this one read it: a final status
    // type, or any other status, refuses the save; the write itself is made only over the
    // status as loaded.
    if (RefuseRoomSaveOverChangedStatus(q, &StoredStatus)) return;
    // The occupant's name is stored without the blanks around it, whichever editor (if
    // any) shows it; the address is the header's.
    zq::Field& client = q.FieldByName(QStringLiteral("CLIENT_NAME"));
    const QString trimmed = client.AsString().trimmed();
    if (trimmed != client.AsString()) client.SetAsString(trimmed);
    q.FieldByName(QStringLiteral("ROOM_ADD")).SetAsString(HeaderText());
    TZQBasePopEditShowForm::button_saveClick(Sender);
    if (q.Saved) StoredStatus = q.FieldByName(QStringLiteral("STATUS")).AsString();
    ShowStatusBar();
}

void TRoomCardForm::button_OkClick(QObject*)
{
    if (!CardQuery || !CardQuery->Active() || CardQuery->IsEmpty() || CardQuery->Editing()) return;
    TZQQuery& q = *CardQuery;
    const QString current = q.FieldByName(QStringLiteral("STATUS")).AsString();
    const QStringList names =
        StatusQuery && StatusQuery->Active() ? ReadRoomStatusValues(*StatusQuery).Names() : QStringList();
    const std::optional<QString> picked = PickRoomStatus(this, names, current);
    if (!picked) {
        ShowStatusBar();
        return;
    }
    const QString chosen = *picked;
    if (chosen == current) return;
    // One conditional write: a change by another user since the room was read is refused.
    StoredStatus = ChangeRoomStatus(q, chosen, StatusChangeFields()).stored;
    ShowStatusBar();
}

bool TRoomCardForm::PickTextField(int n)
{
    if (!CardQuery || !CardQuery->Editing()) return true;
    const QString column = textColumn(n);
    TSelectEditForm editor(this);
    editor.Create();
    editor.SetupPickList(column, RoomFieldCaption(column), QStringLiteral("ZQ_ROOM_TEXT_FIELD%1_TABLE ").arg(n));
    editor.setFocus();
    if (ExecModal(editor) != QDialog::Accepted) return false;
    if (CardQuery->Editing()) CardQuery->FieldByName(column).SetAsString(editor.Value());
    return true;
}

bool TRoomCardForm::PickDateColumn(int n, bool onlyWhenEmpty)
{
    if (!CardQuery || !CardQuery->Editing()) return true;
    const QString column = dateColumn(n);
    TZQDBComboEdit* editor = ComboEditor(QStringLiteral("ZQDBComboEdit_") + column);
    const QString text = editor ? editor->text().trimmed() : QString();
    if (onlyWhenEmpty && !text.isEmpty()) return true;
    const QString picked = PickDate(text, WorkDate);
    if (picked.isEmpty()) return false;
    if (CardQuery->Editing()) CardQuery->FieldByName(column).SetAsString(picked);
    return true;
}
