#pragma once

#include <QTabBar>
#include <QWidget>

#include "app/views/GridView.h"
#include "core/workbook/WorkbookView.h"

namespace veldra::app {

// The sheet tabs of a WorkbookGrid. Counts its layouts: filling it must lay
// the tabs out once, not once a tab, or a workbook of thousands of sheets
// freezes the window.
class SheetTabBar : public QTabBar {
  Q_OBJECT

 public:
  explicit SheetTabBar(QWidget* parent) : QTabBar(parent) {}
  // How often the tabs have been laid out since the bar was made.
  int Layouts() const { return layouts_; }

 protected:
  void tabLayoutChange() override { ++layouts_; }

 private:
  int layouts_ = 0;
};

// A multi-sheet grid: the named sheets of a core WorkbookView in one grid,
// with a tab per sheet; clicking a tab makes that sheet active.
class WorkbookGrid : public QWidget {
  Q_OBJECT

 public:
  WorkbookGrid(const QString& name, WorkbookView* book, QWidget* parent);
  // Shows the sheets and the active sheet as the core holds them now.
  void Update();
  GridView* Grid() const { return grid_; }

 private:
  WorkbookView* book_;
  SheetTabBar* sheets_;
  GridView* grid_;
};

}  // namespace veldra::app
