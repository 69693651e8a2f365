/*
 * Holds one cell of a report grid: its text, font, borders and picture, the height it needs, its
 * rectangles and its painting. A change of text, font, width or border goes through CalcMinHeight,
 * which measures the text; CalcCellRects then turns line position and height into the rectangles
 * that PaintCell uses. In a merged area one owner keeps the joined text and lists the others in
 * CoveredCells, while each of those points back through OwnerCell, and both ends must change
 * together. FitMergedArea lets the lines of the area share the height of the owner's text.
 */
#include "reports/TReportCell.h"

#include "core/Colors.h"
#include "platform/os/Cp936.h"
#include "reports/TReportLine.h"
#include "reports/TReportTemplate.h"
#include "reports/TextMeasurer.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>

#include <climits>
#include <cmath>

namespace {

// Geometry stays well inside int: a sum of two kept values never overflows.
constexpr qint64 kExtentLimit = qint64(1) << 29;

// Trunc(a / b + 0.5) as the layout rules write it, truncated toward zero.
int HalfUp(qint64 a, qint64 b)
{
    // Adding a half before truncating rounds positive halves up: 5 / 2 gives 3. Negative values
    // still truncate toward zero, so -5 / 2 gives -2.
    return FitExtent(qint64(std::trunc(double(a) / double(b) + 0.5)));
}

int Middle(int a, int b)
{
    return HalfUp(qint64(a) + b, 2);
}

QString Unicode(const QByteArray& bytes)
{
    return bytes.isEmpty() ? QString() : zq::FromCp936(bytes);
}

} // namespace

// Sums are formed in 64 bits and clamped here, so an extreme size ends at the limit instead of
// wrapping round.
int FitExtent(qint64 value)
{
    return int(qBound(-kExtentLimit, value, kExtentLimit));
}

// Cuts to at most limit bytes without splitting a character. Three ASCII letters and one two-byte
// character with limit 4 leave three bytes, because the last character would end at byte 5.
QByteArray CutCp936(const QByteArray& bytes, int limit)
{
    if (bytes.size() <= limit)
        return bytes;
    // Lead bytes are 0x81 to 0xFE; a second byte of 0x30 to 0x39 makes a four-byte
    // GB18030 sequence.
    int i = 0;
    while (i < bytes.size()) {
        int n = 1;
        if (quint8(bytes[i]) >= 0x81 && i + 1 < bytes.size()) {
            const quint8 second = quint8(bytes[i + 1]);
            n = second >= 0x30 && second <= 0x39 ? 4 : 2;
        }
        if (i + n > limit)
            break;
        i += n;
    }
    return bytes.left(i);
}

TReportCell::TReportCell() = default;

// Unlinks both directions, so that neither the covered cells nor an owner keep a pointer to a cell
// that is gone. No heights are worked out again here.
TReportCell::~TReportCell()
{
    for (TReportCell* covered : CoveredCells)
        if (covered && covered->OwnerCell == this)
            covered->OwnerCell = nullptr;
    if (OwnerCell)
        OwnerCell->CoveredCells.removeAll(this);
}

void TReportCell::SetPicture(const QImage& image)
{
    // Image and BMP bytes are kept side by side. If the encoding fails the bytes are cleared while
    // the image stays.
    picture_ = image;
    pictureBmp_.clear();
    if (image.isNull())
        return;
    QBuffer buffer(&pictureBmp_);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "BMP");
    if (!writer.write(image))
        pictureBmp_.clear();
}

// The bytes are kept as given even when they can't be decoded; the image is null in that case.
void TReportCell::SetPictureBmp(const QByteArray& bmp)
{
    pictureBmp_ = bmp;
    QBuffer buffer(&pictureBmp_);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, "BMP");
    picture_ = reader.read();
}

void TReportCell::ClearPicture()
{
    picture_ = QImage();
    pictureBmp_.clear();
}

// Null is ignored, so a cell that has a line can't lose it through this call.
void TReportCell::SetOwnerLine(TReportLine* line)
{
    if (line)
        OwnerLine = line;
}

// Merges a cell into this one: its text is appended to the text here and emptied there, so "AB"
// and "CD" become "ABCD" in this cell. Null, the cell itself and a cell already listed are
// ignored.
void TReportCell::AddCoveredCell(TReportCell* cell)
{
    if (!cell || cell == this || CoveredCells.contains(cell))
        return;
    cell->OwnerCell = this;
    SetCellText(CellText + cell->CellText);
    cell->SetCellText(QByteArray());
    CoveredCells.append(cell);
    // The list is copied first because ReleaseCoveredCells empties it and clears the owner of each
    // cell in it. Those cells then pass to this one, so the merged cell no longer owns any.
    const QList<TReportCell*> taken = cell->CoveredCells;
    cell->ReleaseCoveredCells();
    for (TReportCell* c : taken) {
        if (c == this || CoveredCells.contains(c))
            continue;
        c->OwnerCell = this;
        CoveredCells.append(c);
    }
}

