// Choosing the result root and the export folder, the folder tree's clicks and
// popup menu, and opening a run from outside the tree (a drop, the command
// line), on the real window offscreen with dialogs the test answers.
#include <QAction>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QTest>
#include <QUrl>

#include "AppTestSupport.h"
#include "app/navigation/FolderTree.h"
#include "app/navigation/PathPanel.h"
#include "app/shell/Application.h"
#include "app/shell/CommandLine.h"
#include "app/shell/Dialogs.h"
#include "app/views/GridView.h"
#include "core/table/ResultColumns.h"

using namespace veldra;
using namespace veldra::apptest;

namespace {

// The escaped bytes are the UTF-8 form of U+25C8. A root chosen through OPEN is captioned with
// this prefix, while the PATH entry shows its folder bare, so the caption tells which route set
// it.
const QString kPathPrefix = QString::fromUtf8("\xE2\x97\x88 Path : ");
// Both names are relative to runs_. This one is a folder of exports; kAbRun is a single workbook
// inside the folder 7500, which other tests right-click.
const QString kCfxRun = "CFX96 2024-05-20";
const QString kAbRun = "7500/plate 2024-05-22.xls";

// Dialogs that answer as the test says and remember how they were asked.
class ScriptedDialogs : public app::Dialogs {
 public:
  // The start folder is recorded before the answer is given, so a cancelled dialog still leaves an
  // entry to compare.
  std::optional<QString> OpenFileInFolder(QWidget*, const QString& folder) override {
    pickerStarts << folder;
    return openedFile;
  }
  std::optional<QString> ExistingFolder(QWidget*, const QString& start) override {
    browserStarts << start;
    return chosenFolder;
  }
  // An empty optional is a cancel, so a save asked for during these tests ends without a file
  // name.
  std::optional<QString> SaveFile(QWidget*, const QString&, const QString&, const QString&,
                                  const QString&, bool) override {
    return std::nullopt;
  }

  // Unset means the user cancels. An answer stays in force for later dialogs until the test
  // changes it, which is how a second trigger chooses the same folder again.
  std::optional<QString> openedFile;
  std::optional<QString> chosenFolder;
  QStringList pickerStarts, browserStarts;
};

// Makes a one-byte file and any folders missing above it. The tests that use it look at names and
// pairing, so the content need not be a workbook.
void Touch(const QString& path) {
  QDir().mkpath(QFileInfo(path).path());
  QFile file(path);
  file.open(QIODevice::WriteOnly);
  file.write("x");
}

// Rows count from 0 and leave out the header, since they address the view's model and not the
// core's grid.
QString Cell(app::GridView* view, int row, int col) {
  return view->model()->index(row, col).data().toString();
}

}  // namespace

// Drives one real window per test. init() resets the scripted dialogs, installs them, writes fresh
// settings and then starts the window; cleanup() takes the window and the override down in the
// opposite order. A test sets an answer in dialogs_, triggers an action by its object name, and
// compares widgets, settings in memory and the settings file on disk. The demonstration runs and
// the program folder are shared by all tests, so runs_ must stay unchanged: a test that needs
// other files makes its own temporary folder.
class NavigationTest : public QObject {
  Q_OBJECT

 private slots:
  void initTestCase();
  void init();
  void cleanup();
  void PathPanelChoosesTheRootAndListsItsRuns();
  void PathEntryWritesTheSettingsAtOnce();
  void RecentListsTheChosenRootsAndOpensOne();
  void ExportPathIsKeptForTheNextSave();
  void PopupOffersOpenOnlyForAnXlsxPair();
  void RightClickKeepsTheSelection();
  void TreeShowsItsRootAsTheOnlyTopNode();
  void PopupOpenUsesTheCfxImportWhateverTheInstrument();
  void EnterOpensLikeADoubleClick();
  void DropOpensTheFirstItem();
  void CommandLineChoosesTheInstrumentAndOpens();
  void CommandLineArguments();
  void FolderPickerHidesTheNameAndTypeBoxes();

