#include "platform/os/ShellOpen.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

namespace zq {
namespace {

ShellOpenHandler& CurrentHandler()
{
    static ShellOpenHandler handler;
    return handler;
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
    return QDesktopServices::openUrl(info.exists() ? QUrl::fromLocalFile(info.absoluteFilePath())
                                                   : QUrl::fromUserInput(request.file));
}

ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler)
{
    ShellOpenHandler previous = std::move(CurrentHandler());
    CurrentHandler() = std::move(handler);
    return previous;
}

} // namespace zq
