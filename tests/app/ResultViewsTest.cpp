// The result views in the real window: the list's header sort, rows chosen by
// mouse, keyboard and plate clicks drawing their raw rows, curves and outline,
// range selections, the looks, and copying rows.
#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QLineSeries>
#include <QProcess>
#include <QTest>
#include <QToolTip>
#include <QValueAxis>

#include "AppTestSupport.h"
#include "app/shell/Application.h"
#include "app/views/CurveChart.h"
#include "app/views/GridView.h"
#include "app/views/WorkbookGrid.h"
#include "core/table/ResultColumns.h"
#include "core/views/CurveChecks.h"
#include "core/views/CurveView.h"
#include "core/views/Palette.h"
#include "core/views/RunSummary.h"

using namespace veldra;
using namespace veldra::apptest;

namespace {

QString Text(QAbstractItemModel* model, int row, int col) {
  return model->index(row, col).data().toString();
}

QColor Q(Color c) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

}  // namespace

class ResultViewsTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void HeaderClicksSortOneWayThenTheOther();
  void ARowClickShowsItsWellInEveryView();
  void KeyboardMovesDrawEachRowsCurves();
  void ARangeOfRowsOutlinesTheLastRowsWell();
  void PlateClicksChooseTheRowOfEachInstrument();
  void PlateHeaderClicksChangeNothing();
  void ListLooks();
  void FlaggedCurvesAreMarkedExplainedAndDashed();
  void CtrlCCopiesTheSelectedRows();
  void SheetTabsAreCapped();

 private:
  // A window with the CFX96 run open (or the AB 7500 run when ab is set).
  std::unique_ptr<WindowRun> OpenRun(bool ab = false);
  void ClickRow(WindowRun& run, int gridRow, Qt::KeyboardModifiers mods = {});
  // Checks that the views show the well of list row gridRow, as the core
  // alone shows it.
  void CheckWellShown(WindowRun& run, int gridRow);

  QTemporaryDir runs_;
  ExeFolder folder_;
};

void ResultViewsTest::initTestCase() {
  QVERIFY(runs_.isValid());
  const int made = QProcess::execute(
      "/usr/bin/python3", {VELDRA_SOURCE_DIR "/tools/make_run_fixtures.py", runs_.path()});
  if (made != 0) {
    if (qEnvironmentVariableIsSet("VELDRA_REQUIRE_FIXTURES"))
      QFAIL("the fixture runs could not be made");
    QSKIP("fixture runs unavailable (python3 + xlwt + openpyxl)");
  }
  folder_.WriteReferenceTable(1);
  folder_.WriteSettings({"[INST]", "CODE=0", "[PATH]", "XLSX=" + runs_.path()});
}

std::unique_ptr<WindowRun> ResultViewsTest::OpenRun(bool ab) {
  auto run = std::make_unique<WindowRun>(folder_);
  if (ab) {
    run->window().AC2Click();
    run->window().shtv1DblClick(runs_.filePath("ab7500/run7500.xls"));
  } else {
    run->window().AC1Click();
    run->window().shtv1DblClick(runs_.filePath("cfx-xlsx"));
  }
  run->Settle();
  return run;
}

void ResultViewsTest::ClickRow(WindowRun& run, int gridRow, Qt::KeyboardModifiers mods) {
  auto* gdIf = run.Find<app::GridView>("gdIf");
  const QModelIndex index = gdIf->model()->index(gridRow - 1, kColSample);
  gdIf->scrollTo(index);
  QTest::mouseClick(gdIf->viewport(), Qt::LeftButton, mods, gdIf->visualRect(index).center());
}

