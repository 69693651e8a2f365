/*
 * Lets the user enter two positive numbers and stores them as that user's row. Confirming checks
 * both inputs first, then writes both values in one statement, and only then accepts; closing
 * rejects without touching the database.
 */
#include "roomboard/TSetRoomPictureForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MoneyText.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Database.h"
#include "roomboard/BoardLayout.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// The caption and input of one line get the same top. A caption spans 30 to 144 and its input
// starts at 150, which leaves a gap of 6 pixels between them.
TZQEdit* numberInput(QWidget* parent, const char* name, int top)
{
    auto* e = new TZQEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->SetEditType(etInteger);
    e->SetColor(DefaultEditColor);
    e->SetFocusColor(DefaultFocusColor);
    e->setGeometry(150, top, 121, 21);
    return e;
}

QLabel* caption(QWidget* parent, const char* name, const char* text, int top)
{
    auto* l = new QLabel(QString::fromUtf8(text), parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    l->setGeometry(30, top, 114, 21);
    return l;
}

} // namespace

TSetRoomPictureForm::TSetRoomPictureForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SetRoomPictureForm"));
    setWindowTitle(QStringLiteral("物业状态图设置窗口"));
    setFixedSize(328, 196);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(13);
    setFont(font);
    Label1 = caption(this, "Label1", "每行房屋数量", 40);
    ZQEdit1 = numberInput(this, "ZQEdit1", 40);
    Label2 = caption(this, "Label2", "每个显示宽度", 80);
    ZQEdit2 = numberInput(this, "ZQEdit2", 80);
    Button_ok = new QPushButton(QStringLiteral("确定"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    // Keeps Qt from choosing this button as the dialog's default one for Enter.
    Button_ok->setAutoDefault(false);
    Button_ok->setGeometry(76, 138, 75, 25);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    Button_Close->setGeometry(176, 138, 75, 25);
    BindClick(Button_ok, [this](QObject*) { Button_okClick(); });
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
}

void TSetRoomPictureForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    ZQEdit1->setFocus();
}

void TSetRoomPictureForm::keyPressEvent(QKeyEvent* event)
{
    // Esc confirms, as in the other small dialogs.
    if (event->key() == Qt::Key_Escape) {
        // The key is used up here and does not reach the base class, so Esc passes through the
        // same checks as a click on the button.
        ClickIfUsable(Button_ok);
        return;
    }
    TZQWindow::keyPressEvent(event);
}

// The first input that fails gets the hint and the focus, and the window stays open with nothing
// written. An entry of 0 and 80 stops at the first input; 10 and 0 stops at the second.
void TSetRoomPictureForm::Button_okClick()
{
    if (MoneyTextToNumber(ZQEdit1->text()) <= Decimal(0)) {
        ShowHintBox(QStringLiteral("每行房屋数量必须大于零"));
        ZQEdit1->setFocus();
        return;
    }
    if (MoneyTextToNumber(ZQEdit2->text()) <= Decimal(0)) {
        ShowHintBox(QStringLiteral("每个显示宽度必须大于零"));
        ZQEdit2->setFocus();
        return;
    }
    zq::Database& db = zq::Database::ByName(QStringLiteral("ZQRoomDataBase"));
    // The names in this row must match the key and value columns given to the upsert below: USE_ID
    // finds the row, the other two are what it sets.
    const zq::Params row = {{QStringLiteral("USE_ID"), CurrentUserId},
                            {QStringLiteral("COL_COUNT"), roomboard::RoundedNumber(ZQEdit1->text())},
                            {QStringLiteral("COL_WIDTH"), roomboard::RoundedNumber(ZQEdit2->text())}};
    // One row per user, changed or added in one statement: the same user on two
    // workstations at once would otherwise both add it, and the second would fail.
    db.Exec(zq::UpsertSql(QStringLiteral("SYS_ROOM_PICTURE_TABLE"), {QStringLiteral("USE_ID")},
                          {QStringLiteral("COL_COUNT"), QStringLiteral("COL_WIDTH")}),
            row);
    // Comes after the statement, so a caller that sees Accepted can rely on the write having been
    // carried out.
    accept();
}

void TSetRoomPictureForm::Button_CloseClick() { reject(); }
