// The window's outputs: the CSV and Excel exports with their save dialogs,
// the print command with its preview, and the report as a PDF file.
#include <QAction>
#include <QFile>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QStandardPaths>
#include <QTest>
#include <QToolButton>
#include <deque>

#include "AppTestSupport.h"
#include "app/output/PrintReport.h"
#include "app/shell/Application.h"
#include "app/shell/Dialogs.h"
#include "app/views/GridView.h"
#include "core/output/CsvExport.h"
#include "core/table/ResultColumns.h"
#include "core/workbook/Workbook.h"
#include "platform/AtomicFileWrite.h"

using namespace veldra;
using namespace veldra::apptest;

namespace {

// Drives the real main window through its buttons and menu actions and checks what reaches the
// disk, the message boxes and the preview. Every test installs the scripted save dialogs, opens a
// window, queues the answers, triggers a command, lets the window settle, and then compares
// recorded calls, box texts and file bytes. An answer has to be queued before the click that uses
// it up. The window folder, the runs and the export folder are shared by all the tests, so files
// written by one are still there for the next and each test uses file names of its own.
const QString kCfxRun = "CFX96 2024-05-20";

// Answers the save dialogs from a queue and keeps what each call was asked.
class SaveAnswers : public app::Dialogs {
 public:
  // One SaveFile request as the window made it, kept so that a test can check the proposal and the
  // overwrite flag after the dialog has returned.
  struct Call {
    QString title, folder, proposedName, filter;
    bool confirmOverwrite;
  };
  // A nullopt in the queue stands for Cancel, and so does an empty queue. A command that asks more
  // often than the test expected is therefore cancelled instead of waiting for an answer.
  std::deque<std::optional<QString>> answers;
  std::vector<Call> calls;

  std::optional<QString> OpenFileInFolder(QWidget*, const QString&) override {
    return std::nullopt;
  }
  std::optional<QString> ExistingFolder(QWidget*, const QString&) override { return std::nullopt; }
  std::optional<QString> SaveFile(QWidget*, const QString& title, const QString& folder,
                                  const QString& proposedName, const QString& filter,
                                  bool confirmOverwrite) override {
    // The request is recorded before the queue is looked at, so a cancelled dialog counts as a
    // call too.
    calls.push_back({title, folder, proposedName, filter, confirmOverwrite});
    if (answers.empty()) return std::nullopt;
    std::optional<QString> answer = answers.front();
    answers.pop_front();
    return answer;
  }
};

// A file that cannot be opened gives the same empty array as an empty file, so callers compare
// against content that is known not to be empty.
QByteArray FileBytes(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ReadWorkbookFile is given a narrow path here; encodeName turns the QString into the 8-bit form
// that Qt uses for file names on this system.
std::string Narrow(const QString& path) {
  return QFile::encodeName(path).toStdString();
}

// The list's texts, row by row.
QStringList ListTexts(app::GridView* view) {
  // Read through the view's model and not from the grid behind it, so a change of row order shows
  // up as a difference as well as a change of text.
  QStringList texts;
  QAbstractItemModel* model = view->model();
  for (int r = 0; r < model->rowCount(); ++r)
    for (int c = 0; c < model->columnCount(); ++c) texts << model->index(r, c).data().toString();
  return texts;
}

}  // namespace

class OutputTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void ExportDialogsProposeTheNameAndAddTheExtension();
  void CsvAsksBeforeReplacingAndCancelWritesNothing();
  void ExcelExportAppendsASheetFromTheButtonAndTheMenu();
  void ExcelExportRefusesAnInstrumentsExportAndAsksAgain();
  void AFailedWriteShowsTheErrorBoxAndKeepsTheTable();
  void PrintShowsThePreviewOfACopy();
  void PdfFromTheMenuAndFromThePreview();

 private:
  void Open(WindowRun& run, const QString& run_name);
  // Only builds the path; nothing is created, so the result can also name a file that must not
  // exist.
  QString Out(const QString& name) const { return exports_.filePath(name); }

  QTemporaryDir runs_;
  QTemporaryDir exports_;
  ExeFolder folder_;
  SaveAnswers dialogs_;
};