void ResultViewsTest::CheckWellShown(WindowRun& run, int gridRow) {
  ViewerData& data = run.window().data();
  const std::string well = data.gdIf.Grid().Cell(kColWell, gridRow);
  QVERIFY(!well.empty());
  // Raw rows: one per dye row of the well.
  QAbstractItemModel* raw = run.Find<app::GridView>("gdRaw")->model();
  QVERIFY(raw->rowCount() >= 2);
  for (int r = 0; r < raw->rowCount(); ++r) QCOMPARE(Text(raw, r, 0), QString::fromStdString(well));
  // Curves: the chart shows exactly the points the core computes for the well.
  ViewerData reference;
  reference.instrument = data.instrument;
  reference.gdGXls = data.gdGXls;
  reference.gdBook2 = data.gdBook2;
  DrawCurves(reference, well);
  auto* chart = run.Find<app::CurveChart>("Chart1");
  for (int s = 0; s < 3; ++s) {
    const QList<QPointF> shown = chart->Series(s)->points();
    const auto& want = reference.chart.series[s];
    QVERIFY2(!want.empty(), well.c_str());
    QCOMPARE(shown.size(), qsizetype(want.size()));
    for (std::size_t i = 0; i < want.size(); ++i)
      QCOMPARE(shown[static_cast<qsizetype>(i)], QPointF(want[i].x, want[i].y));
  }
  QVERIFY(chart->BottomAxis()->isVisible() && chart->LeftAxis()->isVisible());
  // The well outlined in green on the plate, and no other.
  QAbstractItemModel* plate = run.Find<app::GridView>("gdHole")->model();
  const auto cell = std::make_pair(std::stoi(well.substr(1)) - 1, well[0] - 'A');
  for (int r = 0; r < 8; ++r)
    for (int c = 0; c < 12; ++c) {
      const QVariant outline = plate->index(r, c).data(app::TextGridModel::kOutlineRole);
      if (std::make_pair(c, r) == cell)
        QCOMPARE(outline.value<QColor>(), Q(kPlateMarkColor));
      else
        QVERIFY(!outline.isValid());
    }
}

void ResultViewsTest::HeaderClicksSortOneWayThenTheOther() {
  auto run = OpenRun();
  auto* gdIf = run->Find<app::GridView>("gdIf");
  QAbstractItemModel* list = gdIf->model();
  const int rows = list->rowCount();
  QVERIFY(rows > 10);
  QHeaderView* header = gdIf->horizontalHeader();
  auto clickHeader = [&](int col) {
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(col) + 5, header->height() / 2));
  };
  auto numbers = [&](int col) {
    QList<double> out;
    for (int r = 0; r < rows; ++r) out.append(Text(list, r, col).toDouble());
    return out;
  };
  clickHeader(kColNo);  // the first click sorts descending
  QList<double> no = numbers(kColNo);
  QCOMPARE(no.front(), double(rows));
  QVERIFY(std::is_sorted(no.rbegin(), no.rend()));
  QVERIFY(header->isSortIndicatorShown());
  QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);

  clickHeader(kColIc);  // then ascending, on any column; numbers as numbers
  QList<double> ic;
  for (int r = 0; r < rows && !Text(list, r, kColIc).isEmpty(); ++r)
    ic.append(Text(list, r, kColIc).toDouble());
  QVERIFY(ic.size() > 10);
  QVERIFY(std::is_sorted(ic.begin(), ic.end()));
  QCOMPARE(header->sortIndicatorSection(), int(kColIc));

  clickHeader(kColWell);  // descending, by No
  QCOMPARE(numbers(kColNo).front(), double(rows));
  QCOMPARE(header->sortIndicatorSection(), int(kColNo));
  clickHeader(kColWell);  // ascending by No: the order the table was built in
  no = numbers(kColNo);
  for (int r = 0; r < rows; ++r) QCOMPARE(no[r], double(r + 1));
  QCOMPARE(Text(list, 0, kColWell), QString("A01"));
}

void ResultViewsTest::ARowClickShowsItsWellInEveryView() {
  auto run = OpenRun();
  ClickRow(*run, 3);
  CheckWellShown(*run, 3);
  // The chart's three series in red, blue and green; the axes titled.
  auto* chart = run->Find<app::CurveChart>("Chart1");
  QCOMPARE(chart->Series(0)->pen().color(), QColor(255, 0, 0));
  QCOMPARE(chart->Series(1)->pen().color(), QColor(0, 0, 255));
  QCOMPARE(chart->Series(2)->pen().color(), QColor(0, 128, 0));
  QCOMPARE(chart->BottomAxis()->titleText(), QString("Cycle"));
  QCOMPARE(chart->LeftAxis()->titleText(), QString("RFU"));
  QVERIFY(chart->PointToolTip(0, 10.2).contains("Cycle 10"));
  // The raw rows of a CFX96 well show the Summary's Target.
  QAbstractItemModel* raw = run->Find<app::GridView>("gdRaw")->model();
  QCOMPARE(Text(raw, 0, 1), QString("FAM"));
  QCOMPARE(Text(raw, 0, 2), QString("RdRp"));
  // A second row replaces everything.
  ClickRow(*run, 8);
  CheckWellShown(*run, 8);
}

