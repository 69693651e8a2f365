#include "platform/os/ChineseLocale.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <clocale>

namespace zq {
namespace {

const QString kTranslation = QStringLiteral("qtbase_zh_CN");

QString translationFolder() { return QLibraryInfo::path(QLibraryInfo::TranslationsPath); }

// Runs once for each application object (afterStart is registered once, and Qt runs it as
// each is made); the translator is the object's child and goes with it.
void installTranslation()
{
    auto* translator = new QTranslator(QCoreApplication::instance());
    // qtbase holds the message boxes, file and colour dialogs the program uses.
    if (!translator->load(kTranslation, translationFolder())) {
        delete translator;
        return;
    }
    QCoreApplication::installTranslator(translator);
}

// The variables Qt takes the system's dates and numbers from, as the machine had them.
struct SavedVariable {
    const char* name;
    bool set = false;
    QByteArray value;
};
SavedVariable saved[] = {{"LC_ALL", false, {}}, {"LC_TIME", false, {}}, {"LC_NUMERIC", false, {}}, {"LANG", false, {}}};

// Qt reads the system's dates and numbers from these variables as the application starts.
// Only those two categories: what LC_ALL said of the others moves to LANG.
void useChineseSystemFormats()
{
    for (SavedVariable& v : saved) {
        v.set = qEnvironmentVariableIsSet(v.name);
        v.value = qgetenv(v.name);
    }
    const QByteArray all = qgetenv("LC_ALL");
    if (!all.isEmpty()) {
        qputenv("LANG", all);
        qunsetenv("LC_ALL");
    }
    qputenv("LC_TIME", "zh_CN.UTF-8");
    qputenv("LC_NUMERIC", "zh_CN.UTF-8");
}

// Once Qt has read them, the variables are the machine's again, for the C library (a
// Chinese locale the machine lacks would leave it in the plain "C" locale) and for the
// programs this one starts.
void restoreSystemFormats()
{
    for (const SavedVariable& v : saved) {
        if (v.set) qputenv(v.name, v.value);
        else qunsetenv(v.name);
    }
    std::setlocale(LC_ALL, "");
}

bool systemFormatsChanged = false;

void afterStart()
{
    if (systemFormatsChanged) restoreSystemFormats();
    systemFormatsChanged = false;
    installTranslation();
}

} // namespace

bool UseChineseLocale()
{
    static bool done = false;
    if (!done) {
        done = true;
        if (!QCoreApplication::instance()) {
            useChineseSystemFormats();
            systemFormatsChanged = true;
        }
        QLocale::setDefault(QLocale(QLocale::Chinese, QLocale::China));
        // Runs as the application object is made, once Qt has read the system's locale, or
        // at once when the application exists.
        qAddPreRoutine(afterStart);
    }
    return QFileInfo::exists(QDir(translationFolder()).filePath(kTranslation + QStringLiteral(".qm")));
}

} // namespace zq
