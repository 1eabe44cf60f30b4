/*
 * Presents a TextGrid to Qt views without copying its texts; only the row and column counts are
 * cached. Those counts are what the views believe, so they change only inside Qt's begin and end
 * notifications, in Update or SetGrid. Cell texts are read from the grid on request, while
 * colours, alignment and tooltips come from optional callbacks that receive grid coordinates. The
 * grid is held by pointer and must outlive its use here.
 */
#include "app/views/TextGridModel.h"

#include <algorithm>

namespace veldra::app {

TextGridModel::TextGridModel(const TextGrid* grid, bool headerColumn, QObject* parent)
    : QAbstractTableModel(parent), grid_(grid), headerCols_(headerColumn ? 1 : 0) {
  rows_ = GridRows();
  cols_ = GridCols();
}

int TextGridModel::GridRows() const {
  // A grid without even a header row would give -1, which is no valid row count.
  return std::max(0, grid_->RowCount() - 1);
}
int TextGridModel::GridCols() const {
  return std::max(0, grid_->ColCount() - headerCols_);
}

void TextGridModel::SetGrid(const TextGrid* grid) {
  // A full reset makes views drop their current cell and selection, which suits a different grid;
  // Update avoids this for the same one.
  beginResetModel();
  grid_ = grid;
  rows_ = GridRows();
  cols_ = GridCols();
  endResetModel();
}

void TextGridModel::Update() {
  const int rows = GridRows(), cols = GridCols();
  if (rows < rows_) {
    // Going from 10 rows to 7 announces rows 7 to 9 as removed. The cached count must change
    // between the begin and end calls, or views would see a count that contradicts the
    // notification.
    beginRemoveRows({}, rows, rows_ - 1);
    rows_ = rows;
    endRemoveRows();
  } else if (rows > rows_) {
    beginInsertRows({}, rows_, rows - 1);
    rows_ = rows;
    endInsertRows();
  }
  if (cols < cols_) {
    beginRemoveColumns({}, cols, cols_ - 1);
    cols_ = cols;
    endRemoveColumns();
  } else if (cols > cols_) {
    beginInsertColumns({}, cols_, cols - 1);
    cols_ = cols;
    endInsertColumns();
  }
  // No cell is compared with its earlier text; everything is reported as changed, and the guards
  // avoid ranges ending at -1.
  if (rows_ > 0 && cols_ > 0) emit dataChanged(index(0, 0), index(rows_ - 1, cols_ - 1));
  if (cols_ > 0) emit headerDataChanged(Qt::Horizontal, 0, cols_ - 1);
  if (rows_ > 0 && headerCols_ > 0) emit headerDataChanged(Qt::Vertical, 0, rows_ - 1);
}

int TextGridModel::rowCount(const QModelIndex& parent) const {
  // A table has no child rows, so any valid parent reports none.
  return parent.isValid() ? 0 : rows_;
}

int TextGridModel::columnCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : cols_;
}

QVariant TextGridModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid()) return {};
  const int col = index.column() + headerCols_;
  const int row = index.row() + 1;
  switch (role) {
    case Qt::DisplayRole: {
      const std::string& text = grid_->Cell(col, row);
      if (text.empty()) return {};
      return FromNarrow(text);
    }
    case Qt::TextAlignmentRole:
      // The look callback runs again for each role a view asks for, so it is called often during
      // painting and should stay quick.
      if (look_)
        if (auto a = look_(col, row).alignment) return QVariant::fromValue(*a);
      return QVariant::fromValue(alignment_);
    case Qt::ToolTipRole:
      if (toolTip_) {
        const QString tip = toolTip_(col, row);
        if (!tip.isEmpty()) return tip;
      }
      return {};
    case Qt::BackgroundRole:
      if (look_)
        if (auto c = look_(col, row).background) return *c;
      return {};
    case Qt::ForegroundRole:
      if (look_)
        if (auto c = look_(col, row).foreground) return *c;
      return {};
    case kOutlineRole:
      if (look_)
        if (auto c = look_(col, row).outline) return *c;
      return {};
    case kMarkRole:
      if (look_)
        if (auto c = look_(col, row).mark) return *c;
      return {};
    default:
      return {};
  }
}

QVariant TextGridModel::headerData(int section, Qt::Orientation orientation, int role) const {
  if (role == Qt::TextAlignmentRole) return QVariant::fromValue(Qt::Alignment(Qt::AlignCenter));
  if (role != Qt::DisplayRole) return {};
  if (orientation == Qt::Horizontal) return FromNarrow(grid_->Cell(section + headerCols_, 0));
  // Without a header column, row headers have no text, since column 0 is then ordinary data.
  if (headerCols_ > 0) return FromNarrow(grid_->Cell(0, section + 1));
  return {};
}

Qt::ItemFlags TextGridModel::flags(const QModelIndex& index) const {
  if (!index.isValid()) return Qt::NoItemFlags;
  // Leaving out the editable flag keeps the cells read-only.
  return Qt::ItemIsEnabled | Qt::ItemIsSelectable;
}

}  // namespace veldra::app