void TReportCell::RemoveCoveredCell(TReportCell* cell)
{
    if (CoveredCells.removeAll(cell) == 0)
        return;
    // The owner is cleared before the measurement; otherwise CalcMinHeight would hand the work
    // back to the merged area.
    if (cell->OwnerCell == this) {
        cell->OwnerCell = nullptr;
        cell->CalcMinHeight();
    }
    // The last covered cell gone, the text is laid out in this cell's own line again.
    if (CoveredCells.isEmpty())
        CalcMinHeight();
}

void TReportCell::ReleaseCoveredCells()
{
    if (CoveredCells.isEmpty())
        return;
    // The member list is emptied before anything is measured, so that each cell, this one
    // included, is treated as standing alone.
    const QList<TReportCell*> covered = CoveredCells;
    CoveredCells.clear();
    for (TReportCell* c : covered) {
        c->OwnerCell = nullptr;
        c->CalcMinHeight();
    }
    // The joined text stays here and must fit this cell's line now.
    CalcMinHeight();
}

// The height comes first, because the text rectangle is derived from it.
void TReportCell::Recalculate()
{
    CalcMinHeight();
    CalcCellRects();
}

// Moving a cell sideways doesn't change where its text breaks, so only the rectangles are renewed.
void TReportCell::SetCellLeft(int x)
{
    if (x == CellLeft)
        return;
    CellLeft = x;
    CalcCellRects();
}

void TReportCell::SetCellWidth(int width)
{
    if (width == CellWidth)
        return;
    // A new width changes the line breaks and so the height as well. Anything below 10 is raised
    // to 10.
    CellWidth = width > 10 ? width : 10;
    Recalculate();
}

// Shared by the border setters. Border widths count toward the height, hence the full
// recalculation; an unchanged value costs no measurement.
template <typename T>
void TReportCell::Change(T& field, T value)
{
    if (field == value)
        return;
    field = value;
    Recalculate();
}

void TReportCell::SetLeftLine(bool on) { Change(LeftLine, on); }
void TReportCell::SetLeftLineWidth(int width) { Change(LeftLineWidth, width); }
void TReportCell::SetTopLine(bool on) { Change(TopLine, on); }
void TReportCell::SetTopLineWidth(int width) { Change(TopLineWidth, width); }
void TReportCell::SetRightLine(bool on) { Change(RightLine, on); }
void TReportCell::SetRightLineWidth(int width) { Change(RightLineWidth, width); }
void TReportCell::SetBottomLine(bool on) { Change(BottomLine, on); }
void TReportCell::SetBottomLineWidth(int width) { Change(BottomLineWidth, width); }

void TReportCell::SetCellText(const QByteArray& text)
{
    // The text is cut before the comparison, so an overlong text whose kept part is already here
    // changes nothing. The rectangles are not renewed by this call.
    const QByteArray cut = CutCp936(text, kMaxCellTextBytes);
    if (cut == CellText)
        return;
    CellText = cut;
    CalcMinHeight();
}

void TReportCell::SetLogFont(const TLogFont& font)
{
    LogFont = font;
    CalcMinHeight();
}

void TReportCell::SetDisplayFormat(const QByteArray& format)
{
    DisplayFormat = CutCp936(format, kMaxCellTextBytes);
}

QString TReportCell::Text() const
{
    return Unicode(CellText);
}

void TReportCell::SetText(const QString& text)
{
    SetCellText(zq::ToCp936(text));
}

int TReportCell::GetCellTop() const
{
    return OwnerLine ? OwnerLine->LineTop : 0;
}

int TReportCell::GetCellHeight() const
{
    return OwnerLine ? OwnerLine->GetLineHeight() : 0;
}

// A height dragged by the user counts only when it exceeds what the text needs. Without a line the
// answer is 0.
int TReportCell::GetHeightNeeded() const
{
    return OwnerLine ? qMax(MinHeight, DraggedHeight) : 0;
}

