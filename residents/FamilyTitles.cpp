/*
 * Carries a new module title into the running program: RenameFamilyModule sets the global
 * FamilyTitle and the program row, then has ShowFamilyQueryTitle rebuild the dependent captions.
 * TrimmedTitle touches no shared state.
 */
#include "residents/FamilyTitles.h"

#include "core/Globals.h"
#include "core/ProgramTitles.h"
#include "core/WindowMessages.h"
#include "shell/ShellState.h"

#include <QAction>
#include <QLabel>

namespace residents {

QString TrimmedTitle(const QString& text)
{
    // [first, last) is the part kept; all-blank text ends with first == last and gives "".
    // Full-width blanks (U+3000) lie above ' ' and stay.
    qsizetype first = 0;
    qsizetype last = text.size();
    while (first < last && text.at(first).unicode() <= ' ') ++first;
    while (last > first && text.at(last - 1).unicode() <= ' ') --last;
    return text.mid(first, last - first);
}

void RenameFamilyModule(const QString& title)
{
    FamilyTitle = title;
    // A written row is announced: the main window reads the titles back and recaptions.
    SetProgramName(title, QStringLiteral("3"), QStringLiteral("0"), QStringLiteral("查询"));
    // Set again because the read-back announced above may have replaced it.
    FamilyTitle = title;
    ShowFamilyQueryTitle();
}

void ShowFamilyQueryTitle()
{
    const QString caption = FamilyTitle + QStringLiteral("查询");
    FamilyProgramName = caption;
    QObject* main = ApplicationMainWindow();
    if (!main) return;
    if (auto* item = main->findChild<QAction*>(QStringLiteral("N73"))) item->setText(caption);
    if (auto* label = main->findChild<QLabel*>(QStringLiteral("ImageFamilyCaption"))) label->setText(caption);
}

} // namespace residents
