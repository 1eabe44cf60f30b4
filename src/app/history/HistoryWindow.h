#pragma once

#include <QWidget>
#include <memory>
#include <string>
#include <vector>

#include "app/history/HistoryStore.h"
#include "core/history/QualityControl.h"

class QLabel;
class QListWidget;
class QProgressBar;
class QPushButton;
class QSortFilterProxyModel;
class QSpinBox;
class QTabBar;
class QTableView;
class QPainter;
class QRectF;

namespace veldra::app {

class HistoryTableModel;
class LeveyJenningsChart;
class TF_MAIN;

// FILE > HISTORY: the runs of the result root from the run index, in a table,
// and the Levey-Jennings chart of each control series with the Westgard
// rules' violations; the baseline and the exclusions are set here and kept in
// the index. A window of its own ("F_History", a child of the main window),
// not modal; it fills from the index at once, then updates the index from the
// archive on the store's thread and shows the runs again.
class HistoryWindow : public QWidget {
  Q_OBJECT

 public:
  // root: the archive's folder; indexPath: the run index file (narrow).
  HistoryWindow(TF_MAIN& owner, const QString& root, const std::string& indexPath);
  ~HistoryWindow() override;

  QString Root() const { return root_; }
  const std::vector<QcRun>& Runs() const { return runs_; }
  const QcEvaluation& Evaluation() const { return evaluation_; }
  const std::vector<QcExclusion>& Exclusions() const { return exclusions_; }
  const QcOptions& Options() const { return options_; }
  // The update of the index from the archive is over.
  bool Updated() const { return updated_; }
  // The series shown: 0 PC RdRp, 1 PC E, 2 PC IC, 3 NC IC.
  int CurrentSeries() const;
  void ShowSeries(int series);

  QTableView* Table() const { return table_; }
  LeveyJenningsChart* Chart() const { return chart_; }
  // The run shown in table row `row` (a view row), or -1.
  int RunOfRow(int row) const;
  // Selects the run's row in the table.
  void SelectRun(int run);
  // The run of the table's current row, or -1.
  int SelectedRun() const;

  // --- handlers ---
  // A double click on a row: the run opens in the main window.
  void tableDblClick(int row);
  // The baseline starts at the selected run, with the number of runs given.
  void btnBaselineClick();
  // The baseline from the first run again.
  void btnBaselineResetClick();
  void spinBaselineChange(int runs);
  // Excludes the selected run's point of the series shown, with a reason
  // asked of the user.
  void btnExcludeClick();
  // Charts the selected exclusion's point again.
  void btnIncludeClick();
  void btnPrintClick();
  void btnPdfClick();

  // Paints the chart of the series shown and the table on painter's device,
  // pageRect a page (in device units); newPage starts the next page.
  void PaintReport(QPainter& painter, const QRectF& pageRect, const std::function<bool()>& newPage);

 signals:
  // The table and chart show runs read from the index (firstRead: before the
  // archive's update).
  void runsShown(bool firstRead);
  void updateFinished();

 private:
  void TakeSnapshot(std::shared_ptr<const HistorySnapshot> snapshot, bool firstRead);
  // Evaluates the rules again and shows the result in the table and chart.
  void Evaluate();
  void ShowChart();
  void ShowExclusions();
  void ShowBaseline();
  void SaveBaseline();

  TF_MAIN& owner_;
  QString root_;
  std::unique_ptr<HistoryStore> store_;
  std::vector<QcRun> runs_;
  std::vector<std::pair<std::string, std::string>> unreadable_;
  std::vector<QcExclusion> exclusions_;
  QcOptions options_;
  QcEvaluation evaluation_;
  bool updated_ = false;

  QLabel* status_ = nullptr;
  QProgressBar* progress_ = nullptr;
  HistoryTableModel* model_ = nullptr;
  QSortFilterProxyModel* sorted_ = nullptr;
  QTableView* table_ = nullptr;
  QTabBar* seriesTabs_ = nullptr;
  LeveyJenningsChart* chart_ = nullptr;
  QLabel* baseline_ = nullptr;
  QSpinBox* baselineRuns_ = nullptr;
  QListWidget* exclusionList_ = nullptr;
  QLabel* unreadableLabel_ = nullptr;
};

}  // namespace veldra::app
