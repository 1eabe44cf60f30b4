// The run strip and the Result cell's explanation, on a demonstration run
// opened through the window's double-click path.
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <QToolTip>

#include "AppTestSupport.h"
#include "app/navigation/FolderTree.h"
#include "app/shell/Application.h"
#include "app/views/GridView.h"
#include "core/navigation/ResultItem.h"
#include "core/table/ResultColumns.h"
#include "core/views/Palette.h"
#include "core/views/RunSummary.h"

using namespace veldra;
using namespace veldra::apptest;

namespace {
const QString kCfxRun = "CFX96 2024-05-20";
}  // namespace

// Each test opens the same run twice, once through the window and once by the core into a
// reference ViewerData, and compares what the window shows with text computed from the reference.
// The expected wording is therefore never spelled out in full here. initTestCase prepares the
// folders once for both tests, while each test builds its own WindowRun, so a grid changed in one
// does not reach the other.
class ExplainTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void RunStripShowsTheRunAndIsEmptiedWithTheTable();
  void ResultCellExplainsItsVerdict();

 private:
  void Open(WindowRun& run, ViewerData& reference);

  QTemporaryDir runs_;
  ExeFolder folder_;
};

void ExplainTest::initTestCase() {
  QVERIFY(runs_.isValid());
  VELDRA_QNEEDS(MakeDemoRuns(runs_.path()),
                "the demonstration runs could not be made (python3 + xlwt + openpyxl)");
  folder_.WriteReferenceTable(1);
  // XLSX makes the folder of generated runs the window's result root, which is how Open can find
  // the run in the tree.
  folder_.WriteSettings({"[INST]", "CODE=0", "[PATH]", "XLSX=" + runs_.path()});
}

// Opens the CFX96 demonstration run in the window, and the same run by the
// core alone into `reference`.
void ExplainTest::Open(WindowRun& run, ViewerData& reference) {
  auto* tree = run.Find<app::FolderTree>("shtv1");
  const QModelIndex item = tree->IndexOf(runs_.filePath(kCfxRun));
  QVERIFY(item.isValid());
  tree->setCurrentIndex(item);
  // Emitting the view's own signal stands in for the mouse, so no item position on screen is
  // needed.
  emit tree->doubleClicked(item);
  run.Settle();
  QVERIFY(run.boxes().texts.isEmpty());
  // The reference has no window or settings behind it, so its instrument is set by hand before the
  // run is opened.
  reference.instrument = SelectInstrument(kInstrumentCfx96);
  OpenResultItem(reference, QFile::encodeName(runs_.filePath(kCfxRun)).toStdString());
}

void ExplainTest::RunStripShowsTheRunAndIsEmptiedWithTheTable() {
  WindowRun run(folder_);
  auto* strip = run.Find<QLabel>("RunStrip");
  QVERIFY(strip);
  QCOMPARE(strip->text(), QString());  // nothing opened yet

  ViewerData reference;
  Open(run, reference);
  const RunSummary summary = SummarizeRun(reference);
  // Guards the comparisons below against a run that was read as empty or nearly so.
  QVERIFY(summary.wells > 10);
  QCOMPARE(strip->text(), QString::fromStdString(RunStripText(summary)));
  QVERIFY(strip->text().contains(QString::fromStdString(reference.ExperimentFileName)));
  QVERIFY(strip->text().contains(QString("%1 Positive").arg(reference.gdIf.PosCount())));
  QVERIFY(strip->text().contains(QString("%1 Negative").arg(reference.gdIf.NegCount())));
  QVERIFY(strip->text().contains(QString::fromStdString(summary.validity)));
  const Color font = RunStripWarns(summary) ? kRunStripWarningFont : kRunStripFont;
  QCOMPARE(strip->palette().color(QPalette::WindowText),
           QColor(RedOf(font), GreenOf(font), BlueOf(font)));

  // A control that fails turns the strip to the warning colour.
  TextGrid& g = run.window().data().gdIf.Grid();
  int control = -1;
  // Row 0 holds the headings. The search ends at the first negative control; with one in row 4,
  // control becomes 4 and the loop condition fails.
  for (int r = 1; r < g.RowCount() && control < 0; ++r)
    if (g.Cell(kColContTask, r) == kContentNegCtrl) control = r;
  QVERIFY(control > 0);
  // Only the window's grid is altered, not the reference; ApplyChanges then tells the views that
  // the result list changed.
  g.SetCell(kColResult, control, kInvalid);
  run.window().ApplyChanges(Change::ResultList);
  QVERIFY(
      strip->text().contains("failed: NC at " + QString::fromStdString(g.Cell(kColWell, control))));
  QCOMPARE(strip->palette().color(QPalette::WindowText),
           QColor(RedOf(kRunStripWarningFont), GreenOf(kRunStripWarningFont),
                  BlueOf(kRunStripWarningFont)));

  run.window().ClearResultList();
  QCOMPARE(strip->text(), QString());
}

void ExplainTest::ResultCellExplainsItsVerdict() {
  WindowRun run(folder_);
  ViewerData reference;
  Open(run, reference);
  QAbstractItemModel* list = run.Find<app::GridView>("gdIf")->model();
  const TextGrid& g = reference.gdIf.Grid();
  for (int r = 1; r < g.RowCount(); ++r) {
    // The model leaves out the heading row, so grid row 1 is model row 0.
    const QString tip = list->index(r - 1, kColResult).data(Qt::ToolTipRole).toString();
    QCOMPARE(tip, QString::fromStdString(ResultToolTip(reference, r)));
    // Two empty tips would pass the comparison above; this demands real text.
    QVERIFY2(tip.contains("Rule "), qPrintable(tip));
    // Only the Result cell explains.
    QCOMPARE(list->index(r - 1, kColRdRp).data(Qt::ToolTipRole).toString(), QString());
  }

  // From the keyboard: Shift+F1 shows the current row's explanation.
  auto* gdIf = run.Find<app::GridView>("gdIf");
  // Model row 2 is grid row 3, hence the 3 in the expected tip below.
  gdIf->setCurrentIndex(list->index(2, kColWell));
  gdIf->setFocus();
  QTest::keyClick(gdIf, Qt::Key_F1, Qt::ShiftModifier);
  // QToolTip::text() is empty while no tip is visible, so equality also proves that one was shown.
  QCOMPARE(QToolTip::text(), QString::fromStdString(ResultToolTip(reference, 3)));
}

int main(int argc, char** argv) {
  if (!PrepareTestEnvironment(argc, argv)) return 1;
  app::Application application(argc, argv);
  ExplainTest test;
  // qExec returns the number of failed tests, so the exit code is zero only on success.
  return QTest::qExec(&test, argc, argv);
}

#include "ExplainTest.moc"
