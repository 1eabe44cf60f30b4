// veldra-viewer [--instrument cfx96|ab7500|ab7500fast] [PATH]: the program's
// life cycle. The settings are read before
// anything else; a second instance in the same session writes them back and
// ends at once; otherwise the main window runs until it is closed, and the
// settings are written at the end.
#include <QByteArray>
#include <cstdio>
#include <optional>

#include "app/shell/Application.h"
#include "app/shell/CommandLine.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/MainWindow.h"
#include "app/shell/SignalBridge.h"
#include "app/views/TextGridModel.h"
#include "core/settings/GlobalVar.h"
#include "platform/ExecutablePath.h"
#include "platform/MemoryReuse.h"
#include "platform/SingleInstance.h"

namespace {
constexpr char kInstanceMarker[] = "QUILLAN";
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
    FreeGVar();
    return 0;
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
        [](const std::string& message) { app::ShowErrorBox(app::FromNarrow(message)); });
    {
      app::TF_MAIN F_Main(*GVar);
      F_Main.SetStartupRequest(request->instrumentIndex, request->path);
      new app::SignalBridge(&F_Main);
      F_Main.show();
      application.exec();
    }
    FreeGVar();
  }
  return 0;
}
