// The program as a process: one instance per session, and the shutdown that
// writes the settings file, on the real veldra-viewer.
#include <QElapsedTimer>
#include <QLabel>
#include <QProcess>
#include <QTest>
#include <csignal>

#include "AppTestSupport.h"
#include "app/shell/Application.h"
#include "app/shell/InstanceChannel.h"
#include "app/shell/MainWindow.h"
#include "platform/SingleInstance.h"

using namespace veldra;
using namespace veldra::apptest;

class ProcessTest : public QObject {
  Q_OBJECT

 private slots:
  void SecondInstanceExitsAtOnceAndTerminationWritesTheSettings();
  void TerminationDismissesAWaitingMessageBox();
  void TerminationEndsThoughTheShutdownShowsAnErrorBox();
  void ASecondStartHandsItsRunToTheRunningWindow();
  void ASecondStartWithoutAWindowToTakeItSaysSo();

 private:
  // Copies veldra-viewer into the folder, so that its settings file is the folder's.
  static QString InstallViewer(const ExeFolder& folder);
  static bool WaitForInstanceMarker(QProcess& process);
};

QString ProcessTest::InstallViewer(const ExeFolder& folder) {
  const QString target = folder.File("veldra-viewer");
  if (!QFile::copy(VELDRA_VIEWER, target)) return {};
  QFile::setPermissions(target, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return target;
}

bool ProcessTest::WaitForInstanceMarker(QProcess& process) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < 30000) {
    if (platform::InstanceMarkerExists("QUILLAN")) return true;
    if (process.state() == QProcess::NotRunning) return false;
    QTest::qWait(20);
  }
  return false;
}

void ProcessTest::SecondInstanceExitsAtOnceAndTerminationWritesTheSettings() {
  ExeFolder folder;
  folder.WriteReferenceTable(2);
  QTemporaryDir results;
  folder.WriteSettings({"[INST]", "CODE=1", "[PATH]", "XLSX=" + results.path()});
  const QString viewer = InstallViewer(folder);
  QVERIFY(!viewer.isEmpty());
  QVERIFY(!platform::InstanceMarkerExists("QUILLAN"));

  QProcess first;
  first.setProcessChannelMode(QProcess::ForwardedChannels);
  first.start(viewer, {});
  QVERIFY(first.waitForStarted());
  QVERIFY2(WaitForInstanceMarker(first), "the first instance did not start");

  QProcess second;
  second.setProcessChannelMode(QProcess::ForwardedChannels);
  second.start(viewer, {});
  QVERIFY(second.waitForFinished(10000));
  QCOMPARE(second.exitStatus(), QProcess::NormalExit);
  QCOMPARE(second.exitCode(), 0);
  QCOMPARE(first.state(), QProcess::Running);
  // The second instance wrote the settings back, the missing keys included.
  QCOMPARE(Sorted(folder.SettingsKeys()), SortedElevenKeys());
  QVERIFY(folder.SettingsText().contains("CODE=1\r\n"));

  // Termination closes the window as CLOSE does; the file is written again.
  QFile::remove(folder.File("MORVEX.Ini"));
  ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
  QVERIFY(first.waitForFinished(20000));
  QCOMPARE(first.exitStatus(), QProcess::NormalExit);
  QCOMPARE(first.exitCode(), 0);
  QCOMPARE(folder.SettingsKeys(), ElevenKeys());
  QVERIFY(folder.SettingsText().contains("CODE=1\r\n"));
  QVERIFY(!platform::InstanceMarkerExists("QUILLAN"));
}

void ProcessTest::TerminationDismissesAWaitingMessageBox() {
  // Without a settings file the show sequence stops at the instrument code
  // and its error box waits for OK.
  ExeFolder folder;
  folder.WriteReferenceTable(1);
  const QString viewer = InstallViewer(folder);
  QVERIFY(!viewer.isEmpty());
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(viewer, {});
  QVERIFY(process.waitForStarted());
  QVERIFY(WaitForInstanceMarker(process));
  QTest::qWait(1000);
  ::kill(static_cast<pid_t>(process.processId()), SIGINT);
  QVERIFY(process.waitForFinished(20000));
  QCOMPARE(process.exitStatus(), QProcess::NormalExit);
  QCOMPARE(process.exitCode(), 0);
  QCOMPARE(folder.SettingsKeys(), ElevenKeys());
}

