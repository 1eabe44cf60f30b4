// Instrument selection through the real window: the combo box, the echo box,
// the EQUIPMENT marks, InstCode and the clearing of a loaded result set.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLineSeries>
#include <QTest>

#include "AppTestSupport.h"
#include "app/shell/Application.h"
#include "app/views/CurveChart.h"
#include "app/views/GridView.h"
#include "core/views/PlateMap.h"

using namespace veldra;
using namespace veldra::apptest;

class InstrumentSelectionTest : public QObject {
  Q_OBJECT

 private slots:
  void init();
  void cleanup();
  void ChoosingInCombo();
  void TypingAnItemSelectsIt();
  void ReclickingMarkedEntryKeepsIt();
  void ChangeClearsOnlyWithTwoDataRows_data();
  void ChangeClearsOnlyWithTwoDataRows();
  void FastAndBackChangesEverything();
  void RestartAppliesTheChoice();

 private:
  QString Marks();
  // Puts a loaded result set into the views: dataRows rows in the result
  // list, a painted plate map, points in each curve, a message line.
  void LoadResultSet(int dataRows);

  std::unique_ptr<ExeFolder> folder_;
  std::unique_ptr<WindowRun> run_;
};

void InstrumentSelectionTest::init() {
  folder_ = std::make_unique<ExeFolder>();
  folder_->WriteReferenceTable(1);
  folder_->WriteSettings({"[INST]", "CODE=0"});
  run_ = std::make_unique<WindowRun>(*folder_);
  QCOMPARE(run_->boxes().texts, QStringList());
}

void InstrumentSelectionTest::cleanup() {
  run_.reset();
  folder_.reset();
}

QString InstrumentSelectionTest::Marks() {
  QString marks;
  for (const char* name : {"AC1", "AC2", "AC3"})
    marks += run_->Find<QAction>(name)->isChecked() ? '1' : '0';
  return marks;
}

void InstrumentSelectionTest::LoadResultSet(int dataRows) {
  ViewerData& viewer = run_->window().data();
  TextGrid& gdIf = viewer.gdIf.Grid();
  gdIf.SetRowCount(dataRows + 1);
  for (int r = 1; r <= dataRows; ++r) {
    gdIf.SetCell(kColNo, r, std::to_string(r));
    gdIf.SetCell(kColWell, r, "A" + std::to_string(r));
    gdIf.SetCell(kColResult, r, "Positive");
  }
  Changes changes = PaintPlateMap(viewer) | MarkPlateWell(viewer, "A1");
  for (auto& series : viewer.chart.series) series = {{1, 2}, {2, 3}};
  viewer.gdRaw.grid.SetCell(0, 1, "A1");
  viewer.messageLine = "Please check the CFX96 format";
  changes |= Change::ResultList | Change::Curves | Change::RawRows | Change::MessageLine;
  run_->window().ApplyChanges(changes);
}

void InstrumentSelectionTest::ChoosingInCombo() {
  auto* combo = run_->Find<QComboBox>("cmbxINM");
  combo->setFocus();
  QTest::keyClick(combo, Qt::Key_Down);  // the user steps from CFX 96 to AB 7500
  QCOMPARE(combo->currentIndex(), 1);
  QCOMPARE(run_->Find<QLineEdit>("edINM")->text(), QString("AB 7500"));
  QCOMPARE(Marks(), QString("010"));
  QCOMPARE(run_->settings().InstCode, "1");
  QCOMPARE(run_->window().data().instrument.index, 1);
}

void InstrumentSelectionTest::TypingAnItemSelectsIt() {
  auto* combo = run_->Find<QComboBox>("cmbxINM");
  combo->lineEdit()->selectAll();
  QTest::keyClicks(combo->lineEdit(), "AB Fast 7500");
  QCOMPARE(combo->currentIndex(), 2);
  QCOMPARE(run_->Find<QLineEdit>("edINM")->text(), QString("AB Fast 7500"));
  QCOMPARE(Marks(), QString("001"));
  // One more letter names no item: no instrument, the text stays.
  QTest::keyClick(combo->lineEdit(), 'X');
  QCOMPARE(combo->currentIndex(), -1);
  QCOMPARE(combo->currentText(), QString("AB Fast 7500X"));
  QCOMPARE(run_->Find<QLineEdit>("edINM")->text(), QString());
  QCOMPARE(Marks(), QString("001"));
  QCOMPARE(run_->settings().InstCode, "-1");
}

