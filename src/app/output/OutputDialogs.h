#pragma once

#include <optional>
#include <string>

class QWidget;

namespace veldra {
class TGlobalVar;
}

namespace veldra::app {

// The save dialog of an output (ext "csv", "xls" or "pdf"), made for this call
// through CurrentDialogs(): it opens in the export folder (ResultPath), offers
// the one filter "*.ext", proposes the name made from the experiment's file
// name and sets no default extension. Returns the path to write, with ".ext"
// added when the chosen name has no extension, in the narrow encoding; nothing
// when the user cancels.
std::optional<std::string> AskOutputFile(QWidget* parent, const TGlobalVar& settings,
                                         const std::string& experimentFileName, const char* title,
                                         const char* ext, bool confirmOverwrite);

}  // namespace veldra::app
