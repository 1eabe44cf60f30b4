// Opening a demonstration run through the window's own double-click path:
// the views show what the core holds, and updates keep the list's current row.
#include <QAction>
#include <QLabel>
#include <QProcess>
#include <QTest>

#include "AppTestSupport.h"
#include "app/navigation/FolderTree.h"
#include "app/shell/Application.h"
#include "app/views/GridView.h"
#include "core/navigation/ResultItem.h"
#include "core/table/ResultColumns.h"
#include "core/views/Palette.h"

using namespace veldra;
using namespace veldra::apptest;

namespace {

const QString kCfxRun = "CFX96 2024-05-20";

// Takes 0-based model rows, one less than the core grid's row for the same well, because the grid
// counts its header as row 0.
QString ModelText(QAbstractItemModel* model, int row, int col) {
  return model->index(row, col).data().toString();
}

}  // namespace

// Checks the window against the core: a run is opened through the tree's double-click signal, and
// the views are compared with a ViewerData filled without any window. The demonstration runs and
// settings are written once; each test then starts its own WindowRun on them and reaches every
// view by object name.
class OpenRunTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void DoubleClickOpensTheRunIntoEveryView();
  void ReopeningKeepsTheCurrentRow();
  void WrongFolderShowsTheMessageAndKeepsTheTable();

 private:
  // Double-clicks the tree item of a path below the result root.
  void DoubleClick(WindowRun& run, const QString& path);

  QTemporaryDir runs_;
  ExeFolder folder_;
};

void OpenRunTest::initTestCase() {
  QVERIFY(runs_.isValid());
  VELDRA_QNEEDS(MakeDemoRuns(runs_.path()),
                "the demonstration runs could not be made (python3 + xlwt + openpyxl)");
  folder_.WriteReferenceTable(1);
  folder_.WriteSettings({"[INST]", "CODE=0", "[PATH]", "XLSX=" + runs_.path()});
}

// Makes the item current and emits the tree's signal directly, so no mouse position or scrolling
// is involved. Settle() comes last so that callers read the views after the window has handled the
// opening.
void OpenRunTest::DoubleClick(WindowRun& run, const QString& path) {
  auto* tree = run.Find<app::FolderTree>("shtv1");
  const QModelIndex item = tree->IndexOf(path);
  QVERIFY2(item.isValid(), qPrintable(path));
  tree->setCurrentIndex(item);
  emit tree->doubleClicked(item);
  run.Settle();
}