// Measures the text in the width between the margins and adds 2 and both border widths. Borders of
// 1 and a text height of 32 give 36. A cell that owns others stores this as MergedTextHeight and
// takes only the bare height itself; a covered cell passes the call to its owner.
void TReportCell::CalcMinHeight()
{
    const int bare = FitExtent(qint64(TopLineWidth) + 18 + BottomLineWidth);
    if (OwnerCell) {
        // A covered cell's height is its merged area's business.
        OwnerCell->FitMergedArea();
        return;
    }
    // With no width left between the margins nothing can be measured, so the bare height is used:
    // 20 for borders of 1.
    if (qint64(CellWidth) <= 2 * qint64(LeftMargin)) {
        MinHeight = bare;
        if (!CoveredCells.isEmpty()) {
            MergedTextHeight = bare;
            FitMergedArea();
        }
        return;
    }
    zq::reports::TextMeasurer& measurer = zq::reports::Measurer();
    // An empty cell is measured with one sample character, so its height still follows the font.
    const QString text = CellText.isEmpty() ? QStringLiteral("汉") : Text();
    const int width = FitExtent(qint64(CellWidth) - 2 * qint64(LeftMargin));
    qint64 h = measurer.TextHeight(LogFont, text, width);
    // A closing line break adds the height of one more line, so that the empty last line has room
    // too.
    if (CellText.size() >= 2 && CellText.endsWith("\r\n"))
        h += measurer.TextHeight(LogFont, QStringLiteral("A"), width);
    const qint64 needed = (h >= 1 ? h : 16) + 2 + TopLineWidth + BottomLineWidth;
    if (CoveredCells.isEmpty()) {
        MinHeight = FitExtent(needed);
        return;
    }
    MergedTextHeight = FitExtent(needed);
    MinHeight = bare;
    FitMergedArea();
}

// For a text height of 100, an owner line of 20 and two covered cells in lines of 20 below it, 100
// - 20 - 40 leaves 40 lacking, and the lower cell's minimum becomes 60.
void TReportCell::FitMergedArea()
{
    if (OwnerLine)
        OwnerLine->CalcLineHeight();
    // Every covered cell at its bare height first; then the lowest of them (the greatest
    // top, the first of equals) takes what the lines of the area lack for the owner's
    // text. Worked out once for the whole area, so the order of the covered list does
    // not decide who gets it.
    qint64 sum = 0;
    int greatestTop = 0;
    TReportCell* bottom = nullptr;
    // The reset must be finished for all covered cells before any height is summed; otherwise an
    // extra given out earlier would be counted as room.
    for (TReportCell* c : CoveredCells) {
        c->MinHeight = FitExtent(qint64(c->TopLineWidth) + 18 + c->BottomLineWidth);
        if (c->OwnerLine)
            c->OwnerLine->CalcLineHeight();
    }
    for (TReportCell* c : CoveredCells) {
        sum += c->GetCellHeight();
        if (c->GetCellTop() > greatestTop) {
            greatestTop = c->GetCellTop();
            bottom = c;
        }
    }
    const qint64 lacking = qint64(MergedTextHeight) - GetCellHeight() - sum;
    if (bottom && lacking > 0) {
        bottom->MinHeight = FitExtent(bottom->GetCellHeight() + lacking);
        if (bottom->OwnerLine)
            bottom->OwnerLine->CalcLineHeight();
    }
}

// Needs current line heights. Left 100, width 80, margin 5, top 50, line height 40, borders of 1
// and a minimum height of 20 give a text box from 106 to 174 across and 52 to 68 down. VertAlign 1
// shifts it by 10, VertAlign 2 by 20, and any other value leaves it at the top.
void TReportCell::CalcCellRects()
{
    const int top = GetCellTop();
    const qint64 h = GetCellHeight();
    const int right = FitExtent(qint64(CellLeft) + CellWidth);
    qint64 area = h;
    int textHeight = MinHeight;
    int rightInset = LeftMargin + 1;
    // A merged cell spans the heights of its covered cells as well, and its text height is the one
    // measured for the whole area.
    if (!CoveredCells.isEmpty()) {
        for (const TReportCell* c : CoveredCells)
            area += c->GetCellHeight();
        textHeight = MergedTextHeight;
        rightInset = LeftMargin;
    }
    CellRect = TRect{CellLeft, top, right, FitExtent(top + area)};
    TextRect.Left = FitExtent(qint64(CellLeft) + LeftMargin + 1);
    TextRect.Top = FitExtent(qint64(top) + TopLineWidth + 1);
    TextRect.Right = FitExtent(qint64(right) - rightInset);
    TextRect.Bottom = FitExtent(qint64(TextRect.Top) + textHeight - 2 - TopLineWidth - BottomLineWidth);
    int shift = 0;
    if (VertAlign == 1)
        shift = HalfUp(area - textHeight, 2);
    else if (VertAlign == 2)
        shift = FitExtent(area - textHeight);
    TextRect.Top = FitExtent(qint64(TextRect.Top) + shift);
    TextRect.Bottom = FitExtent(qint64(TextRect.Bottom) + shift);
}

