/*
 * Lets the logged-on user replace his own password in SYS_USER_TABLE. Button_okClick does the
 * work: it compares the trimmed old password with the stored form, checks the two new entries
 * against each other, and only then writes the new stored form for CurrentUserId. A refusal shows
 * a message, puts the focus on an input and leaves the window open; a stored change empties the
 * new entries and closes it. The keyboard reaches the same handlers through FormKeyDown.
 */
#include "shell/TPasswordChangeForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"
#include "shell/PasswordRule.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

TPasswordChangeForm::TPasswordChangeForm(QWidget* parent) : TZQBaseForm(parent)
{
    setObjectName(QStringLiteral("PasswordChangeForm"));
    setWindowTitle(QStringLiteral("用户口令修改窗口"));
    setFixedSize(300, 150);
    CreateControls();
}

void TPasswordChangeForm::CreateControls()
{
    // Builds one label and its input. The row sets the height: rows 0, 1 and 2 start at 14, 44 and
    // 74, so the last one ends at 96, above the buttons at 110.
    auto input = [this](const char* name, const QString& caption, int row) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QStringLiteral("Label_") + QString::fromLatin1(name));
        label->setGeometry(20, 14 + row * 30, 80, 22);
        auto* edit = new TZQEdit(this);
        edit->setObjectName(QString::fromLatin1(name));
        edit->SetEditType(etString);
        // The same limit as in the initial password dialog of the user window, so an initial
        // password can be typed here in full as the old one.
        edit->SetMaxLength(10);
        edit->setEchoMode(QLineEdit::Password);
        edit->setGeometry(104, 14 + row * 30, 170, 22);
        return edit;
    };
    ZQEdit3 = input("ZQEdit3", QStringLiteral("老口令"), 0);
    ZQEdit1 = input("ZQEdit1", QStringLiteral("新口令"), 1);
    ZQEdit2 = input("ZQEdit2", QStringLiteral("确认新口令"), 2);

    Button_ok = new QPushButton(QStringLiteral("确定[F3]"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setGeometry(60, 110, 80, 28);
    Button_ok->setAutoDefault(false);
    Button_Close = new QPushButton(QStringLiteral("关闭[F4]"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(160, 110, 80, 28);
    Button_Close->setAutoDefault(false);

    // Enter follows this order too, through focusNextChild: new password, its repeat, old
    // password, then the OK button, although the old password stands on top.
    setTabOrder(ZQEdit1, ZQEdit2);
    setTabOrder(ZQEdit2, ZQEdit3);
    setTabOrder(ZQEdit3, Button_ok);
    setTabOrder(Button_ok, Button_Close);

    BindClick(Button_ok, [this](QObject* s) { Button_okClick(s); });
    BindClick(Button_Close, [this](QObject* s) { Button_CloseClick(s); });
}

void TPasswordChangeForm::FormCreate()
{
    TZQBaseForm::FormCreate();
    // Enter is this dialog's own: it moves between the inputs and presses "确定[F3]".
    ZQChild->EnterMove = false;
}

void TPasswordChangeForm::FormShow()
{
    TZQBaseForm::FormShow();
    ZQEdit1->setFocus(Qt::OtherFocusReason);
}

bool TPasswordChangeForm::FormKeyDown(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_F3:
        ClickIfUsable(Button_ok);
        return true;
    case Qt::Key_F4:
        ClickIfUsable(Button_Close);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter: {
        QWidget* focus = focusWidget();
        if (focus == Button_ok) {
            ClickIfUsable(Button_ok);
            return true;
        }
        if (focus == ZQEdit1 || focus == ZQEdit2 || focus == ZQEdit3) {
            focusNextChild();
            return true;
        }
        // On the close button, or with no input focused, Enter is not taken here.
        return false;
    }
    default:
        return TZQBaseForm::FormKeyDown(event);
    }
}

// Nothing is written on this path; the new entries are emptied before the window goes.
void TPasswordChangeForm::Button_CloseClick(QObject*)
{
    ZQEdit1->clear();
    ZQEdit2->clear();
    close();
}

void TPasswordChangeForm::Button_okClick(QObject*)
{
    const QString oldPassword = ZQEdit3->text().trimmed();
    const QString newPassword = ZQEdit1->text().trimmed();
    const QString again = ZQEdit2->text().trimmed();
    const QString mustEnter = QStringLiteral("必须输入新口令");
    if (oldPassword.isEmpty()) {
        ShowHintBox(mustEnter);
        ZQEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    zq::Database& db = zq::Database::ByName(zq::kMainDatabase);
    const zq::Params byUser{{QStringLiteral("USE_ID"), CurrentUserId}};
    // A current user whose row is gone has no old password that could match.
    const QString stored =
        db.SelectValue(QStringLiteral("SELECT USE_PASSWORD FROM SYS_USER_TABLE WHERE USE_ID = :USE_ID"), byUser).toString();
    // The column holds what PasswordStoredForm makes, not the typed text, so a plain string
    // comparison would not do.
    if (!PasswordMatches(oldPassword, stored)) {
        ShowHintBox(QStringLiteral("错误的老口令"));
        ZQEdit3->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (newPassword.isEmpty()) {
        ShowHintBox(mustEnter);
        ZQEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (again.isEmpty()) {
        ShowHintBox(mustEnter);
        ZQEdit2->setFocus(Qt::OtherFocusReason);
        return;
    }
    // Both sides are trimmed, so blanks around an entry neither count as a difference nor reach
    // the table.
    if (newPassword != again) {
        ShowHintBox(QStringLiteral("新口令与确认的新口令不一致"));
        ZQEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    qint64 changed = 0;
    try {
        changed = db.Exec(QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = :USE_PASSWORD WHERE USE_ID = :USE_ID"),
                          {{QStringLiteral("USE_PASSWORD"), PasswordStoredForm(newPassword)},
                           {QStringLiteral("USE_ID"), CurrentUserId}});
    } catch (const zq::DbError&) {
        // A database error is folded into the no-row case, so one test and one message below serve
        // both.
        changed = 0;
    }
    // No row changed means the user was removed meanwhile: nothing was stored.
    if (changed != 1) {
        ShowHintBox(QStringLiteral("口令改变过程发生错误"));
        ZQEdit1->setFocus(Qt::OtherFocusReason);
        return;
    }
    ShowInfoBox(QStringLiteral("口令改变成功"));
    ZQEdit1->clear();
    ZQEdit2->clear();
    close();
}