 private:
  QTemporaryDir runs_;
  ExeFolder folder_;
  // Declared before override_ and run_, and so destroyed after them: the window and the override
  // never outlive the dialogs they use.
  ScriptedDialogs dialogs_;
  std::unique_ptr<app::DialogsOverride> override_;
  std::unique_ptr<WindowRun> run_;
};

// Runs once, because making the demonstration runs starts from an outside script; init() rewrites
// only the settings for each test.
void NavigationTest::initTestCase() {
  QVERIFY(runs_.isValid());
  VELDRA_QNEEDS(MakeDemoRuns(runs_.path()),
                "the demonstration runs could not be made (python3 + xlwt + openpyxl)");
  folder_.WriteReferenceTable(1);
}

// Assigning a new ScriptedDialogs clears both the answers and the recorded start folders of the
// previous test. The settings must be on disk before WindowRun is made, as the tests expect the
// window to begin with runs_ as its root.
void NavigationTest::init() {
  dialogs_ = ScriptedDialogs();
  override_ = std::make_unique<app::DialogsOverride>(dialogs_);
  folder_.WriteSettings({"[INST]", "CODE=0", "[PATH]", "XLSX=" + runs_.path()});
  run_ = std::make_unique<WindowRun>(folder_);
}

// Resetting run_ does nothing when a test has already released the window itself.
void NavigationTest::cleanup() {
  run_.reset();
  override_.reset();
}

void NavigationTest::PathPanelChoosesTheRootAndListsItsRuns() {
  QTemporaryDir other;
  Touch(other.filePath("Run1 - Quantification Summary.xls"));
  Touch(other.filePath("Run1 - Quantification Amplification Results.xls"));
  Touch(other.filePath("Run2 - Quantification Summary.xls"));
  // The whole text is kept, so any early write to the file shows up later, not just a changed
  // path.
  const QString settingsBefore = folder_.SettingsText();
  auto* panel = run_->Find<app::PathPanel>("pnPath");
  auto* tree = run_->Find<app::FolderTree>("shtv1");

  // Cancelling changes nothing.
  QTest::mouseClick(panel, Qt::LeftButton);
  // openedFile is still unset here: the picker was asked once, starting at the current root, and
  // gave nothing back.
  QCOMPARE(dialogs_.pickerStarts, QStringList{runs_.path()});
  QCOMPARE(panel->Caption(), kPathPrefix + runs_.path());

  // The user opens a file in the other folder: that folder becomes the root.
  dialogs_.openedFile = other.filePath("Run2 - Quantification Summary.xls");
  QTest::mouseClick(panel, Qt::LeftButton);
  // The root taken from an opened file keeps a trailing slash in the caption and settings, while
  // the tree reports the same folder without one.
  QCOMPARE(panel->Caption(), kPathPrefix + other.path() + "/");
  QCOMPARE(panel->toolTip(), panel->Caption());
  // Settings hold paths as bytes in the file system's encoding, hence encodeName. The new root
  // replaces the old one, leaving a single element.
  QCOMPARE(run_->settings().XlsxPaths,
           std::vector<std::string>{QFile::encodeName(other.path() + "/").toStdString()});
  QCOMPARE(tree->RootPath(), other.path());
  auto* list = run_->Find<app::GridView>("gdList");
  // Three files give two rows: each Summary file starts a row, and its Amplification Results file
  // goes into column 1 of that row.
  QCOMPARE(list->model()->rowCount(), 2);
  QCOMPARE(Cell(list, 0, 0), other.filePath("Run1 - Quantification Summary.xls"));
  QCOMPARE(Cell(list, 0, 1), other.filePath("Run1 - Quantification Amplification Results.xls"));
  QCOMPARE(Cell(list, 1, 1), QString());  // Run2 has no partner
  QCOMPARE(list->model()->index(0, 0).data(Qt::ToolTipRole).toString(), Cell(list, 0, 0));
  QCOMPARE(list->currentIndex().row(), 0);
  // The settings file is written at shutdown, not now.
  QCOMPARE(folder_.SettingsText(), settingsBefore);
  // FILE > OPEN does the same.
  run_->Find<QAction>("N2")->trigger();
  // Three requests so far: the cancelled click, the click that chose a file, and this one.
  // openedFile is still set, so the same root is chosen again.
  QCOMPARE(dialogs_.pickerStarts.size(), 3);
  QCOMPARE(dialogs_.pickerStarts.last(), other.path() + "/");
}

