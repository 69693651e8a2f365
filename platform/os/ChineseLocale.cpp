#include "platform/os/ChineseLocale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

namespace zq {
namespace {

const QString kTranslation = QStringLiteral("qtbase_zh_CN");

QString translationFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

void installTranslation()
{
    static bool installed = false;
    if (installed) return;
    auto* translator = new QTranslator(QCoreApplication::instance());
    // qtbase holds the message boxes, file and colour dialogs the program uses.
    if (!translator->load(kTranslation, translationFolder())) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
    installed = true;
}

// Qt takes the system's dates and numbers from these variables as the application starts.
// Only those two categories: the messages of other libraries (the database client's among
// them) stay as the machine has them.
void useChineseSystemFormats()
{
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        // LC_ALL would outweigh the two categories; what it said of the others stays.
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "zh_CN.UTF-8");
    qputenv("LC_NUMERIC", "zh_CN.UTF-8");
}

} // namespace

bool UseChineseLocale()
{
    static bool done = false;
    if (!done) {
        done = true;
        if (!QCoreApplication::instance()) useChineseSystemFormats();
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        // Runs as the application object is made, or at once when it exists.
        qAddPreRoutine(installTranslation);
    }
    return QFileInfo::exists(QDir(translationFolder()).filePath(kTranslation + QStringLiteral(".qm")));
}

} // namespace zq
