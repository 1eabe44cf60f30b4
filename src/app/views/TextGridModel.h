#pragma once

#include <QAbstractTableModel>
#include <QColor>
#include <functional>
#include <optional>

#include "core/data/Color.h"
#include "core/workbook/TextGrid.h"
#include "qt/CoreQt.h"

namespace veldra::app {

// The look of one grid cell, as the core decides it.
struct GridCellLook {
  std::optional<QColor> background;
  std::optional<QColor> foreground;
  std::optional<QColor> outline;           // a frame around the cell
  std::optional<QColor> mark;              // a triangle in the cell's top right corner
  std::optional<Qt::Alignment> alignment;  // else the model's alignment
};

// Shows a core TextGrid, read-only. Row 0 of the grid is the horizontal
// header; with a header column, column 0 is the vertical header. Model cell
// (r, c) is grid cell (c + headerCols, r + 1). The grid is read on demand:
// after a core operation changes it, call Update, which tells the views of
// the rows and columns added or removed at the end and of the cells changed,
// so a view keeps its current cell and selection where they still exist.
class TextGridModel : public QAbstractTableModel {
  Q_OBJECT

 public:
  // Looks up the look of grid cell (col, row).
  using LookFn = std::function<GridCellLook(int col, int row)>;
  // Looks up the tooltip of grid cell (col, row); empty for none.
  using ToolTipFn = std::function<QString(int col, int row)>;
  static constexpr int kOutlineRole = Qt::UserRole + 1;
  static constexpr int kMarkRole = Qt::UserRole + 2;

  TextGridModel(const TextGrid* grid, bool headerColumn, QObject* parent = nullptr);

  void SetLook(LookFn look) { look_ = std::move(look); }
  void SetToolTip(ToolTipFn toolTip) { toolTip_ = std::move(toolTip); }
  void SetAlignment(Qt::Alignment alignment) { alignment_ = alignment; }

  // Shows another grid (a multi-sheet grid's sheets share one widget).
  void SetGrid(const TextGrid* grid);
  const TextGrid& Grid() const { return *grid_; }
  int HeaderCols() const { return headerCols_; }

  // Tells the views what changed in the grid: sizes and texts.
  void Update();

  int rowCount(const QModelIndex& parent = {}) const override;
  int columnCount(const QModelIndex& parent = {}) const override;
  QVariant data(const QModelIndex& index, int role) const override;
  QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
  Qt::ItemFlags flags(const QModelIndex& index) const override;

 private:
  int GridRows() const;
  int GridCols() const;

  const TextGrid* grid_;
  int headerCols_;
  // The sizes the views were last told of.
  int rows_ = 0;
  int cols_ = 0;
  LookFn look_;
  ToolTipFn toolTip_;
  Qt::Alignment alignment_ = Qt::AlignLeft | Qt::AlignVCenter;
};

}  // namespace veldra::app
