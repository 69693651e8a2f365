/*
 * Holds the sheet's side that lays out, paints, loads, saves and edits in place, while cells and
 * lines stay in page pixels and the zoom is applied when drawing and sizing the widget. A change
 * to a cell or margin goes through RelayoutLines, which repaints the lines that moved and shifts
 * the open editor along. The selection, the focus, the editor and the drag state all hold plain
 * pointers to cells owned by the lines. Those pointers therefore have to be dropped before any
 * line is freed or a loaded template takes over. At the end, widths changed on a preview page are
 * recorded and written back into that page's stream.
 */
#include "reports/TReportControl.h"

#include "core/Colors.h"
#include "core/MessageHooks.h"
#include "platform/os/Cp936.h"
#include "platform/os/FileOps.h"
#include "reports/PrinterSetup.h"
#include "reports/ReportStream.h"

#include <QCoreApplication>
#include <QFile>
#include <QPaintEvent>
#include <QPainter>
#include <QSaveFile>
#include <QScrollArea>
#include <QTextEdit>

#include <cmath>

using namespace zq::reports;

namespace {

// Trunc(v + 0.5), as the page arithmetic writes it.
int Round(double v)
{
    // Halves go up for positive values: 2.5 gives 3, where the nearbyint used by SetMargin gives
    // 2.
    return int(std::trunc(v + 0.5));
}

// The page of a grid that has never seen a printer.
constexpr int kDefaultPageWidth = 758;
constexpr int kDefaultPageHeight = 1037;

// Cell texts keep CR LF line ends in code page 936, while the editor works with single line feeds;
// CellTextOf is the way back.
QString EditorText(const QByteArray& cellText)
{
    QString t = cellText.isEmpty() ? QString() : zq::FromCp936(cellText);
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

QByteArray CellTextOf(QString editorText)
{
    // The separators become plain line feeds first, so that the last replacement turns every kind
    // of break into CR LF. Each break then counts as two bytes towards the cell's limit: "a",
    // break, "b" makes four bytes.
    editorText.replace(QChar::LineSeparator, QLatin1Char('\n'));
    editorText.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    editorText.replace(QLatin1String("\n"), QLatin1String("\r\n"));
    return zq::ToCp936(editorText);
}

} // namespace

TReportControl::TReportControl(QWidget* owner) : QWidget(owner)
{
    // paintEvent fills the ground itself, so Qt need not do it beforehand.
    setAutoFillBackground(false);
    // Moves must arrive with no button held as well.
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
    // Trunc(mm * pixels per inch / 25 + 0.5): the grid's own conversion, kept so that a
    // new template has the margins the old ones have.
    LeftMarginPx = Round(LeftMarginMm * double(kPagePixelsPerInch) / 25);
    TopMarginPx = Round(TopMarginMm * double(kPagePixelsPerInch) / 25);
    RightMarginPx = Round(RightMarginMm * double(kPagePixelsPerInch) / 25);
    BottomMarginPx = Round(BottomMarginMm * double(kPagePixelsPerInch) / 25);
    UpdatePageSize();
}

TReportControl::~TReportControl()
{
    // The editor and the plain cell pointers go first, while the lines that own the cells are
    // still there.
    CloseEditor(false);
    SelectedCells.clear();
    FocusCell = nullptr;
    FreeLines();
}

bool TReportControl::PrinterInstalled()
{
    return zq::reports::PrinterInstalled();
}

void TReportControl::SizeToPage()
{
    // The widget's size is the page in screen pixels: a width of 758 at zoom 75 is 568.5, rounded
    // to 569.
    resize(Round(PageWidth * double(Zoom) / 100), Round(PageHeight * double(Zoom) / 100));
}

void TReportControl::UpdatePageSize()
{
    const bool printer = zq::reports::PrinterInstalled();
    // A stored width of 0 means that no size is known yet: the printer's page is taken, or the
    // default page when there is none. With a stored size and no printer the stored size comes
    // back. With a stored size and a printer the present page size stays and is stored again
    // below.
    if (!printer && StoredPageWidth != 0) {
        PageWidth = StoredPageWidth;
        PageHeight = StoredPageHeight;
    } else if (StoredPageWidth == 0) {
        QSize page = printer ? DefaultPrinterPagePixels() : QSize();
        if (page.isEmpty())
            page = QSize(kDefaultPageWidth, kDefaultPageHeight);
        PageWidth = page.width();
        PageHeight = page.height();
    }
    StoredPageWidth = PageWidth;
    StoredPageHeight = PageHeight;
    SizeToPage();
}

void TReportControl::SetPageSize(int width, int height)
{
    // Negative sizes become 0. A width of 0 also counts as "not stored", so the next
    // UpdatePageSize chooses a page afresh.
    PageWidth = StoredPageWidth = qMax(0, width);
    PageHeight = StoredPageHeight = qMax(0, height);
    SizeToPage();
    update();
}

void TReportControl::SetZoom(int percent)
{
    // Painting and the page arithmetic divide by the zoom; the zoom buttons of the
    // designer and the preview have no limit of their own.
    Zoom = qBound(10, percent, 400);
    UpdatePageSize();
    update();
}

TRect TReportControl::GetMargin() const
{
    // The four members carry distances from the page edges in millimetres, not the corners of a
    // rectangle.
    return TRect{LeftMarginMm, TopMarginMm, RightMarginMm, BottomMarginMm};
}

void TReportControl::SetMargin(int left, int top, int right, int bottom)
{
    // Equal millimetres leave the pixel margins untouched, so margins the constructor computed
    // with its own formula are not recomputed with the factors below.
    if (left == LeftMarginMm && top == TopMarginMm && right == RightMarginMm && bottom == BottomMarginMm)
        return;
    LeftMarginMm = left;
    TopMarginMm = top;
    RightMarginMm = right;
    BottomMarginMm = bottom;
    // Pixels per millimetre across and down; halves round to even.
    LeftMarginPx = int(std::nearbyint(left * 3.6095238));
    RightMarginPx = int(std::nearbyint(right * 3.6095238));
    // The factor down the page is the smaller one: 20 mm gives 70 pixels here (69.83) but 72
    // across (72.19).
    TopMarginPx = int(std::nearbyint(top * 3.49158249158));
    BottomMarginPx = int(std::nearbyint(bottom * 3.49158249158));
    RelayoutLines();
    update();
}

void TReportControl::InvalidatePage(const TRect& r, int grow)
{
    const double z = Zoom / 100.0;
    // The edges are rounded outwards and widened, so that border strokes lying on them are
    // repainted too. At zoom 75 a rectangle from 10 to 50 becomes 6 to 40: floor(7.5) - 1 and
    // ceil(37.5) + 2.
    const int left = int(std::floor(r.Left * z)) - 1;
    const int top = int(std::floor(r.Top * z)) - 1;
    const int right = int(std::ceil((double(r.Right) + grow) * z)) + 2;
    const int bottom = int(std::ceil((double(r.Bottom) + grow) * z)) + 2;
    update(QRect(QPoint(left, top), QPoint(right, bottom)).intersected(rect()));
}

void TReportControl::InvalidateCell(const TReportCell* cell, int grow)
{
    // Here the growth goes to all four sides, while InvalidatePage grows only right and bottom. A
    // null cell is ignored.
    if (cell)
        InvalidatePage(TRect{cell->CellRect.Left - grow, cell->CellRect.Top - grow, cell->CellRect.Right + grow,
                             cell->CellRect.Bottom + grow});
}

void TReportControl::RelayoutLines()
{
    // The widget's height taken back to page pixels, to compare with the line rectangles.
    const int clientBottom = Round(height() * 100.0 / Zoom);
    LayoutLines([&](TReportLine& line, const TRect& before) {
        const TRect& after = line.LineRect;
        if (before == after)
            return;
        // Only the bottom edge changed and the line starts below the visible sheet, so there is
        // nothing to repaint.
        if (before.Left == after.Left && before.Top == after.Top && before.Right == after.Right && after.Top > clientBottom)
            return;
        // A covered cell is drawn by its owner, which may reach beyond this line, so the owner's
        // whole area is repainted.
        for (const auto& c : line.Cells)
            if (c->OwnerCell)
                InvalidateCell(c->OwnerCell);
        InvalidatePage(before, 1);
        InvalidatePage(after, 1);
    });
    // The edited cell may have moved or grown with its line.
    if (editor_ && EditCell)
        PlaceEditor();
}

void TReportControl::ClearAll()
{
    // FreeLines destroys the cells, so the selection, editor, focus and drag must let go of them
    // first.
    SelectedCells.clear();
    CloseEditor(false);
    FocusCell = nullptr;
    mouse_ = MouseState::Idle;
    startCell_ = dragCell_ = nullptr;
    dragCells_.clear();
    FreeLines();
    update();
}

void TReportControl::SaveToStream(QIODevice& stream, qint64 position)
{
    WriteTemplate(stream, position, *this);
}

bool TReportControl::LoadFromStream(QIODevice& stream, qint64 position)
{
    TReportTemplate fresh;
    if (ReadTemplate(stream, position, fresh) == ReadResult::WrongMagic) {
        MessageRequest request;
        request.kind = MessageKind::Hint;
        request.caption = QCoreApplication::applicationName();
        request.text = QStringLiteral("格式不正确");
        request.owner = this;
        request.topmost = false;
        ShowMessage(request);
        return false;
    }
    // From here on the stream has been read, and everything that points at the old cells is
    // dropped before TakeTemplate replaces them.
    SelectedCells.clear();
    FocusCell = nullptr;
    CloseEditor(false);
    mouse_ = MouseState::Idle;
    startCell_ = dragCell_ = nullptr;
    dragCells_.clear();
    TakeTemplate(fresh);
    Zoom = 100;
    // The loaded size becomes the stored one; otherwise UpdatePageSize without a printer would
    // bring back the size of the previous template.
    StoredPageWidth = PageWidth;
    StoredPageHeight = PageHeight;
    SizeToPage();
    update();
    return true;
}

void TReportControl::SaveToFile(const QString& fileName)
{
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw EFCreateError(zq::FileNotWrittenText(fileName).toStdString());
    // When this throws, the file is never committed and QSaveFile discards what was written.
    SaveToStream(file, 0);
    if (!file.commit())
        throw EFCreateError(zq::FileNotWrittenText(fileName).toStdString());
}

bool TReportControl::LoadFromFile(const QString& fileName)
{
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EFOpenError(zq::FileNotOpenedText(fileName).toStdString());
    return LoadFromStream(file, 0);
}

bool TReportControl::IsCellSelected(const TReportCell* cell) const
{
    // The cast only matches the list's element type; the cell is not changed. Null never counts as
    // selected.
    return cell && SelectedCells.contains(const_cast<TReportCell*>(cell));
}

bool TReportControl::AddSelectedCell(TReportCell* cell)
{
    // A cell enters the list once at most, which is why RemoveSelectedCell can take out a single
    // entry.
    if (!cell || IsCellSelected(cell))
        return false;
    SelectedCells.append(cell);
    FocusCell = cell;
    // The cell added last supplies the current font as well as the focus.
    CurrentFont = cell->LogFont;
    InvalidateCell(cell);
    return true;
}

bool TReportControl::RemoveSelectedCell(TReportCell* cell)
{
    if (!IsCellSelected(cell))
        return false;
    InvalidateCell(cell);
    SelectedCells.removeOne(cell);
    return true;
}

void TReportControl::ClearSelect()
{
    // Going through RemoveSelectedCell repaints each cell as it leaves. The loop ends because each
    // pass takes out one entry, and AddSelectedCell lets no null in, which could not be removed
    // this way.
    while (!SelectedCells.isEmpty())
        RemoveSelectedCell(SelectedCells.first());
}

// The point is compared with page pixels directly, so it matches widget coordinates only at zoom
// 100.
TReportCell* TReportControl::CellFromPoint(QPoint p) const
{
    TReportCell* hit = nullptr;
    for (const auto& line : LineList) {
        // Both ends of the band count, so a point on the edge shared by two lines is tried in
        // both. The sum is taken in 64 bits so that it cannot overflow.
        if (p.y() < line->LineTop || qint64(p.y()) > qint64(line->LineTop) + line->GetLineHeight())
            continue;
        for (const auto& c : line->Cells) {
            if (c->CellRect.Contains(p.x(), p.y())) {
                // A covered cell answers with the cell it was merged into. The break leaves only
                // this line's cells, so a hit in a later line replaces this one.
                hit = c->OwnerCell ? c->OwnerCell : c.get();
                break;
            }
        }
    }
    return hit;
}

TReportCell* TReportControl::RightNeighbour(const TReportCell* cell)
{
    if (!cell || !cell->OwnerLine)
        return nullptr;
    const int i = cell->OwnerLine->IndexOf(cell);
    // The last cell of a line, and a cell its line does not know, have no neighbour.
    return i >= 0 && i + 1 < cell->OwnerLine->CellCount() ? cell->OwnerLine->Cell(i + 1) : nullptr;
}

void TReportControl::ForgetCell(TReportCell* cell)
{
    SelectedCells.removeAll(cell);
    if (FocusCell == cell)
        FocusCell = nullptr;
    if (EditCell == cell)
        CloseEditor(false);
    // A cell that takes part in a drag in any role ends the whole drag, since the remaining cells
    // and bounds would no longer belong together. A position of -1 hides the drag line.
    if (startCell_ == cell || dragCell_ == cell || dragCells_.contains(cell)) {
        mouse_ = MouseState::Idle;
        startCell_ = dragCell_ = nullptr;
        dragCells_.clear();
        dragPos_ = -1;
    }
}

void TReportControl::FreeLine(int index)
{
    // The line is moved out of the list but kept alive to the end of the function, because
    // ForgetCell still reads its cells to drop them. The index must be valid, and no layout is
    // redone here.
    std::unique_ptr<TReportLine> line = std::move(LineList[size_t(index)]);
    LineList.erase(LineList.begin() + index);
    for (const auto& c : line->Cells)
        ForgetCell(c.get());
}

// ---- painting ----

void TReportControl::PaintPicture(QPainter& painter, const TReportCell& cell) const
{
    if (cell.Picture().isNull())
        return;
    const double z = Zoom / 100.0;
    // Inset 3 pixels at the left and top and 4 at the right and bottom, both corners included. A
    // cell from 100 to 200 at zoom 50 gets a picture from 53 to 96, so the inset does not shrink
    // with the zoom.
    const QRect target(QPoint(Round(cell.CellRect.Left * z) + 3, Round(cell.CellRect.Top * z) + 3),
                       QPoint(Round(cell.CellRect.Right * z) - 4, Round(cell.CellRect.Bottom * z) - 4));
    if (target.isEmpty())
        return;
    painter.save();
    // The target is already in screen pixels; the scale set by paintEvent would apply the zoom a
    // second time.
    painter.resetTransform();
    painter.drawImage(target, cell.Picture());
    painter.restore();
}

void TReportControl::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const double z = Zoom / 100.0;
    const QRect dirty = event->rect();
    // The area to repaint in page pixels.
    const TRect area{Round(dirty.left() / z), Round(dirty.top() / z), Round((dirty.right() + 1) / z),
                     Round((dirty.bottom() + 1) / z)};
    // The ground is filled before scaling because the dirty rectangle is in screen pixels; what
    // follows is drawn in page pixels.
    painter.fillRect(dirty, palette().window());
    painter.scale(z, z);

    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(QRect(0, 0, PageWidth - 1, PageHeight - 1));
    painter.setBrush(Qt::NoBrush);

