/*
 * Shows the rooms of the region node chosen in a tree as coloured grid cells and opens a room's
 * card from a button laid over the pointed cell. A node change, a search or a new layout leads to
 * FillBoardGrid, which replaces Cells and the index over it; painting, pointing and clicking then
 * look cells up through CellAt. Hovered and Selected hold positions as column and row, with -1 for
 * none. The layout must be applied before a fill, because the fill takes its column count from the
 * grid.
 */
#include "roomboard/TRoomPictureForm.h"

#include "core/Globals.h"
#include "core/Guarded.h"
#include "core/MessageBoxes.h"
#include "core/MessageHooks.h"
#include "framework/grids/TZQStrGrid.h"
#include "framework/inputs/TZQButton.h"
#include "framework/inputs/TZQEdit.h"
#include "framework/inputs/TZQTreeView.h"
#include "framework/windows/ScreenFit.h"
#include "framework/windows/WindowRegistry.h"
#include "payments/StatisticsWindows.h"
#include "roomboard/BoardFill.h"
#include "roomboard/BoardLayout.h"
#include "roomboard/RoomFieldRules.h"
#include "roomboard/TSetRoomPictureForm.h"
#include "roomboard/TShowEditRoomForm.h"
#include "rooms/RegionTree.h"
#include "rooms/RoomFields.h"
#include "rooms/RoomLaunchers.h"
#include "rooms/RoomStatuses.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

namespace {

const QString kDb = QStringLiteral("ZQRoomDataBase");
constexpr int kDesignedRows = 100;

// Packs the row into the high 32 bits and the column into the low 32: row 2, column 3 gives
// 0x0000000200000003. The casts through quint32 keep a column of -1 from spilling its sign bits
// into the row half.
quint64 cellKey(int row, int col) { return (quint64(quint32(row)) << 32) | quint32(col); }

} // namespace

TRoomPictureForm::TRoomPictureForm(QWidget* parent)
    : TZQDForm(parent), QyStatusColor(this), QyFieldName(this), Qydata(this)
{
    setObjectName(QStringLiteral("RoomPictureForm"));
    setWindowTitle(QStringLiteral("物业状态图表显示窗口"));
    FixToMainClientArea(this, {10, 35});
    Query.SetTableName(QStringLiteral("ZQ_ROOM_TABLE"));
    QyStatusColor.Name = QStringLiteral("QyStatusColor");
    QyStatusColor.SetSQL(QStringLiteral("SELECT  *  FROM  ZQ_ROOM_STATUS_TABLE ORDER BY STATUS_TYPE"));
    QyFieldName.Name = QStringLiteral("QyFieldName");
    QyFieldName.SetTableName(QStringLiteral("SYS_ROOM_FIELD_TABLE"));
    QyFieldName.SetSQL(QStringLiteral("SELECT  *  FROM  SYS_ROOM_FIELD_TABLE ORDER BY FIELD_ORDER"));
    QyFieldName.CachedUpdates = true;
    Qydata.Name = QStringLiteral("Qydata");
    for (zq::Dataset* ds : {static_cast<zq::Dataset*>(&QyStatusColor), static_cast<zq::Dataset*>(&QyFieldName),
                            static_cast<zq::Dataset*>(&Qydata)})
        ZQChild->AddDataSet(ds);
    createControls();
    ZQChild->AddFindDialog(FindFormDialog);
}

TRoomPictureForm::~TRoomPictureForm()
{
    // Takes back the registration made at the end of the constructor while the dialog, a member of
    // this form, still exists.
    ZQChild->RemoveFindDialog(&FindFormDialog);
    ZQChild->RunDestroy();
}

