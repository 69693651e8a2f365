#pragma once

#include "framework/windows/TZQWindow.h"

#include <QString>

class QLabel;
class QPushButton;
class TZQEdit;

// "物业项目编辑窗口": the name and the position of one node of the region tree. The caller
// presets RoomTypeName and OrderId, shows it through ExecModal and, after OK, reads them
// back (trimmed). OK comes only through "保存" (also Esc), which requires both; "关闭"
// discards. The window writes nothing itself.
class TSetRoomTypeForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSetRoomTypeForm(QWidget* parent = nullptr);

    QLabel* Label1;
    QLabel* Label2;
    TZQEdit* ZQEdit1; // "物业项目": at most 20 characters
    TZQEdit* ZQEdit2; // "排列序号": at most two digits
    QPushButton* Button_Save;
    QPushButton* Button_Close;

    QString RoomTypeName;
    QString OrderId;

    void Button_SaveClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};