// PATH differs from OPEN in three ways checked here: the caption has no prefix, the settings file
// changes without a shutdown, and the tree keeps its present root.
void NavigationTest::PathEntryWritesTheSettingsAtOnce() {
  QTemporaryDir chosen;
  run_->Find<QAction>("N4")->trigger();  // cancelled
  // With nothing chosen yet, the browser starts at the process's current folder and not at the
  // result root.
  QCOMPARE(dialogs_.browserStarts, QStringList{QDir::currentPath()});
  dialogs_.chosenFolder = chosen.path();
  run_->Find<QAction>("N4")->trigger();
  QCOMPARE(run_->Find<app::PathPanel>("pnPath")->Caption(), chosen.path());  // bare
  QVERIFY2(folder_.SettingsText().contains("XLSX=" + chosen.path() + "\r\n"),
           qPrintable(folder_.SettingsText()));
  // The tree stays until the next start; the browser opens where it closed.
  QCOMPARE(run_->Find<app::FolderTree>("shtv1")->RootPath(), runs_.path());
  run_->Find<QAction>("N4")->trigger();
  QCOMPARE(dialogs_.browserStarts.last(), chosen.path());
}

void NavigationTest::RecentListsTheChosenRootsAndOpensOne() {
  QTemporaryDir first, second;
  auto* recent = run_->Find<QMenu>("RECENT");
  QVERIFY(recent);
  // The menu is filled when it is about to show, so the test emits the signal before each look at
  // the entries instead of opening the menu.
  emit recent->aboutToShow();
  QCOMPARE(recent->actions().size(), 1);  // "(none)", disabled
  QVERIFY(!recent->actions().first()->isEnabled());

  // The file need not exist: only its folder matters for the new root.
  dialogs_.openedFile = first.filePath("anything.xls");
  run_->Find<QAction>("N2")->trigger();  // OPEN
  dialogs_.chosenFolder = second.path();
  run_->Find<QAction>("N4")->trigger();  // PATH
  run_->Find<QAction>("N4")->trigger();  // the same folder again: listed once
  emit recent->aboutToShow();
  QStringList shown;
  for (QAction* entry : recent->actions()) shown << entry->text();
  // Newest first. The OPEN root carries its trailing slash and the PATH root does not, and the
  // list keeps each as it was stored.
  QCOMPARE(shown, (QStringList{second.path(), first.path() + "/"}));

  // Choosing an entry opens that root as OPEN does, and moves it first.
  recent->actions().at(1)->trigger();
  QCOMPARE(run_->Find<app::PathPanel>("pnPath")->Caption(), kPathPrefix + first.path() + "/");
  QCOMPARE(run_->Find<app::FolderTree>("shtv1")->RootPath(), first.path());
  // Entry 1 was the older root; after the choice it stands before the other, and no second copy of
  // it is added.
  QCOMPARE(run_->settings().RecentRoots,
           (std::vector<std::string>{QFile::encodeName(first.path() + "/").toStdString(),
                                     QFile::encodeName(second.path()).toStdString()}));

  // Written after the eleven keys, which keep their order.
  run_->Shutdown();
  const QStringList keys = folder_.SettingsKeys();
  // Eleven keys plus five RECENT keys make 16. All five are written although just two roots were
  // used, so indexes 11 to 15 are RECENT1 to RECENT5 in order.
  QCOMPARE(keys.size(), 16);
  QCOMPARE(Sorted(keys.mid(0, 11)), SortedElevenKeys());
  QStringList own;
  for (int i = 1; i <= 5; ++i) own << QString("VELDRA/RECENT%1").arg(i);
  QCOMPARE(keys.mid(11), own);
  QVERIFY(folder_.SettingsText().contains("RECENT1=" + first.path() + "/\r\n"));
}