void ProcessTest::TerminationEndsThoughTheShutdownShowsAnErrorBox() {
  // The settings file is a device: it reads as empty and is never replaced,
  // so the save at shutdown fails. Its error box, after the window has gone,
  // must not keep a terminated program alive.
  ExeFolder folder;
  folder.WriteReferenceTable(1);
  QVERIFY(QFile::link("/dev/null", folder.File("MORVEX.Ini")));
  const QString viewer = InstallViewer(folder);
  QVERIFY(!viewer.isEmpty());
  QProcess process;
  process.setProcessChannelMode(QProcess::ForwardedChannels);
  process.start(viewer, {});
  QVERIFY(process.waitForStarted());
  QVERIFY(WaitForInstanceMarker(process));
  QTest::qWait(1000);
  ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
  QTest::qWait(1000);
  // A second request, as a session's end sends after a while.
  if (process.state() != QProcess::NotRunning)
    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
  const bool ended = process.state() == QProcess::NotRunning || process.waitForFinished(10000);
  if (!ended) process.kill();
  QVERIFY2(ended, "the viewer was still running 10 s after SIGTERM");
  QCOMPARE(process.exitStatus(), QProcess::NormalExit);
  QCOMPARE(process.exitCode(), 0);
}

void ProcessTest::ASecondStartHandsItsRunToTheRunningWindow() {
  // This process is the running window: it holds the marker and listens.
  QTemporaryDir runs;
  VELDRA_QNEEDS(MakeDemoRuns(runs.path()),
                "the demonstration runs could not be made (python3 + xlwt + openpyxl)");
  ExeFolder folder;
  folder.WriteReferenceTable(1);
  folder.WriteSettings({"[INST]", "CODE=1", "[PATH]", "XLSX=" + runs.path()});
  WindowRun run(folder);
  QCOMPARE(platform::CreateInstanceMarker("QUILLAN"), platform::MarkerCreation::kCreated);
  app::InstanceServer channel(QString::fromLocal8Bit(platform::InstanceChannelName("QUILLAN")),
                              [&run](const app::ViewerArguments& request) {
                                run.window().TakeRequestOfAnotherStart(request);
                              });
  QVERIFY(channel.IsListening());

  // The second start, in another folder, with a relative path and two runs.
  ExeFolder secondFolder;
  const QString viewer = InstallViewer(secondFolder);
  QVERIFY(!viewer.isEmpty());
  auto secondStart = [&viewer](const QStringList& arguments, const QString& folder) {
    QProcess second;
    second.setProcessChannelMode(QProcess::ForwardedChannels);
    second.setWorkingDirectory(folder);
    second.start(viewer, arguments);
    // The window answers in this process's event loop: wait without blocking it.
    QElapsedTimer clock;
    clock.start();
    while (second.state() != QProcess::NotRunning && clock.elapsed() < 15000) QTest::qWait(20);
    if (second.state() != QProcess::NotRunning) {
      second.kill();
      second.waitForFinished();
      return -1;
    }
    return second.exitStatus() == QProcess::NormalExit ? second.exitCode() : -2;
  };
  QCOMPARE(secondStart({"--instrument", "cfx96", "CFX96 2024-05-20"}, runs.path()), 0);
  const ViewerData& data = run.window().data();
  QTRY_VERIFY(data.gdIf.DataRowCount() > 10);
  QCOMPARE(data.instrument.index, kInstrumentCfx96);
  QVERIFY(QString::fromStdString(data.resultWorkbook).contains("2024-05-20"));
  auto* message = run.Find<QLabel>("StatusBar1Message");
  QCOMPARE(message->text(), QString());

  QCOMPARE(secondStart({"--instrument", "ab7500", "7500/plate 2024-05-22.xls", "CFX96 2024-05-20"},
                       runs.path()),
           0);
  QTRY_VERIFY(QString::fromStdString(data.resultWorkbook).endsWith("plate 2024-05-22.xls"));
  QCOMPARE(data.instrument.index, kInstrumentAb7500);
  QVERIFY2(message->text().startsWith("2 items were named; only the first was opened: "),
           qPrintable(message->text()));

  // Without arguments nothing is asked: the run stays.
  QCOMPARE(secondStart({}, runs.path()), 0);
  QTest::qWait(200);
  QVERIFY(QString::fromStdString(data.resultWorkbook).endsWith("plate 2024-05-22.xls"));
  // A usage error is the second start's own, as on a first start.
  QCOMPARE(secondStart({"--instrument", "hplc"}, runs.path()), 2);
}

void ProcessTest::ASecondStartWithoutAWindowToTakeItSaysSo() {
  // The marker is held (by the previous case, in this process) but nothing
  // listens: the second start gives up with exit 1 instead of ending silently.
  if (!platform::InstanceMarkerExists("QUILLAN"))
    QCOMPARE(platform::CreateInstanceMarker("QUILLAN"), platform::MarkerCreation::kCreated);
  ExeFolder folder;
  const QString viewer = InstallViewer(folder);
  QVERIFY(!viewer.isEmpty());
  QProcess second;
  second.start(viewer, {"/nowhere/run.xls"});
  QVERIFY(second.waitForFinished(20000));
  QCOMPARE(second.exitCode(), 1);
  QVERIFY(second.readAllStandardError().contains("did not answer"));
}

int main(int argc, char** argv) {
  if (!PrepareTestEnvironment(argc, argv)) return 1;
  app::Application application(argc, argv);
  ProcessTest test;
  return QTest::qExec(&test, argc, argv);
}

#include "ProcessTest.moc"
