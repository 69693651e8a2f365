#pragma once

#include "reports/ReportFonts.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>

class QPainter;
class TReportLine;

// A rectangle as the templates keep it: left and top inside, right and bottom outside.
struct TRect {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    QRect ToQRect() const { return QRect(Left, Top, Right - Left, Bottom - Top); }
    bool Contains(int x, int y) const { return x >= Left && x < Right && y >= Top && y < Bottom; }
    // True when the two share at least one pixel.
    bool Intersects(const TRect& o) const
    {
        return qMax(Left, o.Left) < qMin(Right, o.Right) && qMax(Top, o.Top) < qMin(Bottom, o.Bottom);
    }
    bool operator==(const TRect& o) const = default;
};

// The longest text or display format a cell holds, in CP936 bytes.
inline constexpr int kMaxCellTextBytes = 3000;

// One cell of a template line: its text, format, font, colours, alignment, borders,
// diagonals and picture, and its geometry in page pixels. A cell is a plain cell, the
// owner of a merged area (its CoveredCells lie in lower lines, its CellRect reaches over
// them), or a cell covered by such an area (OwnerCell set; never drawn, a hit on it
// means its owner). The line owns the cell; OwnerCell and CoveredCells only refer.
class TReportCell {
public:
    TReportCell();
    // Leaves no link behind: the cells it covered lose their owner, and its owner no
    // longer lists it.
    ~TReportCell();
    TReportCell(const TReportCell&) = delete;
    TReportCell& operator=(const TReportCell&) = delete;

    int LeftMargin = 5; // inset of the text from each side edge
    TReportLine* OwnerLine = nullptr;
    TReportCell* OwnerCell = nullptr;
    QList<TReportCell*> CoveredCells;
    int CellIndex = -1;
    int CellLeft = 0;
    int CellWidth = 0;
    TRect CellRect;
    TRect TextRect;
    int DraggedHeight = 0; // carried by streams; no operation sets it
    int MinHeight = 0;
    int MergedTextHeight = 0;
    bool LeftLine = true;
    int LeftLineWidth = 1;
    bool TopLine = true;
    int TopLineWidth = 1;
    bool RightLine = true;
    int RightLineWidth = 1;
    bool BottomLine = true;
    int BottomLineWidth = 1;
    quint32 Diagonal = 0;
    quint32 TextColor = 0;        // 0x00BBGGRR
    quint32 BackColor = 0xFFFFFF; // white: no fill
    int HorzAlign = 0;            // 0 left, 1 centre, 2 right
    int VertAlign = 1;            // 0 top, 1 centre, 2 bottom
    QByteArray CellText;          // CP936, at most kMaxCellTextBytes
    QByteArray DisplayFormat;     // CP936, at most kMaxCellTextBytes
    bool HasPicture = false;
    TLogFont LogFont = DefaultLogFont();

    // The picture, decoded for drawing, and its Windows BMP file image as stored.
    const QImage& Picture() const { return picture_; }
    const QByteArray& PictureBmp() const { return pictureBmp_; }
    // Keeps the image and its BMP form; HasPicture is the caller's to set.
    void SetPicture(const QImage& image);
    // Keeps the stored BMP bytes as they are, with the image decoded from them (a null
    // image when they cannot be decoded: nothing is drawn, the bytes are written back).
    void SetPictureBmp(const QByteArray& bmp);
    void ClearPicture();

    void SetOwnerLine(TReportLine* line);
    void SetOwnerCell(TReportCell* cell) { OwnerCell = cell; }
    int CoveredCount() const { return int(CoveredCells.size()); }
    // Covers `cell` (a cell of a lower line): its text is appended to this cell's and
    // emptied, the cells it covered come over to this cell. Nothing for none, this cell
    // itself or a cell already covered by this one.
    void AddCoveredCell(TReportCell* cell);
    // Both measure this cell again once it covers nothing, so that its line holds its text.
    void RemoveCoveredCell(TReportCell* cell);
    void ReleaseCoveredCells();

    void SetCellLeft(int x);
    // Values of 10 and below store 10.
    void SetCellWidth(int width);
    void SetLeftLine(bool on);
    void SetLeftLineWidth(int width);
    void SetTopLine(bool on);
    void SetTopLineWidth(int width);
    void SetRightLine(bool on);
    void SetRightLineWidth(int width);
    void SetBottomLine(bool on);
    void SetBottomLineWidth(int width);
    // Cuts the text to kMaxCellTextBytes at a character boundary: a template holds no
    // longer text, so every template written can be read again.
    void SetCellText(const QByteArray& text);
    void SetLogFont(const TLogFont& font);
    void SetTextColor(quint32 color) { TextColor = color; }
    void SetBackColor(quint32 color) { BackColor = color; }
    void SetDisplayFormat(const QByteArray& format);

    // The texts as Unicode (CR LF kept), and set from Unicode.
    QString Text() const;
    void SetText(const QString& text);

    int GetCellTop() const;
    int GetCellHeight() const;
    int GetHeightNeeded() const;

    // The height the cell's content needs. For the owner of a merged area the text is
    // measured over the whole area (MergedTextHeight) and the area refitted; for a
    // covered cell its area is refitted.
    void CalcMinHeight();
    void CalcCellRects();
    // Background, borders, diagonals and text on a painter in page pixels; a covered cell
    // draws nothing, the picture is the grid's. The screen look shows grey edges where a
    // cell has no border; the print look only the borders that are on.
    void PaintCell(QPainter& painter, bool printLook) const;
    // Takes over the look and geometry of `source` (not its text, format, picture or
    // merged height); a copy of a covered cell joins the same merged area, before the
    // source in its owner's list when `insertBeside`, else at the end.
    void CopyCell(const TReportCell* source, bool insertBeside);

private:
    void Recalculate();
    // Stores a border value that differs and measures the cell again.
    template <typename T>
    void Change(T& field, T value);
    // Gives the lowest covered cell what the area's lines lack for the owner's text.
    void FitMergedArea();

    QImage picture_;
    QByteArray pictureBmp_;
};

// Cuts CP936 bytes to at most `limit` bytes without splitting a character.
QByteArray CutCp936(const QByteArray& bytes, int limit);
// Clamps a 64-bit result of geometry arithmetic into the range the model keeps, so that a
// huge template stays a huge template instead of wrapping round.
int FitExtent(qint64 value);