void OutputTest::initTestCase() {
  QVERIFY(runs_.isValid() && exports_.isValid());
  // The runs have to exist before the first window opens, because every test but the CSV overwrite
  // one imports from this folder.
  VELDRA_QNEEDS(MakeDemoRuns(runs_.path()),
                "the demonstration runs could not be made (python3 + xlwt + openpyxl)");
  folder_.WriteReferenceTable(1);
  // RESULT is the folder that the save dialogs are later expected to start in, and XLSX is where
  // the demonstration runs lie.
  folder_.WriteSettings(
      {"[INST]", "CODE=0", "[PATH]", "XLSX=" + runs_.path(), "RESULT=" + exports_.path()});
}

void OutputTest::init() {
  // Qt Test calls init before each test function, so unused answers and old calls of one test
  // cannot leak into the next.
  dialogs_.answers.clear();
  dialogs_.calls.clear();
}

// Takes a name relative to the runs folder and opens it by calling the list's double-click handler
// directly. No box may have appeared by the end, which lets the callers count boxes from zero.
void OutputTest::Open(WindowRun& run, const QString& name) {
  run.window().shtv1DblClick(runs_.filePath(name));
  run.Settle();
  QVERIFY(run.boxes().texts.isEmpty());
}

void OutputTest::ExportDialogsProposeTheNameAndAddTheExtension() {
  // Declared before the window, so it is destroyed after it: locals go in reverse order, and the
  // scripted dialogs outlive the window that uses them.
  app::DialogsOverride use(dialogs_);
  WindowRun run(folder_);
  Open(run, kCfxRun);
  // One expected text serves all three CSV cases, since between clicks only the experiment name
  // changes and not the table.
  const std::string csv = CsvText(run.window().data().gdIf.Grid());
  auto* csvButton = run.Find<QToolButton>("SpeedButton1");
  auto* xlsButton = run.Find<QToolButton>("btnXls");

  struct Case {
    std::string experiment;
    QToolButton* button;
    QString typed, written, proposed, filter;
    bool confirm;
  };
  // The proposed name drops .eds in either letter case, even twice: "Run.EDS.eds" gives "Run.csv".
  // An empty experiment name leaves the bare ".xls". On the typed side an extension is added only
  // where there is none, so "out" becomes "out.csv" while "out.txt" and "upper.CSV" stay. Excel
  // asks for no overwrite check because exporting to an existing workbook adds a sheet to it.
  const std::vector<Case> cases = {
      {"plate7.eds", csvButton, "out", "out.csv", "plate7.csv", "*.csv (*.csv)", true},
      {"Run.EDS.eds", csvButton, "out.txt", "out.txt", "Run.csv", "*.csv (*.csv)", true},
      {"plate7", csvButton, "upper.CSV", "upper.CSV", "plate7.csv", "*.csv (*.csv)", true},
      {"plate7.eds", xlsButton, "book", "book.xls", "plate7.xls", "*.xls (*.xls)", false},
      {"", xlsButton, "other.xls", "other.xls", ".xls", "*.xls (*.xls)", false},
  };
  for (const Case& c : cases) {
    run.window().data().ExperimentFileName = c.experiment;
    // Exactly one answer per click. The written names must also be new in the export folder, or
    // the CSV cases would bring up the question about replacing a file.
    dialogs_.answers.push_back(Out(c.typed));
    c.button->click();
    run.Settle();
    QVERIFY2(run.boxes().texts.isEmpty(), qPrintable(run.boxes().texts.join("\n")));
    const SaveAnswers::Call& call = dialogs_.calls.back();
    QCOMPARE(call.folder, exports_.path());
    QCOMPARE(call.proposedName, c.proposed);
    QCOMPARE(call.filter, c.filter);
    QCOMPARE(call.confirmOverwrite, c.confirm);
    QVERIFY2(QFile::exists(Out(c.written)), qPrintable(c.written));
    if (c.button == csvButton) QCOMPARE(FileBytes(Out(c.written)).toStdString(), csv);
  }
  // Nothing was written under a name the user did not give.
  QVERIFY(!QFile::exists(Out("out")) && !QFile::exists(Out("book")));
  QVERIFY(!QFile::exists(Out("out.txt.csv")));
  // The workbook holds the table: the "No" column and the Cq columns as numbers.
  const Workbook book = ReadWorkbookFile(Narrow(Out("book.xls")));
  QCOMPARE(book.sheets.size(), std::size_t(1));
  const TextGrid& table = run.window().data().gdIf.Grid();
  // Cells are addressed column first, then row. The sheet counts from 1 while the table has its
  // headings in row 0, so table cell (c, r) lies at sheet cell (c + 1, r + 1): the first data row,
  // 1, is sheet row 2, and the headings are sheet row 1.
  QCOMPARE(book.sheets[0].grid.Cell(kColWell + 1, 2), table.Cell(kColWell, 1));
  QCOMPARE(book.sheets[0].grid.Cell(kColComment + 1, 1), std::string("Comment"));
}

