#pragma once

#include <QObject>
#include <QString>

#include <vector>

// The renamable module titles live in the program names of SYS_PROGRAM_TABLE (title +
// a suffix such as "管理"). A rename is written here and announced once, so that the
// shell renames its menu items, tool buttons and shortcut captions and checks rights by
// the new program names at once. Main thread only.

// One program row that carries a module title: group and program numbers (texts) and
// the suffix written after the title.
struct TProgramTitleRow {
    QString Group;
    QString Program;
    QString Suffix;
};

// Writes title + suffix as the name of every row, in one transaction: all rows take their
// new names or none does (a row that is missing or has an empty name, or a failing write,
// leaves every row as it was). True when written; only then is the change announced.
bool SetProgramTitle(const QString& title, const std::vector<TProgramTitleRow>& rows);

// The one-row form: stores title + suffix as that program's name; false (storing and
// announcing nothing) when the row is missing or its name empty, or when the write fails.
bool SetProgramName(const QString& title, const QString& group, const QString& program, const QString& suffix);

// Announces renamed titles to whoever listens (the shell's main window).
class TProgramTitles : public QObject {
    Q_OBJECT
public:
    static TProgramTitles& Instance();

signals:
    // After the rows of one rename were written, once per rename.
    void Changed();

private:
    TProgramTitles() = default;
    friend bool SetProgramTitle(const QString&, const std::vector<TProgramTitleRow>&);
};
