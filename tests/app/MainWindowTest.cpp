// The main window's show sequence, Debug view and version listing, on the
// real window under the offscreen platform.
#include <QAction>
#include <QComboBox>
#include <QDir>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QValueAxis>

#include "AppTestSupport.h"
#include "app/navigation/FolderTree.h"
#include "app/shell/Application.h"
#include "app/shell/Fonts.h"
#include "app/views/CurveChart.h"
#include "app/views/GridView.h"

using namespace veldra;
using namespace veldra::apptest;

namespace {
const QString kPathPrefix = QString::fromUtf8("\xE2\x97\x88 Path : ");
}

class MainWindowTest : public QObject {
  Q_OBJECT

 private slots:
  void InstCodeDecidesHowFarTheSequenceGoes_data();
  void InstCodeDecidesHowFarTheSequenceGoes();
  void ResultRoot_data();
  void ResultRoot();
  void ReferenceSheetRows_data();
  void ReferenceSheetRows();
  void MissingReferenceTableStopsBeforeTheInstrument();
  void UnreadableSettingsFileIsNamedInTheBox();
  void DebugViewTogglesFourComponents();
  void FontsAreNamedInstalledFamilies();
  void WindowFitsAScreenSmallerThanItsDesign();
  void VersionListingAccumulates();
  void CloseEntryAndCloseButtonCloseTheWindow();
  void DoubleClickErrorIsShownAndTheWindowGoesOn();
};

void MainWindowTest::InstCodeDecidesHowFarTheSequenceGoes_data() {
  QTest::addColumn<QString>("instCode");
  QTest::addColumn<QString>("message");  // empty: the sequence runs to its end
  QTest::addColumn<int>("index");
  QTest::addColumn<QString>("comboText");
  QTest::addColumn<QString>("edINM");
  QTest::addColumn<QString>("marks");  // AC1 AC2 AC3
  QTest::addColumn<QString>("instCodeAfter");

  // clang-format off
  QTest::newRow("empty") << "" << "'' is not a valid integer value" << -1 << "CFX 96"
                         << "CFX96" << "000" << "";
  QTest::newRow("abc") << "abc" << "'abc' is not a valid integer value" << -1 << "CFX 96"
                       << "CFX96" << "000" << "abc";
  QTest::newRow("1") << "1" << "" << 1 << "AB 7500" << "AB 7500" << "010" << "1";
  QTest::newRow("3") << "3" << "" << -1 << "" << "" << "001" << "-1";
  QTest::newRow("0") << "0" << "" << 0 << "CFX 96" << "CFX 96" << "100" << "0";
  // clang-format on
}

void MainWindowTest::InstCodeDecidesHowFarTheSequenceGoes() {
  QFETCH(QString, instCode);
  QFETCH(QString, message);
  ExeFolder folder;
  folder.WriteReferenceTable(3);
  folder.WriteSettings({"[INST]", "CODE=" + instCode});
  WindowRun run(folder);
  QTRY_COMPARE(run.boxes().texts, message.isEmpty() ? QStringList() : QStringList{message});

  auto* combo = run.Find<QComboBox>("cmbxINM");
  QTEST(combo->currentIndex(), "index");
  QTEST(combo->currentText(), "comboText");
  QTEST(run.Find<QLineEdit>("edINM")->text(), "edINM");
  QString marks;
  for (const char* name : {"AC1", "AC2", "AC3"})
    marks += run.Find<QAction>(name)->isChecked() ? '1' : '0';
  QTEST(marks, "marks");
  QTEST(QString::fromStdString(run.settings().InstCode), "instCodeAfter");

  // Steps 8 to 10: the reference rows, the hidden identity columns, the axes.
  const bool completed = message.isEmpty();
  QCOMPARE(run.window().data().gdRefer.Cell(0, 1), completed ? "C1" : "");
  auto* gdIf = run.Find<app::GridView>("gdIf");
  for (int c : {1, 2, 3}) QCOMPARE(gdIf->isColumnHidden(c), completed);
  QCOMPARE(gdIf->isColumnHidden(4), false);
  QCOMPARE(gdIf->WheelStep(), completed ? 1 : 0);
  auto* chart = run.Find<app::CurveChart>("Chart1");
  QCOMPARE(chart->BottomAxis()->isVisible(), !completed);
  QCOMPARE(chart->LeftAxis()->isVisible(), !completed);
}

void MainWindowTest::ResultRoot_data() {
  QTest::addColumn<QString>("kind");
  QTest::newRow("empty") << "empty";
  QTest::newRow("missing") << "missing";
  QTest::newRow("with runs") << "runs";
}