void InstrumentSelectionTest::ReclickingMarkedEntryKeepsIt() {
  LoadResultSet(3);
  QAction* ac1 = run_->Find<QAction>("AC1");
  QVERIFY(ac1->isChecked());
  ac1->trigger();
  QCOMPARE(Marks(), QString("100"));
  QCOMPARE(run_->Find<QComboBox>("cmbxINM")->currentIndex(), 0);
  QCOMPARE(run_->window().data().gdIf.Grid().Cell(kColWell, 1), "");
}

void InstrumentSelectionTest::ChangeClearsOnlyWithTwoDataRows_data() {
  QTest::addColumn<int>("dataRows");
  QTest::addColumn<bool>("cleared");
  QTest::newRow("one data row") << 1 << false;
  QTest::newRow("two data rows") << 2 << true;
  QTest::newRow("five data rows") << 5 << true;
}

void InstrumentSelectionTest::ChangeClearsOnlyWithTwoDataRows() {
  QFETCH(int, dataRows);
  QFETCH(bool, cleared);
  // Row 1 is made current first: moving the current row shows that row's
  // well in the raw rows and curves, which the result set below then sets.
  auto* gdIf = run_->Find<app::GridView>("gdIf");
  gdIf->SetCurrentGridRow(1);
  LoadResultSet(dataRows);
  ViewerData& viewer = run_->window().data();
  QCOMPARE(gdIf->CurrentGridCell().second, 1);

  run_->Find<QAction>("AC2")->trigger();

  QCOMPARE(Marks(), QString("010"));
  QCOMPARE(run_->Find<QLabel>("StatusBar1Message")->text(), QString());
  const TextGrid& grid = viewer.gdIf.Grid();
  QCOMPARE(grid.RowCount(), dataRows + 1);
  QCOMPARE(grid.Cell(kColWell, 1), cleared ? "" : "A1");
  QCOMPARE(grid.Cell(kColWell, dataRows), cleared ? "" : "A" + std::to_string(dataRows));
  QCOMPARE(grid.Cell(kColRdRp, 0), "RdRp");
  QCOMPARE(gdIf->model()->index(0, kColWell).data().toString(), cleared ? "" : "A1");
  QCOMPARE(gdIf->CurrentGridCell().second, cleared ? 2 : 1);
  // Plate map: texts, colours and the mark of the selected well.
  QCOMPARE(viewer.gdHole.BrushColor(1, 1).has_value(), !cleared);
  QCOMPARE(viewer.gdHole.selectionRectangle, !cleared);
  auto* chart = run_->Find<app::CurveChart>("Chart1");
  for (int s = 0; s < 3; ++s) QCOMPARE(chart->Series(s)->count(), cleared ? 0 : 2);
  // The change itself leaves the raw rows; a clearing change makes the empty
  // row 2 current, and showing that row empties them.
  QCOMPARE(viewer.gdRaw.grid.Cell(0, 1), cleared ? "" : "A1");
}

void InstrumentSelectionTest::FastAndBackChangesEverything() {
  QAction* ac2 = run_->Find<QAction>("AC2");
  QAction* ac3 = run_->Find<QAction>("AC3");
  auto* edINM = run_->Find<QLineEdit>("edINM");
  ac2->trigger();
  LoadResultSet(2);
  ac3->trigger();
  QCOMPARE(edINM->text(), QString("AB Fast 7500"));
  QCOMPARE(Marks(), QString("001"));
  QCOMPARE(run_->settings().InstCode, "2");
  QCOMPARE(run_->window().data().gdIf.Grid().Cell(kColWell, 1), "");
  LoadResultSet(2);
  ac2->trigger();
  QCOMPARE(edINM->text(), QString("AB 7500"));
  QCOMPARE(Marks(), QString("010"));
  QCOMPARE(run_->settings().InstCode, "1");
  QCOMPARE(run_->window().data().gdIf.Grid().Cell(kColWell, 1), "");
}

void InstrumentSelectionTest::RestartAppliesTheChoice() {
  run_->Find<QAction>("AC3")->trigger();
  run_.reset();  // closes the window; the settings file is written
  run_ = std::make_unique<WindowRun>(*folder_);
  QCOMPARE(run_->Find<QComboBox>("cmbxINM")->currentIndex(), 2);
  QCOMPARE(Marks(), QString("001"));
  QCOMPARE(run_->Find<QLineEdit>("edINM")->text(), QString("AB Fast 7500"));
}

int main(int argc, char** argv) {
  if (!PrepareTestEnvironment(argc, argv)) return 1;
  app::Application application(argc, argv);
  InstrumentSelectionTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "InstrumentSelectionTest.moc"