void TRoomPictureForm::createControls()
{
    // The board reads and shows; it finds, is set up and closes.
    auto* bar = static_cast<QHBoxLayout*>(ToolBar1->layout());
    button_check->setText(QStringLiteral("审核"));
    Button_Other->setText(QStringLiteral("设置"));
    const QList<QToolButton*> shown = {button_find, Button_Other, button_check, button_close};
    // All four leave the layout before any goes back, so positions 0 to 3 put them at the front in
    // exactly this order.
    for (QToolButton* b : shown) bar->removeWidget(b);
    for (int i = 0; i < shown.size(); ++i) bar->insertWidget(i, shown[i]);
    for (QToolButton* b : shown) b->setVisible(true);
    for (QToolButton* b : {button_add, button_edit, button_delete, button_save, button_cancel, button_print, button_First,
                           button_Prior, button_next, button_Last})
        b->setVisible(false);

    auto* body = new QHBoxLayout(Panel1);
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(2);
    auto* left = new QFrame(Panel1);
    left->setObjectName(QStringLiteral("Panel2"));
    left->setFixedWidth(220);
    auto* leftLayout = new QVBoxLayout(left);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    ZQTreeView = new TZQTreeView(left);
    ZQTreeView->setObjectName(QStringLiteral("ZQTreeView"));
    leftLayout->addWidget(ZQTreeView);
    body->addWidget(left);
    auto* right = new QFrame(Panel1);
    right->setObjectName(QStringLiteral("Panel3"));
    auto* rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    Panel5 = new QFrame(right);
    Panel5->setObjectName(QStringLiteral("Panel5"));
    Panel5->setFixedHeight(24);
    auto* findRow = new QHBoxLayout(Panel5);
    findRow->setContentsMargins(5, 0, 5, 0);
    ZQ3DLabel1 = new QLabel(QStringLiteral("查找条件："), Panel5);
    ZQ3DLabel1->setObjectName(QStringLiteral("ZQ3DLabel1"));
    ZQ3DLabel1->setAlignment(Qt::AlignCenter);
    findRow->addWidget(ZQ3DLabel1);
    rightLayout->addWidget(Panel5);
    ZQStrGrid1 = new TZQStrGrid(right);
    ZQStrGrid1->setObjectName(QStringLiteral("ZQStrGrid1"));
    ZQStrGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ZQStrGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    ZQStrGrid1->setShowGrid(true);
    ZQStrGrid1->SetDefaultCellsAlignment(caCenter);
    ZQStrGrid1->verticalHeader()->setDefaultSectionSize(27);
    ZQStrGrid1->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    ZQStrGrid1->horizontalHeader()->setDefaultSectionSize(roomboard::DesignedCellWidth);
    QFont font(QStringLiteral("宋体"));
    font.setPixelSize(12);
    ZQStrGrid1->setFont(font);
    ZQStrGrid1->setColumnCount(9);
    ZQStrGrid1->setRowCount(kDesignedRows);
    QPalette background = ZQStrGrid1->palette();
    background.setColor(QPalette::Base, roomboard::DefaultCellColor);
    ZQStrGrid1->setPalette(background);
    rightLayout->addWidget(ZQStrGrid1, 1);
    body->addWidget(right, 1);

    // A child of the viewport, not of the grid: the rectangles from visualRect are in viewport
    // coordinates and can serve as the button's geometry unchanged.
    RoomButton = new TZQButton(ZQStrGrid1->viewport());
    RoomButton->setObjectName(QStringLiteral("RoomButton"));
    RoomButton->setCursor(Qt::PointingHandCursor);
    RoomButton->setVisible(false);

    BindClick(button_find, [this](QObject* s) { button_findClick(s); });
    BindClick(Button_Other, [this](QObject* s) { Button_OtherClick(s); });
    BindClick(RoomButton, [this](QObject*) { RoomButtonClick(); });
    ZQTreeView->OnChange = [this](QTreeWidgetItem* node) { ZQTreeViewChange(node); };
    // The grid asks for colours at paint time, so a changed entry in Cells needs just a redraw of
    // its cell, not a new item.
    ZQStrGrid1->OnGetCellColor = [this](TZQStrGrid*, int row, int col, QFont&, QColor& pen, QBrush& brush,
                                        TCellAlignment&, bool&, QStyle::State) { paintCell(row, col, pen, brush); };
    ZQStrGrid1->OnMouseEnterCell = [this](TZQStrGrid*, int row, int col) {
        // The grid reports row before column while the handler takes column before row, hence the
        // swap.
        Guarded(this, [&] { ZQStrGrid1MouseEnterCell(col, row); });
    };
    // Moving over the other parts of the window, or the grid's scrolling, takes the
    // button away.
    for (QWidget* w : {static_cast<QWidget*>(ZQTreeView->viewport()), static_cast<QWidget*>(Panel5),
                       static_cast<QWidget*>(ZQ3DLabel1), ToolBar1}) {
        // Without tracking, Qt sends mouse moves to a widget only while a mouse button is held
        // down.
        w->setMouseTracking(true);
        w->installEventFilter(this);
    }
    for (QScrollBar* s : {ZQStrGrid1->verticalScrollBar(), ZQStrGrid1->horizontalScrollBar()})
        connect(s, &QScrollBar::valueChanged, RoomButton, &QWidget::hide);
}

