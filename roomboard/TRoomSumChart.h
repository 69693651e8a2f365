#pragma once

#include <QChartView>
#include <QString>

class QBarSeries;
class QPieSeries;
class QValueAxis;
class QWidget;

namespace zq {
class Dataset;
}

// The chart of the room statistics: one measure of every status row, as the slices of a
// pie (Series1) or as bars (Series2), each marked with its status and its share of the
// whole. White, with a gradient, without axes, zoom or panning.
class TRoomSumChart : public QChartView {
    Q_OBJECT
public:
    explicit TRoomSumChart(QWidget* parent = nullptr);

    enum class Kind { Pie, Bar };

    QPieSeries* Series1;
    QBarSeries* Series2;

    void SetTitle(const QString& title);
    QString Title() const;
    // The measure both series show; empty shows nothing.
    void SetValueSource(const QString& field) { valueField_ = field; }
    const QString& ValueSource() const { return valueField_; }
    void ShowSeries(Kind kind);
    // Reads the statistics rows again: STATUS for the labels, the value source for values.
    void Load(const zq::Dataset& rows);

    // Prints the chart on one page through the print dialog; false when it was cancelled.
    bool Print(QWidget* owner);

private:
    QValueAxis* values_;
    QString valueField_;
    Kind kind_ = Kind::Pie;
};
