#pragma once

#include <QString>

#include <functional>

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
// parameters is started detached in the folder. False when nothing could be started.
bool ShellOpen(const ShellOpenRequest& request);

using ShellOpenHandler = std::function<bool(const ShellOpenRequest&)>;
// Installs a handler in place of the desktop (an empty one removes it) and returns the
// one it replaces; tests use it so that nothing is launched.
ShellOpenHandler SetShellOpenHandler(ShellOpenHandler handler);

} // namespace zq
