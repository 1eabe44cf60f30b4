#pragma once

#include <memory>
#include <string>

#include "core/workbook/TextGrid.h"
#include "core/workbook/Workbook.h"
#include "core/workbook/WorkbookView.h"

namespace veldra {

// The workbook object: holds the last workbook opened, with a current sheet
// addressed from 1. Opening a file replaces the workbook held before.
class WorkbookFile {
 public:
  // Reads the .xlsx or .xls workbook at path. Throws Error; on failure
  // the workbook held before is kept.
  void Open(const std::string& path);

  bool IsOpen() const { return open_; }
  // The path of the workbook held.
  const std::string& Path() const { return path_; }
  int SheetCount() const { return static_cast<int>(book_.sheets.size()); }
  const std::string& SheetName(int sheet) const { return book_.sheets.at(sheet - 1).name; }
  int ActiveSheet() const { return activeSheet_; }
  void SetActiveSheet(int sheet) {
    if (sheet >= 1 && sheet <= SheetCount()) activeSheet_ = sheet;
  }
  const WorkbookSheet& Sheet(int sheet) const { return book_.sheets.at(sheet - 1); }

 private:
  Workbook book_;
  std::string path_;
  bool open_ = false;
  int activeSheet_ = 1;
};

// Copies every sheet of the workbook open in file into view, one named sheet
// per workbook sheet: row 0 holds the column names, column 0 the row numbers
// (made when a view reads them, TextGrid::ShowLabels), and the last sheet is
// active afterwards. Does nothing without a workbook. Running out of memory
// is Error (kTooLarge) naming the workbook.
void LoadWorkbookIntoGrid(WorkbookFile* file, WorkbookView& view);

// Reads one sheet of the workbook at path into grid: the sheet whose name
// equals sheetName without regard to case (the last one when several do),
// the first sheet when none does or sheetName is empty. The grid is cleared
// first and sized to the sheet's used range; row 0 and column 0 stay empty.
// Throws Error.
// With SheetChoice::kNamedOnly a workbook without the named sheet is an error
// (kSheetMissing, the sheet's name as its place) instead of its first sheet.
enum class SheetChoice { kNamedOrFirst, kNamedOnly };
void ImportSheet(const std::string& path, const std::string& sheetName, TextGrid& grid,
                 SheetChoice choice = SheetChoice::kNamedOrFirst);

}  // namespace veldra
