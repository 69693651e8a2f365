/*
 * Draws one measure of the status rows as a pie and as bars. A load fills both series in one pass
 * and the stored kind decides which one is seen, so switching between them reads no data. Choosing
 * another measure only stores its field name; the picture follows at the next load. Each load ends
 * by applying the stored kind again.
 */
#include "roomboard/TRoomSumChart.h"

#include "core/MessageHooks.h"
#include "platform/db/Dataset.h"
#include "reports/PrinterSetup.h"

#include <QBarSeries>
#include <QBarCategoryAxis>
#include <QBarSet>
#include <QLegend>
#include <QLegendMarker>
#include <QLinearGradient>
#include <QPainter>
#include <QPieSeries>
#include <QPieSlice>
#include <QPrintDialog>
#include <QPrinter>
#include <QValueAxis>

#include <cmath>

TRoomSumChart::TRoomSumChart(QWidget* parent) : QChartView(parent)
{
    setObjectName(QStringLiteral("DBChartSum1"));
    setRenderHint(QPainter::Antialiasing);
    setRubberBand(QChartView::NoRubberBand);
    QChart* c = chart();
    c->setTitle(QStringLiteral("物业数据分析图"));
    QLinearGradient white(0, 0, 0, 1);
    white.setCoordinateMode(QGradient::ObjectBoundingMode);
    white.setColorAt(0, Qt::white);
    white.setColorAt(1, QColor(230, 236, 245));
    c->setBackgroundBrush(white);
    c->legend()->setAlignment(Qt::AlignBottom);
    Series1 = new QPieSeries(c);
    Series1->setObjectName(QStringLiteral("Series1"));
    // Room for the marks around the pie.
    Series1->setPieSize(0.6);
    Series2 = new QBarSeries(c);
    Series2->setObjectName(QStringLiteral("Series2"));
    Series2->setLabelsVisible(true);
    Series2->setLabelsPosition(QAbstractBarSeries::LabelsOutsideEnd);
    c->addSeries(Series1);
    c->addSeries(Series2);
    // The bars stand on a value scale that is not drawn.
    values_ = new QValueAxis(c);
    values_->setVisible(false);
    // An axis must belong to the chart before a series can be attached to it, so addAxis comes
    // before attachAxis here and for the category axis below.
    c->addAxis(values_, Qt::AlignLeft);
    Series2->attachAxis(values_);
    auto* statuses = new QBarCategoryAxis(c);
    // One blank category is enough: Load gives each status a bar set of its own holding a single
    // value, which is what gives it its own colour and legend entry.
    statuses->append(QStringLiteral(" "));
    statuses->setVisible(false);
    c->addAxis(statuses, Qt::AlignBottom);
    Series2->attachAxis(statuses);
    ShowSeries(Kind::Pie);
}

void TRoomSumChart::SetTitle(const QString& title) { chart()->setTitle(title); }

QString TRoomSumChart::Title() const { return chart()->title(); }

void TRoomSumChart::ShowSeries(Kind kind)
{
    kind_ = kind;
    Series1->setVisible(kind == Kind::Pie);
    Series2->setVisible(kind == Kind::Bar);
    // The legend names the slices of the pie or the bars, not the series.
    for (QLegendMarker* m : chart()->legend()->markers(Series1)) m->setVisible(kind == Kind::Pie);
    for (QLegendMarker* m : chart()->legend()->markers(Series2)) m->setVisible(kind == Kind::Bar);
}

void TRoomSumChart::Load(const zq::Dataset& rows)
{
    Series1->clear();
    Series2->clear();
    // Both bounds start at zero, so the scale includes the base line even when the values all lie
    // on one side of it.
    double low = 0, high = 0;
    // A closed dataset, an empty value source or a field that is not found leaves both series
    // cleared and the scale at 0 to 1.
    const zq::Field* status = rows.Active() ? rows.FindField(QStringLiteral("STATUS")) : nullptr;
    const zq::Field* value = rows.Active() && !valueField_.isEmpty() ? rows.FindField(valueField_) : nullptr;
    if (status && value) {
        std::vector<std::pair<QString, double>> points;
        double total = 0;
        for (int r = 0; r < rows.RecordCount(); ++r) {
            const double v = rows.CellValue(r, value->FieldNo()).toDouble();
            points.emplace_back(rows.CellText(r, *status), v);
            // A slice cannot be negative, so the shares are taken from absolute values: 30 and -10
            // give a total of 40 and the marks 75.0% and 25.0%. The bars keep the sign. The total
            // must be complete before the first mark is made, hence two loops.
            total += std::abs(v);
        }
        for (const auto& [label, v] : points) {
            const QString share = total > 0 ? QString::number(std::abs(v) / total * 100, 'f', 1) + QLatin1Char('%')
                                            : QStringLiteral("0.0%");
            const QString mark = label + QLatin1Char(' ') + share;
            QPieSlice* slice = Series1->append(mark, std::abs(v));
            slice->setLabelVisible(true);
            auto* bar = new QBarSet(mark);
            bar->append(v);
            bar->setLabelColor(Qt::black);
            Series2->append(bar);
            low = std::min(low, v);
            high = std::max(high, v);
        }
    }
    // Headroom above the highest bar for its mark.
    values_->setRange(low, high > low ? high + (high - low) * 0.1 : low + 1);
    // The slices and bar sets just added bring new legend markers, so those of the hidden series
    // have to be hidden again.
    ShowSeries(kind_);
}

bool TRoomSumChart::Print(QWidget* owner)
{
    QPrinter printer(QPrinter::HighResolution);
    // Without an installed printer the job is set up as PDF output, before the dialog is built on
    // this printer object.
    if (!zq::reports::PrinterInstalled()) printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Landscape);
    printer.setDocName(Title());
    QPrintDialog dialog(&printer, owner);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (ExecModal(dialog) != QDialog::Accepted) return false;
    QPainter painter(&printer);
    // A painter that cannot start on the chosen output also gives false, the same result as a
    // cancelled dialog.
    if (!painter.isActive()) return false;
    const QRect page = painter.viewport();
    QSize size = rect().size();
    size.scale(page.size(), Qt::KeepAspectRatio);
    painter.setViewport(page.x(), page.y(), size.width(), size.height());
    painter.setWindow(rect());
    render(&painter);
    return true;
}
