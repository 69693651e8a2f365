/*
 * Fills a grid with the rooms of the tree node the user chose and returns the room whose cell is
 * clicked. A tree change goes through nodeChanged to RefreshRooms, which skips a node already
 * loaded and otherwise sizes CellData and calls FillRoomGrid. Grid text and CellData are filled
 * together, so painting, hovering and picking all look up a cell's record by row and column. hover
 * lays RoomButton over the cell and notes its position, and RoomButtonClick copies the record
 * there to the output fields and accepts. FormCreate has to run before the first showing, because
 * it sets the database and builds the tree.
 */
#include "rooms/TSelectRegionRoomForm.h"

#include "core/Colors.h"
#include "core/DbHelpers.h"
#include "core/Globals.h"
#include "core/TreeCodes.h"
#include "framework/grids/TZQStrGrid.h"
#include "framework/inputs/TZQTreeView.h"
#include "platform/db/Database.h"
#include "rooms/RegionTree.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTreeWidgetItem>

#include <cmath>

namespace {

// Room cells use the same colour as cells without a record, so a room stands out by its text
// alone; the node's cell has a colour of its own.
const QColor kEmptyColour = ColorFromBgr(0xFEFCDA);
const QColor kNodeColour = ColorFromBgr(0xF2A6F7);
constexpr int kGridWidth = 706;
constexpr int kColumnWidth = 83;
constexpr int kRowHeight = 27;
constexpr int kRows = 100;

// Ends in WHERE, so a condition has to follow before kRoomOrder is added. The fields FillRoomGrid
// reads by name have to stay in this list, since text() turns a missing one into empty text
// without an error.
const QString kRoomHead = QStringLiteral(
    "SELECT ROOM_TYPE_ID,ROOM_RECORD_ID,ROOM_ADD,ROOM_ID,CLIENT_NAME,ROOM_ORDER,STATUS FROM ZQ_ROOM_TABLE WHERE ");
const QString kRoomOrder = QStringLiteral(" ORDER BY ROOM_ORDER,ROOM_ID");

// Gives empty text for a column the dataset does not have, so a misspelt name shows as a blank and
// not as a failure.
QString text(const zq::Dataset& ds, const char* field)
{
    const zq::Field* f = ds.FindField(QString::fromLatin1(field));
    return f ? f->AsString() : QString();
}

} // namespace

