#pragma once

#include <QWidget>

#include "app/views/GridView.h"
#include "core/workbook/WorkbookView.h"

class QTabBar;

namespace veldra::app {

// A multi-sheet grid: the named sheets of a core WorkbookView in one grid,
// with a tab per sheet (up to kMaxSheetTabs); clicking a tab makes that sheet
// active.
class WorkbookGrid : public QWidget {
  Q_OBJECT

 public:
  // The most sheets that get a tab of their own.
  static constexpr int kMaxSheetTabs = 256;

  WorkbookGrid(const QString& name, WorkbookView* book, QWidget* parent);
  // Shows the sheets and the active sheet as the core holds them now.
  void Update();
  GridView* Grid() const { return grid_; }

 private:
  WorkbookView* book_;
  QTabBar* sheets_;
  GridView* grid_;
};

}  // namespace veldra::app
