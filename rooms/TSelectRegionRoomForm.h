#pragma once

#include "framework/windows/TZQWindow.h"
#include "framework/windows/WindowRegistry.h"
#include "platform/db/Dataset.h"

#include <QColor>
#include <QString>

#include <vector>

class QFrame;
class QPushButton;
class QTreeWidgetItem;
class TZQStrGrid;
class TZQTreeView;

// "物业选择窗口": a room picked from a grid of the room numbers of the node chosen in the
// region tree. The node's cell comes first, then one cell per room of its subtree in room
// order, eight to a row. Hovering a cell lays a button over it; clicking that button picks
// the cell and closes the window with OK. "关闭" is the only other way out (Cancel).
//
// A kept picker remembers its tree and, until another node is chosen, its grid; showing
// it again resets only the hovered and selected cells. Nothing is written.
class TSelectRegionRoomForm : public TZQWindow, public TRowPicker {
    Q_OBJECT
public:
    explicit TSelectRegionRoomForm(QWidget* parent = nullptr);
    ~TSelectRegionRoomForm() override;

    TZQTreeView* ZQTreeView1;
    TZQStrGrid* ZQStrGrid1;
    QPushButton* RoomButton; // the floating button over the hovered cell
    QFrame* Panel1;
    QPushButton* Button_Close;
    zq::Dataset QyRoom;

    // In: set before each showing; on, the node's cell cannot be picked.
    bool RoomOnly = true;
    // Out, after OK: the picked room (the node with RoomOnly off: its code and name path,
    // the room fields empty).
    QString RoomRecordId;
    QString RoomTypeId;
    QString RoomAdd;
    QString RoomId;
    QString ClientName;

    // One cell of the grid.
    struct TCellRecord {
        int Row = -1;
        int Col = -1;
        QString RoomTypeId;
        QString RoomRecordId;
        QString AddText;
        QString RoomId;
        QString ClientName;
        QString Caption;
        QColor Color;
        bool NodeMark = false;
    };
    std::vector<TCellRecord> CellData;

    // Reloads the grid when the chosen node differs from the one it shows.
    void RefreshRooms();
    void FillRoomGrid();
    void RoomButtonClick();
    void Button_CloseClick();

    // The code of the node whose rooms the grid shows ("" before the first load).
    const QString& LoadedCode() const { return loadedCode_; }
    QPoint HoveredCell() const { return {hotCol_, hotRow_}; }
    QPoint SelectedCell() const { return {selCol_, selRow_}; }

    // TRowPicker: "ROOM_RECORD_ID", "ROOM_TYPE_ID", "ROOM_ADD", "ROOM_ID" and "CLIENT_NAME"
    // of the pick; empty text for any other column.
    QDialog& Window() override { return *this; }
    QString ChosenText(const QString& column) const override;

protected:
    void FormCreate() override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void nodeChanged(QTreeWidgetItem* node);
    void hover(int row, int col);
    void hideButton();
    const TCellRecord* recordAt(int row, int col) const;
    void redraw(int row, int col);

    QString code_;       // the chosen node
    QString name_;
    QString loadedCode_; // the node whose rooms the grid shows
    int hotRow_ = -1, hotCol_ = -1;
    int selRow_ = -1, selCol_ = -1;
    bool loading_ = true;
};