    // The margin marks: two strokes pointing outwards at each corner of the print area.
    painter.setPen(QPen(QColor(128, 128, 128), 1));
    const int l = LeftMarginPx, t = TopMarginPx, r = PageWidth - RightMarginPx, b = PageHeight - BottomMarginPx;
    painter.drawLine(l, t, l - 25, t);
    painter.drawLine(l, t, l, t - 25);
    painter.drawLine(r, t, r + 25, t);
    painter.drawLine(r, t, r, t - 25);
    painter.drawLine(l, b, l - 25, b);
    painter.drawLine(l, b, l, b + 25);
    painter.drawLine(r, b, r + 25, b);
    painter.drawLine(r, b, r, b + 25);

    for (const auto& line : LineList) {
        for (const auto& cell : line->Cells) {
            const TRect& cr = cell->CellRect;
            // Cells run from left to right, so the first one beyond the area ends the line; one
            // too far left is merely skipped.
            if (cr.Left > area.Right)
                break;
            if (cr.Right < area.Left)
                continue;
            if (cr.Top > area.Bottom)
                break;
            if (cr.Bottom < area.Top)
                continue;
            // The picture goes down first, so that the cell's own drawing comes on top of it.
            // Covered cells are left to their owner.
            PaintPicture(painter, *cell);
            if (!cell->OwnerCell)
                cell->PaintCell(painter, PreviewPaint);
        }
    }

