#include "core/shell/ShowSequence.h"

#include <algorithm>
#include <cstdint>

#include "core/settings/GlobalVar.h"
#include "core/settings/IniFile.h"
#include "core/table/ResultColumns.h"
#include "platform/FileSystem.h"
#include "platform/NarrowText.h"

namespace veldra {

std::string RootFolderOf(const std::vector<std::string>& xlsxPaths) {
  const std::string text = JoinTextList(xlsxPaths);
  // Blanks and control characters are the bytes up to the space.
  auto trimmed = [](unsigned char c) { return c <= ' '; };
  std::size_t b = 0, e = text.size();
  while (b < e && trimmed(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && trimmed(static_cast<unsigned char>(text[e - 1]))) --e;
  return text.substr(b, e - b);
}

std::string PathPanelCaption(const std::string& root) {
  static const std::string prefix = platform::NarrowFromUtf8("\xE2\x97\x88 Path : ");  // U+25C8
  return prefix + root;
}

int InstCodeToIndex(const std::string& instCode) {
  std::size_t i = 0;
  bool negative = false;
  if (i < instCode.size() && (instCode[i] == '+' || instCode[i] == '-')) {
    negative = instCode[i] == '-';
    ++i;
  }
  if (i == instCode.size()) throw Error(ErrorKind::kInvalidInteger, instCode);
  std::int64_t value = 0;
  for (; i < instCode.size(); ++i) {
    const char c = instCode[i];
    if (c < '0' || c > '9') throw Error(ErrorKind::kInvalidInteger, instCode);
    value = value * 10 + (c - '0');
    if (value > std::int64_t{INT32_MAX} + 1) throw Error(ErrorKind::kInvalidInteger, instCode);
  }
  if (negative) value = -value;
  if (value > INT32_MAX || value < INT32_MIN) throw Error(ErrorKind::kInvalidInteger, instCode);
  return static_cast<int>(value);
}

int SettingsInstrumentIndex(const TGlobalVar& settings) {
  if (!settings.LoadFailure.empty())
    throw Error(ErrorKind::kSettingsUnreadable, settings.LoadFailure)
        .InFile(settings.SettingsFilePath());
  return InstCodeToIndex(settings.InstCode);
}

void CopyReferenceRows(const TextGrid& gdTemp, TextGrid& gdRefer) {
  // Every row of the sheet is shown (docs/decisions.md, "The reference table
  // shows every case").
  if (gdTemp.RowCount() - 1 > gdRefer.RowCount()) gdRefer.SetRowCount(gdTemp.RowCount() - 1);
  const int last = std::min(gdTemp.RowCount() - 1, gdRefer.RowCount());
  const int cols = std::min(6, gdRefer.ColCount());
  for (int r = 2; r <= last; ++r)
    for (int c = 0; c < cols; ++c) gdRefer.SetCell(c, r - 1, gdTemp.Cell(c + 1, r));
}

void HideIdentityColumns(TextGrid& gdIf) {
  for (int c = 0; c < kResultColumnCount; ++c)
    if (kResultColumns[c].hidden) gdIf.SetColWidth(c, 0);
}

}  // namespace veldra