// No run is opened here: both attempts end before anything is written, so the table's content does
// not matter.
void OutputTest::CsvAsksBeforeReplacingAndCancelWritesNothing() {
  app::DialogsOverride use(dialogs_);
  WindowRun run(folder_);
  auto* csvButton = run.Find<QToolButton>("SpeedButton1");
  const QString old = Out("kept.csv");
  {
    // The inner block closes the file, which flushes the text to disk before the window or
    // FileBytes looks at it.
    QFile file(old);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("the user's own file\r\n");
  }
  // Cancelled: nothing written, nothing shown.
  dialogs_.answers.push_back(std::nullopt);
  csvButton->click();
  run.Settle();
  QVERIFY(run.boxes().texts.isEmpty());
  QCOMPARE(FileBytes(old), QByteArray("the user's own file\r\n"));
  // The platform's dialog asked about "kept.csv" typed whole. Typed without
  // its extension, the name the dialog checked differs from the file about to
  // be replaced: the window asks, and the answer other than Yes keeps it.
  dialogs_.answers.push_back(Out("kept"));
  csvButton->click();
  run.Settle(150);
  QCOMPARE(dialogs_.calls.back().confirmOverwrite, true);
  QCOMPARE(run.boxes().texts.size(), 1);
  QVERIFY(run.boxes().texts[0].startsWith("kept.csv already exists."));
  QCOMPARE(FileBytes(old), QByteArray("the user's own file\r\n"));
}

void OutputTest::ExcelExportAppendsASheetFromTheButtonAndTheMenu() {
  app::DialogsOverride use(dialogs_);
  WindowRun run(folder_);
  Open(run, kCfxRun);
  const QString path = Out("append.xls");
  dialogs_.answers.push_back(path);
  run.Find<QToolButton>("btnXls")->click();
  run.Settle();
  // Read before the second export, as the reference for the sheet that must stay unchanged.
  const Workbook first = ReadWorkbookFile(Narrow(path));
  QCOMPARE(first.sheets.size(), std::size_t(1));

  // FILE > EXPORT is the same export: one more sheet, the earlier one unchanged.
  dialogs_.answers.push_back(path);
  run.Find<QAction>("EXPORT")->trigger();
  run.Settle();
  QVERIFY2(run.boxes().texts.isEmpty(), qPrintable(run.boxes().texts.join("\n")));
  QCOMPARE(dialogs_.calls.back().title, QString("Export Excel"));
  QCOMPARE(dialogs_.calls.back().confirmOverwrite, false);
  const Workbook second = ReadWorkbookFile(Narrow(path));
  QCOMPARE(second.sheets.size(), std::size_t(2));
  QVERIFY(second.sheets[0].grid == first.sheets[0].grid);
  QVERIFY(second.sheets[1].grid.Cell(kColWell + 1, 2) ==
          first.sheets[0].grid.Cell(kColWell + 1, 2));
}

