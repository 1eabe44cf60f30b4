#pragma once

#include <QDir>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <memory>
#include <string>
#include <vector>

#include "app/shell/MainWindow.h"
#include "core/settings/GlobalVar.h"
#include "support/EverythingRequired.h"

namespace veldra::apptest {

// Gives the test process a temporary HOME and XDG_RUNTIME_DIR and the
// offscreen platform, before the application object exists. Returns false
// when the folders cannot be made.
bool PrepareTestEnvironment(int argc, char** argv);

// Closes every message box that opens and keeps its text.
class MessageBoxCatcher : public QObject {
  Q_OBJECT

 public:
  MessageBoxCatcher();
  QStringList texts;

 private:
  QTimer timer_;
};

// A folder that stands for the executable's folder: the settings file and
// the reference table lie in it.
class ExeFolder {
 public:
  ExeFolder();
  QString Path() const { return dir_.path(); }
  std::string Narrow() const { return QFile::encodeName(dir_.path() + "/").toStdString(); }
  QString File(const QString& name) const { return dir_.filePath(name); }

  // Writes MORVEX.Ini with the given lines, ended by CR LF.
  void WriteSettings(const QStringList& lines) const;
  // Writes pnResult2.xls: the header row and `dataRows` rows "C<n>", "R<n>", ...
  void WriteReferenceTable(int dataRows) const;
  // The key names of the settings file in file order, as "SECTION/KEY".
  QStringList SettingsKeys() const;
  QString SettingsText() const;

 private:
  QTemporaryDir dir_;
};

// One run of the main window on an ExeFolder: the settings object made for
// the folder, the window shown and its show sequence finished.
class WindowRun {
 public:
  explicit WindowRun(const ExeFolder& folder);
  ~WindowRun();
  app::TF_MAIN& window() { return *window_; }
  TGlobalVar& settings() { return *settings_; }
  MessageBoxCatcher& boxes() { return boxes_; }
  // Processes events for a moment, so that message boxes are shown and closed.
  void Settle(int ms = 50);
  // Closes the window and destroys the settings object, which writes the file.
  void Shutdown();

  template <typename T>
  T* Find(const char* name) {
    return window_->findChild<T*>(QString::fromLatin1(name));
  }

 private:
  MessageBoxCatcher boxes_;
  std::unique_ptr<TGlobalVar> settings_;
  std::unique_ptr<app::TF_MAIN> window_;
};

// Makes the demonstration runs in folder with the fixture generator; false
// when it cannot run (python3 with xlwt and openpyxl missing).
bool MakeDemoRuns(const QString& folder);

// Fails a test case where everything is required (the project's test command,
// CI=true), skips it elsewhere.
#define VELDRA_QNEEDS(condition, why)                       \
  do {                                                      \
    if (!(condition)) {                                     \
      if (::veldra::test::EverythingRequired()) QFAIL(why); \
      QSKIP(why);                                           \
    }                                                       \
  } while (0)

// The eleven keys a save writes, in order, as "SECTION/KEY".
QStringList ElevenKeys();
// The same, sorted: what a file that held some of them before holds after a save.
QStringList SortedElevenKeys();
QStringList Sorted(QStringList keys);

}  // namespace veldra::apptest
