#pragma once

#include <QString>

#include <functional>
#include <optional>

class QUrl;
class QWidget;

namespace zq {

// One request to the desktop shell: run `verb` ("open") on a document or program, with
// command-line parameters and a working folder (both may be empty), on behalf of a window.
struct ShellOpenRequest {
    QWidget* owner = nullptr;
    QString verb;
    QString file;
    QString parameters;
    QString folder;
};

// Hands the request to the installed handler, else to the desktop: a document without
// parameters opens in the program the desktop associates with it; an executable with
// parameters is started detached in the folder. False when nothing could be started, and
// for a document whose type (or a type it is a kind of) has no program on this desktop:
// an opener that merely starts (xdg-open) says nothing about whether anything will show.
bool ShellOpen(const ShellOpenRequest& request);

using ShellOpenHandler = std::function<bool(const ShellOpenRequest&)>;
// Installs a handler in place of the desktop (an empty one removes it) and returns the
// one it replaces; tests use it so that nothing is launched.
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);

// The desktop under ShellOpen when no handler is installed, replaceable so that tests need
// no real desktop programs. ProgramFor names the program registered for a MIME type
// (empty: none; no value: the desktop cannot be asked, and the opener is tried all the
// same); Open hands a URL to the desktop's opener. The defaults ask `xdg-mime query
// default` and QDesktopServices.
struct DesktopShell {
    std::function<std::optional<QString>(const QString& mimeType)> ProgramFor;
    std::function<bool(const QUrl& url)> Open;
};
// Installs `shell` (a member left empty keeps the default) and returns the one it replaces.
DesktopShell SetDesktopShell(DesktopShell shell);

} // namespace zq