// With EXPORT PATH at the run's folder, the proposed name is the AB 7500
// export itself: refused with its name, the dialog opens again, and the file
// (or a copy of it under another name) keeps every byte.
void OutputTest::ExcelExportRefusesAnInstrumentsExportAndAsksAgain() {
  app::DialogsOverride use(dialogs_);
  WindowRun run(folder_);
  run.Find<QAction>("AC2")->trigger();  // AB 7500
  run.Settle();
  const QString export7500 = runs_.filePath("7500/plate 2024-05-22.xls");
  Open(run, "7500/plate 2024-05-22.xls");
  QVERIFY(run.window().data().gdIf.DataRowCount() > 0);
  const QString copy = Out("copy of the export.xls");
  QVERIFY(QFile::copy(export7500, copy));
  const QByteArray before = FileBytes(export7500);

  // The first two answers are refused, each with one box and a new dialog, and the third is
  // accepted: three calls, two boxes. The copy has another name and another folder, so its refusal
  // shows that the file is recognised by what it holds.
  dialogs_.answers = {export7500, copy, Out("mine.xls")};
  run.Find<QToolButton>("btnXls")->click();
  run.Settle(150);
  QCOMPARE(dialogs_.calls.size(), std::size_t(3));
  QCOMPARE(run.boxes().texts.size(), 2);
  QVERIFY2(run.boxes().texts[0].contains("'plate 2024-05-22.xls'"),
           qPrintable(run.boxes().texts[0]));
  QVERIFY2(run.boxes().texts[1].contains("'copy of the export.xls'"),
           qPrintable(run.boxes().texts[1]));
  QCOMPARE(FileBytes(export7500), before);
  QCOMPARE(FileBytes(copy), before);
  QCOMPARE(ReadWorkbookFile(Narrow(Out("mine.xls"))).sheets.size(), std::size_t(1));
  // The next tests start with the CFX 96, as the settings file says.
  run.Find<QAction>("AC1")->trigger();
  run.Settle();
}

void OutputTest::AFailedWriteShowsTheErrorBoxAndKeepsTheTable() {
  app::DialogsOverride use(dialogs_);
  WindowRun run(folder_);
  Open(run, kCfxRun);
  auto* gdIf = run.Find<app::GridView>("gdIf");
  const QStringList before = ListTexts(gdIf);

  // A folder the user may not write in (the write is refused as the system
  // refuses it, so the test holds under any user).
  SetAtomicWriteFaultForTesting([](AtomicWriteStep step) -> std::optional<FileWriteFailure> {
    // Only the create step fails; nullopt lets the other steps run normally.
    if (step == AtomicWriteStep::kCreate) return FileWriteFailure::kFolderReadOnly;
    return std::nullopt;
  });
  dialogs_.answers.push_back(Out("results"));
  run.Find<QToolButton>("SpeedButton1")->click();
  run.Settle(150);
  // Taken away before the next exports, so that the two failures below come from their own causes
  // and not from this one.
  SetAtomicWriteFaultForTesting({});
  // The box list grows over the whole test, so the three failures are checked as sizes 1, 2 and 3,
  // each with its own index.
  QCOMPARE(run.boxes().texts.size(), 1);
  QVERIFY2(run.boxes().texts[0].contains("results.csv"), qPrintable(run.boxes().texts[0]));
  QVERIFY2(run.boxes().texts[0].contains("read-only"), qPrintable(run.boxes().texts[0]));

  // An existing file under the Excel name that is no workbook: refused, kept.
  const QString notBook = Out("notes.xls");
  {
    QFile file(notBook);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("plain text, not a workbook\n");
  }
  dialogs_.answers.push_back(notBook);
  run.Find<QToolButton>("btnXls")->click();
  run.Settle(150);
  QCOMPARE(run.boxes().texts.size(), 2);
  QVERIFY2(run.boxes().texts[1].contains("notes.xls"), qPrintable(run.boxes().texts[1]));
  QCOMPARE(FileBytes(notBook), QByteArray("plain text, not a workbook\n"));

  // A folder that does not exist.
  dialogs_.answers.push_back(Out("no-such-folder/r.pdf"));
  run.Find<QAction>("PDF")->trigger();
  run.Settle(150);
  QCOMPARE(run.boxes().texts.size(), 3);
  QVERIFY2(run.boxes().texts[2].contains("r.pdf"), qPrintable(run.boxes().texts[2]));

  QCOMPARE(ListTexts(gdIf), before);
  QVERIFY(!QFile::exists(Out("results.csv")));
}