bool TRoomPictureForm::eventFilter(QObject* watched, QEvent* event)
{
    // The event is merely observed; whether it is consumed stays with the base class.
    if (event->type() == QEvent::MouseMove || event->type() == QEvent::Enter) RoomButton->hide();
    return TZQDForm::eventFilter(watched, event);
}

void TRoomPictureForm::changeEvent(QEvent* event)
{
    TZQDForm::changeEvent(event);
    // Node changes fill the board once the window has been activated.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) Starting = false;
}

// --- creation and showing

void TRoomPictureForm::FormCreate()
{
    TZQDForm::FormCreate();
    QyStatusColor.SetDatabaseName(kDb);
    // The status rows must be open before ReadRoomStatusValues reads them, here and at each later
    // fill.
    QyStatusColor.OpenWithHooks();
    // The office's initial status, which the room card lets edit: read here, so that the
    // board needs no room register opened first.
    InitialRoomStatus = ReadRoomStatusValues(QyStatusColor).Initial;
    // The values are kept as stored, even below 1; applyLayout settles what they mean once the
    // grid has its size.
    const roomboard::TBoardLayout layout = roomboard::ReadBoardLayout(CurrentUserId, kDb);
    ColCount = layout.ColCount;
    ColWidth = layout.ColWidth;
    Decimals = GetDecimalRule(ChargesFeeName);
    ComposeName = QStringLiteral("物业收费管理");
    ProgramName = QStringLiteral("物业状态图表显示");
    // Seeding comes before the field query opens, so that the query reads the table as seeding
    // left it.
    SeedRoomFieldTable(TRoomFieldSeed::Rental, kDb);
    QyFieldName.SetDatabaseName(kDb);
    QyFieldName.OpenWithHooks();
    // No statement is set here, as each fill reads its groups through this dataset.
    Qydata.SetDatabaseName(kDb);
    // Needs QyFieldName open, since the rules are built from its rows.
    buildFindFields();
    roomboard::SetUpRoomSearch(FindFormDialog);
    PrepareRegionTree(*ZQTreeView, [](int level) { return level >= 0 && level <= RegionMaxLevel; });
    // Holds back fills while FormShow builds the tree and selects a node; changeEvent clears it
    // when the window becomes active.
    Starting = true;
}

void TRoomPictureForm::buildFindFields()
{
    // The query and the search dialog share one rule set, so a column that can be searched is also
    // known to the query.
    const TFieldsDataArray rules = roomboard::BoardFindRules(roomboard::RoomColumnRows(QyFieldName));
    Query.SetFieldsData(rules);
    FindFormDialog.SetFieldsData(rules);
}

