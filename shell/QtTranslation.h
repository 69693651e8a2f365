#pragma once

// Loads Qt's own Chinese translation (installed with Qt) into the application, so the
// standard buttons and dialogs speak the program's language: "是"/"否", "打开", "查找范围".
// False when the translation is not installed; the program then runs with Qt's English.
bool LoadQtChineseTranslation();
