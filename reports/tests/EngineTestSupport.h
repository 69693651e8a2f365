#pragma once

// Helpers of the engine, preview and catalogue tests: templates written cell by cell, a
// table of records to fill them from, and the texts of stored pages.

#include "platform/db/Dataset.h"
#include "reports/TReportRunTime.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QDialog;

namespace zq {
class Database;
}

namespace zq::reports::test {

struct TCell {
    const char* text = "";
    const char* format = "";
};
using TLines = std::vector<std::vector<TCell>>;

struct TemplateShape {
    int pageHeight = 400;
    int pageWidth = 0; // 0: the margins and 100 pixels a column
    int margin = 10;   // every side
    int dragged = 0;   // a dragged height for every line
    int paperSize = 0;
};

// The stream of a template of these lines (each line as many cells of 100 pixels as the
// widest line has; missing cells empty), measured by the measurer in place.
QByteArray TemplateBytes(const TLines& lines, const TemplateShape& shape = {});

struct TRecord {
    QString name;
    QString amount; // NUMERIC(14,2) as text; empty: null
    double price = 0;
};

// T_REPORT (ID, NAME, AMOUNT, PRICE, DAY) filled with the records, IDs from 1.
void FillReportTable(zq::Database& db, const std::vector<TRecord>& records);
// The records in ID order in a dataset named `name`.
std::unique_ptr<zq::Dataset> OpenReportTable(const QString& name = QStringLiteral("Query"));

// Loads the template bytes into the engine; false when refused.
bool LoadTemplate(TReportRunTime& engine, const QByteArray& bytes);

// Counts and produces the pages as the engine's callers do; the page count or -1.
int Build(TReportRunTime& engine);

// Stored page n (from 1) line by line, the cell texts joined with "|".
QStringList PageTexts(TReportRunTime& engine, int n);
// The whole page's text in one line.
QString PageText(TReportRunTime& engine, int n);

// The folder of the screenshots a test takes, in the build folder.
QString ArtifactFolder();
// Answers the print dialog as a user choosing pages first to last, printed to a PDF file.
std::function<void(QDialog&)> PrintRangeToPdf(const QString& path, int first, int last);
// The number of pages of a PDF file (-1 when it cannot be read).
int PdfPages(const QString& path);

} // namespace zq::reports::test