    if (!PreviewPaint && !SelectedCells.isEmpty()) {
        // The selection shows inverted, as the sheet always showed it.
        painter.save();
        // The difference with white inverts each colour channel: 0 becomes 255 and 255 becomes 0.
        // It has to follow all the cells, or their drawing would cover it.
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        for (const TReportCell* c : SelectedCells) {
            const TRect& cr = c->CellRect;
            const TRect part{qMax(cr.Left, area.Left), qMax(cr.Top, area.Top), qMin(cr.Right, area.Right),
                             qMin(cr.Bottom, area.Bottom)};
            if (part.Width() > 0 && part.Height() > 0)
                painter.fillRect(part.ToQRect(), Qt::white);
        }
        painter.restore();
    }

    if ((mouse_ == MouseState::LineDrag || mouse_ == MouseState::ColumnDrag) && dragPos_ >= 0) {
        // The drag position is in widget pixels, so the zoom is taken off before the line is
        // drawn.
        painter.resetTransform();
        painter.setCompositionMode(QPainter::CompositionMode_Difference);
        painter.setPen(QPen(Qt::white, 1, Qt::DotLine));
        if (mouse_ == MouseState::LineDrag)
            painter.drawLine(0, dragPos_, width(), dragPos_);
        else
            painter.drawLine(dragPos_, 0, dragPos_, height());
    }
}

