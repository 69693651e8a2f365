#pragma once

#include <QString>

namespace residents {

// The text with leading and trailing blanks and control characters removed.
QString TrimmedTitle(const QString& text);

// The family module takes `title` in the running program: FamilyTitle, and the family
// query's program name and captions (ShowFamilyQueryTitle). The program row (group 3,
// program 0) is renamed title + "查询" when it exists; a missing row leaves the table as it
// is and the rename holds until the program ends.
void RenameFamilyModule(const QString& title);

// The family query's program name and the main window's menu item (N73) and shortcut
// caption under its icon: FamilyTitle + "查询".
void ShowFamilyQueryTitle();

} // namespace residents
