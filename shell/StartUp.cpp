#include "shell/StartUp.h"
#include "shell/CommandLine.h"

#include "core/DbHelpers.h"
#include "core/ExceptionHandler.h"
#include "core/MessageHooks.h"
#include "framework/inputs/Fonts.h"
#include "framework/windows/WindowKeeper.h"
#include "platform/os/ChineseLocale.h"
#include "shell/BackupCommands.h"
#include "shell/MaintenanceWindows.h"
#include "shell/ShellState.h"
#include "shell/TAboutForm.h"
#include "shell/TDM.h"
#include "shell/TEnrolForm.h"
#include "shell/TLogonForm.h"
#include "shell/TMainForm.h"
#include "shell/TShowForm.h"
#include "shell/TZQApplication.h"

#include <QDialog>
#include <QGuiApplication>
#include <QEventLoop>
#include <QTextStream>

#include <memory>

namespace {

// ZQROOM_NONINTERACTIVE=1 (process tests): message boxes go to stderr, answered OK or No,
// and every modal window is announced there before it runs as usual.
void answerOnStderr()
{
    SetMessageResponder([](const MessageRequest& request) {
        QTextStream(stderr) << request.caption << ": " << request.text << "\n";
        return request.kind == MessageKind::Question ? MessageAnswer::No : MessageAnswer::Ok;
    });
    SetModalResponder([](QDialog& dialog) {
        QTextStream(stderr) << "窗口: " << dialog.windowTitle() << "\n";
        QEventLoop loop;
        QObject::connect(&dialog, &QDialog::finished, &loop, &QEventLoop::quit);
        if (dialog.isVisible()) loop.exec();
    });
}

// The start-up from the splash window to the end of the main loop.
int runProgram(QApplication& app)
{
    auto splash = std::make_unique<TShowForm>();
    splash->show();
    splash->repaint();
    QCoreApplication::processEvents();

    DM = new TDM;
    if (DM->StartupFailed) return 1;
    RegisterMaintenanceWindows();

    auto main = std::make_unique<TMainForm>();
    if (!main->CreatedAsRunningCopy()) return 0;
    InstallBackupCommands(*main);
    auto about = std::make_unique<TAboutForm>(main.get());

    splash->WaitForTimer();
    splash.reset();

    // Errors from here to the main loop are not caught: the process ends with the error.
    const bool hasAdmin =
        QueryNumber(zq::kMainDatabase, QStringLiteral("SELECT  Count(USE_ID) from SYS_USER_TABLE WHERE  SYS_USER ='是'")) > Decimal();
    int result = QDialog::Rejected;
    if (hasAdmin) {
        TLogonForm logon;
        result = ExecModal(logon);
    } else {
        TEnrolForm enrol;
        result = ExecModal(enrol);
    }
    if (result != QDialog::Accepted) return 0;

    main->show();
    return app.exec();
}

} // namespace

int RunApplication(int argc, char** argv)
{
    {
        // The installer runs without a display; it measures the texts of the templates it
        // lays out with the fonts the program prints with.
        QStringList args;
        for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
        if (args.contains(QStringLiteral("--create-database")) || args.contains(QStringLiteral("--create-database-pg"))
            || args.contains(QStringLiteral("--upgrade-database"))) {
            qputenv("QT_QPA_PLATFORM", "offscreen");
            QGuiApplication gui(argc, argv);
            return RunInstallerCommand(QCoreApplication::arguments());
        }
    }
    zq::UseChineseLocale();
    TZQApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zqroom"));
    KeepWindowsInPlace();
    UseOneTypeface();
    if (qEnvironmentVariableIntValue("ZQROOM_NONINTERACTIVE")) answerOnStderr();

    int rc = 1;
    try {
        rc = runProgram(app);
    } catch (...) {
        HandleAppException(nullptr, std::current_exception());
    }
    delete DM;
    DM = nullptr;
    return rc;
}
