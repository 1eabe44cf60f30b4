/*
 * Shows a TextGridModel as a table and translates between view cells and grid cells, which are
 * offset by the header row and an optional header column. Update refreshes the model first and
 * then reapplies the column widths, while a model reset reapplies them through a signal. The
 * delegate draws each cell as usual and adds the frame and corner mark that the model supplies
 * through its own roles. Wheel movement can be turned into a fixed number of rows per notch.
 */
#include "app/views/GridView.h"

#include <QHeaderView>
#include <QPainter>
#include <QScrollBar>
#include <QStyledItemDelegate>
#include <QWheelEvent>
#include <algorithm>

namespace veldra::app {

// Paints the outline and the corner mark the model gives a cell
// (TextGridModel::kOutlineRole, kMarkRole).
class OutlineDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  void paint(QPainter* painter, const QStyleOptionViewItem& option,
             const QModelIndex& index) const override {
    // The normal cell goes first, so its background cannot cover the mark and the frame.
    QStyledItemDelegate::paint(painter, option, index);
    const QVariant mark = index.data(TextGridModel::kMarkRole);
    if (mark.isValid()) {
      // A filled triangle in the top right corner, as a spreadsheet marks a
      // cell with a note.
      const QRect r = option.rect;
      // A 20 pixel row gives a side of 9; the floor of 6 keeps the mark visible in low rows.
      const int side = std::max(6, r.height() / 2 - 1);
      const QPoint corner = r.topRight();
      const QPolygon triangle({corner - QPoint(side, 0), corner, corner + QPoint(0, side)});
      painter->save();
      painter->setRenderHint(QPainter::Antialiasing, true);
      painter->setPen(Qt::NoPen);
      painter->setBrush(mark.value<QColor>());
      painter->drawPolygon(triangle);
      painter->restore();
    }
    const QVariant outline = index.data(TextGridModel::kOutlineRole);
    if (!outline.isValid()) return;
    painter->save();
    painter->setPen(QPen(outline.value<QColor>(), 2));
    // The 2 pixel pen straddles the rectangle's edge, so the inset keeps the frame from spilling
    // into neighbouring cells.
    painter->drawRect(option.rect.adjusted(1, 1, -1, -1));
    painter->restore();
  }
};

GridView::GridView(const QString& name, TextGridModel* model, QWidget* parent)
    : QTableView(parent), model_(model) {
  setObjectName(name);
  // The view takes ownership of the model here, so one model cannot be handed to two views.
  model_->setParent(this);
  setModel(model_);
  setItemDelegate(new OutlineDelegate(this));
  setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Makes the scroll bar count rows, which wheelEvent relies on when it adds rows to the bar's
  // value.
  setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
  setWordWrap(false);
  verticalHeader()->setVisible(model_->HeaderCols() > 0);
  verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  SetRowHeight(20);
  horizontalHeader()->setHighlightSections(false);
  connect(model_, &QAbstractItemModel::modelReset, this, [this] { ApplyWidths(); });
}

void GridView::SetDesignWidths(std::vector<int> widths) {
  designWidths_ = std::move(widths);
  ApplyWidths();
}

void GridView::SetRowHeight(int pixels, int headerPixels) {
  // Lifts the style's minimum section height, which could otherwise hold rows taller than asked.
  verticalHeader()->setMinimumSectionSize(1);
  verticalHeader()->setDefaultSectionSize(pixels);
  horizontalHeader()->setFixedHeight(headerPixels > 0 ? headerPixels : pixels);
}

void GridView::Update() {
  model_->Update();
  // The model's Update inserts and removes columns without a reset, so the modelReset connection
  // does not run and the widths are applied here.
  ApplyWidths();
}

void GridView::ApplyWidths() {
  const TextGrid& grid = model_->Grid();
  const int offset = model_->HeaderCols();
  for (int c = 0; c < model_->columnCount(); ++c) {
    const int gridWidth = grid.ColWidth(c + offset);
    // Zero hides the column, a positive width is used as it is, and a negative one falls back to
    // the design width. Design widths are indexed by model column, so they leave out the header
    // column.
    setColumnHidden(c, gridWidth == 0);
    if (gridWidth > 0)
      setColumnWidth(c, gridWidth);
    else if (c < static_cast<int>(designWidths_.size()))
      setColumnWidth(c, designWidths_[c]);
  }
}

void GridView::SetCurrentGridRow(int row) {
  // With no current cell column() is -1, so the first column is taken. A row outside the grid
  // gives an invalid index and leaves the current cell alone.
  const QModelIndex index = model_->index(row - 1, std::max(0, currentIndex().column()));
  if (index.isValid()) setCurrentIndex(index);
}

std::vector<int> GridView::ShownWidths() const {
  // Header columns lead the list as zeros so that positions match grid columns.
  std::vector<int> widths(static_cast<std::size_t>(model_->HeaderCols()), 0);
  for (int c = 0; c < model_->columnCount(); ++c)
    widths.push_back(isColumnHidden(c) ? 0 : columnWidth(c));
  return widths;
}

std::pair<int, int> GridView::CurrentGridCell() const {
  const QModelIndex index = currentIndex();
  if (!index.isValid()) return {-1, -1};
  return {index.column() + model_->HeaderCols(), index.row() + 1};
}

void GridView::wheelEvent(QWheelEvent* event) {
  if (wheelStep_ <= 0) {
    QTableView::wheelEvent(event);
    return;
  }
  // One notch (120 units) moves wheelStep_ rows; smaller steps add up.
  wheelRemainder_ += event->angleDelta().y();
  // Division truncates toward zero, so both directions behave alike: three deltas of 50 make one
  // notch and leave 30, three of -50 make -1 and leave -30.
  const int notches = wheelRemainder_ / 120;
  wheelRemainder_ -= notches * 120;
  if (notches != 0)
    verticalScrollBar()->setValue(verticalScrollBar()->value() - notches * wheelStep_);
  // Accepted even before a full notch is reached, so a parent widget does not scroll on the
  // partial steps.
  event->accept();
}

}  // namespace veldra::app
