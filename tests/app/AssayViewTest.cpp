// What the window says of an export the assay's verdicts are not for: the
// run strip, the message line, the plate's mark of rows not interpreted, the
// question before an output; the other instrument's export named; the
// instrument's flags in the raw rows and the tooltip; the AB threshold lines.
#include <QLabel>
#include <QLineSeries>
#include <QProcess>
#include <QTest>

#include "AppTestSupport.h"
#include "app/output/PrintReport.h"
#include "app/shell/Application.h"
#include "app/shell/Dialogs.h"
#include "app/views/CurveChart.h"
#include "app/views/GridView.h"
#include "core/import/ImportCommon.h"
#include "core/table/ResultColumns.h"

using namespace veldra;
using namespace veldra::apptest;

namespace {

// Answers every save dialog with one path and every question with `yes`,
// counting both.
class Answers : public app::Dialogs {
 public:
  QString path;
  bool yes = false;
  int questions = 0, saves = 0;
  QString lastQuestion;
  std::optional<QString> OpenFileInFolder(QWidget*, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> ExistingFolder(QWidget*, const QString&) override { return std::nullopt; }
  std::optional<QString> SaveFile(QWidget*, const QString&, const QString&, const QString&,
                                  const QString&, bool) override {
    ++saves;
    return path;
  }
  bool AskYesNo(QWidget*, const QString&, const QString& text) override {
    ++questions;
    lastQuestion = text;
    return yes;
  }
};

}  // namespace

class AssayViewTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void ARunOfAnotherAssaySaysSoAndAsksBeforeItsOutputs();
  void TheOtherInstrumentsExportIsNamed();
  void AnAbRunShowsItsFlagsAndThresholds();

 private:
  QTemporaryDir runs_;
  QTemporaryDir exports_;
  ExeFolder folder_;
};

void AssayViewTest::initTestCase() {
  QVERIFY(runs_.isValid() && exports_.isValid());
  const int made = QProcess::execute(
      "/usr/bin/python3", {VELDRA_SOURCE_DIR "/tools/make_run_fixtures.py", runs_.path()});
  VELDRA_QNEEDS(made == 0, "fixture runs unavailable (python3 + xlwt + openpyxl)");
  folder_.WriteReferenceTable(1);
  folder_.WriteSettings(
      {"[INST]", "CODE=0", "[PATH]", "XLSX=" + runs_.path(), "RESULT=" + exports_.path()});
}

void AssayViewTest::ARunOfAnotherAssaySaysSoAndAsksBeforeItsOutputs() {
  WindowRun run(folder_);
  run.window().AC1Click();
  run.window().shtv1DblClick(runs_.filePath("other-assay/cfx-sybr"));
  run.Settle();
  const QString headline =
      "Not this assay: dye SYBR; expected FAM, HEX, Cy5 - verdicts do not apply";
  auto* strip = run.Find<QLabel>("RunStrip");
  QVERIFY2(strip->text().startsWith(headline), qPrintable(strip->text()));
  QVERIFY2(strip->text().contains("6 wells not interpreted"), qPrintable(strip->text()));
  QVERIFY(strip->property("warning").toBool());
  QCOMPARE(run.Find<QLabel>("StatusBar1Message")->text(), headline);
  // The plate marks the sample wells "?" (controls keep N and P).
  QAbstractItemModel* plate = run.Find<app::GridView>("gdHole")->model();
  QCOMPARE(plate->index(0, 0).data().toString(), QString("?"));
  QCOMPARE(plate->index(1, 0).data().toString(), QString("N"));
  // The tooltip says what the export holds.
  const QString tip = run.Find<app::GridView>("gdIf")
                          ->model()
                          ->index(0, kColResult)
                          .data(Qt::ToolTipRole)
                          .toString();
  QVERIFY2(tip.startsWith(headline) && tip.contains("SYBR GAPDH: 16.50"), qPrintable(tip));

  Answers answers;
  app::DialogsOverride use(answers);
  // No, the default: nothing is asked for a place and nothing is written.
  answers.path = exports_.filePath("sybr.csv");
  run.window().btnCSVClick();
  run.window().btnXLSClick();
  run.window().PDFClick();
  run.window().btnPrintClick();
  QCOMPARE(answers.questions, 4);
  QCOMPARE(answers.saves, 0);
  QVERIFY(!QFile::exists(answers.path));
  QVERIFY(run.window().findChild<app::TF_Print*>("F_Print") == nullptr);
  QVERIFY2(answers.lastQuestion.contains("The export's dye SYBR is not the assay's") &&
               answers.lastQuestion.endsWith("anyway?"),
           qPrintable(answers.lastQuestion));
  // Yes: the CSV is written, every row of it.
  answers.yes = true;
  run.window().btnCSVClick();
  QCOMPARE(answers.saves, 1);
  QVERIFY(QFile::exists(answers.path));
  QVERIFY(run.boxes().texts.isEmpty());

  // A run of the assay asks nothing.
  answers.questions = 0;
  run.window().shtv1DblClick(runs_.filePath("cfx-xlsx"));
  run.Settle();
  QVERIFY(!run.Find<QLabel>("RunStrip")->text().contains("Not this assay"));
  answers.path = exports_.filePath("assay.csv");
  run.window().btnCSVClick();
  QCOMPARE(answers.questions, 0);
  QVERIFY(QFile::exists(answers.path));
}