void NavigationTest::ExportPathIsKeptForTheNextSave() {
  QTemporaryDir exports;
  const QString settingsBefore = folder_.SettingsText();
  dialogs_.openedFile = exports.filePath("anything.txt");
  run_->Find<QAction>("EXPORT3")->trigger();
  QCOMPARE(QString::fromStdString(run_->settings().ResultPath), exports.path() + "/");
  QCOMPARE(folder_.SettingsText(), settingsBefore);
  run_->Shutdown();
  QVERIFY(folder_.SettingsText().contains("RESULT=" + exports.path() + "/\r\n"));
}

// Open is offered for an .xlsx pair whether the click was on one of its files or on the folder
// holding it. The same pair as .xls, and an empty path, leave the entry hidden while the menu
// itself still appears.
void NavigationTest::PopupOffersOpenOnlyForAnXlsxPair() {
  QTemporaryDir folders;
  Touch(folders.filePath("xlsx/Run - Quantification Summary.xlsx"));
  Touch(folders.filePath("xlsx/Run - Quantification Amplification Results.xlsx"));
  Touch(folders.filePath("xls/Run - Quantification Summary.xls"));
  Touch(folders.filePath("xls/Run - Quantification Amplification Results.xls"));
  auto* open = run_->Find<QAction>("nmpOpen");
  auto* menu = run_->Find<QMenu>("PopupMenu1");
  struct Case {
    QString path;
    bool offered;
  };
  for (const Case& c : {Case{folders.filePath("xlsx/Run - Quantification Summary.xlsx"), true},
                        Case{folders.filePath("xlsx"), true}, Case{folders.filePath("xls"), false},
                        Case{folders.filePath("xls/Run - Quantification Summary.xls"), false},
                        Case{QString(), false}}) {
    // Calling the window's handler directly gives each case an exact path without needing a tree
    // that contains it.
    run_->window().shtv1MouseUp(c.path, QPoint(10, 10));
    QCOMPARE(open->isVisible(), c.offered);
    QCOMPARE(run_->window().popupPath(), c.path);
    QVERIFY(menu->isVisible());
    // Closed before the next case, so that the next visibility check proves a new popup and not a
    // leftover one.
    menu->close();
  }
}

void NavigationTest::RightClickKeepsTheSelection() {
  auto* tree = run_->Find<app::FolderTree>("shtv1");
  const QModelIndex cfx = tree->IndexOf(runs_.filePath(kCfxRun));
  const QModelIndex ab = tree->IndexOf(runs_.filePath("7500"));
  QVERIFY(cfx.isValid() && ab.isValid());
  tree->setCurrentIndex(cfx);
  // visualRect is useful as a click target only when the item lies inside the viewport.
  tree->scrollTo(ab);
  const QPoint onAb = tree->visualRect(ab).center();
  QTest::mousePress(tree->viewport(), Qt::RightButton, {}, onAb);
  QTest::mouseRelease(tree->viewport(), Qt::RightButton, {}, onAb);
  // The context-menu event is sent by hand after the press and release, because QTest delivers
  // only the mouse events to the widget.
  QContextMenuEvent onItem(QContextMenuEvent::Mouse, onAb, tree->viewport()->mapToGlobal(onAb));
  QApplication::sendEvent(tree->viewport(), &onItem);
  QCOMPARE(tree->SelectedPath(), runs_.filePath(kCfxRun));  // the selection stays
  QCOMPARE(run_->window().popupPath(), runs_.filePath("7500"));
  run_->Find<QMenu>("PopupMenu1")->close();
  // On empty space the selected item counts.
  const QPoint empty(5, tree->viewport()->height() - 3);
  // Guards the point 3 pixels above the lower edge: if an item were there, the rest would repeat
  // the first case instead of testing empty space.
  QVERIFY(!tree->indexAt(empty).isValid());
  QContextMenuEvent onNothing(QContextMenuEvent::Mouse, empty,
                              tree->viewport()->mapToGlobal(empty));
  QApplication::sendEvent(tree->viewport(), &onNothing);
  QCOMPARE(run_->window().popupPath(), runs_.filePath(kCfxRun));
  run_->Find<QMenu>("PopupMenu1")->close();
}

