#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace veldra::app {

// What veldra-viewer's command line asks for:
//   veldra-viewer [--instrument cfx96|ab7500|ab7500fast] [PATH...]
// The instrument as the combo box's item index (-1: not given) and the runs
// named, made absolute (empty: none). The window opens the first and says on
// the message line that the others were left, as for a drop of several items.
struct ViewerArguments {
  int instrumentIndex = -1;
  QStringList paths;
  bool operator==(const ViewerArguments&) const = default;
};

// The arguments after the program's name (Qt's own options already taken
// out); nothing for a usage error.
std::optional<ViewerArguments> ParseViewerArguments(const QStringList& arguments);

inline constexpr char kViewerUsage[] =
    "usage: veldra-viewer [--instrument cfx96|ab7500|ab7500fast] [PATH...]\n";

// A request as a second start hands it to the running window (see
// InstanceChannel.h), and back; a damaged or foreign message reads as nothing.
QByteArray EncodeViewerArguments(const ViewerArguments& request);
std::optional<ViewerArguments> DecodeViewerArguments(const QByteArray& message);

}  // namespace veldra::app
