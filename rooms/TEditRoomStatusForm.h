#pragma once

#include "framework/windows/TZQBasePopForm.h"

#include <QColor>

class QLabel;
class TZQComboEdit;
class TZQDBComboBox;
class TZQDBEdit;
class TZQNDBGrid;

// "物业状态颜色录入编辑窗口": the room statuses, their types and colours. Opened modally by
// the main menu; its rights are those of the program "物业状态颜色录入编辑" of the group
// "基本数据录入编辑". A status name is unique, at most one status is of the initial type, a
// status that rooms carry is not deleted, and renaming a status renames it on its rooms
// in the same transaction.
class TEditRoomStatusForm : public TZQBasePopForm {
    Q_OBJECT
public:
    explicit TEditRoomStatusForm(QWidget* parent = nullptr);
    ~TEditRoomStatusForm() override;

    QLabel* Label1;
    QLabel* Label2;
    QLabel* Label3;
    QLabel* Label4;
    TZQDBEdit* ZQDBEdit1;         // ROOM_STATUS
    TZQDBComboBox* ZQDBComboBox1; // STATUS_TYPE while adding or editing
    TZQDBEdit* ZQDBEdit2;         // STATUS_TYPE while browsing
    TZQComboEdit* ZQComboEdit2;   // the colour swatch and its button
    TZQDBEdit* ZQDBEdit3;         // NOTE
    TZQNDBGrid* DBGrid1;

    void button_saveClick(QObject* Sender) override;
    void ZQComboEdit2ButtonClick();
    void DBGrid1DblClick();

protected:
    void FormCreate() override;
    void FormShow() override;

private:
    void QueryBeforePost(zq::Dataset& ds);
    void QueryBeforeDelete(zq::Dataset& ds);
    void DSStateChange();
    void paintSwatch();

    QColor lastColour_ = Qt::black;
};
