#pragma once

#include "framework/windows/TZQWindow.h"

class QLabel;
class QPushButton;
class TZQComboBox;

// "物业日期提醒字段选择设置窗口": picks the room date column whose dates the program reminds
// of at start-up. The caller fills ZQComboBox1 with the captions (an empty entry last),
// shows the dialog through ExecModal, reads the chosen caption (Chosen) and frees it. The
// list opens with nothing chosen and takes no typing; "确定", and Escape, close the dialog.
class TSetRoomAwokeDateForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSetRoomAwokeDateForm(QWidget* parent = nullptr);

    QLabel* Label1;
    TZQComboBox* ZQComboBox1;
    QPushButton* Button1;

    QString Chosen() const;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
