/*
 * Turns short cell texts into template bytes, feeds the report engine with them and reads its
 * stored pages back as plain strings. The bytes come from a real grid, so the engine loads what
 * the grid's own save writes. Records take another path, through the T_REPORT table into an open
 * dataset. A test loads a template, builds the pages and only then reads their texts.
 */
#include "reports/tests/EngineTestSupport.h"

#include "platform/db/Database.h"
#include "platform/os/Cp936.h"
#include "reports/ReportStream.h"
#include "reports/TReportControl.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPrintDialog>
#include <QPrinter>

namespace zq::reports::test {

QByteArray TemplateBytes(const TLines& lines, const TemplateShape& shape)
{
    size_t columns = 1;
    for (const auto& l : lines)
        columns = std::max(columns, l.size());
    TReportControl grid;
    grid.LeftMarginPx = grid.RightMarginPx = grid.TopMarginPx = grid.BottomMarginPx = shape.margin;
    // Two columns with margins of 10 give 2 * 10 + 2 * 100 = 220 pixels.
    const int width = shape.pageWidth > 0 ? shape.pageWidth : 2 * shape.margin + int(columns) * 100;
    grid.SetPageSize(width, shape.pageHeight);
    grid.NewTable(int(columns), int(lines.size()));
    for (size_t i = 0; i < lines.size(); ++i) {
        TReportLine* line = grid.Line(int(i));
        for (size_t j = 0; j < lines[i].size(); ++j) {
            line->Cell(int(j))->SetText(QString::fromUtf8(lines[i][j].text));
            line->Cell(int(j))->SetDisplayFormat(zq::ToCp936(QString::fromUtf8(lines[i][j].format)));
        }
        if (shape.dragged > 0)
            line->SetDraggedHeight(shape.dragged);
    }
    grid.PaperSize = shape.paperSize;
    // Texts and dragged heights affect the line heights, so the lines are laid out again before
    // saving.
    grid.RelayoutLines();
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    grid.SaveToStream(out, 0);
    return out.data();
}

void FillReportTable(zq::Database& db, const std::vector<TRecord>& records)
{
    if (!db.HasTable(QStringLiteral("T_REPORT")))
        db.ExecRaw(QStringLiteral("CREATE TABLE T_REPORT (ID INTEGER NOT NULL PRIMARY KEY, NAME VARCHAR(40), "
                                  "AMOUNT NUMERIC(14,2), PRICE DOUBLE PRECISION, DAY DATE)"));
    db.Exec(QStringLiteral("DELETE FROM T_REPORT"));
    zq::Transaction t(db);
    int id = 0;
    for (const TRecord& r : records) {
        // Braced values are evaluated left to right, so DAY sees the raised ID: ID 1 gets day 02,
        // ID 27 day 28, ID 28 day 01.
        zq::Params p{{QStringLiteral("ID"), ++id},
                     {QStringLiteral("NAME"), r.name},
                     {QStringLiteral("AMOUNT"), r.amount.isEmpty() ? zq::Value() : zq::Value(r.amount)},
                     {QStringLiteral("PRICE"), r.price},
                     {QStringLiteral("DAY"), QStringLiteral("2024-03-%1").arg(id % 28 + 1, 2, 10, QLatin1Char('0'))}};
        db.Exec(QStringLiteral("INSERT INTO T_REPORT (ID, NAME, AMOUNT, PRICE, DAY) VALUES (:ID, :NAME, "
                               "CAST(:AMOUNT AS NUMERIC(14,2)), :PRICE, :DAY)"),
                p);
    }
    t.commit();
}

std::unique_ptr<zq::Dataset> OpenReportTable(const QString& name)
{
    auto ds = std::make_unique<zq::Dataset>();
    ds->Name = name;
    ds->SetSQL(QStringLiteral("SELECT * FROM T_REPORT ORDER BY ID"));
    ds->Open();
    return ds;
}

bool LoadTemplate(TReportRunTime& engine, const QByteArray& bytes)
{
    // QBuffer takes a pointer to a non-const array, hence the copy.
    QByteArray copy = bytes;
    QBuffer in(&copy);
    in.open(QIODevice::ReadOnly);
    return engine.LoadFromStream(in, 0);
}

int Build(TReportRunTime& engine)
{
    // The first pass only counts; its total goes into the second, which produces the pages. A
    // negative count skips the second pass.
    engine.ClearPages();
    const int count = engine.BuildPages(false, 0);
    if (count < 0)
        return -1;
    return engine.BuildPages(true, count);
}

QStringList PageTexts(TReportRunTime& engine, int n)
{
    QStringList out;
    // A missing or unreadable page gives an empty list.
    QBuffer* stream = engine.PageStream(n);
    if (!stream)
        return out;
    TReportTemplate page;
    if (ReadTemplate(*stream, 0, page) != ReadResult::Read)
        return out;
    for (const auto& line : page.LineList) {
        // Empty cells keep their separators: a, nothing and c give "a||c".
        QStringList cells;
        for (const auto& c : line->Cells)
            cells << c->Text();
        out << cells.join(QLatin1Char('|'));
    }
    return out;
}

QString PageText(TReportRunTime& engine, int n)
{
    return PageTexts(engine, n).join(QLatin1Char('/'));
}

QString ArtifactFolder()
{
    const QString folder = QStringLiteral(ZQ_REPORTS_BUILD_DIR "/screenshots");
    QDir().mkpath(folder);
    return folder;
}

std::function<void(QDialog&)> PrintRangeToPdf(const QString& path, int first, int last)
{
    // Captured by value, since the answer runs after this function returns. A dialog of another
    // class makes the cast throw.
    return [=](QDialog& d) {
        auto& print = dynamic_cast<QPrintDialog&>(d);
        print.printer()->setOutputFileName(path);
        print.printer()->setPrintRange(QPrinter::PageRange);
        print.printer()->setFromTo(first, last);
        print.done(QDialog::Accepted);
    };
}

int PdfPages(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    // The newline keeps "/Type /Pages", the page tree, out of the count.
    return int(f.readAll().count(QByteArrayLiteral("/Type /Page\n")));
}

} // namespace zq::reports::test