void TReportCell::PaintCell(QPainter& painter, bool printLook) const
{
    // A covered cell draws nothing, since its owner paints the whole area.
    if (OwnerCell)
        return;
    painter.save();
    painter.setBackgroundMode(Qt::TransparentMode);
    const TRect& r = CellRect;
    // White counts as no background and is not filled. The stored colour is in BGR order.
    if ((BackColor & 0xFFFFFF) != 0xFFFFFF)
        painter.fillRect(QRect(r.Left, r.Top + 1, r.Width() + 1, r.Height() - 1), ColorFromBgr(BackColor));

    const QColor grey(192, 192, 192);
    // A border that is off gets a grey guide line, except in the print look. Left and top guides
    // are drawn only by the first cell and the first line, because elsewhere the neighbour's right
    // or bottom guide already marks the edge.
    struct Edge {
        bool on;
        int width;
        bool greyWhenOff;
        QPoint from, to;
    } edges[] = {
        {LeftLine, LeftLineWidth, CellIndex == 0, {r.Left, r.Top}, {r.Left, r.Bottom}},
        {TopLine, TopLineWidth, OwnerLine && OwnerLine->LineIndex == 0, {r.Left, r.Top}, {r.Right, r.Top}},
        {RightLine, RightLineWidth, true, {r.Right, r.Top}, {r.Right, r.Bottom}},
        {BottomLine, BottomLineWidth, true, {r.Left, r.Bottom}, {r.Right, r.Bottom}},
    };
    for (const Edge& e : edges) {
        if (e.on) {
            // A pen of width 0 draws one pixel, as it always did.
            painter.setPen(QPen(Qt::black, qMax(1, e.width), Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
            painter.drawLine(e.from, e.to);
        } else if (!e.on && !printLook && e.greyWhenOff) {
            painter.setPen(QPen(grey, 1));
            painter.drawLine(e.from, e.to);
        }
    }

    if (Diagonal) {
        const int L = r.Left + 1, T = r.Top + 1, R = r.Right - 1, B = r.Bottom - 1;
        painter.setPen(QPen(Qt::black, 1));
        // Each bit adds one line, and bits combine: 0x101 draws both full diagonals as a cross.
        const struct {
            quint32 bit;
            QPoint from, to;
        } diagonals[] = {
            {0x1, {L, T}, {R, B}},
            {0x2, {L, T}, {R, Middle(T, B)}},
            {0x4, {L, T}, {Middle(L, R), B}},
            {0x100, {R, T}, {L, B}},
            {0x200, {R, T}, {L, Middle(T, B)}},
            {0x400, {R, T}, {Middle(L, R), B}},
        };
        for (const auto& d : diagonals)
            if (Diagonal & d.bit)
                painter.drawLine(d.from, d.to);
    }

    if (!CellText.isEmpty()) {
        // Drawn in the box the text was measured in, so that it breaks where the
        // measurement broke it; TextRect gives the top and the height.
        const int left = FitExtent(qint64(CellLeft) + LeftMargin);
        const int width = FitExtent(qint64(CellWidth) - 2 * qint64(LeftMargin));
        const QRect box(left, TextRect.Top, width, TextRect.Height());
        zq::reports::Measurer().DrawText(painter, LogFont, Text(), box, HorzAlign, ColorFromBgr(TextColor));
    }
    painter.restore();
}

// Copies geometry, borders, colours, alignment and font, but not the text, display format or
// picture. The rectangles are emptied and need CalcCellRects before painting.
void TReportCell::CopyCell(const TReportCell* source, bool insertBeside)
{
    LeftMargin = source->LeftMargin;
    CellIndex = source->CellIndex;
    CellLeft = source->CellLeft;
    CellWidth = source->CellWidth;
    DraggedHeight = source->DraggedHeight;
    MinHeight = source->MinHeight;
    LeftLine = source->LeftLine;
    LeftLineWidth = source->LeftLineWidth;
    TopLine = source->TopLine;
    TopLineWidth = source->TopLineWidth;
    RightLine = source->RightLine;
    RightLineWidth = source->RightLineWidth;
    BottomLine = source->BottomLine;
    BottomLineWidth = source->BottomLineWidth;
    Diagonal = source->Diagonal;
    TextColor = source->TextColor;
    BackColor = source->BackColor;
    HorzAlign = source->HorzAlign;
    VertAlign = source->VertAlign;
    LogFont = source->LogFont;
    CellRect = TRect{};
    TextRect = TRect{};
    // A copy of a covered cell joins the same merged area. Beside its source it is only linked
    // into the list, with no joining of text or measuring; otherwise AddCoveredCell does the full
    // merge.
    if (TReportCell* owner = source->OwnerCell) {
        if (insertBeside) {
            const qsizetype at = owner->CoveredCells.indexOf(const_cast<TReportCell*>(source));
            // The copy takes the place directly before its source, or the end of the list if the
            // source isn't found there.
            owner->CoveredCells.insert(at < 0 ? owner->CoveredCells.size() : at, this);
            OwnerCell = owner;
        } else {
            owner->AddCoveredCell(this);
        }
    }
}
