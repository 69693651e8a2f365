#pragma once

// Header only: zq_test_support does not link the reports, which the programs that preview
// a cell report link themselves.

#include "reports/TPreviewForm.h"
#include "reports/TReportControl.h"
#include "reports/TReportLine.h"

#include <QStringList>

namespace zqtest {

// The page a cell report's preview shows, line by line, the cells of each joined by "|".
inline QStringList PreviewLines(const TPreviewForm& preview)
{
    QStringList page;
    for (int line = 0; line < preview.ReportControl1->LineCount(); ++line) {
        QStringList cells;
        const TReportLine* l = preview.ReportControl1->Line(line);
        for (int cell = 0; cell < l->CellCount(); ++cell) cells << l->Cell(cell)->Text();
        page << cells.join(QLatin1Char('|'));
    }
    return page;
}

} // namespace zqtest