void ResultViewsTest::KeyboardMovesDrawEachRowsCurves() {
  auto run = OpenRun(true);
  auto* gdIf = run->Find<app::GridView>("gdIf");
  ClickRow(*run, 1);
  CheckWellShown(*run, 1);
  gdIf->setFocus();
  for (int row = 2; row <= 4; ++row) {
    QTest::keyClick(gdIf, Qt::Key_Down);
    QCOMPARE(gdIf->CurrentGridCell().second, row);
    CheckWellShown(*run, row);
  }
  QCOMPARE(run->Find<app::CurveChart>("Chart1")->LeftAxis()->titleText(),
           QString::fromUtf8("\xCE\x94Rn"));
  QTest::keyClick(gdIf, Qt::Key_Up);
  CheckWellShown(*run, 3);
}

void ResultViewsTest::ARangeOfRowsOutlinesTheLastRowsWell() {
  auto run = OpenRun();
  auto* gdIf = run->Find<app::GridView>("gdIf");
  ClickRow(*run, 3);
  ClickRow(*run, 6, Qt::ShiftModifier);
  for (int r = 3; r <= 6; ++r) QVERIFY(gdIf->selectionModel()->isRowSelected(r - 1, {}));
  QVERIFY(!gdIf->selectionModel()->isRowSelected(1, {}));
  CheckWellShown(*run, 6);
  const ResultListState& state = run->window().data().gdIfState;
  QCOMPARE(state.selectionTop, 3);
  QCOMPARE(state.selectionBottom, 6);

  // A selection that does not move the current row (row 3) still outlines
  // the last selected row's well, and only it.
  ClickRow(*run, 3);
  QAbstractItemModel* list = gdIf->model();
  gdIf->selectionModel()->select(
      QItemSelection(list->index(2, 0), list->index(6, list->columnCount() - 1)),
      QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QCOMPARE(gdIf->CurrentGridCell().second, 3);
  const std::string well7 = run->window().data().gdIf.Grid().Cell(kColWell, 7);
  const PlateMap& plate = run->window().data().gdHole;
  QCOMPARE(plate.currentCol, std::stoi(well7.substr(1)));
  QCOMPARE(plate.currentRow, well7[0] - 'A' + 1);
  QCOMPARE(state.selectionBottom, 7);
}

void ResultViewsTest::PlateClicksChooseTheRowOfEachInstrument() {
  for (const bool ab : {false, true}) {
    auto run = OpenRun(ab);
    auto* gdHole = run->Find<app::GridView>("gdHole");
    auto* gdIf = run->Find<app::GridView>("gdIf");
    const QModelIndex b7 = gdHole->model()->index(1, 6);
    QTest::mouseClick(gdHole->viewport(), Qt::LeftButton, {}, gdHole->visualRect(b7).center());
    const int row = gdIf->CurrentGridCell().second;
    QCOMPARE(Text(gdIf->model(), row - 1, kColWell), ab ? QString("B7") : QString("B07"));
    QVERIFY(gdIf->selectionModel()->isRowSelected(row - 1, {}));
    QCOMPARE(gdIf->selectionModel()->selectedRows().size(), 1);
    CheckWellShown(*run, row);
  }
}

void ResultViewsTest::PlateHeaderClicksChangeNothing() {
  auto run = OpenRun();
  auto* gdHole = run->Find<app::GridView>("gdHole");
  auto* gdIf = run->Find<app::GridView>("gdIf");
  ClickRow(*run, 2);
  const ViewerData& data = run->window().data();
  const TextGrid raw = data.gdRaw.grid;
  const auto points = data.chart.series;
  const auto outlined = std::make_pair(data.gdHole.currentCol, data.gdHole.currentRow);
  // The view's own current cell (tinted) stays on the outlined well.
  const QModelIndex outlinedCell = gdHole->model()->index(outlined.second - 1, outlined.first - 1);
  QCOMPARE(gdHole->currentIndex(), outlinedCell);
  QHeaderView* top = gdHole->horizontalHeader();
  QHeaderView* side = gdHole->verticalHeader();
  QTest::mouseClick(top->viewport(), Qt::LeftButton, {},
                    QPoint(top->sectionViewportPosition(6) + 5, top->height() / 2));
  QCOMPARE(gdHole->currentIndex(), outlinedCell);
  QTest::mouseClick(side->viewport(), Qt::LeftButton, {},
                    QPoint(side->width() / 2, side->sectionViewportPosition(1) + 5));
  QCOMPARE(gdHole->currentIndex(), outlinedCell);
  // A well with no result row (H12 on this plate) changes nothing either.
  const QModelIndex h12 = gdHole->model()->index(7, 11);
  QVERIFY(Text(gdHole->model(), 7, 11).isEmpty());
  QTest::mouseClick(gdHole->viewport(), Qt::LeftButton, {}, gdHole->visualRect(h12).center());
  QCOMPARE(gdHole->currentIndex(), outlinedCell);
  QCOMPARE(gdIf->CurrentGridCell().second, 2);
  QCOMPARE(data.gdRaw.grid, raw);
  for (int s = 0; s < 3; ++s) QCOMPARE(data.chart.series[s].size(), points[s].size());
  QCOMPARE(std::make_pair(data.gdHole.currentCol, data.gdHole.currentRow), outlined);
  QVERIFY(data.gdHole.selectionRectangle);
}

void ResultViewsTest::ListLooks() {
  auto run = OpenRun();
  auto* gdIf = run->Find<app::GridView>("gdIf");
  QAbstractItemModel* list = gdIf->model();
  for (int c = 0; c < kResultColumnCount; ++c)
    QCOMPARE(list->index(0, c).data(Qt::TextAlignmentRole).value<Qt::Alignment>(),
             Qt::Alignment(Qt::AlignCenter));
  QCOMPARE(gdIf->horizontalHeader()->height(), kResultHeaderHeight);
  QCOMPARE(gdIf->rowHeight(0), kResultRowHeight);
  QVERIFY(gdIf->styleSheet().contains("selection-background-color: rgb(241, 193, 94)"));
  QVERIFY(gdIf->horizontalHeader()->stretchLastSection());
  QCOMPARE(gdIf->WheelStep(), 1);
  // The raw rows: banded from the first row.
  auto* gdRaw = run->Find<app::GridView>("gdRaw");
  QVERIFY(gdRaw->alternatingRowColors());
  QCOMPARE(gdRaw->palette().color(QPalette::Base), QColor(223, 237, 253));
}

// The test runs' planted curve faults (tools/make_run_fixtures.py):
// A05's RdRp drifts to a late Cq. Its Cq cell carries the mark and says why,
// the Result cell's tooltip and Shift+F1 end with the reason, and the chart
// dashes that curve alone; a clean row has none of it.
void ResultViewsTest::FlaggedCurvesAreMarkedExplainedAndDashed() {
  for (const bool ab : {false, true}) {
    auto run = OpenRun(ab);
    const ViewerData& data = run->window().data();
    auto* gdIf = run->Find<app::GridView>("gdIf");
    QAbstractItemModel* list = gdIf->model();
    const QString a5 = ab ? "A5" : "A05";
    int row = 0;
    for (int r = 1; r <= list->rowCount(); ++r)
      if (Text(list, r - 1, kColWell) == a5) row = r;
    QVERIFY(row > 0);
    const QString reason = "RdRp Cq 34.61 without an exponential rise: check the curve";
    QCOMPARE(list->index(row - 1, kColRdRp).data(app::TextGridModel::kMarkRole).value<QColor>(),
             Q(kCurveFlagMark));
    QCOMPARE(list->index(row - 1, kColRdRp).data(Qt::ToolTipRole).toString(), reason);
    for (const int col : {kColE, kColIc, kColResult})
      QVERIFY(!list->index(row - 1, col).data(app::TextGridModel::kMarkRole).isValid());
    const QString tip = list->index(row - 1, kColResult).data(Qt::ToolTipRole).toString();
    QVERIFY2(tip.endsWith("\n" + reason), qPrintable(tip));
    QCOMPARE(tip, QString::fromStdString(ResultToolTip(data, row)));
    QCOMPARE(Text(list, row - 1, kColResult), QString(kInconclusive));

    ClickRow(*run, row);
    auto* chart = run->Find<app::CurveChart>("Chart1");
    QCOMPARE(chart->Series(0)->pen().style(), Qt::DashLine);
    QCOMPARE(chart->Series(1)->pen().style(), Qt::SolidLine);
    QCOMPARE(chart->Series(2)->pen().style(), Qt::SolidLine);
    QCOMPARE(chart->Series(0)->pen().color(), app::CurveColor(0));
    gdIf->setFocus();
    QTest::keyClick(gdIf, Qt::Key_F1, Qt::ShiftModifier);
    QVERIFY2(QToolTip::text().endsWith(reason), qPrintable(QToolTip::text()));

    // Row 1 is clean: no mark, solid curves.
    ClickRow(*run, 1);
    for (int s = 0; s < 3; ++s) QCOMPARE(chart->Series(s)->pen().style(), Qt::SolidLine);
    for (const int col : {kColRdRp, kColE, kColIc})
      QVERIFY(!list->index(0, col).data(app::TextGridModel::kMarkRole).isValid());
  }
}

void ResultViewsTest::CtrlCCopiesTheSelectedRows() {
  auto run = OpenRun();
  auto* gdIf = run->Find<app::GridView>("gdIf");
  ClickRow(*run, 2);
  ClickRow(*run, 4, Qt::ShiftModifier);
  gdIf->setFocus();
  QTest::keyClick(gdIf, Qt::Key_C, Qt::ControlModifier);
  const QStringList lines = QApplication::clipboard()->text().split('\n', Qt::SkipEmptyParts);
  QCOMPARE(lines.size(), 4);
  QVERIFY(lines[0].startsWith("No\tWell\tSample"));
  QCOMPARE(lines[1].split('\t')[1], Text(gdIf->model(), 1, kColWell));
  QCOMPARE(lines[3].split('\t')[1], Text(gdIf->model(), 3, kColWell));
}

// A workbook of thousands of sheets gets at most 256 tabs, the last saying how
// many more there are: Qt lays every tab out again as each is added, so 3000
// tabs froze the window for minutes. The tabs shown still choose their sheet.
void ResultViewsTest::SheetTabsAreCapped() {
  WorkbookView book;
  for (int i = 0; i < 3000; ++i) book.AddSheet("Sheet " + std::to_string(i + 1));
  book.SetActiveSheet(2999);
  QWidget top;
  auto* view = new app::WorkbookGrid("gdTest", &book, &top);
  top.resize(500, 300);
  top.show();
  QVERIFY(QTest::qWaitForWindowExposed(&top));
  auto* tabs = view->findChild<QTabBar*>("gdTestSheets");
  QVERIFY(tabs != nullptr);
  for (int round = 0; round < 2; ++round) {  // the second replaces the tabs
    view->Update();
    QCOMPARE(tabs->count(), 257);
    QCOMPARE(tabs->tabText(255), QString("Sheet 256"));
    QCOMPARE(tabs->tabText(256), QString("2744 more sheets"));
    QVERIFY(!tabs->isTabEnabled(256));
    QCOMPARE(tabs->currentIndex(), 256);  // the active sheet lies beyond the tabs
    QCOMPARE(book.ActiveSheet(), 2999);
  }
  tabs->setCurrentIndex(3);
  QCOMPARE(book.ActiveSheet(), 3);
  book.RemoveAllSheets();
  for (int i = 0; i < 3; ++i) book.AddSheet("S" + std::to_string(i));
  view->Update();
  QCOMPARE(tabs->count(), 3);
  QCOMPARE(tabs->currentIndex(), 0);
}

int main(int argc, char** argv) {
  if (!PrepareTestEnvironment(argc, argv)) return 1;
  app::Application application(argc, argv);
  ResultViewsTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ResultViewsTest.moc"
