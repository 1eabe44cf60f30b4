// What the window says of the run it shows: the instrument the run was read
// with (whatever the combo box says later), the row chosen after an import,
// the window title, the message after a save, the result-set list's double
// click and the instrument combo's width.
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTest>
#include <QValueAxis>

#include "AppTestSupport.h"
#include "app/shell/Application.h"
#include "app/shell/Dialogs.h"
#include "app/shell/ErrorReport.h"
#include "app/views/CurveChart.h"
#include "app/views/GridView.h"
#include "core/table/ResultColumns.h"
#include "core/views/CurveView.h"
#include "core/views/PlateMap.h"

using namespace veldra;
using namespace veldra::apptest;

namespace {

const QString kCfxRun = "cfx-xlsx";
const QString kCfxXlsRun = "cfx-xls";
const QString kAbRun = "ab7500/run7500.xls";

// Answers every save dialog with one path.
class SaveTo : public app::Dialogs {
 public:
  QString path;
  std::optional<QString> OpenFileInFolder(QWidget*, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> ExistingFolder(QWidget*, const QString&) override { return std::nullopt; }
  std::optional<QString> SaveFile(QWidget*, const QString&, const QString&, const QString&,
                                  const QString&, bool) override {
    return path;
  }
};

}  // namespace

class ShownRunTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void ACfxRunOpenedUnderTheAbInstrumentIsShownAsCfx();
  void AnImportShowsTheChosenRowInEveryView();
  void ARunThatFailsToOpenLeavesNoRowChosen();
  void TheTitleNamesTheRunsFileAndASaveNamesThePathWritten();
  void ADoubleClickOnTheResultSetListOpensThatRun();
  void TheComboShowsEveryInstrumentWhole();

 private:
  // The views show list row gridRow (1 = first): its raw rows, its curves,
  // its well outlined, the row current and alone selected.
  void CheckRowShown(WindowRun& run, int gridRow);

  QTemporaryDir runs_;
  QTemporaryDir exports_;
  ExeFolder folder_;
};

void ShownRunTest::initTestCase() {
  QVERIFY(runs_.isValid() && exports_.isValid());
  const int made = QProcess::execute(
      "/usr/bin/python3", {VELDRA_SOURCE_DIR "/tools/make_run_fixtures.py", runs_.path()});
  VELDRA_QNEEDS(made == 0, "fixture runs unavailable (python3 + xlwt + openpyxl)");
  folder_.WriteReferenceTable(1);
  folder_.WriteSettings(
      {"[INST]", "CODE=1", "[PATH]", "XLSX=" + runs_.path(), "RESULT=" + exports_.path()});
}

void ShownRunTest::CheckRowShown(WindowRun& run, int gridRow) {
  const ViewerData& data = run.window().data();
  const std::string well = data.gdIf.Grid().Cell(kColWell, gridRow);
  QVERIFY(!well.empty());
  auto* gdIf = run.Find<app::GridView>("gdIf");
  QCOMPARE(gdIf->CurrentGridCell().second, gridRow);
  QCOMPARE(gdIf->selectionModel()->selectedRows().size(), 1);
  QVERIFY(gdIf->selectionModel()->isRowSelected(gridRow - 1, {}));
  QAbstractItemModel* raw = run.Find<app::GridView>("gdRaw")->model();
  QVERIFY(raw->rowCount() >= 2);
  QCOMPARE(raw->index(0, 0).data().toString(), QString::fromStdString(well));
  for (int s = 0; s < 3; ++s) QVERIFY2(!data.chart.series[s].empty(), well.c_str());
  QVERIFY(data.gdHole.selectionRectangle);
  const auto cell = WellToCell(well);
  QVERIFY(cell);
  QCOMPARE(std::make_pair(data.gdHole.currentCol, data.gdHole.currentRow), *cell);
  // Ctrl+C copies that row.
  gdIf->setFocus();
  QTest::keyClick(gdIf, Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QGuiApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 2);
  QVERIFY(lines[1].contains(QString::fromStdString(well)));
}