// ---- in-place editor ----

void TReportControl::StartCellEdit(TReportCell* cell)
{
    if (!cell)
        return;
    // An editor still open is closed without keeping its text, because EditorTextChanged has
    // already put each change into its cell.
    CloseEditor(false);
    EditCell = cell;
    auto* edit = new QTextEdit(this);
    edit->setObjectName(QStringLiteral("CellEdit"));
    edit->setAcceptRichText(false);
    edit->setFrameStyle(QFrame::NoFrame);
    edit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    edit->setLineWrapMode(QTextEdit::WidgetWidth);
    edit->setWordWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    edit->document()->setDocumentMargin(0);
    QTextOption option = edit->document()->defaultTextOption();
    // 1 centres, 2 aligns right, and every other value aligns left.
    option.setAlignment(cell->HorzAlign == 1 ? Qt::AlignHCenter : cell->HorzAlign == 2 ? Qt::AlignRight : Qt::AlignLeft);
    edit->document()->setDefaultTextOption(option);
    edit->setFont(FontFromLogFont(cell->LogFont));
    QPalette pal = edit->palette();
    pal.setColor(QPalette::Base, ColorFromBgr(cell->BackColor));
    pal.setColor(QPalette::Text, ColorFromBgr(cell->TextColor));
    edit->setPalette(pal);
    editor_ = edit;
    editorUpdating_ = true;
    edit->setPlainText(EditorText(cell->CellText));
    edit->moveCursor(QTextCursor::End);
    editorUpdating_ = false;
    PlaceEditor();
    // Connected only after the text is in, so that opening the editor does not write to the cell.
    connect(edit, &QTextEdit::textChanged, this, &TReportControl::EditorTextChanged);
    edit->show();
    edit->setFocus();
}

