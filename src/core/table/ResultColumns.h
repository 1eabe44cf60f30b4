#pragma once

#include <array>
#include <string>
#include <vector>

namespace veldra {

// Columns of the result table.
enum ResultColumn : int {
  kColNo = 0,
  kColBarcode = 1,
  kColId = 2,
  kColName = 3,
  kColWell = 4,
  kColSample = 5,
  kColContTask = 6,
  kColRdRp = 7,
  kColE = 8,
  kColIc = 9,
  kColResult = 10,
  kColComment = 11,
  kResultColumnCount = 12,
};

// One column of the result list: its header, its width in pixels as the
// window is designed, and whether the list hides it (Barcode, ID and Name are
// never written). Comment stretches over the rest of the list on screen; the
// Excel export gives it kCommentExportWidth.
struct ResultColumnInfo {
  const char* header;
  int designWidth;
  bool hidden;
};

inline constexpr std::array<ResultColumnInfo, kResultColumnCount> kResultColumns = {{
    {"No", 42, false},
    {"Barcode", 101, true},
    {"ID", 76, true},
    {"Name", 91, true},
    {"Well", 48, false},
    {"Sample", 81, false},
    {"Cont/Task", 77, false},
    {"RdRp", 66, false},
    {"E", 64, false},
    {"IC", 62, false},
    {"Result", 100, false},
    {"Comment", 1, false},
}};
inline constexpr int kCommentExportWidth = 300;

// Row heights of the result list: the header row and the data rows.
inline constexpr int kResultHeaderHeight = 25;
inline constexpr int kResultRowHeight = 21;

// Header texts of the twelve columns.
const std::vector<std::string>& ResultHeaders();

}  // namespace veldra
