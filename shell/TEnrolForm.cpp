/*
 * Collects the company and administrator data of the first run and hands them to RunEnrolment in a
 * single call. Button_OkClick does the whole work: it checks the inputs, asks the remaining
 * questions, writes, and only after success copies the values into the program's working state and
 * accepts. Keys come in through eventFilter when a child has the focus and through keyPressEvent
 * when the dialog itself has it; both ask FormKeyDown first.
 */
#include "shell/TEnrolForm.h"

#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/Registry.h"
#include "core/TSetAutoIDForm.h"
#include "framework/dialogs/OptionPickers.h"
#include "framework/inputs/TZQComboBox.h"
#include "framework/inputs/TZQEdit.h"
#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
#include "shell/HelpWindow.h"
#include "shell/ShellState.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>

namespace {

// The input-method names a machine offers; Qt keeps the input method to the platform, so
// the list holds none and nothing is chosen in it.
QStringList installedInputMethods() { return {}; }

// Turns typed text into capitals in place. textEdited is sent for the user's edits but not for
// setText(), so the handler does not call itself. setText() moves the cursor to the end, hence the
// saved position: typing b between A and C gives AbC with the cursor at 2, then ABC with the
// cursor back at 2.
void upperCaseAsTyped(TZQEdit* edit)
{
    QObject::connect(edit, &QLineEdit::textEdited, edit, [edit](const QString& text) {
        const QString upper = text.toUpper();
        if (upper == text) return;
        const int pos = edit->cursorPosition();
        edit->setText(upper);
        edit->setCursorPosition(pos);
    });
}

} // namespace

TEnrolForm::TEnrolForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint)
{
    setObjectName(QStringLiteral("EnrolForm"));
    setWindowTitle(QStringLiteral("注册窗口"));
    setFixedSize(487, 248);
    CreateControls();
    // Runs after CreateControls because it colours the inputs through member pointers that are
    // null until then.
    Guarded(this, [this] { FormCreate(); });
}

