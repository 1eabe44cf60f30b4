#include "app/shell/Application.h"

#include <clocale>
#include <exception>

#include "app/shell/ErrorReport.h"
#include "app/shell/Fonts.h"
#include "platform/VersionData.h"
#include "qt/CoreQt.h"

namespace veldra::app {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName("veldra-viewer");
  setApplicationVersion(VELDRA_FILE_VERSION_TEXT);
  // Qt takes the user's locale for everything; the core's number texts
  // (Cq values read and written with '.') need the C rules for numbers.
  std::setlocale(LC_NUMERIC, "C");
  // The platform's default family where it is installed; where it is not
  // (Tahoma under Wine without its fonts) the tabs, headers and chart labels
  // would be drawn in a stand-in of the font engine's choosing.
  UseInstalledDefaultFont();
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& error) {
    ShowErrorBox(FromNarrow(error.what()));
    return true;
  }
}

}  // namespace veldra::app