void ShownRunTest::ACfxRunOpenedUnderTheAbInstrumentIsShownAsCfx() {
  WindowRun run(folder_);
  run.window().AC2Click();  // AB 7500
  // "열기" on the CFX96 run's folder opens it with the CFX96 import.
  run.window().shtv1MouseUp(runs_.filePath(kCfxRun), QPoint(10, 10));
  run.window().nmpOpenClick();
  run.Settle();
  const ViewerData& data = run.window().data();
  QVERIFY(data.gdIf.DataRowCount() > 10);
  QCOMPARE(data.instrument.index, kInstrumentAb7500);
  // The strip names the instrument the run was read with.
  const QString strip = run.Find<QLabel>("RunStrip")->text();
  QVERIFY2(strip.contains("CFX 96") && !strip.contains("AB 7500"), qPrintable(strip));
  // A plate click finds the well as the CFX96 writes it ("B07", not "B7").
  auto* gdHole = run.Find<app::GridView>("gdHole");
  const QModelIndex b7 = gdHole->model()->index(1, 6);
  QTest::mouseClick(gdHole->viewport(), Qt::LeftButton, {}, gdHole->visualRect(b7).center());
  auto* gdIf = run.Find<app::GridView>("gdIf");
  const int row = gdIf->CurrentGridCell().second;
  QCOMPARE(QString::fromStdString(data.gdIf.Grid().Cell(kColWell, row)), QString("B07"));
  CheckRowShown(run, row);
  // Curves and raw rows of the CFX96 workbooks, under the CFX96 axis title.
  auto* chart = run.Find<app::CurveChart>("Chart1");
  QCOMPARE(chart->LeftAxis()->titleText(), QString("RFU"));
  QCOMPARE(run.Find<app::GridView>("gdRaw")->model()->index(0, 1).data().toString(),
           QString("FAM"));
}

void ShownRunTest::AnImportShowsTheChosenRowInEveryView() {
  WindowRun run(folder_);
  run.window().AC1Click();
  // The first run opened: row 1, current from the start, is shown.
  run.window().shtv1DblClick(runs_.filePath(kCfxRun));
  run.Settle();
  CheckRowShown(run, 1);
  // Row 4 chosen, then another run opened: its row 4 is shown in every
  // view, not tinted without them.
  auto* gdIf = run.Find<app::GridView>("gdIf");
  auto click = [&](int gridRow) {
    const QModelIndex cell = gdIf->model()->index(gridRow - 1, kColSample);
    gdIf->scrollTo(cell);
    QTest::mouseClick(gdIf->viewport(), Qt::LeftButton, {}, gdIf->visualRect(cell).center());
  };
  click(4);
  CheckRowShown(run, 4);
  run.window().shtv1DblClick(runs_.filePath(kCfxXlsRun));
  run.Settle();
  QCOMPARE(QString::fromStdString(run.window().data().resultWorkbook).right(4), QString(".xls"));
  CheckRowShown(run, 4);

  // A row the next run does not have: its first row is shown.
  run.window().AC2Click();
  run.window().shtv1MouseUp(runs_.filePath(kCfxRun), QPoint(10, 10));
  run.window().nmpOpenClick();
  const int rows = gdIf->model()->rowCount();
  click(rows);
  CheckRowShown(run, rows);
  run.window().shtv1DblClick(runs_.filePath(kAbRun));
  run.Settle();
  QVERIFY(run.window().data().gdIf.Grid().RowCount() <= rows);
  CheckRowShown(run, 1);
}

void ShownRunTest::ARunThatFailsToOpenLeavesNoRowChosen() {
  WindowRun run(folder_);
  run.window().AC2Click();
  run.window().shtv1DblClick(runs_.filePath(kAbRun));
  run.Settle();
  CheckRowShown(run, 1);
  // An .xls that is no AB 7500 export: the table is reset and stays empty.
  QFile notAnExport(exports_.filePath("other.xls"));
  QVERIFY(notAnExport.open(QIODevice::WriteOnly));
  notAnExport.write("not a workbook");
  notAnExport.close();
  app::RunGuarded([&] { run.window().shtv1DblClick(notAnExport.fileName()); });
  run.Settle();
  QCOMPARE(run.boxes().texts.size(), 1);
  run.boxes().texts.clear();
  QCOMPARE(run.window().data().gdIf.DataRowCount(), 0);
  auto* gdIf = run.Find<app::GridView>("gdIf");
  QVERIFY(gdIf->selectionModel()->selectedRows().isEmpty());
  QVERIFY(!gdIf->currentIndex().isValid());
  QGuiApplication::clipboard()->setText("before");
  gdIf->setFocus();
  QTest::keyClick(gdIf, Qt::Key_C, Qt::ControlModifier);
  QCOMPARE(QGuiApplication::clipboard()->text(), QString("before"));
  QVERIFY(!run.window().data().gdHole.selectionRectangle);
}