void TRoomPictureForm::FormShow()
{
    TZQDForm::FormShow();
    FindCaption = QStringLiteral("查找条件：");
    SetFindLabel(ZQ3DLabel1, QString());
    StampQuery(QyStatusColor);
    button_find->setEnabled(true);
    button_check->setEnabled(false);
    // Columns are settled before the tree is built, so that a fill started by a node change finds
    // the final count.
    applyLayout();
    ZQTreeView->BuildTree();
    // Still starting: the selection leaves the board empty.
    if (ZQTreeView->topLevelItemCount() > 0) ZQTreeView->setCurrentItem(ZQTreeView->topLevelItem(0));
}

void TRoomPictureForm::FormDestroy()
{
    // The pickers are created without a parent, so no parent widget would delete them;
    // RoomButtonClick creates a picker again when its pointer is empty.
    ChargeTypePicker.reset();
    EmployeePicker.reset();
    ChargeItemPicker.reset();
}

void TRoomPictureForm::applyLayout()
{
    // The width is corrected in the member itself, while a ColCount below 1 is kept, so the fit is
    // worked out again at each call.
    if (ColWidth < 1) ColWidth = roomboard::DesignedCellWidth;
    ZQStrGrid1->horizontalHeader()->setDefaultSectionSize(ColWidth);
    // Pending layout changes are carried out first; otherwise the viewport width measured next
    // could be out of date.
    if (layout()) layout()->activate();
    // With ColCount 0, a viewport 800 wide and cells of 83, the board gets 9 columns; a ColCount
    // of 12 is taken as it is, even if the grid then has to scroll.
    const int columns = ColCount >= 1 ? ColCount : roomboard::ColumnsThatFit(ZQStrGrid1->viewport()->width(), ColWidth);
    ZQStrGrid1->setColumnCount(columns);
    for (int c = 0; c < columns; ++c) ZQStrGrid1->setColumnWidth(c, ColWidth);
}

int TRoomPictureForm::BoardColumns() const { return ZQStrGrid1->columnCount(); }

// --- the tree and the fill

void TRoomPictureForm::ZQTreeViewChange(QTreeWidgetItem* node)
{
    // The node is taken over even while Starting holds back the fill, so a search made later
    // already has its node.
    HasNode = TakeRegionNode(*ZQTreeView, node, Query, CurrentCode, CurrentName);
    if (HasNode && !Starting) RefreshBoard();
}

void TRoomPictureForm::RefreshBoard() { FillBoardGrid(); }

void TRoomPictureForm::FillBoardGrid()
{
    // Both positions refer to the board being replaced and would point at unrelated rooms in the
    // new one.
    Hovered = Selected = QPoint(-1, -1);
    RoomButton->hide();
    // Emptied before the database is read: if the fill throws, the board stays blank, and the
    // index holds no positions into cells that are gone.
    Cells.clear();
    index_.clear();
    Truncated = false;
    ZQStrGrid1->setUpdatesEnabled(false);
    ZQStrGrid1->clearContents();
    ZQStrGrid1->setRowCount(kDesignedRows);
    // Turns repainting back on when the function is left, also by an exception from FillBoard;
    // otherwise the grid would stay frozen.
    struct Repaint {
        TZQStrGrid* grid;
        ~Repaint() { grid->setUpdatesEnabled(true); }
    } repaint{ZQStrGrid1};
    roomboard::TBoardFill fill = roomboard::FillBoard(Qydata, CurrentCode, CurrentName, FindCondition, BoardColumns(),
                                                      ReadRoomStatusValues(QyStatusColor));
    // The index stores positions in this vector, so Cells has to be in place first and must not be
    // reordered or shortened afterwards.
    Cells = std::move(fill.Cells);
    Truncated = fill.Truncated;
    // The grid keeps at least 100 rows: a fill of 40 rows still shows 100, one of 250 shows 250.
    // The rows must exist before items are set in them.
    ZQStrGrid1->setRowCount(std::max(kDesignedRows, fill.Rows));
    index_.reserve(qsizetype(Cells.size()));
    for (size_t i = 0; i < Cells.size(); ++i) {
        const roomboard::BoardCell& c = Cells[i];
        index_.insert(cellKey(c.Row, c.Col), int(i));
        // The grid takes ownership of the item, and clearContents deletes it at the next fill.
        ZQStrGrid1->setItem(c.Row, c.Col, new QTableWidgetItem(c.Caption));
    }
    if (Truncated)
        ShowHintBox(QStringLiteral("物业状态图只能显示") + QString::number(roomboard::MaxBoardRows) +
                    QStringLiteral("行,后面的物业没有显示,请选择下级物业项目或者按条件查找"));
}

