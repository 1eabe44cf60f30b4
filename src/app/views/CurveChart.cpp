#include "app/views/CurveChart.h"

#include <QChart>
#include <QLineSeries>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "app/views/TextGridModel.h"
#include "core/views/Palette.h"

namespace veldra::app {

QColor CurveColor(int series) {
  return ToQColor(kCurveColors[static_cast<std::size_t>(std::clamp(series, 0, 2))]);
}

CurveChart::CurveChart(const ChartSeries* series, QWidget* parent)
    : QChartView(parent), series_(series) {
  setObjectName("Chart1");
  auto* chart = new QChart();
  chart->legend()->hide();
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->setBackgroundRoundness(0);
  bottom_ = new QValueAxis(chart);
  left_ = new QValueAxis(chart);
  bottom_->setLabelFormat("%d");
  left_->setLabelFormat("%g");
  chart->addAxis(bottom_, Qt::AlignBottom);
  chart->addAxis(left_, Qt::AlignLeft);
  static const char* const kNames[] = {"RdRp", "E", "IC"};
  for (int i = 0; i < 3; ++i) {
    lines_[i] = new QLineSeries(chart);
    lines_[i]->setName(kNames[i]);
    lines_[i]->setPen(QPen(CurveColor(i), 2));
    chart->addSeries(lines_[i]);
    lines_[i]->attachAxis(bottom_);
    lines_[i]->attachAxis(left_);
  }
  setChart(chart);
  setRenderHint(QPainter::Antialiasing);
  Update();
}

void CurveChart::Update() {
  double minX = 0, maxX = 1, minY = 0, maxY = 1;
  bool any = false;
  for (int i = 0; i < 3; ++i) {
    QList<QPointF> points;
    points.reserve(static_cast<qsizetype>(series_->series[i].size()));
    for (const CurvePoint& p : series_->series[i]) {
      if (!std::isfinite(p.x) || !std::isfinite(p.y)) continue;
      points.append(QPointF(p.x, p.y));
      if (!any) {
        minX = maxX = p.x;
        minY = maxY = p.y;
        any = true;
      }
      minX = std::min(minX, p.x);
      maxX = std::max(maxX, p.x);
      minY = std::min(minY, p.y);
      maxY = std::max(maxY, p.y);
    }
    lines_[i]->replace(points);
  }
  if (maxX <= minX) maxX = minX + 1;
  if (maxY <= minY) maxY = minY + 1;
  bottom_->setRange(minX, maxX);
  left_->setRange(minY, maxY);
  bottom_->setVisible(series_->axesVisible);
  left_->setVisible(series_->axesVisible);
}

}  // namespace veldra::app
