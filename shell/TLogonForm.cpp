/*
 * Checks a user's number or name and password against SYS_USER_TABLE and, on a match, fills the
 * current-user globals before accepting the dialog. The constructor builds the inputs and then
 * loads the names of active users into the list. Clicks, F3 and Enter in the password lead to
 * ButtonOKClick through the OK button, so they share its guard. Failed tries are counted in
 * failures_ for the life of the dialog, and the fourth rejects it.
 */
#include "shell/TLogonForm.h"

#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/Registry.h"
#include "core/TextHelpers.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/Database.h"
#include "platform/db/Dataset.h"
#include "shell/PasswordRule.h"

#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace {

// STOP_RIGHT holds this text for a user who may log on. The logon query binds it as a parameter,
// while the name list in FormCreate spells the same text out in its statement; both must agree.
const QString kActive = QStringLiteral("有效");

// A stored form of fewer rounds than today's is replaced by a new one of the password just
// checked. Only the form that was checked is replaced (another workstation may have
// changed the password meanwhile); a failing write leaves the old form, which still works.
void renewStoredForm(zq::Database& db, const QString& userId, const QString& password, const QString& stored)
{
    // A stored form that is already up to date costs no write.
    if (!PasswordNeedsRehash(stored)) return;
    try {
        db.Exec(QStringLiteral("UPDATE SYS_USER_TABLE SET USE_PASSWORD = :NEW WHERE USE_ID = :USE_ID AND USE_PASSWORD = :OLD"),
                {{QStringLiteral("NEW"), PasswordStoredForm(password)},
                 {QStringLiteral("USE_ID"), userId},
                 {QStringLiteral("OLD"), stored}});
    } catch (const std::exception&) {
    }
}

// Said once at the logon, rather than at every save that would fail. True when read-only.
bool reportReadOnly(zq::Database& db)
{
    bool readOnly = false;
    try {
        readOnly = db.ReadOnly();
    } catch (const std::exception&) {
        // A failing query counts as writable, so the logon goes on; the renewal that follows
        // catches its own errors.
        return false;
    }
    if (!readOnly) return false;
    // The hint names the place to check: the database file for SQLite, otherwise the database with
    // its host in brackets, such as name (host).
    const QString where = db.dialect() == zq::Dialect::Sqlite
                              ? QDir::toNativeSeparators(QDir(db.Folder()).filePath(QStringLiteral("ZQRoom.db")))
                              : db.Config().database + QStringLiteral(" (") + db.Config().host + QLatin1Char(')');
    ShowHintBox(QStringLiteral("数据库是只读的,所有的修改都不能保存,请检查数据库文件或目录的写权限: ") + where);
    return true;
}

} // namespace

TLogonForm::TLogonForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("LogonForm"));
    setWindowTitle(QStringLiteral("用户登陆窗口"));
    setFixedSize(247, 121);
    CreateControls();
    // A failing name query ends FormCreate but not the dialog. The box is editable, so a user can
    // still type a number or name.
    Guarded(this, [this] { FormCreate(); });
}

void TLogonForm::CreateControls()
{
    LongNameLabel = new QLabel(this);
    LongNameLabel->setObjectName(QStringLiteral("LongNameLabel"));
    LongNameLabel->setGeometry(12, 14, 60, 20);

    LongPasswordLabel = new QLabel(this);
    LongPasswordLabel->setObjectName(QStringLiteral("LongPasswordLabel"));
    LongPasswordLabel->setGeometry(12, 46, 60, 20);

    UserIDBox = new TZQComboBox(this);
    UserIDBox->setObjectName(QStringLiteral("UserIDBox"));
    UserIDBox->SetEditType(etString);
    UserIDBox->setEditable(true);
    // Otherwise Enter in the box would add the typed text to the list of user names.
    UserIDBox->setInsertPolicy(QComboBox::NoInsert);
    UserIDBox->setGeometry(76, 12, 158, 22);

    PasswordEdit = new TZQEdit(this);
    PasswordEdit->setObjectName(QStringLiteral("PasswordEdit"));
    PasswordEdit->SetEditType(etString);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    PasswordEdit->setGeometry(76, 44, 158, 22);

    ButtonOK = new QPushButton(QStringLiteral("确定[F3]"), this);
    ButtonOK->setObjectName(QStringLiteral("ButtonOK"));
    ButtonOK->setGeometry(40, 82, 80, 28);
    // Enter is handled by eventFilter according to the input it is pressed in, so neither button
    // may claim it as an automatic default.
    ButtonOK->setAutoDefault(false);

    ButtonCancel = new QPushButton(QStringLiteral("取消[F4]"), this);
    ButtonCancel->setObjectName(QStringLiteral("ButtonCancel"));
    ButtonCancel->setGeometry(130, 82, 80, 28);
    ButtonCancel->setAutoDefault(false);

    setTabOrder(UserIDBox, PasswordEdit);
    setTabOrder(PasswordEdit, ButtonOK);
    setTabOrder(ButtonOK, ButtonCancel);

    // The key handlers call click() on the button instead of ButtonOKClick, so this one connection
    // guards each way of logging on.
    connect(ButtonOK, &QPushButton::clicked, this, [this] { Guarded(ButtonOK, [this] { ButtonOKClick(); }); });
    connect(ButtonCancel, &QPushButton::clicked, this, [this] { ButtonCancelClick(); });

    // Key preview: the dialog sees every key before the input that has the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void TLogonForm::FormCreate()
{
    UserIDBox->SetColor(DefaultBrowseColor);
    UserIDBox->ColorOnFocus = DefaultFocusColor;
    PasswordEdit->SetColor(DefaultBrowseColor);
    PasswordEdit->ColorOnFocus = DefaultFocusColor;
    LongNameLabel->setText(QStringLiteral("用户名称"));
    LongPasswordLabel->setText(QStringLiteral("用户口令"));
    auto names = OpenSqlQuery(zq::kMainDatabase,
                              QStringLiteral("SELECT  USE_NAME from SYS_USER_TABLE WHERE STOP_RIGHT ='有效'"));
    FillItemsFromColumn(*UserIDBox, *names, QStringLiteral("USE_NAME"));
    // Filling the list may select an entry. Index -1 and an empty text make the user choose or
    // type a name.
    UserIDBox->setCurrentIndex(-1);
    UserIDBox->setEditText(QString());
}

void TLogonForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // Spontaneous show events come from the window system, as on restoring a minimised window; the
    // focus then stays where it was.
    if (!event->spontaneous()) FormShow();
}