void AssayViewTest::TheOtherInstrumentsExportIsNamed() {
  WindowRun run(folder_);
  run.window().AC2Click();  // AB 7500
  run.window().shtv1DblClick(runs_.filePath("cfx-xlsx"));
  run.Settle();
  auto* message = run.Find<QLabel>("StatusBar1Message");
  QCOMPARE(message->text(), QString(kMsgChooseCfxFolder));
  QCOMPARE(run.window().data().instrument.index, kInstrumentAb7500);
  QCOMPARE(run.window().data().gdIf.DataRowCount(), 0);
  run.window().AC1Click();  // CFX 96
  run.window().shtv1DblClick(runs_.filePath("ab7500/run7500.xls"));
  run.Settle();
  QCOMPARE(message->text(), QString(kMsgChooseAbFile));
  QCOMPARE(run.window().data().instrument.index, kInstrumentCfx96);
  QVERIFY(run.boxes().texts.isEmpty());
}

void AssayViewTest::AnAbRunShowsItsFlagsAndThresholds() {
  WindowRun run(folder_);
  run.window().AC2Click();
  run.window().shtv1DblClick(runs_.filePath("ab7500/run7500.xls"));
  run.Settle();
  QCOMPARE(run.Find<QLabel>("StatusBar1Message")->text(), QString());
  // A2 has neither gene: the instrument flags its two rows NOAMP.
  auto* gdHole = run.Find<app::GridView>("gdHole");
  const QModelIndex a2 = gdHole->model()->index(0, 1);
  QTest::mouseClick(gdHole->viewport(), Qt::LeftButton, {}, gdHole->visualRect(a2).center());
  QAbstractItemModel* raw = run.Find<app::GridView>("gdRaw")->model();
  QCOMPARE(raw->columnCount(), 7);
  QCOMPARE(raw->headerData(6, Qt::Horizontal).toString(), QString("Instrument flags"));
  QStringList flags;
  for (int r = 0; r < raw->rowCount(); ++r) flags << raw->index(r, 6).data().toString();
  QCOMPARE(flags, QStringList({"NOAMP", "NOAMP", ""}));
  auto* gdIf = run.Find<app::GridView>("gdIf");
  const QString tip = gdIf->model()
                          ->index(gdIf->CurrentGridCell().second - 1, kColResult)
                          .data(Qt::ToolTipRole)
                          .toString();
  QVERIFY2(tip.endsWith("Instrument flags: NOAMP (FAM), NOAMP (JOE)"), qPrintable(tip));
  // Each drawn curve has its threshold: a dotted line at 0.2 across it.
  auto* chart = run.Find<app::CurveChart>("Chart1");
  for (int s = 0; s < 3; ++s) {
    QLineSeries* line = chart->ThresholdLine(s);
    QCOMPARE(line->count(), 2);
    QCOMPARE(line->at(0).y(), 0.2);
    QCOMPARE(line->pen().style(), Qt::DotLine);
    QCOMPARE(line->pen().color(), chart->Series(s)->pen().color());
  }
}

int main(int argc, char** argv) {
  if (!PrepareTestEnvironment(argc, argv)) return 1;
  app::Application application(argc, argv);
  AssayViewTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "AssayViewTest.moc"