void OutputTest::PrintShowsThePreviewOfACopy() {
  app::DialogsOverride use(dialogs_);
  WindowRun run(folder_);
  Open(run, kCfxRun);
  // A copy by value and not a reference: the live grid is changed further down, and this one keeps
  // the values from before.
  const TextGrid table = run.window().data().gdIf.Grid();

  run.Find<QToolButton>("btnPrt")->click();
  run.Settle(200);
  QVERIFY(run.boxes().texts.isEmpty());
  auto* form = run.window().findChild<app::TF_Print*>("F_Print");
  QVERIFY(form != nullptr);
  QPrintPreviewDialog* preview = form->Preview();
  QVERIFY(preview != nullptr && preview->isVisible());
  auto* pages = preview->findChild<QPrintPreviewWidget*>();
  QVERIFY(pages != nullptr);
  QVERIFY(pages->pageCount() >= 1);
  // The table's row count includes the heading row, which the report does not count.
  QCOMPARE(form->data.ReportRowCount, table.RowCount() - 1);
  QCOMPARE(form->data.ReportWell.front(), table.Cell(kColWell, 1));
  QCOMPARE(form->data.FileName, run.window().data().ExperimentFileName);

  // The window stays usable while the preview is open; a new import leaves
  // the copy as it was.
  run.window().data().ExperimentFileName = "changed.eds";
  run.window().data().gdIf.Grid().SetCell(kColWell, 1, "H12");
  QCOMPARE(form->data.ReportWell.front(), table.Cell(kColWell, 1));
  QVERIFY(form->data.FileName != "changed.eds");

  // FILE > PRINT is the same command: the copy is made again, into the same
  // form and the same open preview.
  run.Find<QAction>("PRINT")->trigger();
  run.Settle(200);
  // Finding exactly one form and one dialog proves that both were reused, so the pointers taken
  // above are still the ones on screen.
  QCOMPARE(run.window().findChildren<app::TF_Print*>().size(), qsizetype(1));
  QCOMPARE(run.window().findChildren<QPrintPreviewDialog*>().size(), qsizetype(1));
  QCOMPARE(form->data.FileName, std::string("changed.eds"));
  QCOMPARE(form->data.ReportWell.front(), std::string("H12"));
  preview->close();
  run.Settle();
}

void OutputTest::PdfFromTheMenuAndFromThePreview() {
  app::DialogsOverride use(dialogs_);
  WindowRun run(folder_);
  Open(run, kCfxRun);
  run.window().data().ExperimentFileName = "plate7.eds";

  dialogs_.answers.push_back(Out("menu"));
  run.Find<QAction>("PDF")->trigger();
  run.Settle();
  QVERIFY2(run.boxes().texts.isEmpty(), qPrintable(run.boxes().texts.join("\n")));
  // The menu proposes the name with .pdf in place of .eds; the answer "menu", typed without an
  // extension, is then saved as menu.pdf.
  QCOMPARE(dialogs_.calls.back().proposedName, QString("plate7.pdf"));
  QCOMPARE(dialogs_.calls.back().confirmOverwrite, true);
  QVERIFY(FileBytes(Out("menu.pdf")).startsWith("%PDF"));

  run.Find<QToolButton>("btnPrt")->click();
  run.Settle(200);
  auto* form = run.window().findChild<app::TF_Print*>("F_Print");
  QVERIFY(form != nullptr && form->Preview() != nullptr);
  auto* save = form->Preview()->findChild<QAction*>("SaveAsPdf");
  QVERIFY(save != nullptr);
  dialogs_.answers.push_back(Out("preview.pdf"));
  save->trigger();
  run.Settle();
  QVERIFY2(run.boxes().texts.isEmpty(), qPrintable(run.boxes().texts.join("\n")));
  QVERIFY(FileBytes(Out("preview.pdf")).startsWith("%PDF"));

  const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
  // Reading the text back needs an outside tool. Without it the test ends here as passed, unless
  // the environment variable demands the full check.
  if (pdftotext.isEmpty()) {
    if (qEnvironmentVariableIsSet("VELDRA_REQUIRE_FIXTURES")) QFAIL("pdftotext is missing");
    return;
  }
  QProcess text;
  // The final "-" sends the text to standard output, where it is read below, so no further file is
  // made.
  text.start(pdftotext, {"-layout", Out("preview.pdf"), "-"});
  QVERIFY(text.waitForFinished(30000));
  const QString out = QString::fromUtf8(text.readAllStandardOutput());
  QVERIFY2(out.contains("Result Report"), qPrintable(out));
  QVERIFY(out.contains("plate7.eds"));
  QVERIFY(out.contains("RdRp(FAM)"));
  form->Preview()->close();
  run.Settle();
}

int main(int argc, char** argv) {
  // Runs before the application object is built; if it fails, no test runs and the exit code is 1.
  if (!PrepareTestEnvironment(argc, argv)) return 1;
  // Has to exist before any window is created, and as the earlier local it also outlives the test
  // object.
  app::Application application(argc, argv);
  OutputTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "OutputTest.moc"
