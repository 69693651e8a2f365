/*
 * Repairs the tables of the main database from a modal window, in two steps joined by
 * Button_okClick: BackupBeforeRepair first, and RepairTables only when that returned true. Showing
 * the window takes a TBackupWindowFlag and hiding it gives the flag back, so the flag covers the
 * whole repair. Both steps are called straight from the click handler, which is why the progress
 * display is switched and repainted by hand around the work.
 */
#include "shell/TDataRebuildForm.h"

#include "core/Globals.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "core/ShellFiles.h"
#include "framework/dialogs/TOpenDirDialog.h"
#include "platform/db/Database.h"
#include "platform/db/TableUtils.h"
#include "shell/BackupCommands.h"
#include "shell/TDM.h"
#include "shell/TZQMain.h"
#include "shell/TErrorMsgForm.h"
#include "shell/TableRepair.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include <exception>

TDataRebuildForm::TDataRebuildForm(QWidget* parent)
    : TZQWindow(parent)
{
    setObjectName(QStringLiteral("DataRebuildForm"));
    setWindowTitle(QStringLiteral("数据修复管理窗口"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setFixedSize(420, 230);
    CreateControls();
}

// Defined here because the header only forward-declares TBackupWindowFlag, and unique_ptr needs
// the complete type to delete it.
TDataRebuildForm::~TDataRebuildForm() = default;

void TDataRebuildForm::CreateControls()
{
    Label1 = new QLabel(QStringLiteral(
        "如果数据库文件损坏，可在此按修复按钮修复数据，如果数据库能正常备份，就说明数据库文件是好的，就不要使用数据修复功能，"
        "以免修复过程发生错误后，影响系统使用！修复前请先将软件安装目录下的data文件夹复制到其他地方备份下,"
        "如果修复失败用备份的data文件做手工修复!!!"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setWordWrap(true);
    Label1->setGeometry(16, 10, 388, 90);
    // The progress row shares its place with Label1: that one covers y 10 to 100, this row y 40 to
    // 62. showProgress therefore shows one or the other, while Label3 below stays visible.
    Label2 = new QLabel(QStringLiteral("修复进度:"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(16, 40, 80, 22);
    PBProgressBar = new QProgressBar(this);
    PBProgressBar->setObjectName(QStringLiteral("PBProgressBar"));
    PBProgressBar->setGeometry(96, 40, 308, 22);
    Label3 = new QLabel(QStringLiteral(
        "到软件所在的目录下的data目录,把data目录复制到其他地方作个备份,然后用系统管理菜单下的数据修复!"), this);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    Label3->setGeometry(16, 108, 388, 60);
    Button_ok = new QPushButton(QStringLiteral("修复"), this);
    Button_ok->setObjectName(QStringLiteral("Button_ok"));
    Button_ok->setAutoDefault(false);
    Button_ok->setGeometry(120, 186, 80, 28);
    Button_Close = new QPushButton(QStringLiteral("关闭"), this);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    Button_Close->setAutoDefault(false);
    Button_Close->setGeometry(220, 186, 80, 28);

    BindClick(Button_ok, [this](QObject* s) { Button_okClick(s); });
    BindClick(Button_Close, [this](QObject* s) { Button_CloseClick(s); });
}

void TDataRebuildForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    backupFlag_ = std::make_unique<TBackupWindowFlag>(TZQMain::ApplicationShell());
    FormShow();
}

void TDataRebuildForm::hideEvent(QHideEvent* event)
{
    backupFlag_.reset();
    TZQWindow::hideEvent(event);
}

void TDataRebuildForm::FormShow() { showProgress(false); }

void TDataRebuildForm::keyPressEvent(QKeyEvent* event)
{
    // "修复" is the window's cancel button: Esc presses it.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        // Returning here keeps Esc from the base class; Esc with a modifier held still goes there.
        ClickIfUsable(Button_ok);
        return;
    }
    TZQWindow::keyPressEvent(event);
}

void TDataRebuildForm::showProgress(bool running)
{
    Label2->setVisible(running);
    PBProgressBar->setVisible(running);
    Label1->setVisible(!running);
    // Draws the switched labels at once, since the loop in RepairTables does not go back to the
    // event loop between tables.
    repaint();
}

bool TDataRebuildForm::BackupBeforeRepair()
{
    DM->MainDatabase().CloseDatasets(true);
    ShowHintBox(QStringLiteral("修复前需要备份一下数据库文件,请选择保存备份文件的位置"));
    TOpenDirDialog dialog;
    // From here on, false means that no repair starts; cancelling the dialog counts as a refusal
    // and gets no message.
    if (!dialog.Execute()) return false;
    // The folder comes back with its separator, so the copy lands inside it.
    const QString target = TOpenDirDialog::WithSeparator(dialog.Directory()) + QStringLiteral("物业管理系统") +
                           QStringLiteral("数据修复前") +
                           QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd hh.mm")) +
                           QStringLiteral("备份文件");
    if (DatabaseFolder.isEmpty() || !QDir(DatabaseFolder).exists()) return false;
    zq::Database& db = DM->MainDatabase();
    // The server keeps the tables: a copy of the shared folder would hold none of them.
    bool copied = false;
    if (db.dialect() == zq::Dialect::Sqlite) {
        copied = CopyFolder(DatabaseFolder, target);
    } else {
        try {
            copied = WriteBackupContainer(db, target);
        } catch (const std::exception&) {
            copied = false; // reported as a failed copy, below
        }
    }
    // Both kinds of backup meet here, so a failed folder copy and a container write that threw
    // give the same message and stop the repair.
    if (!copied) {
        ShowHintBox(QStringLiteral("数据库文件备份失败"));
        return false;
    }
    ShowInfoBox(QStringLiteral("数据库文件成功备份到：") + target);
    return true;
}

void TDataRebuildForm::RepairTables()
{
    showProgress(true);
    TErrorMsgForm messages(this);
    // Holds the first error until the cursor, the collected lines and the labels have been dealt
    // with; it is rethrown as the last step.
    std::exception_ptr stopped;
    bool overrideCursor = false;
    try {
        zq::Database& db = DM->MainDatabase();
        const QStringList tables = zq::TableUtils::ListTables(db);
        PBProgressBar->setValue(0);
        QApplication::setOverrideCursor(Qt::WaitCursor);
        // Override cursors form a stack in Qt. The flag makes sure that one is popped only if it
        // was pushed, as opening the database or listing the tables can throw before that.
        overrideCursor = true;
        // The loop sets the index of the finished table, so the maximum is the last index: 12
        // tables give 0 to 11, and the bar is full after the twelfth. Without tables qMax keeps
        // the maximum from becoming -1.
        PBProgressBar->setMaximum(qMax(0, int(tables.size()) - 1));
        for (int i = 0; i < tables.size(); ++i) {
            for (const QString& line : RepairTable(db, tables[i])) messages.AddLine(line);
            PBProgressBar->setValue(i);
        }
    } catch (...) {
        stopped = std::current_exception();
    }
    if (overrideCursor) QApplication::restoreOverrideCursor();
    // What was found before an error is shown all the same; the completion message only
    // when every table was gone through.
    try {
        if (!messages.Lines().isEmpty()) {
            messages.raise();
            ExecModal(messages);
        } else if (!stopped) {
            ShowInfoBox(QStringLiteral("数据库文件修复完成"));
        }
    } catch (...) {
        // An error from showing the messages must not replace the one that stopped the repair.
        if (!stopped) stopped = std::current_exception();
    }
    showProgress(false);
    if (stopped) std::rethrow_exception(stopped);
}

void TDataRebuildForm::Button_okClick(QObject*)
{
    if (BackupBeforeRepair()) RepairTables();
}

void TDataRebuildForm::Button_CloseClick(QObject*) { reject(); }
