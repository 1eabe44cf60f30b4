#pragma once

// The one place core values become Qt values, for every Qt file (the window,
// the report painter): text in the narrow encoding and colours.

#include <QColor>
#include <QString>
#include <string>
#include <string_view>

#include "core/data/Color.h"
#include "platform/NarrowText.h"

namespace veldra {

// A core text in the narrow encoding (UTF-8 on Linux, the ANSI code page on
// Windows) as a QString.
inline QString FromNarrow(std::string_view text) {
  return QString::fromStdU16String(platform::Utf16FromNarrow(text));
}

// A core colour as a QColor.
inline QColor ToQColor(Color c) {
  return QColor(RedOf(c), GreenOf(c), BlueOf(c));
}

}  // namespace veldra