void OpenRunTest::DoubleClickOpensTheRunIntoEveryView() {
  WindowRun run(folder_);
  DoubleClick(run, runs_.filePath(kCfxRun));
  // No message box may have appeared while opening.
  QVERIFY(run.boxes().texts.isEmpty());

  // The same run opened by the core alone is the reference.
  ViewerData reference;
  // The instrument is selected before opening, matching the CODE=0 that the window read from its
  // settings.
  reference.instrument = SelectInstrument(kInstrumentCfx96);
  OpenResultItem(reference, QFile::encodeName(runs_.filePath(kCfxRun)).toStdString());
  const TextGrid& expected = reference.gdIf.Grid();
  // Without a minimum, two empty tables would also pass the comparison below.
  QVERIFY(reference.gdIf.DataRowCount() > 10);

  auto* gdIf = run.Find<app::GridView>("gdIf");
  QAbstractItemModel* list = gdIf->model();
  // The model leaves out the grid's header row, so grid row r is compared with model row r - 1.
  QCOMPARE(list->rowCount(), expected.RowCount() - 1);
  for (int r = 1; r < expected.RowCount(); ++r)
    for (int c = 0; c < kResultColumnCount; ++c)
      QCOMPARE(ModelText(list, r - 1, c), QString::fromStdString(expected.Cell(c, r)));
  for (int c : {kColBarcode, kColId, kColName}) QVERIFY(gdIf->isColumnHidden(c));
  // The widths the Excel export takes: hidden columns at 0, the rest as shown.
  const std::vector<int> widths = gdIf->ShownWidths();
  QCOMPARE(widths.size(), std::size_t(kResultColumnCount));
  QCOMPARE(widths[kColBarcode], 0);
  QCOMPARE(widths[kColWell], gdIf->columnWidth(kColWell));
  QVERIFY(widths[kColComment] > 0);

  // Every listed well is painted in the colour of its kind or verdict.
  QAbstractItemModel* plate = run.Find<app::GridView>("gdHole")->model();
  int painted = 0;
  for (int r = 1; r < expected.RowCount(); ++r) {
    const std::string well = expected.Cell(kColWell, r);
    // The plate position comes from the well name: B7 gives row 'B' - 'A' = 1 and column 7 - 1 =
    // 6. The letter selects the row and the rest is the 1-based column.
    const int row = well[0] - 'A';
    const int col = std::stoi(well.substr(1)) - 1;
    const QColor fill = plate->index(row, col).data(Qt::BackgroundRole).value<QColor>();
    const std::string& sample = expected.Cell(kColSample, r);
    const std::string& result = expected.Cell(kColResult, r);
    // The order of the tests matters: a control is coloured by its sample name before its result
    // is looked at, so an NC well with the result Negative gets the control colour. An empty
    // result counts as not interpreted, and any other text keeps this default.
    Color want = kPlateOtherBrush;
    if (sample == "NC")
      want = kPlateNegCtrlBrush;
    else if (sample == "PC")
      want = kPlatePosCtrlBrush;
    else if (result == "Positive")
      want = kPlatePositiveBrush;
    else if (result == "Negative")
      want = kPlateNegativeBrush;
    else if (result == "Inconclusive")
      want = kPlateInconclusiveBrush;
    else if (result.empty())
      want = kPlateNotInterpretedBrush;
    QCOMPARE(fill, QColor(RedOf(want), GreenOf(want), BlueOf(want)));
    ++painted;
  }
  // The loop starts after the header, so the count must equal the data rows and none was left out.
  QCOMPARE(painted, reference.gdIf.DataRowCount());

  QCOMPARE(run.Find<QLabel>("TPcnt")->text(), QString::number(reference.gdIf.PosCount()));
  QCOMPARE(run.Find<QLabel>("TNCNT")->text(), QString::number(reference.gdIf.NegCount()));
  // Makes the count comparison meaningful, since a label showing 0 would match a run without
  // positives.
  QVERIFY(reference.gdIf.PosCount() > 0);
  QCOMPARE(run.Find<QLabel>("StatusBar1Message")->text(), QString());
  QCOMPARE(run.window().data().ExperimentFileName, reference.ExperimentFileName);
}

void OpenRunTest::ReopeningKeepsTheCurrentRow() {
  WindowRun run(folder_);
  DoubleClick(run, runs_.filePath(kCfxRun));
  auto* gdIf = run.Find<app::GridView>("gdIf");
  // Grid rows count the header, so grid row 5 and model row 4 in the next call are the same line.
  gdIf->SetCurrentGridRow(5);
  gdIf->selectRow(4);
  // The same run again, so row 5 still exists and any loss of it comes from how the views are
  // updated.
  DoubleClick(run, runs_.filePath(kCfxRun));
  // The views were updated in place, not reset: the row stays current.
  QCOMPARE(gdIf->CurrentGridCell().second, 5);
  QVERIFY(gdIf->selectionModel()->isRowSelected(4, {}));
  QVERIFY(!ModelText(gdIf->model(), 4, kColWell).isEmpty());
}

void OpenRunTest::WrongFolderShowsTheMessageAndKeepsTheTable() {
  WindowRun run(folder_);
  DoubleClick(run, runs_.filePath(kCfxRun));
  auto* gdIf = run.Find<app::GridView>("gdIf");
  const QString firstWell = ModelText(gdIf->model(), 0, kColWell);
  // A filled cell is needed first: if it were empty, the final comparison would also hold for a
  // cleared table.
  QVERIFY(!firstWell.isEmpty());
  // The demonstration's AB 7500 folder: the message names the instrument it is for.
  DoubleClick(run, runs_.filePath("7500"));
  QCOMPARE(run.Find<QLabel>("StatusBar1Message")->text(),
           QString("This folder holds AB 7500 exports: choose AB 7500 or AB Fast 7500"));
  QCOMPARE(ModelText(gdIf->model(), 0, kColWell), firstWell);
}

int main(int argc, char** argv) {
  // Must succeed before the application object is made; otherwise the program returns 1 and no
  // test runs.
  if (!PrepareTestEnvironment(argc, argv)) return 1;
  app::Application application(argc, argv);
  OpenRunTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "OpenRunTest.moc"