// A folder, and a root without a parent (a drive on Windows, "/" here): the
// root is the one top node, with its folders below it.
void NavigationTest::TreeShowsItsRootAsTheOnlyTopNode() {
  for (const QString& root : {runs_.path(), QDir::rootPath()}) {
    app::FolderTree tree(nullptr);
    tree.SetRoot(root, true);
    // The folders are read on the model's own thread: an index is asked for
    // afresh after each wait, never kept across one.
    auto top = [&] { return tree.model()->index(0, 0, tree.rootIndex()); };
    QTRY_COMPARE(tree.model()->rowCount(tree.rootIndex()), 1);
    // cleanPath removes differences such as a trailing slash, so only the folder itself is
    // compared.
    QCOMPARE(QDir::cleanPath(tree.PathOf(top())), QDir::cleanPath(root));
    QTRY_VERIFY(tree.model()->rowCount(top()) > 0);
    // Counted again once the children have arrived, since a sibling of the root could appear only
    // after that loading.
    QCOMPARE(tree.model()->rowCount(tree.rootIndex()), 1);
  }
}

void NavigationTest::PopupOpenUsesTheCfxImportWhateverTheInstrument() {
  QTemporaryDir xlsxRun;
  // The run is copied to a folder of its own and opened by path, independent of the tree's
  // selection.
  for (const QString& name : QDir(runs_.filePath(kCfxRun)).entryList(QDir::Files))
    QVERIFY(QFile::copy(runs_.filePath(kCfxRun + "/" + name), xlsxRun.filePath(name)));
  run_->Find<QAction>("AC2")->trigger();  // AB 7500
  // A marker text: if opening from the popup cleared or replaced the message, the last comparison
  // would fail.
  run_->window().data().messageLine = "kept";
  run_->window().shtv1MouseUp(xlsxRun.path(), QPoint(10, 10));
  QVERIFY(run_->Find<QAction>("nmpOpen")->isVisible());
  run_->Find<QAction>("nmpOpen")->trigger();
  run_->Find<QMenu>("PopupMenu1")->close();
  // The CFX run loads although AB 7500 was selected just before, which shows that the popup does
  // not follow the instrument choice.
  QVERIFY(run_->window().data().gdIf.DataRowCount() > 10);
  QCOMPARE(run_->window().data().messageLine, std::string("kept"));
}

void NavigationTest::EnterOpensLikeADoubleClick() {
  auto* tree = run_->Find<app::FolderTree>("shtv1");
  tree->setCurrentIndex(tree->IndexOf(runs_.filePath(kCfxRun)));
  // The current item was set without a mouse click, so the rows can come only from the key press.
  QTest::keyClick(tree, Qt::Key_Return);
  QVERIFY(run_->window().data().gdIf.DataRowCount() > 10);
  // F5 reads the tree again and keeps the selection.
  QTest::keyClick(tree, Qt::Key_F5);
  QCOMPARE(tree->SelectedPath(), runs_.filePath(kCfxRun));
  QCOMPARE(tree->RootPath(), runs_.path());
}

