#pragma once

// Helpers of the report tests: a text measurer with simple, known metrics, template
// streams built field by field, an independent parser of streams, and a grid fixture.

#include "reports/TReportControl.h"
#include "reports/TextMeasurer.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QStringList>

#include <optional>

namespace zq::reports::test {

// Lines are |lfHeight| pixels high (16 for 0, at most 1000); an ASCII character is half as wide, any
// other character as wide as the line is high; a line breaks at any character. A break
// at the end of the text opens no line, as with the Windows text layout.
class FakeMeasurer : public TextMeasurer {
public:
    int TextHeight(const TLogFont& font, const QString& text, int width) override;
    void DrawText(QPainter&, const TLogFont&, const QString&, const QRect&, int, const QColor&) override {}
    QStringList measured; // every text asked for, in order
};

struct CellSpec {
    qint32 inset = 5;
    qint32 index = 0;
    qint32 left = 0;
    qint32 width = 100;
    TRect rect{1, 2, 3, 4};
    TRect textRect{5, 6, 7, 8};
    qint32 dragged = 0;
    qint32 minHeight = 0;
    qint32 mergedHeight = 0;
    quint8 border[4] = {1, 1, 1, 1};
    qint32 borderWidth[4] = {1, 1, 1, 1};
    qint32 diagonal = 0;
    qint32 textColor = 0;
    qint32 backColor = 0xFFFFFF;
    qint32 horzAlign = 0;
    qint32 vertAlign = 1;
    QByteArray text;
    std::optional<qint32> textLength; // stored in place of text's length
    QByteArray format;
    std::optional<qint32> formatLength;
    quint8 pictureFlag = 0;
    QByteArray picture;
    QByteArray font = DefaultLogFont().ToBytes();
    qint32 ownerLine = -1;
    qint32 ownerCell = -1;
    QList<QPair<qint32, qint32>> covered;
    std::optional<qint32> coveredCount;
};

struct LineSpec {
    qint32 index = 0;
    qint32 minHeight = 0;
    qint32 dragged = 0;
    qint32 top = 0;
    TRect rect{9, 9, 9, 9};
    QList<CellSpec> cells;
};

struct TemplateSpec {
    quint16 magic = 0xAA57;
    qint32 zoom = 100;
    qint32 page[2] = {758, 1037};
    qint32 marginPx[4] = {77, 77, 38, 58};
    qint32 marginMm[4] = {20, 20, 10, 15};
    quint8 reserved1 = 1;
    qint32 reserved2 = 2000;
    qint32 reserved3 = 1;
    std::optional<qint32> lineCount;
    QList<qint32> extraCounts; // cell counts written after the lines' own
    QList<LineSpec> lines;
    std::optional<QList<qint32>> cellCounts;
    qint32 trailer[5] = {0, 0, 0, 0, 0};

    // The stream bytes as this spec describes them, for its version.
    QByteArray Bytes() const;
};

// Reads any version of the format with no help from the reader under test; false when
// the bytes do not hold a whole template. Pictures are taken by their BMP file size.
bool ParseTemplate(const QByteArray& bytes, TemplateSpec& out);

// A small BMP file image of a picture.
QByteArray BmpOf(int width, int height, QRgb colour);

// A spec of `lines` lines of `cells` cells of 100 pixels each.
TemplateSpec GridSpec(int lines, int cells);

// Bytes written by a template.
QByteArray Save(TReportControl& grid);

// A grid of a 200 x 400 page whose printing area is 100 pixels wide (margins 50 and
// 50 across, 10 down), measured by the fake measurer.
class GridFixture {
public:
    GridFixture();
    FakeMeasurer measurer;
    ScopedMeasurer scoped{measurer};
    TReportControl grid;
    TReportCell* cell(int line, int i) { return grid.Line(line)->Cell(i); }
    // Line by line, the widths of the cells.
    QList<QList<int>> widths() const;
    void select(std::initializer_list<std::pair<int, int>> cells);
};

// A template with a merged area, a picture, Chinese text, a format, a font of its
// own, colours, diagonals and a paper of its own.
void BuildRichTemplate(GridFixture& f);

} // namespace zq::reports::test
