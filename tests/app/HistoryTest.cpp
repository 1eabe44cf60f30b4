// FILE > HISTORY on a small generated archive: the window fills from the run
// index, shows a planted rule violation in the table and on the chart, opens
// a run in the main window, and keeps the exclusions and the baseline in the
// index across a reopening.
#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QPrinter>
#include <QProcess>
#include <QScatterSeries>
#include <QStandardPaths>
#include <QTableView>
#include <QTest>

#include "AppTestSupport.h"
#include "app/history/HistoryWindow.h"
#include "app/history/LeveyJenningsChart.h"
#include "app/shell/Application.h"
#include "app/shell/Dialogs.h"

using namespace veldra;
using namespace veldra::apptest;
using Kind = app::LeveyJenningsChart::Kind;

namespace {

constexpr int kRuns = 6;
constexpr int kViolationRun = 5;  // run-006.xls: PC RdRp 9 SD above the mean
constexpr int kFailedRun = 2;     // run-003.xls: PC E undetermined

// Answers the reason, save and print questions.
class Answers : public app::Dialogs {
 public:
  std::optional<QString> reason;
  std::optional<QString> saveAs;
  QString printTo;  // the printer writes a PDF file here; empty: the user cancels
  int printed = 0;

  std::optional<QString> OpenFileInFolder(QWidget*, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> ExistingFolder(QWidget*, const QString&) override { return std::nullopt; }
  std::optional<QString> SaveFile(QWidget*, const QString&, const QString&, const QString&,
                                  const QString&, bool) override {
    return saveAs;
  }
  std::optional<QString> AskText(QWidget*, const QString&, const QString&) override {
    return reason;
  }
  bool SetUpPrinter(QWidget*, QPrinter& printer) override {
    if (printTo.isEmpty()) return false;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(printTo);
    ++printed;
    return true;
  }
};

QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

}  // namespace

class HistoryTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void MenuOpensTheWindowFilledFromTheArchive();
  void PlantedViolationShowsInTheTableAndOnTheChart();
  void DoubleClickOpensTheRunInTheMainWindow();
  void ExclusionAndBaselineOutlastAReopening();
  void PrintAndPdfWriteTheChartAndTheTable();

 private:
  // FILE > HISTORY, waited for until the archive's update is over.
  app::HistoryWindow* OpenHistory(WindowRun& run);
  static void CloseHistory(app::HistoryWindow* window);
  int RowOfRun(app::HistoryWindow* window, int run);

  QTemporaryDir scratch_;
  QString archive_;
  ExeFolder folder_;
};

void HistoryTest::initTestCase() {
  QVERIFY(scratch_.isValid());
  // The run index goes to the data folder, which must be the test's own.
  qputenv("XDG_DATA_HOME", QFile::encodeName(scratch_.filePath("data")));
  archive_ = scratch_.filePath("archive");
  const int status = QProcess::execute(
      "/usr/bin/python3",
      {VELDRA_SOURCE_DIR "/tests/fixtures/make_history_archive.py", archive_, "--runs",
       QString::number(kRuns), "--plant", QString("%1:PC-RdRp:9").arg(kViolationRun + 1), "--fail",
       QString::number(kFailedRun + 1)});
  VELDRA_QNEEDS(status == 0, "the archive could not be made (python3 + xlwt + xlrd)");
  folder_.WriteReferenceTable(1);
  folder_.WriteSettings({"[INST]", "CODE=1", "[PATH]", "XLSX=" + archive_});
}

app::HistoryWindow* HistoryTest::OpenHistory(WindowRun& run) {
  auto* action = run.Find<QAction>("HISTORY");
  if (!action) return nullptr;
  action->trigger();
  auto* window = run.window().findChild<app::HistoryWindow*>("F_History");
  if (!window) return nullptr;
  if (!QTest::qWaitFor([&] { return window->Updated(); }, 60000)) return nullptr;
  return window;
}