void ShownRunTest::TheTitleNamesTheRunsFileAndASaveNamesThePathWritten() {
  WindowRun run(folder_);
  QCOMPARE(run.window().windowTitle(), QString("VELDRA Viewer"));
  run.window().AC2Click();
  run.window().shtv1DblClick(runs_.filePath(kAbRun));
  run.Settle();
  QVERIFY2(run.window().windowTitle().startsWith("run7500.xls"),
           qPrintable(run.window().windowTitle()));
  const int rows = run.window().data().gdIf.DataRowCount();

  SaveTo dialogs;
  app::DialogsOverride use(dialogs);
  auto* message = run.Find<QLabel>("StatusBar1Message");
  struct Save {
    QString file;
    std::function<void()> click;
  };
  for (const Save& save : {Save{"rows.csv", [&] { run.window().btnCSVClick(); }},
                           Save{"rows.xls", [&] { run.window().btnXLSClick(); }},
                           Save{"rows.pdf", [&] { run.window().PDFClick(); }}}) {
    dialogs.path = exports_.filePath(save.file);
    save.click();
    QVERIFY2(QFile::exists(dialogs.path), qPrintable(save.file));
    QCOMPARE(message->text(), QString("Saved %1 rows to %2").arg(rows).arg(dialogs.path));
  }
  QVERIFY(run.boxes().texts.isEmpty());

  // The CFX96 run's title names its Summary workbook.
  run.window().AC1Click();
  run.window().shtv1DblClick(runs_.filePath(kCfxRun));
  run.Settle();
  QVERIFY2(run.window().windowTitle().startsWith("Run 1 -  Quantification Summary.xlsx"),
           qPrintable(run.window().windowTitle()));
}

void ShownRunTest::ADoubleClickOnTheResultSetListOpensThatRun() {
  WindowRun run(folder_);
  run.window().AC2Click();  // the list's runs are CFX96 runs whatever is chosen
  run.window().shtv1Change(runs_.filePath(kCfxXlsRun));
  auto* gdList = run.Find<app::GridView>("gdList");
  const QModelIndex first = gdList->model()->index(0, 0);
  QVERIFY(first.data().toString().endsWith("Quantification Summary.xls"));
  const QPoint at = gdList->visualRect(first).center();
  QTest::mousePress(gdList->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseRelease(gdList->viewport(), Qt::LeftButton, {}, at);
  QTest::mouseDClick(gdList->viewport(), Qt::LeftButton, {}, at);
  run.Settle();
  const ViewerData& data = run.window().data();
  QVERIFY(data.gdIf.DataRowCount() > 10);
  QCOMPARE(QString::fromStdString(data.resultWorkbook), first.data().toString());
  QVERIFY(run.Find<QLabel>("RunStrip")->text().contains("CFX 96"));
  CheckRowShown(run, 1);
}

void ShownRunTest::TheComboShowsEveryInstrumentWhole() {
  WindowRun run(folder_);
  auto* combo = run.Find<QComboBox>("cmbxINM");
  auto* shown = run.Find<QLineEdit>("edINM");
  for (int item = 0; item < combo->count(); ++item) {
    run.Find<QAction>(qPrintable(QString("AC%1").arg(item + 1)))->trigger();
    QLineEdit* edit = combo->lineEdit();
    QCOMPARE(edit->text(), combo->itemText(item));
    // The text and the line edit's own margins fit: nothing scrolls out.
    const int needed = edit->fontMetrics().horizontalAdvance(edit->text()) + 4;
    QVERIFY2(edit->width() >= needed,
             qPrintable(QString("%1: %2 < %3").arg(edit->text()).arg(edit->width()).arg(needed)));
    QVERIFY(shown->width() >= shown->fontMetrics().horizontalAdvance(shown->text()) + 4);
  }
}

int main(int argc, char** argv) {
  if (!PrepareTestEnvironment(argc, argv)) return 1;
  app::Application application(argc, argv);
  ShownRunTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ShownRunTest.moc"