void TReportControl::PlaceEditor()
{
    if (!editor_ || !EditCell)
        return;
    const double z = Zoom / 100.0;
    const TRect& r = EditCell->TextRect;
    // The corner points of a QRect are inclusive, hence the -1: a text area from 10 to 60 at zoom
    // 100 covers pixels 10 to 59, 50 wide.
    const QRect target(QPoint(Round(r.Left * z), Round(r.Top * z)), QPoint(Round(r.Right * z) - 1, Round(r.Bottom * z) - 1));
    if (editor_->geometry() != target)
        editor_->setGeometry(target);
}

void TReportControl::EditorTextChanged()
{
    if (editorUpdating_ || !editor_ || !EditCell)
        return;
    QByteArray bytes = CellTextOf(editor_->toPlainText());
    if (bytes.size() > kMaxCellTextBytes) {
        // The editor takes no more than a cell holds.
        bytes = CutCp936(bytes, kMaxCellTextBytes);
        // setPlainText emits textChanged again; the flag makes that nested call return at once.
        editorUpdating_ = true;
        editor_->setPlainText(EditorText(bytes));
        editor_->moveCursor(QTextCursor::End);
        editorUpdating_ = false;
    }
    // The cell's area is repainted before the text changes and again after the layout, since the
    // cell may have a different size by then.
    InvalidateCell(EditCell, 1);
    EditCell->SetCellText(bytes);
    RelayoutLines();
    InvalidateCell(EditCell, 1);
}