void TLogonForm::FormShow() { UserIDBox->setFocus(Qt::OtherFocusReason); }

// Sees keys for the child widgets that CreateControls installed it on. F3 and F4 are tried first,
// so they work from each input; returning true keeps the key from the widget.
bool TLogonForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (FormKeyDown(key)) return true;
        QWidget* w = qobject_cast<QWidget*>(watched);
        // Enter in the password logs on, as OK does.
        if (w == PasswordEdit && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            ButtonOK->click();
            return true;
        }
        // In an editable combo box the typing goes to an inner line edit, so a child of UserIDBox
        // counts as the box itself.
        const bool onInput = w && (w == UserIDBox || w->parentWidget() == UserIDBox);
        if (onInput && UserIDBoxKeyDown(key)) return true;
    }
    return QDialog::eventFilter(watched, event);
}

// The filter sits on the children only. Keys that arrive at the dialog itself, or that a child
// passed up unhandled, get their F3 and F4 here.
void TLogonForm::keyPressEvent(QKeyEvent* event)
{
    if (FormKeyDown(event)) return;
    QDialog::keyPressEvent(event);
}

bool TLogonForm::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3) {
        ButtonOK->click();
        return true;
    }
    if (event->key() == Qt::Key_F4) {
        ButtonCancel->click();
        return true;
    }
    return false;
}

bool TLogonForm::UserIDBoxKeyDown(QKeyEvent* event)
{
    // Qt reports the main Enter key as Key_Return and the one on the keypad as Key_Enter.
    if (event->key() != Qt::Key_Return && event->key() != Qt::Key_Enter) return false;
    // The tab order set in CreateControls makes PasswordEdit the next input.
    focusNextChild();
    return true;
}

void TLogonForm::ButtonCancelClick() { reject(); }

void TLogonForm::ButtonOKClick()
{
    // Outer blanks do not count: a typed " 12 " is looked up as "12".
    const QString user = UserIDBox->currentText().trimmed();
    const QString password = PasswordEdit->text().trimmed();
    // The typed text is a parameter, never part of the statement; the key order decides
    // between two active users whose number and name collide.
    zq::Database& db = zq::Database::ByName(zq::kMainDatabase);
    const zq::ResultRows rows = db.Select(QStringLiteral("SELECT USE_ID, USE_NAME, SYS_USER, STOP_RIGHT, USE_PASSWORD "
                                                           "FROM SYS_USER_TABLE "
                                                           "WHERE (USE_ID = :USE_ID OR USE_NAME = :USE_NAME) "
                                                           "AND STOP_RIGHT = :STOP_RIGHT ORDER BY USE_ID"),
                                            {{QStringLiteral("USE_ID"), user},
                                             {QStringLiteral("USE_NAME"), user},
                                             {QStringLiteral("STOP_RIGHT"), kActive}});
    const int passwordColumn = rows.columnIndex(QStringLiteral("USE_PASSWORD"));
    // Two rows can come back, as when 12 is one user's number and another's name. The first row
    // whose password matches wins, so a mismatch goes on to the next row rather than failing.
    for (const auto& row : rows.rows) {
        const QString stored = row[passwordColumn].toString();
        if (!PasswordMatches(password, stored)) continue;
        CurrentUserName = row[rows.columnIndex(QStringLiteral("USE_NAME"))].toString();
        CurrentUserId = row[rows.columnIndex(QStringLiteral("USE_ID"))].toString();
        // On a read-only database the user gets the hint and the renewal is skipped, as it could
        // not be stored.
        if (!reportReadOnly(db)) renewStoredForm(db, CurrentUserId, password, stored);
        CurrentUserIsAdmin = row[rows.columnIndex(QStringLiteral("SYS_USER"))].toString() == QStringLiteral("是");
        CurrentImeName = ReadRegString(QStringLiteral("ZQRoomImes"));
        accept();
        return;
    }
    // Tries one to three find failures_ at 0, 1 and 2, raise it and let the user try again. The
    // fourth finds 3 and rejects the dialog.
    if (failures_ < 3) {
        ++failures_;
        ShowHintBox(QStringLiteral("错误的用户编号或错误的口令"));
        UserIDBox->setFocus(Qt::OtherFocusReason);
        return;
    }
    ShowHintBox(QStringLiteral("您可能是非法的用户,不能登陆系统"));
    reject();
}