const roomboard::BoardCell* TRoomPictureForm::CellAt(int col, int row) const
{
    // Gives null where the fill placed nothing, including for the position -1, -1. The pointer
    // leads into Cells and is valid until the next fill replaces that vector.
    const auto it = index_.constFind(cellKey(row, col));
    return it == index_.constEnd() ? nullptr : &Cells[size_t(*it)];
}

void TRoomPictureForm::paintCell(int row, int col, QColor& font, QBrush& brush)
{
    font = Qt::black;
    const roomboard::BoardCell* cell = CellAt(col, row);
    if (!cell) {
        brush = roomboard::DefaultCellColor;
        return;
    }
    const bool selected = Selected == QPoint(col, row);
    // A placed cell with an empty caption is painted in the default colour until it is selected;
    // one with text shows its own colour either way.
    brush = selected || !ZQStrGrid1->Cells(col, row).isEmpty() ? cell->Color : roomboard::DefaultCellColor;
}

void TRoomPictureForm::RedrawCell(int col, int row)
{
    // Positions of -1 mean no cell, so callers can pass Hovered or Selected without checking them
    // first.
    if (col < 0 || row < 0) return;
    ZQStrGrid1->viewport()->update(ZQStrGrid1->visualRect(ZQStrGrid1->model()->index(row, col)));
}

// --- pointing and opening

void TRoomPictureForm::ZQStrGrid1MouseEnterCell(int col, int row)
{
    RoomButton->hide();
    // Over blank cells Hovered keeps its former value; that does no harm to a click, because the
    // button is already hidden.
    if (ZQStrGrid1->Cells(col, row).trimmed().isEmpty()) return;
    RedrawCell(col, row);
    ZQStrGrid1->setCurrentCell(row, col);
    // Recorded for headers too, before the test below sends them away without a button.
    Hovered = QPoint(col, row);
    const roomboard::BoardCell* cell = CellAt(col, row);
    // A header opens nothing.
    if (!cell || cell->IsHeader) return;
    // The button covers the cell exactly, so it repeats the cell's colour and caption to look like
    // the cell itself.
    RoomButton->setGeometry(ZQStrGrid1->visualRect(ZQStrGrid1->model()->index(row, col)));
    RoomButton->SetColor(cell->Color);
    QPalette text = RoomButton->palette();
    text.setColor(QPalette::ButtonText, palette().color(QPalette::WindowText));
    RoomButton->setPalette(text);
    RoomButton->SetCaption(cell->Caption);
    RoomButton->setToolTip(cell->Hint);
    RoomButton->show();
    RoomButton->raise();
}

