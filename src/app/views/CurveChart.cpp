/*
 * Draws up to three measured curves with their threshold lines on one shared pair of axes. The
 * constructor builds the series and axes once and then calls Update, which refills those objects
 * from the ChartSeries behind series_. That data is read through a pointer, so it must outlive the
 * chart, and Update has to be called after it changes. Hovering a curve leads to PointToolTip,
 * which looks the point up in the same data rather than in the drawn line.
 */
#include "app/views/CurveChart.h"

#include <QChart>
#include <QCursor>
#include <QLineSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

#include "core/views/Palette.h"
#include "qt/CoreQt.h"

namespace veldra::app {

QColor CurveColor(int series) {
  // Clamping keeps the array access in range: -1 takes the first colour and 7 the third.
  return ToQColor(kCurveColors[static_cast<std::size_t>(std::clamp(series, 0, 2))]);
}

CurveChart::CurveChart(const ChartSeries* series, QWidget* parent)
    : QChartView(parent), series_(series) {
  setObjectName("Chart1");
  // The chart parents the axes and series made below, and setChart hands the chart itself to the
  // view, so nothing here is deleted by hand.
  auto* chart = new QChart();
  chart->legend()->hide();
  chart->setMargins(QMargins(4, 4, 4, 4));
  chart->setBackgroundRoundness(0);
  bottom_ = new QValueAxis(chart);
  left_ = new QValueAxis(chart);
  bottom_->setLabelFormat("%d");
  // A label every 10 cycles with one minor tick between; no axis line.
  bottom_->setTickType(QValueAxis::TicksDynamic);
  // Ticks are counted from 0, not from the range's start, so a range of 3 to 45 is labelled at 10,
  // 20, 30 and 40.
  bottom_->setTickAnchor(0);
  bottom_->setTickInterval(10);
  bottom_->setMinorTickCount(1);
  bottom_->setLineVisible(false);
  left_->setLabelFormat("%g");
  chart->addAxis(bottom_, Qt::AlignBottom);
  chart->addAxis(left_, Qt::AlignLeft);
  static const char* const kNames[] = {"RdRp", "E", "IC"};
  QFont titleFont = font();
  titleFont.setPixelSize(11);
  bottom_->setTitleFont(titleFont);
  left_->setTitleFont(titleFont);
  for (int i = 0; i < 3; ++i) {
    lines_[i] = new QLineSeries(chart);
    lines_[i]->setName(kNames[i]);
    lines_[i]->setPen(QPen(CurveColor(i), 2));
    // A series must belong to the chart before an axis can be attached to it; the axes were added
    // above for the same reason.
    chart->addSeries(lines_[i]);
    lines_[i]->attachAxis(bottom_);
    lines_[i]->attachAxis(left_);
    // The export's threshold of the target: a thin dotted line in its colour.
    thresholds_[i] = new QLineSeries(chart);
    thresholds_[i]->setName(QString(kNames[i]) + " threshold");
    thresholds_[i]->setPen(QPen(CurveColor(i), 1, Qt::DotLine));
    chart->addSeries(thresholds_[i]);
    thresholds_[i]->attachAxis(bottom_);
    thresholds_[i]->attachAxis(left_);
    connect(lines_[i], &QLineSeries::hovered, this, [this, i](const QPointF& point, bool on) {
      if (on)
        QToolTip::showText(QCursor::pos(), PointToolTip(i, point.x()), this);
      else
        QToolTip::hideText();
    });
  }
  setChart(chart);
  setRenderHint(QPainter::Antialiasing);
  // Update uses both axes and all six series, so it can run only after they exist.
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
      // The first finite point replaces the 0 to 1 defaults; otherwise values of 20 to 30 would be
      // shown on a range stretched down to 0.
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
    // A curve whose check is flagged is dashed (the Cq it should bear out,
    // or the rise it shows without one, needs a look).
    QPen pen(CurveColor(i), 2);
    if (series_->flagged[static_cast<std::size_t>(i)]) pen.setStyle(Qt::DashLine);
    lines_[i]->setPen(pen);
  }
  // Widened before the thresholds are laid out, so that a single point at x = 5 still gives them a
  // line from 5 to 6.
  if (maxX <= minX) maxX = minX + 1;
  for (int i = 0; i < 3; ++i) {
    const std::optional<double>& t = series_->thresholds[static_cast<std::size_t>(i)];
    // Without any curve point there is no x extent to span, so a threshold is drawn only beside at
    // least one finite point.
    if (!any || !t || !std::isfinite(*t)) {
      thresholds_[i]->clear();
      continue;
    }
    // A threshold above or below the curves stretches the y range so its line stays visible.
    minY = std::min(minY, *t);
    maxY = std::max(maxY, *t);
    thresholds_[i]->replace(QList<QPointF>{QPointF(minX, *t), QPointF(maxX, *t)});
  }
  if (maxY <= minY) maxY = minY + 1;
  bottom_->setRange(minX, maxX);
  left_->setRange(minY, maxY);
  // Rounds the left range outward to even tick values; the bottom axis keeps the exact extent
  // because its ticks are already fixed at tens.
  left_->applyNiceNumbers();
  bottom_->setVisible(series_->axesVisible);
  left_->setVisible(series_->axesVisible);
}

void CurveChart::SetAxisTitles(const QString& bottom, const QString& left) {
  bottom_->setTitleText(bottom);
  left_->setTitleText(left);
}

QString CurveChart::PointToolTip(int index, double x) const {
  if (index < 0 || index > 2) return {};
  const std::vector<CurvePoint>& points = series_->series[static_cast<std::size_t>(index)];
  const CurvePoint* nearest = nullptr;
  // The strict comparison keeps the earlier point on a tie: x = 10.5 between points at 10 and 11
  // gives 10.
  for (const CurvePoint& p : points)
    if (!nearest || std::abs(p.x - x) < std::abs(nearest->x - x)) nearest = &p;
  if (!nearest) return {};
  return QString("%1\n%2 %3\n%4 %5")
      .arg(lines_[index]->name(), bottom_->titleText(), QString::number(nearest->x),
           left_->titleText(), QString::number(nearest->y, 'g', 8));
}

}  // namespace veldra::app