void HistoryTest::CloseHistory(app::HistoryWindow* window) {
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

int HistoryTest::RowOfRun(app::HistoryWindow* window, int run) {
  for (int row = 0; row < window->Table()->model()->rowCount(); ++row)
    if (window->RunOfRow(row) == run) return row;
  return -1;
}

void HistoryTest::MenuOpensTheWindowFilledFromTheArchive() {
  WindowRun run(folder_);
  app::HistoryWindow* window = OpenHistory(run);
  QVERIFY(window);
  QVERIFY(window->isVisible());
  QVERIFY(!window->isModal());
  QCOMPARE(window->Root(), run.window().ResultRoot());
  QAbstractItemModel* table = window->Table()->model();
  QCOMPARE(table->rowCount(), kRuns);
  // The first opening read every run into the index; the later ones read none.
  const QString status = window->findChild<QLabel*>("lbHistoryStatus")->text();
  QVERIFY2(status.startsWith(QString("%1 runs; %1 read now").arg(kRuns)), qPrintable(status));
  // In date order, as the files are numbered; the failed run's controls say so.
  for (int row = 0; row < kRuns; ++row) {
    QCOMPARE(window->RunOfRow(row), row);
    QVERIFY2(table->index(row, 1).data().toString().contains(
                 QString("run-%1").arg(row + 1, 3, 10, QChar('0'))),
             qPrintable(table->index(row, 1).data().toString()));
    QCOMPARE(table->index(row, 8).data().toString(), row == kFailedRun ? "failed" : "passed");
  }
  // Sorting by a column reorders the rows, not the runs.
  window->Table()->sortByColumn(9, Qt::DescendingOrder);  // PC RdRp
  QCOMPARE(window->RunOfRow(0), kViolationRun);
  window->Table()->sortByColumn(0, Qt::AscendingOrder);

  // The menu again raises the same window.
  run.Find<QAction>("HISTORY")->trigger();
  QCOMPARE(run.window().findChildren<app::HistoryWindow*>().size(), 1);
  QVERIFY(run.boxes().texts.isEmpty());
  CloseHistory(window);
}

void HistoryTest::PlantedViolationShowsInTheTableAndOnTheChart() {
  WindowRun run(folder_);
  app::HistoryWindow* window = OpenHistory(run);
  QVERIFY(window);
  // Every run is in a baseline of 20: nothing is judged.
  QCOMPARE(window->Chart()->Points(Kind::kViolation)->count(), 0);
  window->spinBaselineChange(4);

  const int row = RowOfRun(window, kViolationRun);
  const QString qc = window->Table()->model()->index(row, 13).data().toString();
  QVERIFY2(qc.contains("1-3s PC RdRp"), qPrintable(qc));
  for (int r = 0; r < kRuns; ++r)
    if (r != kViolationRun)
      QVERIFY2(window->Table()->model()->index(RowOfRun(window, r), 13).data().toString().isEmpty(),
               qPrintable(QString("run %1").arg(r)));

  window->ShowSeries(0);  // PC RdRp
  app::LeveyJenningsChart* chart = window->Chart();
  QCOMPARE(chart->Points(Kind::kViolation)->count(), 1);
  QCOMPARE(chart->Points(Kind::kControlsFailed)->count(), 1);
  QVERIFY(chart->ViolationLabels().join(" ").contains("1-3s"));
  int violations = 0, failed = 0;
  for (const auto& mark : chart->Marks()) {
    violations += mark.kind == Kind::kViolation && mark.run == kViolationRun;
    failed += mark.kind == Kind::kControlsFailed && mark.run == kFailedRun;
  }
  QCOMPARE(violations, 1);
  QCOMPARE(failed, 1);
  const QString hover = chart->PointText(kViolationRun);
  QVERIFY2(hover.contains("run-006") && hover.contains("Cq 2") && hover.contains("1-3s"),
           qPrintable(hover));
  // The mean and SD lines are drawn from the baseline.
  QVERIFY(window->Evaluation().series[0].mean.has_value());

  // Another series has no violation.
  window->ShowSeries(3);  // NC IC
  QCOMPARE(chart->Points(Kind::kViolation)->count(), 0);
  window->spinBaselineChange(20);
  CloseHistory(window);
}

void HistoryTest::DoubleClickOpensTheRunInTheMainWindow() {
  WindowRun run(folder_);
  app::HistoryWindow* window = OpenHistory(run);
  QVERIFY(window);
  const QString status = window->findChild<QLabel*>("lbHistoryStatus")->text();
  QVERIFY2(status.startsWith(QString("%1 runs; 0 read now").arg(kRuns)), qPrintable(status));
  QTableView* table = window->Table();
  emit table->doubleClicked(table->model()->index(RowOfRun(window, 3), 1));
  run.Settle();
  QVERIFY2(run.boxes().texts.isEmpty(), qPrintable(run.boxes().texts.join("\n")));
  QVERIFY2(QString::fromStdString(run.window().data().ExperimentFileName).contains("run-004"),
           run.window().data().ExperimentFileName.c_str());
  QVERIFY(run.window().data().gdIf.DataRowCount() > 0);
  CloseHistory(window);
}

void HistoryTest::ExclusionAndBaselineOutlastAReopening() {
  Answers answers;
  app::DialogsOverride use(answers);
  {
    WindowRun run(folder_);
    app::HistoryWindow* window = OpenHistory(run);
    QVERIFY(window);
    window->spinBaselineChange(4);
    window->ShowSeries(0);
    QCOMPARE(window->Chart()->Points(Kind::kViolation)->count(), 1);
    window->SelectRun(kViolationRun);
    answers.reason = "  pipetting error ";
    window->btnExcludeClick();
    // Taken off the chart at once and listed with its reason.
    QCOMPARE(window->Chart()->Points(Kind::kViolation)->count(), 0);
    for (const auto& mark : window->Chart()->Marks()) QVERIFY(mark.run != kViolationRun);
    QCOMPARE(window->findChild<QListWidget*>("lbExclusions")->count(), 1);
    QVERIFY(window->findChild<QListWidget*>("lbExclusions")
                ->item(0)
                ->text()
                .contains("pipetting error"));
    QVERIFY(window->Table()
                ->model()
                ->index(RowOfRun(window, kViolationRun), 13)
                .data()
                .toString()
                .isEmpty());
    // A cancelled or empty reason excludes nothing.
    window->SelectRun(1);
    answers.reason = std::nullopt;
    window->btnExcludeClick();
    answers.reason = "   ";
    window->btnExcludeClick();
    QCOMPARE(window->Exclusions().size(), std::size_t(1));
    CloseHistory(window);
  }
  {
    WindowRun run(folder_);
    app::HistoryWindow* window = OpenHistory(run);
    QVERIFY(window);
    QCOMPARE(window->Exclusions().size(), std::size_t(1));
    QCOMPARE(QString::fromStdString(window->Exclusions()[0].reason), QString("pipetting error"));
    QCOMPARE(
        QString::fromStdString(window->Exclusions()[0].control + window->Exclusions()[0].target),
        QString("PCRdRp"));
    QCOMPARE(window->Options().baselineRuns, 4);
    window->ShowSeries(0);
    QCOMPARE(window->Chart()->Points(Kind::kViolation)->count(), 0);
    // Charted again: the violation is back, and stays after a reopening.
    window->findChild<QListWidget*>("lbExclusions")->setCurrentRow(0);
    window->btnIncludeClick();
    QCOMPARE(window->Chart()->Points(Kind::kViolation)->count(), 1);
    window->btnBaselineResetClick();
    CloseHistory(window);
  }
  {
    WindowRun run(folder_);
    app::HistoryWindow* window = OpenHistory(run);
    QVERIFY(window);
    QVERIFY(window->Exclusions().empty());
    window->spinBaselineChange(20);
    CloseHistory(window);
  }
}

void HistoryTest::PrintAndPdfWriteTheChartAndTheTable() {
  Answers answers;
  app::DialogsOverride use(answers);
  WindowRun run(folder_);
  app::HistoryWindow* window = OpenHistory(run);
  QVERIFY(window);
  answers.saveAs = scratch_.filePath("history");  // ".pdf" is added
  window->btnPdfClick();
  const QByteArray pdf = FileBytes(scratch_.filePath("history.pdf"));
  QVERIFY(pdf.startsWith("%PDF"));
  // The chart's title and every run's row are in it.
  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  VELDRA_QNEEDS(!pdftotext.isEmpty(), "pdftotext is missing");
  QProcess text;
  text.start(pdftotext, {"-layout", scratch_.filePath("history.pdf"), "-"});
  QVERIFY(text.waitForFinished(30000));
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  QVERIFY2(out.contains("PC RdRp Cq") && out.contains("Run history"), qPrintable(out));
  for (int r = 1; r <= kRuns; ++r)
    QVERIFY2(out.contains(QString("run-%1").arg(r, 3, 10, QChar('0'))), qPrintable(out));
  answers.printTo.clear();
  window->btnPrintClick();  // cancelled: nothing printed
  QCOMPARE(answers.printed, 0);
  answers.printTo = scratch_.filePath("printed.pdf");
  window->btnPrintClick();
  QCOMPARE(answers.printed, 1);
  QVERIFY(FileBytes(answers.printTo).startsWith("%PDF"));
  QVERIFY(run.boxes().texts.isEmpty());
  CloseHistory(window);
}

int main(int argc, char** argv) {
  if (!PrepareTestEnvironment(argc, argv)) return 1;
  app::Application app(argc, argv);
  HistoryTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "HistoryTest.moc"
