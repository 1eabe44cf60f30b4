#pragma once

#include <string>
#include <vector>

#include "core/workbook/TextGrid.h"

namespace veldra {

// A set of named sheets that share one text grid. The grid always shows the
// active sheet; making another sheet active stores the grid's content in the
// old sheet and shows the new one. An index outside the sheets is ignored.
class WorkbookView {
 public:
  int SheetCount() const { return static_cast<int>(names_.size()); }
  const std::string& SheetName(int index) const { return names_.at(index); }
  int ActiveSheet() const { return active_; }

  // Removes every sheet; the grid becomes empty.
  void RemoveAllSheets();
  // Adds an empty sheet at the end and returns its index. The active sheet
  // stays as it was (the first added sheet becomes active).
  int AddSheet(std::string name);
  void SetActiveSheet(int index);

  TextGrid& Grid() { return grid_; }
  const TextGrid& Grid() const { return grid_; }
  // The grid of sheet `index`, active or not; an empty grid outside the sheets.
  const TextGrid& SheetGrid(int index) const;

 private:
  std::vector<std::string> names_;
  std::vector<TextGrid> stored_;
  int active_ = -1;
  TextGrid grid_;
};

}  // namespace veldra