void TEnrolForm::CreateControls()
{
    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setGeometry(8, 8, 120, 200);
    picture->setAutoFillBackground(true);
    picture->setStyleSheet(QStringLiteral("background: #0080C0; color: white; font-size: 18px;"));
    picture->setAlignment(Qt::AlignCenter);
    picture->setText(QStringLiteral("物业\n管理\n系统"));

    // One row per input. The edit field points at the form's member, so the loop below can store
    // the new widget in it; column and row place it in a grid.
    struct InputSpec {
        TZQEdit** edit;
        const char* name;
        const char* label;
        int maxLength;
        int column, row;
    };
    const InputSpec inputs[] = {
        {&ZQEdit1, "ZQEdit1", "单位名称", 40, 0, 0}, {&ZQEdit6, "ZQEdit6", "邮编", 6, 0, 1},
        {&ZQEdit7, "ZQEdit7", "传真", 20, 1, 1},     {&ZQEdit8, "ZQEdit8", "电话", 40, 0, 2},
        {&ZQEdit9, "ZQEdit9", "单位地址", 40, 0, 3}, {&ZQEdit4, "ZQEdit4", "用户编号", 6, 0, 4},
        {&ZQEdit5, "ZQEdit5", "用户姓名", 20, 1, 4}, {&ZQEdit2, "ZQEdit2", "口令", 10, 0, 5},
        {&ZQEdit3, "ZQEdit3", "口令确认", 10, 1, 5},
    };
    // Parallel to inputs by position: the entry at index 3 belongs to ZQEdit8, for example. A row
    // added or moved above needs the same change here.
    const bool wide[] = {true, false, false, true, true, false, false, false, false};
    int i = 0;
    for (const InputSpec& in : inputs) {
        // Columns are 172 apart and rows 28. ZQEdit5 in column 1, row 4 gets x 312 and y 122, and
        // its input runs from 370 to 480. A wide input starts at 198 and also ends at 480, so the
        // right edges line up; a wide one in column 0 needs its row to itself.
        const int x = 140 + in.column * 172;
        const int y = 10 + in.row * 28;
        auto* label = new QLabel(QString::fromUtf8(in.label), this);
        label->setObjectName(QStringLiteral("Label_") + QString::fromLatin1(in.name));
        label->setGeometry(x, y + 2, 56, 20);
        auto* edit = new TZQEdit(this);
        edit->setObjectName(QString::fromLatin1(in.name));
        edit->SetEditType(etString);
        edit->SetMaxLength(in.maxLength);
        edit->setGeometry(x + 58, y, wide[i] ? 282 : 110, 22);
        *in.edit = edit;
        ++i;
    }
    // These calls use the members, so they have to follow the loop that fills them.
    ZQEdit2->setEchoMode(QLineEdit::Password);
    ZQEdit3->setEchoMode(QLineEdit::Password);
    upperCaseAsTyped(ZQEdit6);
    upperCaseAsTyped(ZQEdit4);

    ZQComboBox1 = new TZQComboBox(this);
    ZQComboBox1->setObjectName(QStringLiteral("ZQComboBox1"));
    ZQComboBox1->setVisible(false);

    auto* note = new QLabel(QStringLiteral("自己输入:单位名称、 用户编号、用户姓名、口令等！"), this);
    note->setObjectName(QStringLiteral("Label_Note"));
    note->setStyleSheet(QStringLiteral("color: red;"));
    note->setGeometry(140, 180, 340, 20);

    Button_Ok = new QPushButton(QStringLiteral("确认F3"), this);
    Button_Ok->setObjectName(QStringLiteral("Button_Ok"));
    Button_Ok->setGeometry(250, 210, 90, 28);
    Button_Ok->setAutoDefault(false);
    Button_Close = new QPushButton(QStringLiteral("关闭F4"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setGeometry(360, 210, 90, 28);
    Button_Close->setAutoDefault(false);

    // This chain also decides where Enter goes, because eventFilter moves on with
    // focusNextChild().
    setTabOrder(ZQEdit1, ZQEdit6);
    setTabOrder(ZQEdit6, ZQEdit7);
    setTabOrder(ZQEdit7, ZQEdit8);
    setTabOrder(ZQEdit8, ZQEdit9);
    setTabOrder(ZQEdit9, ZQEdit4);
    setTabOrder(ZQEdit4, ZQEdit5);
    setTabOrder(ZQEdit5, ZQEdit2);
    setTabOrder(ZQEdit2, ZQEdit3);
    setTabOrder(ZQEdit3, Button_Ok);
    setTabOrder(Button_Ok, Button_Close);

    connect(Button_Ok, &QPushButton::clicked, this, [this] { Guarded(Button_Ok, [this] { Button_OkClick(); }); });
    connect(Button_Close, &QPushButton::clicked, this, [this] { Button_CloseClick(); });

    // Key preview: the dialog sees every key before the input that has the focus.
    for (QWidget* w : findChildren<QWidget*>()) w->installEventFilter(this);
}

void TEnrolForm::FormCreate()
{
    for (TZQEdit* e : {ZQEdit1, ZQEdit6, ZQEdit7, ZQEdit8, ZQEdit9, ZQEdit4, ZQEdit5, ZQEdit2, ZQEdit3}) {
        e->SetColor(DefaultBrowseColor);
        e->ColorOnFocus = QColor(Qt::cyan);
    }
    ZQComboBox1->addItems(installedInputMethods());
    ZQComboBox1->setCurrentIndex(-1);
    ZQThread.Caption = QStringLiteral("正在建立报表数据......");
}

void TEnrolForm::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, for instance when a minimised window is
    // restored; the focus then stays where the user left it.
    if (!event->spontaneous()) FormShow();
}

void TEnrolForm::FormShow() { ZQEdit1->setFocus(Qt::OtherFocusReason); }

bool TEnrolForm::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // The function keys go first and work from any child. Returning true swallows the key, so
        // it does not also reach the focused widget or keyPressEvent.
        if (FormKeyDown(key)) return true;
        // Both Enter keys, main and keypad, step to the next input; on a button they are left to
        // Qt.
        if (qobject_cast<TZQEdit*>(watched) && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            focusNextChild();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TEnrolForm::keyPressEvent(QKeyEvent* event)
{
    if (FormKeyDown(event)) return;
    QDialog::keyPressEvent(event);
}

bool TEnrolForm::FormKeyDown(QKeyEvent* event)
{
    if (event->key() == Qt::Key_F3) {
        // click() takes the same path as the mouse, including the Guarded wrapper, and does
        // nothing while the button is disabled.
        Button_Ok->click();
        return true;
    }
    if (event->key() == Qt::Key_F4) {
        Button_Close->click();
        return true;
    }
    return false;
}

void TEnrolForm::Button_CloseClick() { reject(); }

TRoomFieldVariant TEnrolForm::PickRoomFieldVariant()
{
    switch (PickItemOfTwo(QStringLiteral("操作选择"), QStringLiteral("管理一般物业收费"), QStringLiteral("管理租赁物业收费"), 1)) {
    case 1: return TRoomFieldVariant::General;
    case 2: return TRoomFieldVariant::Lease;
    // Any other answer counts as no choice. It does not cancel the enrolment, which goes on with
    // None.
    default: return TRoomFieldVariant::None;
    }
}

// Called only after a successful write. None matches neither line and leaves the caption as it
// was.
void TEnrolForm::SeedRoomFields(TRoomFieldVariant variant)
{
    if (variant == TRoomFieldVariant::General) ClientNameCaption = QStringLiteral("住户名称");
    if (variant == TRoomFieldVariant::Lease) ClientNameCaption = QStringLiteral("租户名称");
}

void TEnrolForm::Button_OkClick()
{
    TEnrolInput in;
    in.CompanyName = ZQEdit1->text().trimmed();
    in.Postcode = ZQEdit6->text().trimmed();
    in.Fax = ZQEdit7->text().trimmed();
    in.Phone = ZQEdit8->text().trimmed();
    in.Address = ZQEdit9->text().trimmed();
    // Capitalised again because upperCaseAsTyped sees typed text only, not text set by code.
    in.UserId = ZQEdit4->text().trimmed().toUpper();
    in.UserName = ZQEdit5->text().trimmed();
    in.Password = ZQEdit2->text().trimmed();
    const QString again = ZQEdit3->text().trimmed();

    // The rows hold references to the values read above and are checked in this order; the first
    // empty one gets its message and the focus. The values are trimmed, so blanks alone count as
    // empty. Postcode and fax are not listed and may stay empty.
    const struct {
        const QString& value;
        TZQEdit* edit;
        const char* message;
    } required[] = {
        {in.CompanyName, ZQEdit1, "必须输入企业名称"}, {in.Phone, ZQEdit8, "必须输入电话"},
        {in.Address, ZQEdit9, "必须输入地址"},         {in.UserId, ZQEdit4, "必须输入用户编号"},
        {in.UserName, ZQEdit5, "必须输入用户姓名"},    {in.Password, ZQEdit2, "必须输入用户口令"},
        {again, ZQEdit3, "必须确认用户口令"},
    };
    for (const auto& r : required)
        if (r.value.isEmpty()) {
            ShowHintBox(QString::fromUtf8(r.message));
            r.edit->setFocus(Qt::OtherFocusReason);
            return;
        }
    // Compares the trimmed texts, so outer blanks make no difference, but upper and lower case do.
    if (in.Password != again) {
        ShowHintBox(QStringLiteral("口令确认错误"));
        ZQEdit2->setFocus(Qt::OtherFocusReason);
        return;
    }

    // The questions come first and the writes after them in one transaction, so that a
    // cancelled question or a failed write leaves nothing behind.
    hide();
    {
        // The inner block destroys this dialog before the next question opens. Its result is not
        // looked at, so closing it does not stop the enrolment.
        TSetAutoIDForm options(this);
        ExecModal(options);
    }
    const TRoomFieldVariant variant = PickRoomFieldVariant();

    // The catalogue rows are counted on the progress window: 1 when it opens, 2 after the
    // first row and one more after each further row.
    const int last = int(EnrolCatalogueRows().size()) + 1;
    ZQThread.SetMax(last);
    ZQThread.SetProgressBar1(true);
    ZQThread.SetProgress(0);
    ZQThread.Start();
    ZQThread.SetProgress(1);
    const TEnrolResult result =
        RunEnrolment(zq::Database::ByName(zq::kMainDatabase), in, variant,
                     [this, last](int written) { ZQThread.SetProgress(qMin(written == 1 ? 2 : written + 2, last)); });
    // Stopped before the result is examined, so that the progress window is gone when a message
    // box for either outcome appears.
    ZQThread.Stop();
    // Returns before any of the working state below is touched, so a failed write does not leave
    // the program with a user logged on.
    if (!result.Ok) {
        show();
        ShowHintBox(EnrolFailureText(result.FailedAt));
        return;
    }

    SeedRoomFields(variant);
    CompanyName = in.CompanyName;
    CurrentUserIsAdmin = true;
    CurrentUserName = in.UserName;
    CurrentUserId = in.UserId;
    CurrentImeName = ZQComboBox1->currentText();
    FirstRunAfterEnrolment = true;
    WriteRegString(QStringLiteral("ZQRoomImes"), CurrentImeName);
    // A line feed and then a carriage return, as the office has always seen it; the
    // password is never shown.
    ShowHintBoxFor(nullptr, QStringLiteral("您的用户名称是：") + in.UserName + QStringLiteral("\n\r") +
                                QStringLiteral("用户编号是：") + in.UserId);
    // Not a failure of the enrolment: the user is told, and the dialog is still accepted.
    if (result.CatalogueIncomplete) ShowHintBox(EnrolFailureText(TEnrolStage::Catalogue));
    // The help window outlives the enrolment: it belongs to the program, not to this window.
    ShowHelpWindow(nullptr, HelpFilePath, false);
    accept();
}
