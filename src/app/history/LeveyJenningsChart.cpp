// The Levey-Jennings chart of one control series.
#include "app/history/LeveyJenningsChart.h"

#include <QChart>
#include <QCursor>
#include <QDateTime>
#include <QDateTimeAxis>
#include <QGraphicsLayout>
#include <QGraphicsSimpleTextItem>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScatterSeries>
#include <QToolTip>
#include <QValueAxis>
#include <algorithm>
#include <cmath>

namespace veldra::app {

namespace {

// One day in axis units: MarkAt weighs time differences by it, and Show pads the time axis with
// it.
constexpr double kDayMs = 24.0 * 3600 * 1000;

QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// The run's date as ms since 1970, read as local time (the axis shows local time).
double DateMs(const std::string& date) {
  const QDateTime t = QDateTime::fromString(Utf8(date), Qt::ISODate);
  // A date that does not parse gives 0, so its point is charted around the start of 1970 and the
  // time axis stretches back to it.
  return t.isValid() ? double(t.toMSecsSinceEpoch()) : 0.0;
}

// The chart owns the returned series; the pointer only lets the caller refill it later.
QScatterSeries* Scatter(QChart* chart, const QString& name, const QColor& fill, const QColor& edge,
                        double size, QScatterSeries::MarkerShape shape) {
  auto* s = new QScatterSeries;
  s->setName(name);
  s->setColor(fill);
  s->setBorderColor(edge);
  s->setMarkerSize(size);
  s->setMarkerShape(shape);
  chart->addSeries(s);
  return s;
}

QLineSeries* Line(QChart* chart, const QString& name, const QColor& colour, Qt::PenStyle style,
                  double width) {
  auto* s = new QLineSeries;
  s->setName(name);
  QPen pen(colour, width, style);
  // A cosmetic pen keeps its width in pixels whatever transform the painter has.
  pen.setCosmetic(true);
  s->setPen(pen);
  chart->addSeries(s);
  return s;
}

}  // namespace

LeveyJenningsChart::LeveyJenningsChart(QWidget* parent) : QChartView(parent) {
  setObjectName("chHistory");
  setRenderHint(QPainter::Antialiasing);
  QChart* c = new QChart;
  c->setMargins(QMargins(4, 4, 4, 4));
  c->legend()->setAlignment(Qt::AlignBottom);
  setChart(c);

  x_ = new QDateTimeAxis;
  x_->setFormat("yyyy-MM-dd");
  x_->setTitleText("Run date");
  x_->setTickCount(7);
  y_ = new QValueAxis;
  y_->setTitleText("Cq");
  c->addAxis(x_, Qt::AlignBottom);
  c->addAxis(y_, Qt::AlignLeft);

  const QColor grey(150, 150, 150), amber(230, 145, 30), red(205, 30, 30);
  // sdLines_ holds +k SD at index 2(k-1) and -k SD at the next one, which Show relies on. The
  // legend follows the order in which the series are added, not the index, hence 3 SD first.
  sdLines_[4] = Line(c, "±3 SD", red, Qt::SolidLine, 1.0);
  sdLines_[5] = Line(c, "-3 SD", red, Qt::SolidLine, 1.0);
  sdLines_[2] = Line(c, "±2 SD", amber, Qt::DashLine, 1.0);
  sdLines_[3] = Line(c, "-2 SD", amber, Qt::DashLine, 1.0);
  sdLines_[0] = Line(c, "±1 SD", grey, Qt::DotLine, 1.0);
  sdLines_[1] = Line(c, "-1 SD", grey, Qt::DotLine, 1.0);
  mean_ = Line(c, "Mean", QColor(30, 130, 60), Qt::SolidLine, 1.5);
  trace_ = Line(c, "Cq", QColor(120, 140, 170), Qt::SolidLine, 1.0);
  points_[int(Kind::kBefore)] =
      Scatter(c, "Not judged", QColor(200, 200, 200), QColor(140, 140, 140), 7,
              QScatterSeries::MarkerShapeCircle);
  points_[int(Kind::kBaseline)] = Scatter(c, "Baseline", QColor(255, 255, 255), QColor(30, 80, 160),
                                          8, QScatterSeries::MarkerShapeCircle);
  points_[int(Kind::kJudged)] = Scatter(c, "Judged", QColor(30, 80, 160), QColor(30, 80, 160), 8,
                                        QScatterSeries::MarkerShapeCircle);
  points_[int(Kind::kControlsFailed)] = Scatter(c, "Controls failed", amber, QColor(150, 80, 0), 10,
                                                QScatterSeries::MarkerShapeRectangle);
  points_[int(Kind::kViolation)] =
      Scatter(c, "Rule violated", red, QColor(120, 0, 0), 11, QScatterSeries::MarkerShapeCircle);
  // attachAxis works only once both the axis and the series belong to the chart, so this runs
  // after all of them have been added.
  for (QAbstractSeries* s : c->series()) {
    s->attachAxis(x_);
    s->attachAxis(y_);
  }
  // One legend entry per pair of SD lines, none for the trace.
  for (int i : {1, 3, 5}) c->legend()->markers(sdLines_[i]).front()->setVisible(false);
  c->legend()->markers(trace_).front()->setVisible(false);

  // The value of Kind is the index into points_, so a new kind also needs room in that array, in
  // Show's lists and in the loops up to 5.
  for (int k = 0; k < 5; ++k) {
    const Kind kind = Kind(k);
    connect(points_[k], &QScatterSeries::hovered, this, [this, kind](const QPointF& p, bool on) {
      if (!on) {
        QToolTip::hideText();
        return;
      }
      if (const Mark* m = MarkAt(kind, p))
        QToolTip::showText(QCursor::pos(), PointText(m->run), this);
    });
    connect(points_[k], &QScatterSeries::clicked, this, [this, kind](const QPointF& p) {
      if (const Mark* m = MarkAt(kind, p)) emit pointClicked(m->run);
    });
  }
  // The labels are placed in chart pixels, not in axis values, so they would stay behind when a
  // resize or a wider axis label moves the plot area.
  connect(c, &QChart::plotAreaChanged, this, [this](const QRectF&) { PlaceLabels(); });
}

QScatterSeries* LeveyJenningsChart::Points(Kind kind) const {
  return points_[int(kind)];
}

// The series' signals give only a position, so the run is found as the nearest mark of that kind.
// One day weighs as much as one Cq: a mark 12 hours and 0.2 Cq away is at 0.7. On a tie the
// earlier mark wins; without a mark of the kind the result is null.
const LeveyJenningsChart::Mark* LeveyJenningsChart::MarkAt(Kind kind, const QPointF& p) const {
  const Mark* best = nullptr;
  double bestDistance = 0;
  for (const Mark& m : marks_) {
    if (m.kind != kind) continue;
    const double d = std::abs(m.x - p.x()) / kDayMs + std::abs(m.y - p.y());
    if (!best || d < bestDistance) {
      best = &m;
      bestDistance = d;
    }
  }
  return best;
}

// Sorts the points into marks and one list per kind, refills the series, then fits the axes and
// rebuilds the labels. Only the address of runs is kept, for PointText, so the vector must outlive
// its use here and Show must be called again when its contents change.
void LeveyJenningsChart::Show(const std::vector<QcRun>& runs, const QcSeries& series,
                              const QString& title) {
  runs_ = &runs;
  marks_.clear();
  cqTexts_.assign(runs.size(), std::string());
  chart()->setTitle(title);
  QList<QPointF> lists[5], trace;
  double minX = 0, maxX = 0, minY = 0, maxY = 0;
  bool any = false;
  for (const QcPoint& p : series.points) {
    if (p.run >= runs.size()) continue;
    for (const ControlWell& w : runs[p.run].record.controls)
      if (w.well == p.well) {
        const int t = series.target == "RdRp" ? 0 : series.target == "E" ? 1 : 2;
        // Stored before the test for exclusion, so PointText can give the Cq text of an excluded
        // point too.
        cqTexts_[p.run] = w.cqText[t];
        break;
      }
    if (p.excluded || !p.cq) continue;
    Mark m;
    m.run = int(p.run);
    m.x = DateMs(runs[p.run].record.date);
    m.y = *p.cq;
    // The first match decides the colour. A point with failed controls that also broke a rule
    // becomes kControlsFailed: it gets no label on the chart, but its rules stay in m.label and
    // appear in the hover text.
    if (p.controlsFailed)
      m.kind = Kind::kControlsFailed;
    else if (!p.rules.empty())
      m.kind = Kind::kViolation;
    else if (p.inBaseline)
      m.kind = Kind::kBaseline;
    else if (p.z)
      m.kind = Kind::kJudged;
    else
      m.kind = Kind::kBefore;
    for (const std::string& rule : p.rules) m.label += (m.label.isEmpty() ? "" : ", ") + Utf8(rule);
    lists[int(m.kind)].append(QPointF(m.x, m.y));
    trace.append(QPointF(m.x, m.y));
    // The first point sets all four limits; comparing with the initial zeros would stretch both
    // axes down to 0.
    minX = any ? std::min(minX, m.x) : m.x;
    maxX = any ? std::max(maxX, m.x) : m.x;
    minY = any ? std::min(minY, m.y) : m.y;
    maxY = any ? std::max(maxY, m.y) : m.y;
    any = true;
    marks_.push_back(std::move(m));
  }
  for (int k = 0; k < 5; ++k) {
    points_[k]->replace(lists[k]);
    // The legend names only the kinds of point charted.
    chart()->legend()->markers(points_[k]).front()->setVisible(!lists[k].isEmpty());
  }
  // Hiding a marker does not by itself close the gap it leaves, so the legend is made to lay
  // itself out again.
  chart()->legend()->layout()->invalidate();
  trace_->replace(trace);
  // With nothing to chart the axes still need a range: the last day, and Cq 20 to 35.
  if (!any) {
    const double now = double(QDateTime::currentMSecsSinceEpoch());
    minX = now - kDayMs;
    maxX = now;
    minY = 20;
    maxY = 35;
  }
  // Half a day on each side keeps the outer points off the frame and gives a single run an axis
  // one day wide.
  const double x0 = minX - kDayMs / 2, x1 = maxX + kDayMs / 2;
  if (series.mean && series.sd) {
    const double mean = *series.mean, sd = *series.sd;
    mean_->replace(QList<QPointF>{{x0, mean}, {x1, mean}});
    // With mean 28 and SD 0.5, k = 2 fills entries 2 and 3 with lines at 29 and 27.
    for (int k = 1; k <= 3; ++k) {
      sdLines_[2 * (k - 1)]->replace(QList<QPointF>{{x0, mean + k * sd}, {x1, mean + k * sd}});
      sdLines_[2 * (k - 1) + 1]->replace(QList<QPointF>{{x0, mean - k * sd}, {x1, mean - k * sd}});
    }
    // 3.3 rather than 3 keeps the outer lines inside the plot even when every point lies near the
    // mean.
    minY = std::min(minY, mean - 3.3 * sd);
    maxY = std::max(maxY, mean + 3.3 * sd);
  } else {
    mean_->clear();
    for (QLineSeries* s : sdLines_) s->clear();
  }
  // The minimum of 0.1 keeps the range from collapsing when all values are equal and there are no
  // SD lines.
  const double pad = std::max(0.1, (maxY - minY) * 0.06);
  x_->setRange(QDateTime::fromMSecsSinceEpoch(qint64(x0)),
               QDateTime::fromMSecsSinceEpoch(qint64(x1)));
  // Ticks at a round step, about six of them.
  double step = 1;
  // Takes the smallest step that needs at most 7 intervals, or 10 if none does. For 26.35 to 29.65
  // the pad is 0.198 and the span 3.696: 0.5 would need 7.4 intervals, so the step is 1 and the
  // axis runs from 26 to 30 with 5 ticks.
  for (double candidate : {0.1, 0.2, 0.25, 0.5, 1.0, 2.0, 5.0, 10.0}) {
    step = candidate;
    if ((maxY - minY + 2 * pad) / candidate <= 7) break;
  }
  const double low = std::floor((minY - pad) / step) * step,
               high = std::ceil((maxY + pad) / step) * step;
  y_->setRange(low, high);
  // The quotient is whole but for floating-point error; plain truncation could lose a tick.
  y_->setTickCount(int(std::lround((high - low) / step)) + 1);
  // Steps of 0.25 and 0.5 get two decimals, since 0.25 would be misread with one; whole steps get
  // none.
  y_->setLabelFormat(step < 0.25 ? "%.1f" : step < 1 ? "%.2f" : "%.0f");

  for (QGraphicsSimpleTextItem* label : labels_) delete label;
  labels_.clear();
  QFont font = this->font();
  font.setPointSizeF(font.pointSizeF() * 0.85);
  font.setBold(true);
  // Labels are created in the order of marks_, violations only, because PlaceLabels pairs the two
  // by counting.
  for (const Mark& m : marks_) {
    if (m.kind != Kind::kViolation) continue;
    auto* label = new QGraphicsSimpleTextItem(m.label, chart());
    label->setBrush(QColor(170, 0, 0));
    label->setFont(font);
    label->setZValue(20);
    labels_.push_back(label);
  }
  PlaceLabels();
}

// Walks the marks as Show did when it made the labels. Show empties labels_ only late, so the size
// test covers a plot area change that comes in while marks_ is already new.
void LeveyJenningsChart::PlaceLabels() {
  std::size_t i = 0;
  for (const Mark& m : marks_) {
    if (m.kind != Kind::kViolation || i >= labels_.size()) continue;
    // The mapping uses the current axis ranges, so Show calls this after setting them. The offset
    // puts the text to the right of the point and above it.
    const QPointF at = chart()->mapToPosition(QPointF(m.x, m.y), points_[int(Kind::kViolation)]);
    labels_[i++]->setPos(at + QPointF(6, -16));
  }
}

QStringList LeveyJenningsChart::ViolationLabels() const {
  QStringList out;
  for (const QGraphicsSimpleTextItem* label : labels_) out << label->text();
  return out;
}

QString LeveyJenningsChart::PointText(int run) const {
  // runs_ is null until the first Show; then, as for a run out of range, the text is empty.
  if (!runs_ || run < 0 || std::size_t(run) >= runs_->size()) return {};
  const RunRecord& r = (*runs_)[std::size_t(run)].record;
  QString name = Utf8(r.fileName);
  // Cuts at the last separator of either kind, so "runs\a.xlsx" gives "a.xlsx". Without one both
  // searches give -1, and the name is kept from position 0.
  name = name.mid(std::max(name.lastIndexOf('\\'), name.lastIndexOf('/')) + 1);
  QString text =
      name + "\n" + Utf8(r.date).replace('T', ' ') + "\nCq " + Utf8(cqTexts_[std::size_t(run)]);
  for (const Mark& m : marks_) {
    if (m.run != run) continue;
    if (m.kind == Kind::kControlsFailed) text += "\nControls failed";
    if (!m.label.isEmpty()) text += "\nRule violated: " + m.label;
    if (m.kind == Kind::kBaseline) text += "\nIn the baseline";
  }
  return text;
}

}  // namespace veldra::app
