#pragma once

#include "core/Settings.h"
#include "framework/find/TFindFormDialog.h"
#include "framework/windows/TZQDForm.h"
#include "roomboard/BoardCells.h"

#include <QHash>
#include <QPoint>

#include <memory>
#include <vector>

class QFrame;
class QLabel;
class QTreeWidgetItem;
class TRowPicker;
class TTreePicker;
class TZQButton;
class TZQStrGrid;
class TZQTreeView;

// "物业状态图表显示窗口": the rooms of the selected region node as cells in their status
// colours, the node's own rooms first, then each child node's subtree from a new row,
// each group under a header with the node's name. Pointing at a room lays a button over
// its cell that shows the tenant as its hint; a click opens the room's card, and the cell
// takes the colour of the status the card leaves stored. The search narrows every node's
// board; "设置" sets the user's rooms per row and cell width. A module window of the shell;
// it writes nothing to the rooms itself.
class TRoomPictureForm : public TZQDForm {
    Q_OBJECT
public:
    explicit TRoomPictureForm(QWidget* parent = nullptr);
    ~TRoomPictureForm() override;

    // --- controls
    TZQTreeView* ZQTreeView;
    QFrame* Panel5;
    QLabel* ZQ3DLabel1; // "查找条件：" and the search
    TZQStrGrid* ZQStrGrid1;
    TZQButton* RoomButton;
    TFindFormDialog FindFormDialog;

    // --- queries
    TZQQuery QyStatusColor; // the statuses, by STATUS_TYPE
    TZQQuery QyFieldName;   // the room field table, in slot order
    TZQQuery Qydata;        // the rooms of one group while the board fills

    // --- state
    QString CurrentCode = QStringLiteral("G001");
    QString CurrentName = QStringLiteral("物业项目");
    bool HasNode = false;
    QString FindCondition;
    QString FindCaption;
    int ColCount = 0; // the user's rooms per row; below 1: as many as fit
    int ColWidth = 0;
    std::vector<roomboard::BoardCell> Cells; // the last fill's, in placing order
    bool Truncated = false;
    QPoint Hovered{-1, -1}; // column, row
    QPoint Selected{-1, -1};
    DecimalRule Decimals;
    bool Starting = true;
    // The pickers the room cards borrow: made before the first card, kept until the
    // window closes; null where their modules registered none.
    std::unique_ptr<TTreePicker> ChargeTypePicker;
    std::unique_ptr<TRowPicker> EmployeePicker;
    std::unique_ptr<TRowPicker> ChargeItemPicker;

    // The cell list entry of a grid cell, or null.
    const roomboard::BoardCell* CellAt(int col, int row) const;
    // The columns the grid has now.
    int BoardColumns() const;

    void RefreshBoard();
    void FillBoardGrid();
    void ZQTreeViewChange(QTreeWidgetItem* node);
    void button_findClick(QObject* Sender);
    void Button_OtherClick(QObject* Sender);
    void ZQStrGrid1MouseEnterCell(int col, int row);
    void RoomButtonClick();
    // Repaints one cell of the grid.
    void RedrawCell(int col, int row);

protected:
    void FormCreate() override;
    void FormShow() override;
    void FormDestroy() override;
    void changeEvent(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createControls();
    void applyLayout();
    void buildFindFields();
    void paintCell(int row, int col, QColor& font, QBrush& brush);
    QHash<quint64, int> index_; // (row, col) → Cells
};
