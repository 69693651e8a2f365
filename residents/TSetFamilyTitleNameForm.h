#pragma once

#include "recordcard/TSetTitleNameForm.h"

#include <QString>

// "标题编辑修改窗口" of the family module: the engine's title editor, which renames the
// other modules, laid out as it is and saving the family's title its own way. The caller
// sets CurrentTitle to the title in use, shows the window through ExecModal and frees it.
// "保存" (also Esc) refuses an empty title; otherwise, when CurrentTitle was set, the
// running program takes the new title at once (the title, the family query's program name,
// the main window's menu item and shortcut caption) and the program row (group 3, program 0)
// is renamed title + "查询" where it exists; the window closes with the result 1. "关闭"
// closes with the result 2 and changes nothing.
class TSetFamilyTitleNameForm : public TSetTitleNameForm {
    Q_OBJECT
public:
    explicit TSetFamilyTitleNameForm(QWidget* parent = nullptr);

    QString CurrentTitle;

    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
