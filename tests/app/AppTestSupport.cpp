/*
 * Lets tests drive the real main window on throwaway folders. PrepareTestEnvironment redirects the
 * home and runtime folders through the environment, so it has to run before the application object
 * is made. A test then fills an ExeFolder with settings and a reference table, and a WindowRun
 * builds the settings object from that folder and the window on top of it. After Shutdown the
 * settings file can be read back through the same ExeFolder.
 */
#include "AppTestSupport.h"

#include <QApplication>
#include <QFile>
#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>
#include <cstdlib>

#include "core/workbook/TextGrid.h"
#include "core/workbook/xlswrite/XlsExport.h"

namespace veldra::apptest {

// execute waits for the script and returns a negative number when it cannot start or crashes, so
// that too counts as false.
bool MakeDemoRuns(const QString& folder) {
  return QProcess::execute("/usr/bin/python3", {VELDRA_SOURCE_DIR "/tools/make_run_fixtures.py",
                                                folder, "--demo"}) == 0;
}

bool PrepareTestEnvironment(int, char**) {
  // Lives until the process ends; the folder goes with it.
  static QTemporaryDir root(QDir::tempPath() + "/veldra-app-test-XXXXXX");
  if (!root.isValid()) return false;
  const QString home = root.filePath("home"), runtime = root.filePath("runtime");
  if (!QDir().mkpath(home) || !QDir().mkpath(runtime)) return false;
  // A runtime folder must be open to its owner alone, or Qt warns about its permissions.
  QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  qputenv("HOME", QFile::encodeName(home));
  qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
  // A platform chosen by the caller is kept, so the tests can also be watched on a display.
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  return true;
}

MessageBoxCatcher::MessageBoxCatcher() {
  timer_.setInterval(10);
  // A modal box blocks its caller in an event loop of its own, where timers still fire; that is
  // how it gets closed. Other modal dialogs are left open.
  connect(&timer_, &QTimer::timeout, this, [this] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      texts << box->text();
      box->done(QMessageBox::Ok);
    }
  });
  timer_.start();
}

ExeFolder::ExeFolder() : dir_(QDir::tempPath() + "/veldra-exe-XXXXXX") {}

void ExeFolder::WriteSettings(const QStringList& lines) const {
  QFile file(File("MORVEX.Ini"));
  if (!file.open(QIODevice::WriteOnly)) qFatal("cannot write the settings file");
  for (const QString& line : lines) file.write(line.toLocal8Bit() + "\r\n");
}

void ExeFolder::WriteReferenceTable(int dataRows) const {
  TextGrid sheet(6, dataRows + 1);
  const char* const headers[] = {"CASE", "RdRp", "E", "IC", "Result", "Comment"};
  for (int c = 0; c < 6; ++c) sheet.SetCell(c, 0, headers[c]);
  // Row 0 holds the headings. The letter comes from the column: column 1 of row 2 is "R2".
  for (int r = 1; r <= dataRows; ++r)
    for (int c = 0; c < 6; ++c)
      sheet.SetCell(c, r, std::string(1, "CREIXM"[c]) + std::to_string(r));
  const std::string path = QFile::encodeName(File("pnResult2.xls")).toStdString();
  QFile::remove(File("pnResult2.xls"));
  ExportGridToXls(sheet, path, {});
}

QString ExeFolder::SettingsText() const {
  QFile file(File("MORVEX.Ini"));
  if (!file.open(QIODevice::ReadOnly)) return {};
  return QString::fromLocal8Bit(file.readAll());
}

QStringList ExeFolder::SettingsKeys() const {
  QStringList keys;
  QString section;
  // A key takes the last section seen: "[MODE]" and then "TIME=5" give "MODE/TIME". A missing file
  // gives an empty list.
  for (const QString& line : SettingsText().split("\r\n", Qt::SkipEmptyParts)) {
    if (line.startsWith('['))
      section = line.mid(1, line.indexOf(']') - 1);
    else if (line.contains('='))
      keys << section + "/" + line.left(line.indexOf('='));
  }
  return keys;
}

QStringList ElevenKeys() {
  return {"MODE/USE_FLAG",    "MODE/TIME",    "DISP/MTOP",  "DISP/MLFT",
          "DISP/MWIDTH",      "DISP/MHEIGHT", "INST/CODE",  "FIND/USE_CHART",
          "HOSP/AUTO_UPLOAD", "PATH/XLSX",    "PATH/RESULT"};
}

QStringList Sorted(QStringList keys) {
  keys.sort();
  return keys;
}

QStringList SortedElevenKeys() {
  return Sorted(ElevenKeys());
}

// The message box catcher is declared first, so it is already running while the window is built
// and shown.
WindowRun::WindowRun(const ExeFolder& folder)
    : settings_(std::make_unique<TGlobalVar>(folder.Narrow())),
      window_(std::make_unique<app::TF_MAIN>(*settings_)) {
  window_->show();
  Settle();
}

WindowRun::~WindowRun() {
  Shutdown();
}

void WindowRun::Settle(int ms) {
  QTest::qWait(ms);
}

// The window goes first because it was built on the settings object. A second call, such as the
// destructor's after a test's own, finds both pointers null and does nothing.
void WindowRun::Shutdown() {
  if (window_) {
    window_->close();
    window_.reset();
  }
  settings_.reset();
}

}  // namespace veldra::apptest
