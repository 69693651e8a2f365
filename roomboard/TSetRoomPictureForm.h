#pragma once

#include "framework/windows/TZQWindow.h"

class QLabel;
class TZQEdit;

// "物业状态图设置窗口": the current user's layout of the status board, rooms per row and
// cell width. The caller writes the values it uses into the two inputs as number texts,
// shows the dialog through ExecModal and frees it; Accepted means both values were
// positive and the user's row of SYS_ROOM_PICTURE_TABLE now holds them. Esc confirms.
class TSetRoomPictureForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSetRoomPictureForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    TZQEdit* ZQEdit1; // "每行房屋数量"
    TZQEdit* ZQEdit2; // "每个显示宽度"
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
