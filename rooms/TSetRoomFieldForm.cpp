/*
 * Fits the shared record card field window to the room card. The constructor hands the room
 * descriptor to the base class, drops one button and centres the remaining one, while the
 * overrides supply the window title, the room slot dialog and the captions used when there are no
 * field rows.
 */
#include "rooms/TSetRoomFieldForm.h"

#include "framework/inputs/TZQDBEdit.h"
#include "rooms/RoomFields.h"
#include "rooms/TSelectRoomFieldForm.h"

#include <QPushButton>
#include <QToolButton>

namespace {

// Shared by the constructor and FormShow, so that both put the note at the same height.
constexpr int PreviewNoteTop = 109;

} // namespace

TSetRoomFieldForm::TSetRoomFieldForm(QWidget* parent) : TSetRecordCardFieldForm(RoomFieldDescriptor(), parent)
{
    BitBtn1->setVisible(false);
    Button_Close->move((width() - Button_Close->width()) / 2, Button_Close->y());
    SpeedButton(1)->setText(QStringLiteral("房号"));
    SpeedButton(2)->setText(QStringLiteral("租户名称"));
    // The room number, the occupant and the note stand in their slots from the start.
    if (QWidget* name = PreviewEditor(QStringLiteral("ZQDBEdit_CLIENT_NAME"))) name->setGeometry(SlotGeometry(2));
    NoteEditor->move(63, PreviewNoteTop);
}

QString TSetRoomFieldForm::CaptionText() const { return QStringLiteral("物业资料字段设置窗口"); }

std::unique_ptr<TSelectRecordCardFieldForm> TSetRoomFieldForm::CreateSlotDialog()
{
    auto dialog = std::make_unique<TSelectRoomFieldForm>();
    // Create is a separate step after construction and has to run before the dialog is handed
    // over. The caller owns the result.
    dialog->Create();
    return dialog;
}

void TSetRoomFieldForm::FormShow()
{
    TSetRecordCardFieldForm::FormShow();
    // HasRows is read after the base has run its own FormShow. Slots 3 to 12 keep what the base
    // gave them.
    if (!HasRows) {
        SpeedButton(1)->setText(QStringLiteral("房号"));
        SpeedButton(2)->setText(QStringLiteral("租户名称"));
        for (int n = 13; n <= 20; ++n) SpeedButton(n)->setText(QStringLiteral("未定义"));
        SpeedButton(21)->setText(QStringLiteral("备注"));
    }
    // Repeated after the base's FormShow, so the note ends at 63, 109 with or without field rows.
    NoteEditor->move(63, PreviewNoteTop);
}