void TRoomPictureForm::RoomButtonClick()
{
    // The old position is remembered so that both cells are redrawn: paintCell treats the selected
    // cell differently, and the former one has to lose that state.
    const QPoint before = Selected;
    Selected = QPoint(-1, -1);
    RedrawCell(before.x(), before.y());
    Selected = Hovered;
    RedrawCell(Selected.x(), Selected.y());
    if (Selected.x() >= 0) ZQStrGrid1->setCurrentCell(Selected.y(), Selected.x());
    const roomboard::BoardCell* found = CellAt(Selected.x(), Selected.y());
    // Guards the subtraction below, which needs a pointer into Cells; a header has no room card to
    // open.
    if (!found || found->IsHeader) return;
    // Turns the pointer into a position in the vector: the third cell placed gives 2.
    const size_t at = size_t(found - Cells.data());
    // Pickers are created when a card is first opened and kept for later ones; the card receives
    // plain pointers and does not own them.
    if (!ChargeTypePicker) ChargeTypePicker = CreateTreePicker(ChargeTypePickerWindow, nullptr);
    if (!EmployeePicker) EmployeePicker = CreateRowPicker(EmployeePickerWindow, nullptr);
    if (!ChargeItemPicker) ChargeItemPicker = CreateRowPicker(ChargeItemPickerWindow, nullptr);

    std::unique_ptr<TShowEditRoomForm> card(CreateForm<TShowEditRoomForm>(nullptr));
    card->RoomRecordId = Cells[at].RoomRecordId;
    // The card works on this form's own open queries, which outlive it, as the card is destroyed
    // when this function returns.
    card->FieldQuery = &QyFieldName;
    card->StatusQuery = &QyStatusColor;
    card->Decimals = Decimals;
    card->Rights = Rights;
    card->ChargeTypePicker = ChargeTypePicker.get();
    card->EmployeePicker = EmployeePicker.get();
    card->ChargeItemPicker = ChargeItemPicker.get();
    card->raise();
    ExecModal(*card);
    // The cell takes the colour of the status the card left stored; the board is not
    // filled again.
    if (!card->HasRoom) return;
    // The status values are read again after the card has closed, so the colour follows what the
    // status query holds by then.
    const QColor now = roomboard::RoomCellColor(ReadRoomStatusValues(QyStatusColor), card->StoredStatus);
    // An unchanged colour needs no redraw, neither of the cell nor of the button.
    if (now == Cells[at].Color) return;
    Cells[at].Color = now;
    RedrawCell(Cells[at].Col, Cells[at].Row);
    // The button over the cell shows the same.
    if (Hovered == Selected) RoomButton->SetColor(now);
}

// --- search and settings

void TRoomPictureForm::button_findClick(QObject*)
{
    // Without a node there is no subtree to search, so the dialog is not even opened.
    if (!HasNode) {
        ShowHintBox(QStringLiteral("必须选择一个物业项目(节点)"));
        return;
    }
    // When the search reports false, the query and the board stay as they are.
    if (!RunStatisticsSearch(FindFormDialog, FindCondition, ZQ3DLabel1)) return;
    FindCaption = ZQ3DLabel1->text();
    Query.CloseQuery();
    RefreshBoard();
}

void TRoomPictureForm::Button_OtherClick(QObject*)
{
    // The dialog starts from the columns actually shown, not from ColCount: with automatic fit it
    // may offer 9 although ColCount is 0.
    const int columns = BoardColumns();
    const int width = ZQStrGrid1->horizontalHeader()->defaultSectionSize();
    std::unique_ptr<TSetRoomPictureForm> dialog(CreateForm<TSetRoomPictureForm>(this));
    dialog->ZQEdit1->setText(QString::number(columns));
    dialog->ZQEdit2->setText(QString::number(width));
    if (ExecModal(*dialog) != QDialog::Accepted) return;
    const int newColumns = roomboard::RoundedNumber(dialog->ZQEdit1->text());
    const int newWidth = roomboard::RoundedNumber(dialog->ZQEdit2->text());
    // Accepting unchanged numbers keeps an automatic ColCount automatic. If the width alone is
    // changed, the offered count, say 9, is stored as a fixed one; entering 0 columns brings the
    // automatic fit back.
    if (newColumns == columns && newWidth == width) return;
    ColCount = newColumns;
    ColWidth = newWidth < 1 ? roomboard::DesignedCellWidth : newWidth;
    // Must come before the refill, which reads the new column count from the grid and places the
    // rooms by it.
    applyLayout();
    RefreshBoard();
}
