#include "shell/StartUp.h"
#include "shell/CommandLine.h"

#include "platform/db/AliasConfig.h"
#include "platform/db/Database.h"
#include "platform/db/Errors.h"

#include <QApplication>
#include <QLabel>
#include <QScreen>
#include <QMainWindow>
#include <QMessageBox>
#include <QTextStream>

namespace {

const QString kSetupMessage = QStringLiteral(
    "1.没有找到软件设置的数据库连接参数，如果操作系统是Window7 或 以上的操作系统，用鼠标右键点桌面软件图标，在弹出的菜单里点属性，"
    "点兼容方式，把 以管理员身份运行此软件 打勾,然后重新打开软件。\n\r"
    "2.如果打勾后还提示此信息，或者是XP操作系统提示此信息，就要重新安装软件，如果有录入的数据，不要卸载和删除以前装的软件，"
    "换个盘重新安装，不要覆盖以前的软件，安装好后用最新的数据备份恢复数据");

// ZQROOM_NONINTERACTIVE=1 (process tests) writes the box to stderr instead of showing it.
void showStartupHint(const QString& text)
{
    if (qEnvironmentVariableIntValue("ZQROOM_NONINTERACTIVE")) {
        QTextStream(stderr) << "提示信息: " << text << "\n";
        return;
    }
    QMessageBox box(QMessageBox::Information, QStringLiteral("提示信息"), text, QMessageBox::Ok);
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
    box.exec();
}

} // namespace

int RunApplication(int argc, char** argv)
{
    {
        // The installer runs without a display.
        QStringList args;
        for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
        if (args.contains(QStringLiteral("--create-database")) || args.contains(QStringLiteral("--create-database-pg"))) {
            QCoreApplication core(argc, argv);
            return RunInstallerCommand(QCoreApplication::arguments());
        }
    }
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zqroom"));

    if (!zq::ReadAlias(zq::kMainAlias)) {
        showStartupHint(kSetupMessage);
        return 1;
    }
    try {
        zq::Database::Open(zq::kMainDatabase, zq::kMainAlias);
    } catch (const zq::DbError& e) {
        showStartupHint(QStringLiteral("数据库操作过程发生错误\n") + e.nativeText());
        return 1;
    }
    QMainWindow main;
    main.setWindowTitle(QStringLiteral("物业管理系统"));
    auto* caption = new QLabel(QStringLiteral("物业管理系统"), &main);
    caption->setAlignment(Qt::AlignCenter);
    main.setCentralWidget(caption);
    // Without a window manager "maximised" means nothing: take the screen's work area.
    if (QScreen* screen = QGuiApplication::primaryScreen()) main.setGeometry(screen->availableGeometry());
    main.showMaximized();
    const int rc = app.exec();
    zq::Database::Remove(zq::kMainDatabase);
    return rc;
}
