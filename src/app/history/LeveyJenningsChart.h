#pragma once

#include <QChartView>
#include <QString>
#include <vector>

#include "core/history/QualityControl.h"

class QDateTimeAxis;
class QGraphicsSimpleTextItem;
class QLineSeries;
class QScatterSeries;
class QValueAxis;

namespace veldra::app {

// The Levey-Jennings chart of one control series: each run's Cq by the run's
// date, the mean and the lines at 1, 2 and 3 SD of the baseline; the baseline's
// points, the judged points, the points where a rule fired (red, named by the
// rule) and those of runs whose controls failed (orange squares) each in a
// series of their own. Excluded points are not charted. A hover names the run
// and its Cq; a click reports the run.
class LeveyJenningsChart : public QChartView {
  Q_OBJECT

 public:
  enum class Kind { kBaseline, kJudged, kViolation, kControlsFailed, kBefore };
  // One charted point.
  struct Mark {
    int run = 0;
    double x = 0, y = 0;  // ms since 1970 (the run's local date), Cq
    Kind kind = Kind::kJudged;
    QString label;  // the rules that fired, "1-3s, R-4s"
  };

  explicit LeveyJenningsChart(QWidget* parent);

  // Shows `series` of runs; title names it.
  void Show(const std::vector<QcRun>& runs, const QcSeries& series, const QString& title);
  const std::vector<Mark>& Marks() const { return marks_; }
  // The text the hover shows for a charted run: the run's file name, date, Cq
  // and what was found there.
  QString PointText(int run) const;
  // The labels shown beside the violations, in chart order.
  QStringList ViolationLabels() const;
  // The scatter series of each kind (for tests and the hover).
  QScatterSeries* Points(Kind kind) const;

 signals:
  void pointClicked(int run);

 private:
  void PlaceLabels();
  const Mark* MarkAt(Kind kind, const QPointF& point) const;

  QDateTimeAxis* x_;
  QValueAxis* y_;
  QLineSeries* trace_;
  QScatterSeries* points_[5];
  QLineSeries* mean_;
  QLineSeries* sdLines_[6];  // +1, -1, +2, -2, +3, -3
  std::vector<Mark> marks_;
  std::vector<QGraphicsSimpleTextItem*> labels_;
  const std::vector<QcRun>* runs_ = nullptr;
  std::vector<std::string> cqTexts_;  // by run: the charted well's Cq as the list shows it
};

}  // namespace veldra::app
