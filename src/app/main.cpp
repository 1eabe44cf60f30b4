// veldra-viewer [--instrument cfx96|ab7500|ab7500fast] [PATH...]: the
// program's life cycle. The settings are read before anything else; a second
// instance in the same session hands its command line, when it has one, to
// the running window and ends; otherwise the main window runs until it is
// closed, and the settings are written at the end.
#include <QByteArray>
#include <QCoreApplication>
#include <cstdio>
#include <optional>

#include "app/shell/Application.h"
#include "app/shell/CommandLine.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/InstanceChannel.h"
#include "app/shell/MainWindow.h"
#include "app/shell/SignalBridge.h"
#include "core/settings/GlobalVar.h"
#include "platform/ExecutablePath.h"
#include "platform/MemoryReuse.h"
#include "platform/SingleInstance.h"
#include "qt/CoreQt.h"

namespace {
constexpr char kInstanceMarker[] = "QUILLAN";

QString ChannelName() {
  return QString::fromLocal8Bit(veldra::platform::InstanceChannelName(kInstanceMarker));
}

// A second start with arguments: they go to the running window, which opens
// the run as its own command line would (docs/decisions.md, "Two starts at
// once: one window"). The exit code: 0 when the window took them.
int HandToRunningInstance(int argc, char** argv) {
  using namespace veldra;
  QCoreApplication application(argc, argv);
  QStringList arguments = application.arguments();
  arguments.removeFirst();
  const std::optional<app::ViewerArguments> request = app::ParseViewerArguments(arguments);
  if (!request) {
    std::fputs(app::kViewerUsage, stderr);
    return 2;
  }
  if (request->instrumentIndex < 0 && request->paths.isEmpty()) return 0;
  if (app::SendToRunningInstance(ChannelName(), *request, 5000)) return 0;
  std::fputs("veldra-viewer: the running viewer did not answer; nothing was opened\n", stderr);
  return 1;
}
}  // namespace

int main(int argc, char** argv) {
  using namespace veldra;
  platform::KeepFreedMemoryForReuse();
  app::CatchTerminationSignals();
  CreateGVar(platform::ExecutableFolder());

  // A start that finds the marker made by another start at the same moment is
  // a second instance too (docs/decisions.md, "Two starts at once: one window").
  if (platform::InstanceMarkerExists(kInstanceMarker) ||
      platform::CreateInstanceMarker(kInstanceMarker) == platform::MarkerCreation::kHeldByAnother) {
    // Without arguments nothing is asked of the running window.
    const int code = argc > 1 ? HandToRunningInstance(argc, argv) : 0;
    FreeGVar();
    return code;
  }

  {
    app::Application application(argc, argv);
    QStringList arguments = application.arguments();
    arguments.removeFirst();
    const std::optional<app::ViewerArguments> request = app::ParseViewerArguments(arguments);
    if (!request) {
      std::fputs(app::kViewerUsage, stderr);
      FreeGVar();
      return 2;
    }
    // Shown while the application object still exists, after the window has gone.
    GVar->SetShutdownSaveFailureHandler(
        [](const std::string& message) { app::ShowErrorBox(FromNarrow(message)); });
    {
      app::TF_MAIN F_Main(*GVar);
      F_Main.SetStartupRequest(*request);
      new app::SignalBridge(&F_Main);
      F_Main.show();
      app::InstanceServer channel(ChannelName(), [&F_Main](const app::ViewerArguments& later) {
        F_Main.TakeRequestOfAnotherStart(later);
      });
      application.exec();
    }
    FreeGVar();
  }
  return 0;
}