void MainWindowTest::ResultRoot() {
  QFETCH(QString, kind);
  ExeFolder folder;
  folder.WriteReferenceTable(1);
  QTemporaryDir results;
  QString root;
  if (kind == "missing") root = results.filePath("gone");
  if (kind == "runs") {
    root = results.path();
    for (const char* name :
         {"Run1 - Quantification Summary.xls", "Run1 - Quantification Amplification Results.xls",
          "run2 - quantification summary.xls"}) {
      QFile file(results.filePath(name));
      QVERIFY(file.open(QIODevice::WriteOnly));
    }
  }
  // Blanks around the folder are not part of it.
  folder.WriteSettings({"[INST]", "CODE=0", "[PATH]", "XLSX=  " + root + " "});
  WindowRun run(folder);
  QCOMPARE(run.boxes().texts, QStringList());

  QCOMPARE(run.Find<QLabel>("pnPath")->text(), kPathPrefix + root);
  auto* tree = run.Find<app::FolderTree>("shtv1");
  const TextGrid& list = run.window().data().gdList;
  if (kind == "runs") {
    QCOMPARE(tree->RootPath(), root);
    QCOMPARE(tree->SelectedPath(), root);
    QCOMPARE(list.RowCount(), 2);
    QCOMPARE(list.Cell(0, 1),
             QFile::encodeName(root + "/Run1 - Quantification Summary.xls").toStdString());
    QCOMPARE(
        list.Cell(1, 1),
        QFile::encodeName(root + "/Run1 - Quantification Amplification Results.xls").toStdString());
  } else {
    QCOMPARE(tree->RootPath(), app::FolderTree::DesktopFolder());
    QCOMPARE(tree->SelectedPath(), QString());
    QCOMPARE(list.RowCount(), 2);
    QCOMPARE(list.Cell(0, 0), "Summary");
    QCOMPARE(list.Cell(0, 1), "");
  }
  // The sequence went on to its end.
  QCOMPARE(run.Find<QComboBox>("cmbxINM")->currentIndex(), 0);
  QCOMPARE(run.window().data().gdRefer.Cell(0, 1), "C1");
}

void MainWindowTest::ReferenceSheetRows_data() {
  QTest::addColumn<int>("dataRows");
  QTest::addColumn<int>("shownRows");
  QTest::newRow("header only") << 0 << 0;
  QTest::newRow("one row") << 1 << 1;
  QTest::newRow("twelve rows") << 12 << 12;
}

void MainWindowTest::ReferenceSheetRows() {
  QFETCH(int, dataRows);
  QFETCH(int, shownRows);
  ExeFolder folder;
  folder.WriteReferenceTable(dataRows);
  folder.WriteSettings({"[INST]", "CODE=1"});
  WindowRun run(folder);
  QCOMPARE(run.boxes().texts, QStringList());

  const TextGrid& refer = run.window().data().gdRefer;
  const int rows = std::max(9, shownRows);  // the design's nine, or every case
  QCOMPARE(refer.RowCount(), rows + 1);
  QCOMPARE(refer.Cell(0, 0), "CASE");
  QCOMPARE(refer.Cell(5, 0), "Comment");
  for (int r = 1; r <= rows; ++r) {
    const bool shown = r <= shownRows;
    QCOMPARE(refer.Cell(0, r), shown ? "C" + std::to_string(r) : "");
    QCOMPARE(refer.Cell(5, r), shown ? "M" + std::to_string(r) : "");
  }
  // The view shows the same rows.
  auto* view = run.Find<app::GridView>("gdRefer");
  QCOMPARE(view->model()->rowCount(), rows);
  if (shownRows > 0) QCOMPARE(view->model()->index(0, 0).data().toString(), QString("C1"));
}

void MainWindowTest::MissingReferenceTableStopsBeforeTheInstrument() {
  ExeFolder folder;
  folder.WriteSettings({"[INST]", "CODE=1"});
  WindowRun run(folder);
  QTRY_COMPARE(run.boxes().texts.size(), 1);
  QVERIFY2(run.boxes().texts[0].contains("pnResult2.xls"), qPrintable(run.boxes().texts[0]));
  QCOMPARE(run.Find<QComboBox>("cmbxINM")->currentIndex(), -1);
  QCOMPARE(run.Find<QComboBox>("cmbxINM")->currentText(), QString("CFX 96"));
  QCOMPARE(run.Find<QLineEdit>("edINM")->text(), QString("CFX96"));
  QCOMPARE(run.settings().InstCode, "1");
  QVERIFY(!run.Find<app::GridView>("gdIf")->isColumnHidden(1));
}

