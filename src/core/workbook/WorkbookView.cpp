#include "core/workbook/WorkbookView.h"

#include <utility>

namespace veldra {

void WorkbookView::RemoveAllSheets() {
  names_.clear();
  stored_.clear();
  active_ = -1;
  grid_ = TextGrid();
}

int WorkbookView::AddSheet(std::string name) {
  names_.push_back(std::move(name));
  stored_.emplace_back();
  if (active_ < 0) active_ = 0;
  return SheetCount() - 1;
}

void WorkbookView::SetActiveSheet(int index) {
  if (index < 0 || index >= SheetCount() || index == active_) return;
  if (active_ >= 0) stored_[active_] = std::move(grid_);
  grid_ = std::move(stored_[index]);
  stored_[index] = TextGrid();
  active_ = index;
}

const TextGrid& WorkbookView::SheetGrid(int index) const {
  static const TextGrid kNone;
  if (index < 0 || index >= SheetCount()) return kNone;
  return index == active_ ? grid_ : stored_[index];
}

}  // namespace veldra
