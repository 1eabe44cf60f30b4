#include "app/shell/CommandLine.h"

#include <QFileInfo>

#include "core/table/InstrumentFamily.h"

namespace veldra::app {

std::optional<ViewerArguments> ParseViewerArguments(const QStringList& arguments) {
  ViewerArguments parsed;
  for (qsizetype i = 0; i < arguments.size(); ++i) {
    const QString& a = arguments[i];
    if (a == "--instrument") {
      if (i + 1 >= arguments.size() || parsed.instrumentIndex >= 0) return std::nullopt;
      const QString name = arguments[++i];
      if (name == "cfx96")
        parsed.instrumentIndex = kInstrumentCfx96;
      else if (name == "ab7500")
        parsed.instrumentIndex = kInstrumentAb7500;
      else if (name == "ab7500fast")
        parsed.instrumentIndex = kInstrumentAb7500Fast;
      else
        return std::nullopt;
    } else if (a.startsWith('-') && a != "-") {
      return std::nullopt;
    } else if (parsed.path.isEmpty() && !a.isEmpty()) {
      parsed.path = QFileInfo(a).absoluteFilePath();
    } else {
      return std::nullopt;
    }
  }
  return parsed;
}

}  // namespace veldra::app
