#pragma once

#include "framework/windows/TZQWindow.h"

#include <QString>
#include <QStringList>

class QComboBox;
class QLabel;
class QListWidget;
class QPushButton;
class QToolButton;
class TZQQuery;

// "EXCEL导入字段设置窗口": which spreadsheet column goes into which room column. The pairs
// stand side by side in two lists; "确定" replaces the stored mapping
// (ZQ_INTO_ROOM_FIELD_TABLE) with them in one transaction and closes with OK, "关闭" keeps
// it. The opener hands it the open room field table query (SYS_ROOM_FIELD_TABLE, from its
// first row), the open mapping query and the spreadsheet's column names before showing.
// What a save of the mapping claims for its transaction: two workstations saving their
// mappings at one moment save one after the other, the second replacing the first's whole.
inline const QString RoomImportMappingClaim = QStringLiteral("ZQ_INTO_ROOM_FIELD_TABLE");

class TSelectRoomExcelFieldForm : public TZQWindow {
    Q_OBJECT
public:
    explicit TSelectRoomExcelFieldForm(QWidget* parent = nullptr);

    TZQQuery* FieldQuery = nullptr;
    TZQQuery* IntoFieldQuery = nullptr;
    QStringList ExcelColumns;

    QLabel* Label_Excel;    // "EXCEL字段"
    QLabel* Label_Room;     // "物业字段"
    QComboBox* ComboBox_Excel;
    QComboBox* ComboBox_Room;
    QListWidget* ListBox_Excel;
    QListWidget* ListBox_Room;
    QToolButton* SpeedButton_Add;    // "增加导入字段"
    QToolButton* SpeedButton_Delete; // "删除导入字段"
    QLabel* Label_Note1;
    QLabel* Label_Note2;
    QPushButton* Button_ok;
    QPushButton* Button_Close;

    // The room columns offered, in step: their captions and their names.
    QStringList Captions;
    QStringList Names;

    void SpeedButton_AddClick();
    void SpeedButton_DeleteClick();
    void Button_okClick();
    void Button_CloseClick();

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fillLists();
    void selectInBoth(int row);
};
