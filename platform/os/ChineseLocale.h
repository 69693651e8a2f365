#pragma once

namespace zq {

// Makes the program speak Chinese (China) whatever the machine's locale: the default
// locale every widget takes (the calendar's day names, number and date texts) and Qt's own
// translation of its buttons and dialogs ("是"/"否", "打开", "查找范围"). Call once the
// application object exists; a second call does nothing. False when Qt's Chinese
// translation is not installed: the locale is set all the same, Qt's own texts stay English.
bool UseChineseLocale();

} // namespace zq
