#pragma once

namespace zq {

// Makes the program speak Chinese (China) whatever the machine's locale: the default
// locale every widget takes (the calendar's day names, number and date texts), the
// system's dates and numbers that Qt's standard dialogs show (a file dialog's dates), and
// Qt's own translation of its buttons and dialogs ("是"/"否", "打开", "查找范围"). Call it
// before the application object is made: Qt reads the system's locale once, as the
// application starts; the translation is installed as it starts (or at once when it is
// running). A second call does nothing more. False when Qt's Chinese translation is not
// installed: the locale is set all the same, Qt's own texts stay English.
bool UseChineseLocale();

} // namespace zq
