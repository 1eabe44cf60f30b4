#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace veldra::app {

// What veldra-viewer's command line asks for:
//   veldra-viewer [--instrument cfx96|ab7500|ab7500fast] [PATH]
// The instrument as the combo box's item index (-1: not given) and the run
// to open once the window is shown (empty: none), made absolute.
struct ViewerArguments {
  int instrumentIndex = -1;
  QString path;
};

// The arguments after the program's name (Qt's own options already taken
// out); nothing for a usage error.
std::optional<ViewerArguments> ParseViewerArguments(const QStringList& arguments);

inline constexpr char kViewerUsage[] =
    "usage: veldra-viewer [--instrument cfx96|ab7500|ab7500fast] [PATH]\n";

}  // namespace veldra::app
