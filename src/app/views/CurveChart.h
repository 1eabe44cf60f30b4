#pragma once

#include <QChartView>
#include <array>

#include "core/data/ViewGrids.h"

class QLineSeries;
class QValueAxis;

namespace veldra::app {

// Curve colours of the chart, shared with the curve legend picture.
QColor CurveColor(int series);

// The chart Chart1: the three curve series RdRp, E and IC of a core
// ChartSeries, with a bottom and a left axis.
class CurveChart : public QChartView {
  Q_OBJECT

 public:
  CurveChart(const ChartSeries* series, QWidget* parent);

  // Re-reads the points and the axes' visibility.
  void Update();
  // Titles of the bottom (cycle) and the left (value) axis.
  void SetAxisTitles(const QString& bottom, const QString& left);
  // What the tooltip says of the point of series `index` nearest to x: the
  // curve, its cycle and its value; empty when the series has no point.
  QString PointToolTip(int index, double x) const;
  QLineSeries* Series(int index) const { return lines_[index]; }
  // The dotted threshold line of series `index`: two points across the
  // curves, or none where the export gives no threshold.
  QLineSeries* ThresholdLine(int index) const { return thresholds_[index]; }
  QValueAxis* BottomAxis() const { return bottom_; }
  QValueAxis* LeftAxis() const { return left_; }

 private:
  const ChartSeries* series_;
  std::array<QLineSeries*, 3> lines_{};
  std::array<QLineSeries*, 3> thresholds_{};
  QValueAxis* bottom_;
  QValueAxis* left_;
};

}  // namespace veldra::app