// A settings file that is a folder gives the defaults; the box that ends the
// show sequence at step 6 names the file and why, not "'' is not a valid
// integer value".
void MainWindowTest::UnreadableSettingsFileIsNamedInTheBox() {
  ExeFolder folder;
  folder.WriteReferenceTable(1);
  QVERIFY(QDir().mkdir(folder.File("MORVEX.Ini")));
  WindowRun run(folder);
  const QString path = QString::fromStdString(run.settings().SettingsFilePath());
  QTRY_COMPARE(run.boxes().texts, QStringList{"Unable to read " + path + ": it is a folder"});
  QCOMPARE(run.Find<QComboBox>("cmbxINM")->currentIndex(), -1);
}

void MainWindowTest::DebugViewTogglesFourComponents() {
  ExeFolder folder;
  folder.WriteReferenceTable(1);
  folder.WriteSettings({"[INST]", "CODE=0"});
  WindowRun run(folder);
  QAction* debug = run.Find<QAction>("Debug1");
  const char* const names[] = {"pnTemp", "PnCnt", "Memo1", "gdBook2"};
  auto visible = [&] {
    QString v;
    for (const char* name : names)
      v += run.window().findChild<QWidget*>(name)->isVisible() ? '1' : '0';
    return v;
  };
  QCOMPARE(debug->isChecked(), false);
  QCOMPARE(visible(), QString("0000"));
  debug->trigger();
  QCOMPARE(debug->isChecked(), true);
  QCOMPARE(visible(), QString("1111"));
  debug->trigger();
  QCOMPARE(visible(), QString("0000"));
}

// The window names its families rather than leaving the choice to the font
// engine: the design family is installed, the Hangul family is
// installed and has Hangul, and they are the ones the window and the result
// list draw with, and headers without a font of their own too. The notice of a
// Hangul stand-in is for Windows only.
void MainWindowTest::FontsAreNamedInstalledFamilies() {
  ExeFolder folder;
  folder.WriteReferenceTable(1);
  folder.WriteSettings({"[INST]", "CODE=0"});
  WindowRun run(folder);
  const QString family = app::HangulFamily();
  QVERIFY(QFontDatabase::hasFamily(family));
  QVERIFY2(QFontDatabase::writingSystems(family).contains(QFontDatabase::Korean),
           qPrintable(family));
  auto* list = run.Find<app::GridView>("gdIf");
  QCOMPARE(QFontInfo(list->font()).family(), family);
  QVERIFY(QFontMetrics(list->font()).inFont(QChar(0xB9D1)));  // 맑
  QCOMPARE(app::HangulFontNotice(), QString());
  const QString design = app::DesignFamily();
  QVERIFY2(QFontDatabase::hasFamily(design), qPrintable(design));
  QCOMPARE(QFontInfo(run.window().font()).family(), design);
  // Headers and tabs without a font of their own draw in a sans family too.
  auto* refer = run.Find<app::GridView>("gdRefer");
  QCOMPARE(QFontInfo(refer->horizontalHeader()->font()).family(), design);
  QVERIFY(!run.Find<QLabel>("StatusBar1Message")->text().contains("not installed"));
}

// A screen smaller than the design size (the offscreen screen, like a
// 1366x768 laptop at 125 %): the window fits it, the body scrolls, and the
// message line stays in view.
void MainWindowTest::WindowFitsAScreenSmallerThanItsDesign() {
  ExeFolder folder;
  folder.WriteReferenceTable(1);
  folder.WriteSettings({"[INST]", "CODE=0"});
  WindowRun run(folder);
  const QRect area = run.window().screen()->availableGeometry();
  QVERIFY2(area.width() < 1562 && area.height() < 860, "the test screen is not small");
  QVERIFY(area.contains(run.window().frameGeometry()));
  auto* message = run.Find<QLabel>("StatusBar1Message");
  QVERIFY(message->isVisible());
  const QRect shown(message->mapTo(&run.window(), QPoint(0, 0)), message->size());
  QVERIFY(run.window().rect().contains(shown));
  auto* body = run.Find<QScrollArea>("centralScroller");
  // Nothing squeezed below its design: what does not fit scrolls.
  const QSize content = body->widget()->size();
  QVERIFY(content.width() >= body->widget()->minimumSizeHint().width());
  QVERIFY(content.height() >= body->widget()->minimumSizeHint().height());
  QVERIFY(content.width() > body->viewport()->width());
  QCOMPARE(body->horizontalScrollBar()->maximum(), content.width() - body->viewport()->width());
}