void TReportControl::CloseEditor(bool keep)
{
    if (editor_) {
        QTextEdit* edit = editor_;
        // Cleared before the widget is taken down, so that nothing triggered by losing the focus
        // or by the deletion still finds an editor.
        editor_ = nullptr;
        if (keep && EditCell)
            EditCell->SetCellText(CutCp936(CellTextOf(edit->toPlainText()), kMaxCellTextBytes));
        edit->disconnect(this);
        edit->clearFocus();
        delete edit;
    }
    EditCell = nullptr;
}

void TReportControl::FreeEdit()
{
    if (editor_ && EditCell)
        CloseEditor(false);
}

// ---- widths kept from the preview ----

void TReportControl::KeepWidthsFromPreview()
{
    if (!PreviewHost || !KeepPreviewWidths || CreportEdit)
        return;
    const int detail = PreviewHost->DetailLineIndex();
    // 0 is the host's answer for no detail line, so nothing is recorded.
    if (detail == 0)
        return;
    // The widths must be recorded first: ApplyWidthsToStream loads the page into this same grid
    // and so replaces the cells they are read from.
    RecordPageWidths(detail);
    if (QIODevice* page = PreviewHost->ShownPageStream())
        ApplyWidthsToStream(*page);
}

void TReportControl::RecordPageWidths(int detailLineIndex)
{
    WidthTable.clear();
    auto record = [&](int i) {
        std::vector<int> row;
        for (const auto& c : Line(i)->Cells)
            row.push_back(c->CellWidth);
        WidthTable.push_back(std::move(row));
    };
    for (int i = 0; i <= detailLineIndex && i < LineCount(); ++i)
        record(i);
    for (int i = qMax(0, TailLineIndex); i < LineCount(); ++i)
        record(i);
    WidthRowsLast = int(WidthTable.size()) - 1;
}

void TReportControl::ApplyWidthsToStream(QIODevice& stream)
{
    if (!LoadFromStream(stream, 0))
        return;
    int last = LineCount() - 1;
    if (last != WidthRowsLast)
        last = FirstSumLine - 1;
    for (int i = 0; i <= last && i < LineCount() && i < int(WidthTable.size()); ++i) {
        const std::vector<int>& row = WidthTable[size_t(i)];
        TReportLine* line = Line(i);
        // The shorter of line and row sets the limit, so extra cells keep their width.
        for (int j = 0; j < line->CellCount() && j < int(row.size()); ++j)
            line->Cell(j)->SetCellWidth(row[size_t(j)]);
    }
    // The layout is redone before saving, so that the page is written with positions that fit the
    // new widths.
    RelayoutLines();
    SaveToStream(stream, 0);
}

TPageBox MakePageBox(QWidget* window, const QPalette& ground)
{
    TPageBox box;
    box.ScrollBox1 = new QScrollArea(window);
    box.ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    box.ScrollBox1->setFrameShape(QFrame::NoFrame);
    // The sheet keeps the size the window gives it, and the box scrolls over it.
    box.ScrollBox1->setWidgetResizable(false);
    box.ScrollBox1->setPalette(ground);
    box.Sheet = new QWidget;
    box.Sheet->setObjectName(QStringLiteral("Sheet"));
    box.Sheet->setAutoFillBackground(true);
    box.Sheet->setPalette(ground);
    box.ReportControl1 = new TReportControl(box.Sheet);
    box.ReportControl1->setObjectName(QStringLiteral("ReportControl1"));
    // The sheet is created without a parent; the scroll area takes ownership here, and the grid
    // goes with it as the sheet's child.
    box.ScrollBox1->setWidget(box.Sheet);
    return box;
}