void NavigationTest::DropOpensTheFirstItem() {
  auto drop = [this](const QStringList& paths) {
    QMimeData mime;
    QList<QUrl> urls;
    for (const QString& p : paths) urls << QUrl::fromLocalFile(p);
    mime.setUrls(urls);
    const QPoint at(200, 200);
    // A drop is offered to a widget only after it accepts the drag's enter event, so both are sent
    // in that order. sendEvent returns after handling, so the local mime data outlives its use.
    QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&run_->window(), &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent dropped(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
    QApplication::sendEvent(&run_->window(), &dropped);
  };
  drop({runs_.filePath(kCfxRun)});
  const int rows = run_->window().data().gdIf.DataRowCount();
  QVERIFY(rows > 10);
  QCOMPARE(run_->Find<QLabel>("StatusBar1Message")->text(), QString());
  run_->Find<QAction>("AC2")->trigger();  // AB 7500: the workbook, then the CFX folder
  drop({runs_.filePath(kAbRun), runs_.filePath(kCfxRun)});
  QVERIFY(run_->window().data().gdIf.DataRowCount() > 10);
  // Grid row 0 is the header, so row 1 is the first well of the opened run.
  QCOMPARE(QString::fromStdString(run_->window().data().gdIf.Grid().Cell(kColWell, 1)).size(), 2);
  // The message counts everything dropped, although just the first item is opened.
  QVERIFY(run_->Find<QLabel>("StatusBar1Message")->text().startsWith("2 items were dropped"));
}

void NavigationTest::CommandLineChoosesTheInstrumentAndOpens() {
  // The window from init() is released first, because the one made here uses the same program
  // folder and its settings file.
  run_.reset();
  // Declared before the window, which holds on to these settings, and so destroyed after it.
  auto settings = std::make_unique<TGlobalVar>(folder_.Narrow());
  app::TF_MAIN window(*settings);
  // The request is handed over before show(); the run may open later from the event loop, hence
  // the waiting check below.
  window.SetStartupRequest({kInstrumentAb7500, {runs_.filePath(kAbRun)}});
  window.show();
  QTRY_VERIFY(window.data().gdIf.DataRowCount() > 10);
  QCOMPARE(window.findChild<QComboBox*>("cmbxINM")->currentIndex(), kInstrumentAb7500);
  // The settings file said CODE=0, so the value 1 can only come from the request.
  QCOMPARE(settings->InstCode, std::string("1"));
  window.close();
}

// An empty optional means the arguments were refused. No arguments at all are valid: the result
// then has no paths and instrument index -1, which stands for none named.
void NavigationTest::CommandLineArguments() {
  using Args = std::optional<app::ViewerArguments>;
  const QString here = QDir::currentPath();
  const Args plain = app::ParseViewerArguments({"run"});
  // A relative path is made absolute against the current folder, so "run" becomes here + "/run";
  // an absolute path passes through unchanged.
  QVERIFY(plain && plain->instrumentIndex == -1 && plain->paths == QStringList{here + "/run"});
  const Args both = app::ParseViewerArguments({"--instrument", "ab7500fast", "/data/x.xls"});
  QVERIFY(both && both->instrumentIndex == 2 && both->paths == QStringList{"/data/x.xls"});
  const Args none = app::ParseViewerArguments({});
  QVERIFY(none && none->instrumentIndex == -1 && none->paths.isEmpty());
  // Several paths, as a desktop's %F gives them: the window opens the first.
  const Args two = app::ParseViewerArguments({"a", "/data/b"});
  QVERIFY(two && two->paths == (QStringList{here + "/a", "/data/b"}));
  // Refused in turn: an option without its value, an unknown instrument, an unknown option, an
  // empty path after a good one, and the instrument given twice.
  for (const QStringList& bad : {QStringList{"--instrument"}, QStringList{"--instrument", "hplc"},
                                 QStringList{"--open", "x"}, QStringList{"a", ""},
                                 QStringList{"--instrument", "cfx96", "--instrument", "ab7500"}})
    QVERIFY2(!app::ParseViewerArguments(bad), qPrintable(bad.join(' ')));
}

void NavigationTest::FolderPickerHidesTheNameAndTypeBoxes() {
  const auto picker = app::MakeFolderPicker(nullptr, runs_.path());
  QCOMPARE(picker->windowTitle(), QString::fromUtf8("폴더 선택"));
  // The controls looked up below are child widgets of Qt's own dialog, found by the object names
  // Qt gives them; a native dialog would not display them.
  QVERIFY(picker->testOption(QFileDialog::DontUseNativeDialog));
  QCOMPARE(picker->directory().absolutePath(), runs_.path());
  for (const char* name : {"fileTypeCombo", "fileTypeLabel", "fileNameEdit", "fileNameLabel"}) {
    QWidget* control = picker->findChild<QWidget*>(name);
    // isHidden reads the control's own state. The picker is never shown, so isVisible would be
    // false for every control and prove nothing.
    QVERIFY2(control && control->isHidden(), name);
  }
}

int main(int argc, char** argv) {
  // The environment is prepared before the application object exists, and a failure ends the
  // program with 1 before any test runs. The application must in turn exist before the tests
  // create widgets.
  if (!PrepareTestEnvironment(argc, argv)) return 1;
  app::Application application(argc, argv);
  NavigationTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "NavigationTest.moc"
