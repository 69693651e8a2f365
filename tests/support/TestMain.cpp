#include "platform/os/ChineseLocale.h"
#include "tests/support/Screens.h"
#include "tests/support/TransactionGuard.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Every test program runs with a QApplication on the offscreen platform, so
// windows can be built, shown, driven and grabbed without a display. Its settings
// (the registry-style values, an alias file) and its data folder go to a folder of its own, so tests never
// read or leave values in the user's configuration and parallel programs never meet.
//
// The offscreen desktop has two screens side by side, the sizes of the offices' monitors:
// 1280 x 1024 (the primary one) and 1366 x 768 to its right (see tests/support/Screens.h).
//
// No message box or modal window may show while a connection is inside a transaction
// (tests/support/TransactionGuard.h).
int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QTemporaryDir config;
    if (config.isValid()) {
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (config.path() + QStringLiteral("/data")).toLocal8Bit());
        if (qgetenv("QT_QPA_PLATFORM") == "offscreen") {
            QFile screens(config.path() + QStringLiteral("/screens.json"));
            if (screens.open(QIODevice::WriteOnly)) {
                screens.write(zqtest::OffscreenScreensJson());
                screens.close();
                qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + screens.fileName().toLocal8Bit());
            }
        }
    }
    // The program's own locale and Qt's Chinese texts, so tests see what a clerk sees.
    zq::UseChineseLocale();
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    zqtest::InstallTransactionGuard();
    return RUN_ALL_TESTS();
}