void MainWindowTest::VersionListingAccumulates() {
  ExeFolder folder;
  folder.WriteReferenceTable(1);
  folder.WriteSettings({"[INST]", "CODE=0"});
  WindowRun run(folder);
  auto* memo = run.Find<QPlainTextEdit>("Memo1");
  QCOMPARE(memo->toPlainText(), QString("Memo1"));
  QAction* version = run.Find<QAction>("VERSION1");
  version->trigger();
  version->trigger();
  QCOMPARE(run.boxes().texts, QStringList({"VERSION :2.0.0.1", "VERSION :2.0.0.1"}));

  const QStringList lines = memo->toPlainText().split('\n');
  // Per listing: the size, the translation, ten names, the closing line.
  QCOMPARE(lines.size(), 1 + 2 * 13);
  QCOMPARE(lines[0], QString("Memo1"));
  QVERIFY(lines[1].startsWith("VersionInfoSize = "));
  QCOMPARE(lines[2], QString("Translation=041203B5"));
  QVERIFY(lines.contains("FileVersion = 2.0.0.1"));
  QVERIFY(lines.contains("ProductVersion = 2.0.0.0"));
  QCOMPARE(lines[13], QString("---------"));
  QCOMPARE(lines.mid(14), lines.mid(1, 13));
}

void MainWindowTest::CloseEntryAndCloseButtonCloseTheWindow() {
  ExeFolder folder;
  folder.WriteReferenceTable(1);
  folder.WriteSettings({"[INST]", "CODE=2"});
  {
    WindowRun run(folder);
    run.Find<QAction>("CLOSE1")->trigger();
    QVERIFY(!run.window().isVisible());
  }
  // Keys already in the file stay where they were; the others are added.
  QCOMPARE(Sorted(folder.SettingsKeys()), SortedElevenKeys());
  QCOMPARE(folder.SettingsKeys().first(), QString("INST/CODE"));
  QVERIFY(folder.SettingsText().contains("CODE=2\r\n"));
  QFile::remove(folder.File("MORVEX.Ini"));
  {
    // No settings file: a first start, with no error box, the CFX 96 chosen
    // and the home folder as the result root.
    WindowRun run(folder);
    run.Settle(200);
    QCOMPARE(run.boxes().texts, QStringList());
    QCOMPARE(run.Find<QComboBox>("cmbxINM")->currentIndex(), 0);
    QCOMPARE(run.Find<QLineEdit>("edINM")->text(), QString("CFX 96"));
    QCOMPARE(run.Find<app::FolderTree>("shtv1")->RootPath(), QDir::homePath());
    QVERIFY(run.window().close());
    QVERIFY(!run.window().isVisible());
  }
  // Written from nothing: the eleven keys in their order, with the defaults.
  QCOMPARE(folder.SettingsKeys(), ElevenKeys());
  QCOMPARE(folder.SettingsText(),
           QString("[MODE]\r\nUSE_FLAG=0\r\nTIME=0\r\n[DISP]\r\nMTOP=100\r\nMLFT=100\r\n"
                   "MWIDTH=1000\r\nMHEIGHT=700\r\n[INST]\r\nCODE=0\r\n[FIND]\r\nUSE_CHART=N\r\n"
                   "[HOSP]\r\nAUTO_UPLOAD=0\r\n[PATH]\r\nXLSX=") +
               QDir::homePath() + "\r\nRESULT=\r\n");
}

void MainWindowTest::DoubleClickErrorIsShownAndTheWindowGoesOn() {
  ExeFolder folder;
  folder.WriteReferenceTable(1);
  QTemporaryDir results;
  {
    QFile bad(results.filePath("damaged.xls"));
    QVERIFY(bad.open(QIODevice::WriteOnly));
    bad.write("this is no workbook");
  }
  folder.WriteSettings({"[INST]", "CODE=1", "[PATH]", "XLSX=" + results.path()});
  WindowRun run(folder);
  run.window().data().messageLine = "Pleae check Other Equipment.";
  auto* tree = run.Find<app::FolderTree>("shtv1");
  const QModelIndex item = tree->IndexOf(results.filePath("damaged.xls"));
  QVERIFY(item.isValid());
  // The view's own double-click signal, as the mouse gives it.
  tree->setCurrentIndex(item);
  emit tree->doubleClicked(item);
  QTRY_COMPARE(run.boxes().texts.size(), 1);
  QVERIFY2(run.boxes().texts[0].contains("damaged.xls"), qPrintable(run.boxes().texts[0]));
  QVERIFY(run.window().isVisible());
  QCOMPARE(run.Find<QLabel>("StatusBar1Message")->text(), QString());
  // The program goes on: the next handler runs as usual.
  run.Find<QAction>("AC1")->trigger();
  QCOMPARE(run.Find<QComboBox>("cmbxINM")->currentIndex(), 0);
}

int main(int argc, char** argv) {
  if (!PrepareTestEnvironment(argc, argv)) return 1;
  app::Application application(argc, argv);
  MainWindowTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "MainWindowTest.moc"
