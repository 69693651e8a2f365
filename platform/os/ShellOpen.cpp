#include "platform/os/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zq {
namespace {

ShellOpenHandler& CurrentHandler()
{
    static ShellOpenHandler handler;
    return handler;
}

std::optional<QString> askXdgMime(const QString& mimeType)
{
    const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdg-mime"));
    if (tool.isEmpty()) return std::nullopt;
    QProcess query;
    query.start(tool, {QStringLiteral("query"), QStringLiteral("default"), mimeType});
    if (!query.waitForFinished(5000)) {
        query.kill();
        query.waitForFinished(1000);
        return std::nullopt;
    }
    // A failing xdg-mime (a desktop it has no tool for) says nothing about the type.
    if (query.exitStatus() != QProcess::NormalExit || query.exitCode() != 0) return std::nullopt;
    return QString::fromLocal8Bit(query.readAllStandardOutput()).trimmed();
}

bool openOnDesktop(const QUrl& url) { return QDesktopServices::openUrl(url); }

DesktopShell& CurrentDesktop()
{
    static DesktopShell desktop{askXdgMime, openOnDesktop};
    return desktop;
}

// Whether the desktop has a program for the file's type, or for a type it is a kind of (a
// text editor takes a .csv). True when the desktop cannot be asked.
bool desktopHasProgramFor(const QFileInfo& file, const DesktopShell& desktop)
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(file);
    QStringList types{type.name()};
    types << type.allAncestors();
    for (const QString& name : types) {
        const std::optional<QString> program = desktop.ProgramFor(name);
        if (!program || !program->isEmpty()) return true;
    }
    return false;
}

} // namespace

bool ShellOpen(const ShellOpenRequest& request)
{
    // A copy, so that a handler may install another while it runs.
    if (ShellOpenHandler handler = CurrentHandler()) return handler(request);
    if (request.file.isEmpty()) return false;
    const QFileInfo info(request.file);
    if (!request.parameters.isEmpty() || (info.isFile() && info.isExecutable()))
        return QProcess::startDetached(request.file, QProcess::splitCommand(request.parameters), request.folder);
    const DesktopShell desktop = CurrentDesktop();
    if (info.isFile() && !desktopHasProgramFor(info, desktop)) return false;
    return desktop.Open(info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath()) : QUrl::fromUserInput(request.file));
}

ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler)
{
    ShellOpenHandler previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return previous;
}

DesktopShell SetDesktopShell(DesktopShell shell)
{
    DesktopShell previous = CurrentDesktop();
    CurrentDesktop().ProgramFor = shell.ProgramFor ? std::move(shell.ProgramFor) : askXdgMime;
    CurrentDesktop().Open = shell.Open ? std::move(shell.Open) : openOnDesktop;
    return previous;
}

} // namespace zq
