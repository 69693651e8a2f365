#pragma once

#include "framework/windows/TZQWindow.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class TZQEdit;

// "设置窗口": the office's late-fee rate and small-change carry-forward. Shown modally from
// the room register and the bill register (registered as "SetNoteForm"); the callers do not
// look at the result. "保存F3" (also F3 and Esc) stores every value through the settings
// store and replaces the process-wide values, so the counter follows at once; "关闭F12"
// (also F12) stores nothing.
class TSetNoteForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSetNoteForm(QWidget* parent = nullptr);

    QGroupBox* GroupBox1; // 滞纳金设置
    QLabel* Label1;
    TZQEdit* ZQEdit_Rate; // 滞纳率
    QCheckBox* CheckBox_AutoAmercef; // 自动计算滞纳金: not shown
    QGroupBox* GroupBox2; // 物业费用余额设置
    QCheckBox* CheckBox_Jiao; // 角零钱自动结转
    QCheckBox* CheckBox_Fen;  // 分零钱自动结转
    // 物业缴费单打印打印选择: outside the window's visible area and never preset.
    QGroupBox* RadioGroup1;
    QRadioButton* RadioButton1;
    QRadioButton* RadioButton2;
    QPushButton* Button_Save;
    QPushButton* Button_Close;

    void Button_SaveClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