// Builds the controls and connects them, but reads no data; that waits for FormCreate and the
// first showing.
TSelectRegionRoomForm::TSelectRegionRoomForm(QWidget* parent) : TZQWindow(parent)
{
    setObjectName(QStringLiteral("SelectRegionRoomForm"));
    setWindowTitle(QStringLiteral("物业选择窗口"));
    // No border icons: the window is left by picking a cell or by "关闭".
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
    setFixedSize(918, 505);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ZQTreeView1 = new TZQTreeView(this);
    ZQTreeView1->setObjectName(QStringLiteral("ZQTreeView1"));
    ZQTreeView1->setFixedWidth(210);
    layout->addWidget(ZQTreeView1);
    auto* right = new QVBoxLayout;
    right->setSpacing(0);
    layout->addLayout(right, 1);
    ZQStrGrid1 = new TZQStrGrid(this);
    ZQStrGrid1->setObjectName(QStringLiteral("ZQStrGrid1"));
    ZQStrGrid1->setFixedWidth(kGridWidth + 2);
    // The grid neither edits nor selects by itself. The picked cell is kept in selRow_ and selCol_
    // and painted by OnGetCellColor.
    ZQStrGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ZQStrGrid1->setSelectionMode(QAbstractItemView::NoSelection);
    ZQStrGrid1->setFocusPolicy(Qt::NoFocus);
    ZQStrGrid1->SetDefaultCellsAlignment(caCenter);
    // The column count fits the grid's width: 8 columns of 83 for 706 pixels.
    const int columns = int(std::lround(double(kGridWidth) / kColumnWidth - 0.5));
    // 706 / 83 is about 8.51; less 0.5 it is 8.01, which rounds to 8, so a column that would not
    // fit whole is left out.
    ZQStrGrid1->setColumnCount(columns);
    ZQStrGrid1->setRowCount(kRows);
    ZQStrGrid1->horizontalHeader()->setDefaultSectionSize(kColumnWidth);
    ZQStrGrid1->horizontalHeader()->setMinimumSectionSize(kColumnWidth);
    ZQStrGrid1->verticalHeader()->setDefaultSectionSize(kRowHeight);
    ZQStrGrid1->verticalHeader()->setMinimumSectionSize(kRowHeight);
    QPalette pal = ZQStrGrid1->palette();
    pal.setColor(QPalette::Base, kEmptyColour);
    ZQStrGrid1->setPalette(pal);
    right->addWidget(ZQStrGrid1, 1);
    Panel1 = new QFrame(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    Panel1->setFixedHeight(41);
    auto* buttons = new QHBoxLayout(Panel1);
    buttons->addStretch();
    Button_Close = new QPushButton(QStringLiteral("关闭"), Panel1);
    Button_Close->setObjectName(QStringLiteral("Button_Close"));
    // Without this, Enter pressed in the tree could trigger the button and cancel the dialog, as
    // push buttons in a QDialog are auto-default.
    Button_Close->setAutoDefault(false);
    buttons->addWidget(Button_Close);
    buttons->addStretch();
    right->addWidget(Panel1);

    // A child of the viewport and not of the window, so the rectangles visualRect returns can be
    // used as its geometry without conversion.
    RoomButton = new QPushButton(ZQStrGrid1->viewport());
    RoomButton->setObjectName(QStringLiteral("RoomButton"));
    RoomButton->setAutoDefault(false);
    RoomButton->setFocusPolicy(Qt::NoFocus);
    RoomButton->hide();

    QyRoom.Name = QStringLiteral("QyRoom");
    BindClick(Button_Close, [this](QObject*) { Button_CloseClick(); });
    BindClick(RoomButton, [this](QObject*) { RoomButtonClick(); });
    ZQStrGrid1->OnMouseEnterCell = [this](TZQStrGrid*, int row, int col) { hover(row, col); };
    // Colours come from CellData at paint time, so a change of record or selection shows only
    // after the cell is repainted. The picked cell is inverted: black ground, with the record's
    // colour as its text colour. A record whose cell text is empty is painted like an unused cell.
    ZQStrGrid1->OnGetCellColor = [this](TZQStrGrid*, int row, int col, QFont&, QColor& fontColour, QBrush& brush,
                                        TCellAlignment&, bool&, QStyle::State) {
        const TCellRecord* r = recordAt(row, col);
        if (!r) {
            brush = kEmptyColour;
            fontColour = Qt::black;
        } else if (row == selRow_ && col == selCol_) {
            brush = QColor(Qt::black);
            fontColour = r->Color;
        } else {
            brush = ZQStrGrid1->Cells(col, row).isEmpty() ? kEmptyColour : r->Color;
            fontColour = Qt::black;
        }
    };
    // Both the tree and its viewport are watched, since a scroll area's mouse events arrive at the
    // viewport while others go to the widget itself.
    ZQTreeView1->installEventFilter(this);
    ZQTreeView1->viewport()->installEventFilter(this);
    ZQStrGrid1->viewport()->installEventFilter(this);
}

// The filters come off before the controls are deleted, so that events sent during the teardown no
// longer reach eventFilter, which itself uses ZQTreeView1 and ZQStrGrid1.
TSelectRegionRoomForm::~TSelectRegionRoomForm()
{
    for (QObject* o : {static_cast<QObject*>(ZQTreeView1), static_cast<QObject*>(ZQTreeView1->viewport()),
                       static_cast<QObject*>(ZQStrGrid1->viewport())})
        o->removeEventFilter(this);
    QyRoom.Close();
    DeleteControls(this);
}

// OnChange is set before the tree is built, and loading_ holds back the queries meanwhile:
// selecting the top node here just records its code and name. The rooms are read at the first
// showing. An empty tree leaves the root as the chosen node.
void TSelectRegionRoomForm::FormCreate()
{
    QyRoom.SetDatabaseName(QStringLiteral("ZQRoomDataBase"));
    PrepareRegionTree(*ZQTreeView1, [](int level) { return level >= 0 && level <= RegionMaxLevel; });
    ZQTreeView1->OnChange = [this](QTreeWidgetItem* node) { nodeChanged(node); };
    loading_ = true;
    code_ = RegionRootId;
    ZQTreeView1->BuildTree();
    if (ZQTreeView1->topLevelItemCount() > 0) ZQTreeView1->setCurrentItem(ZQTreeView1->topLevelItem(0));
}

void TSelectRegionRoomForm::showEvent(QShowEvent* event)
{
    TZQWindow::showEvent(event);
    // A spontaneous show comes from the window system, for example on restoring a minimized
    // window; the hovered and picked cells are then kept.
    if (event->spontaneous()) return;
    hotRow_ = hotCol_ = selRow_ = selCol_ = -1;
    hideButton();
    RefreshRooms();
    ZQTreeView1->setFocus(Qt::OtherFocusReason);
}

// With no current node the root counts as chosen and the room query is closed; the grid itself is
// left to the next RefreshRooms. With a node, the rooms are loaded at once, except while
// FormCreate is still building the tree.
void TSelectRegionRoomForm::nodeChanged(QTreeWidgetItem* node)
{
    if (!node) {
        QyRoom.Close();
        code_ = RegionRootId;
        name_ = EstateRootCaption;
        ZQTreeView1->RootNodeId = RegionRootId;
        ZQTreeView1->RootNodeName = EstateRootCaption;
        return;
    }
    code_ = ZQTreeView1->NodeId(node);
    name_ = ZQTreeView1->NodeName(node);
    if (!loading_) RefreshRooms();
}

void TSelectRegionRoomForm::RefreshRooms()
{
    // Ends the quiet phase begun in FormCreate, even when nothing has to be loaded; from here on
    // each change of node refreshes the grid directly.
    loading_ = false;
    // Keeps the grid of a picker shown again on the same node, without a query. The consequence is
    // that rooms changed in the database meanwhile appear only after another node has been loaded.
    if (code_ == loadedCode_) return;
    loadedCode_ = code_;
    const int level = RegionLevel(ZQTreeView1->currentItem());
    if (level > 0) {
        // The count only sizes CellData, with 100 records to spare: 250 rooms give 350 records, of
        // which the node and its rooms use 251. A count that cannot be converted is taken as 0,
        // and FillRoomGrid appends what does not fit.
        const Decimal rooms = QueryNumber(QStringLiteral("ZQRoomDataBase"),
                                          QStringLiteral("SELECT COUNT(ROOM_RECORD_ID) FROM ZQ_ROOM_TABLE WHERE ") +
                                              RoomTypeChildCondition(code_, level, QString()));
        CellData.assign(size_t(rooms.rounded(0).toInt64().value_or(0)) + 100, {});
    } else {
        ZQStrGrid1->clearContents();
        ZQStrGrid1->setRowCount(kRows);
        CellData.assign(10, {});
    }
    FillRoomGrid();
}

// Rebuilds the grid and CellData for code_. The root, a node no longer in the table and a node
// without rooms all leave the grid empty; in the last case even the node's own cell is missing,
// because it is placed after the check for rooms.
void TSelectRegionRoomForm::FillRoomGrid()
{
    // The old positions would point at cells of the previous node, so they are dropped before the
    // content changes.
    hotRow_ = hotCol_ = selRow_ = selCol_ = -1;
    hideButton();
    ZQStrGrid1->clearContents();
    ZQStrGrid1->setRowCount(kRows);
    // Resetting puts Row and Col back to -1, so records of the previous node no longer match a
    // cell of the grid.
    for (TCellRecord& r : CellData) r = {};
    QyRoom.Close();
    if (code_ == RegionRootId || code_.isEmpty()) {
        ZQStrGrid1->viewport()->update();
        return;
    }
    // Code and name are read anew from the table, not taken from the tree, so the node's cell
    // shows the name stored now.
    std::unique_ptr<zq::Dataset> node = OpenSqlQueryFmt(
        QStringLiteral("ZQRoomDataBase"),
        QStringLiteral("SELECT ROOM_TYPE_ID,ROOM_TYPE_NAME,ORDER_ID FROM ZQ_ROOM_TYPE_TABLE WHERE ROOM_TYPE_ID = :CODE"
                       " ORDER BY ORDER_ID"),
        {{QStringLiteral("CODE"), code_}});
    if (node->IsEmpty()) {
        ZQStrGrid1->viewport()->update();
        return;
    }
    const QString nodeCode = text(*node, "ROOM_TYPE_ID");
    const QString nodeName = text(*node, "ROOM_TYPE_NAME");
    QyRoom.SetSQL(kRoomHead + RoomTypeCodeCondition(nodeCode, QString()) + kRoomOrder);
    QyRoom.Open();
    if (QyRoom.IsEmpty()) {
        ZQStrGrid1->viewport()->update();
        return;
    }
    const int columns = ZQStrGrid1->columnCount();
    const size_t capacity = size_t(kRows) * size_t(columns);
    size_t used = 0;
    // Places a record in the next free cell, left to right and then down: with 8 columns, used =
    // 19 gives row 2, column 3. Text and record have to be written together, and the record's
    // index in CellData equals used, also when it is appended.
    auto put = [&](TCellRecord record, const QString& cellText) {
        record.Row = int(used) / columns;
        record.Col = int(used) % columns;
        ZQStrGrid1->SetCells(record.Col, record.Row, cellText);
        if (used < CellData.size()) CellData[used] = record;
        else CellData.push_back(record);
        ++used;
    };
    TCellRecord nodeCell;
    nodeCell.RoomTypeId = nodeCode;
    nodeCell.AddText = RoomTypeNamePath(nodeCode);
    nodeCell.Caption = nodeName;
    nodeCell.Color = kNodeColour;
    nodeCell.NodeMark = RoomOnly;
    put(nodeCell, nodeName);
    // Stops when the grid is full. 100 rows of 8 columns make 800 cells, so after the node's cell
    // there is space for 799 rooms.
    for (QyRoom.First(); !QyRoom.Eof() && used < capacity; QyRoom.Next()) {
        TCellRecord room;
        room.RoomTypeId = text(QyRoom, "ROOM_TYPE_ID");
        room.RoomRecordId = text(QyRoom, "ROOM_RECORD_ID");
        room.AddText = text(QyRoom, "ROOM_ADD");
        room.RoomId = text(QyRoom, "ROOM_ID");
        room.ClientName = text(QyRoom, "CLIENT_NAME");
        room.Caption = room.RoomId;
        room.Color = kEmptyColour;
        put(room, room.RoomId);
    }
    ZQStrGrid1->viewport()->update();
}

// Searches from the start and returns null for a cell without a record. The pointer leads into
// CellData, so it must not be kept across a refill, which overwrites or moves the records.
const TSelectRegionRoomForm::TCellRecord* TSelectRegionRoomForm::recordAt(int row, int col) const
{
    for (const TCellRecord& r : CellData)
        if (r.Row == row && r.Col == col) return &r;
    return nullptr;
}

// Negative positions mean "no cell" and are ignored, which lets RoomButtonClick pass the previous
// pick without checking that there was one.
void TSelectRegionRoomForm::redraw(int row, int col)
{
    if (row < 0 || col < 0) return;
    ZQStrGrid1->viewport()->update(ZQStrGrid1->visualRect(ZQStrGrid1->model()->index(row, col)));
}

void TSelectRegionRoomForm::hideButton() { RoomButton->hide(); }

// Runs when the mouse enters a cell. A cell with blank text gets no button, so a room with an
// empty ROOM_ID cannot be picked. Cells() takes the column first, while the other calls here take
// the row first.
void TSelectRegionRoomForm::hover(int row, int col)
{
    hideButton();
    if (ZQStrGrid1->Cells(col, row).trimmed().isEmpty()) return;
    redraw(row, col);
    ZQStrGrid1->setCurrentCell(row, col);
    hotRow_ = row;
    hotCol_ = col;
    const TCellRecord* r = recordAt(row, col);
    if (!r) return;
    const QRect cell = ZQStrGrid1->visualRect(ZQStrGrid1->model()->index(row, col));
    if (r->NodeMark) {
        // Out of sight: the node cannot be picked.
        RoomButton->setGeometry(8000, 8000, cell.width(), cell.height());
    } else {
        RoomButton->setGeometry(cell);
        RoomButton->show();
        RoomButton->raise();
    }
    // The button takes the colour and caption of the cell it covers, so it looks like the cell
    // itself; the tooltip adds the address text and, if there is one, the client.
    QPalette pal = RoomButton->palette();
    pal.setColor(QPalette::Button, r->Color);
    pal.setColor(QPalette::ButtonText, Qt::black);
    RoomButton->setPalette(pal);
    RoomButton->setAutoFillBackground(true);
    RoomButton->setText(r->Caption);
    RoomButton->setToolTip(r->ClientName.isEmpty() ? r->AddText + r->RoomId
                                                   : r->AddText + r->RoomId + QStringLiteral(" ") + r->ClientName);
}

// Turns the hovered cell into the pick. The output fields are emptied first, so they never mix two
// rooms; when the cell has no record they stay empty and the window stays open.
void TSelectRegionRoomForm::RoomButtonClick()
{
    const int prevRow = selRow_, prevCol = selCol_;
    selRow_ = selCol_ = -1;
    RoomRecordId.clear();
    RoomTypeId.clear();
    RoomAdd.clear();
    RoomId.clear();
    ClientName.clear();
    // selRow_ and selCol_ are already -1 here, so the cell picked before is repainted in its
    // normal colours.
    redraw(prevRow, prevCol);
    selRow_ = hotRow_;
    selCol_ = hotCol_;
    redraw(selRow_, selCol_);
    if (selRow_ >= 0) ZQStrGrid1->setCurrentCell(selRow_, selCol_);
    const TCellRecord* r = recordAt(selRow_, selCol_);
    if (!r) return;
    RoomRecordId = r->RoomRecordId;
    RoomTypeId = r->RoomTypeId;
    RoomAdd = r->AddText;
    RoomId = r->RoomId;
    ClientName = r->ClientName;
    accept();
}

void TSelectRegionRoomForm::Button_CloseClick() { reject(); }

// The grid reports cells being entered, not the mouse going over to the tree, so the button is
// hidden from here. A press on the grid's viewport is one that missed the button. No event is
// consumed: the base class decides on each of them.
bool TSelectRegionRoomForm::eventFilter(QObject* watched, QEvent* event)
{
    const bool overTree = watched == ZQTreeView1 || watched == ZQTreeView1->viewport();
    if (overTree && (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter)) hideButton();
    if (watched == ZQStrGrid1->viewport() && event->type() == QEvent::MouseButtonPress) hideButton();
    return TZQWindow::eventFilter(watched, event);
}

// The column name is matched in any case, so "room_id" works like "ROOM_ID".
QString TSelectRegionRoomForm::ChosenText(const QString& column) const
{
    const QString c = column.toUpper();
    if (c == QLatin1String("ROOM_RECORD_ID")) return RoomRecordId;
    if (c == QLatin1String("ROOM_TYPE_ID")) return RoomTypeId;
    if (c == QLatin1String("ROOM_ADD")) return RoomAdd;
    if (c == QLatin1String("ROOM_ID")) return RoomId;
    if (c == QLatin1String("CLIENT_NAME")) return ClientName;
    return {};
}
