#pragma once

#include "core/WindowMessages.h"

#include <QEvent>
#include <QFont>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <vector>

namespace zq {
class Database;
}

namespace formtest {

// Stands in for the application's main window: registered as it while it lives and
// records the registered messages posted to it.
class MainWindowStub : public QWidget {
public:
    struct Seen {
        QString name;
        QWidget* window;
    };

    MainWindowStub();
    ~MainWindowStub() override;

    // Handles what was posted so far; the messages seen, by name.
    const std::vector<Seen>& Delivered();
    int Count(const QString& name);

protected:
    bool event(QEvent* e) override;

private:
    std::vector<Seen> seen_;
};

// Group "测试程序组" (900) with program "测试登记" (1) in the rights tables; with a
// rights string (seven characters of 'Y' or 'N', in the order of the right columns) also
// the current user's rights row.
void AddProgram(zq::Database& db, const char* rights = nullptr);
inline const QString TestGroup = QStringLiteral("测试程序组");
inline const QString TestProgram = QStringLiteral("测试登记");

// Shows the window, makes it active and waits until it is.
bool ShowActive(QWidget* window);
// Presses a key where the user would: in the focused control, else the window.
void Press(QWidget* window, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier);
// Types the text into the widget one character at a time (any script).
void TypeText(QWidget* widget, const QString& text);
// Folder for screenshots inside the build folder.
QString ShotPath(const QString& name);
// The one-line captions shown under `window` narrower than their text needs, each as
// "caption: width < needed".
// Grid column captions are checked too, "caption (column): width < needed".
QStringList CutCaptions(const QWidget* window);

// The program's typeface ("宋体" 9 pt, as the start-up sets it) while it lives; the
// application font before it afterwards.
class ProgramTypeface {
public:
    ProgramTypeface();
    ~ProgramTypeface();
    ProgramTypeface(const ProgramTypeface&) = delete;
    ProgramTypeface& operator=(const ProgramTypeface&) = delete;

private:
    QFont before_;
};

} // namespace formtest
