// The result views of the main window: the result list gdIf, the plate map
// gdHole, the chart Chart1 and the raw rows gdRaw working together. A row
// chosen in the list (by mouse, keyboard or a plate click) shows its well's
// raw rows and curves and outlines the well on the plate.
#include <QClipboard>
#include <QGuiApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QShortcut>
#include <QToolTip>
#include <algorithm>

#include "app/shell/ErrorReport.h"
#include "app/shell/Fonts.h"
#include "app/shell/MainWindow.h"
#include "app/views/CurveChart.h"
#include "app/views/GridView.h"
#include "core/table/ResultColumns.h"
#include "core/views/CurveChecks.h"
#include "core/views/Palette.h"
#include "core/views/PlateMap.h"
#include "core/views/ResultList.h"
#include "core/views/RunSummary.h"

namespace veldra::app {

namespace {

QString Rgb(Color c) {
  return QString("rgb(%1, %2, %3)").arg(RedOf(c)).arg(GreenOf(c)).arg(BlueOf(c));
}

// The list's grid lines, selection fill and header gradient.
QString ResultListStyle() {
  return QString(
             "QTableView#gdIf { gridline-color: %1; selection-background-color: %2;"
             " selection-color: black; border: none; }"
             "QTableView#gdIf QHeaderView::section { background: qlineargradient(x1: 0, y1: 0,"
             " x2: 0, y2: 1, stop: 0 %3, stop: 1 %4); border: none; border-right: 1px solid %5;"
             " border-bottom: 1px solid %5; padding: 0px 2px; }")
      .arg(Rgb(kResultGridLine), Rgb(kResultSelectionFill), Rgb(kResultHeaderTop),
           Rgb(kResultHeaderBottom), Rgb(kResultHeaderGridLine));
}

// Tahoma, or the nearest installed sans serif.
QFont PlateFont(int pixelSize) {
  QFont font;
  font.setFamilies({"Tahoma", "DejaVu Sans", "Liberation Sans"});
  font.setPixelSize(pixelSize);
  return font;
}

}  // namespace

// ---------------------------------------------------------------- wiring

void TF_MAIN::WireResultViews() {
  // The result list: whole rows, ranges with the mouse or Shift.
  gdIf_->SetRowHeight(kResultRowHeight, kResultHeaderHeight);
  gdIf_->horizontalHeader()->setFont(DesignFont(13));
  gdIf_->setSelectionBehavior(QAbstractItemView::SelectRows);
  gdIf_->setSelectionMode(QAbstractItemView::ContiguousSelection);
  gdIf_->setStyleSheet(ResultListStyle());
  QHeaderView* header = gdIf_->horizontalHeader();
  header->setSectionsClickable(true);
  header->setSortIndicatorShown(false);
  // The list sorts in its own handler (a header press selects no column
  // while whole rows are selected).
  connect(header, &QHeaderView::sectionClicked, this,
          Guarded([this](int section) { gdIfClickCell(0, section); }));
  connect(gdIf_, &QAbstractItemView::clicked, this, Guarded([this](const QModelIndex& index) {
            gdIfClickCell(index.row() + 1, index.column());
          }));
  QItemSelectionModel* selection = gdIf_->selectionModel();
  connect(selection, &QItemSelectionModel::currentChanged, this,
          Guarded([this](const QModelIndex&, const QModelIndex&) { gdIfClick(); }));
  connect(selection, &QItemSelectionModel::selectionChanged, this,
          Guarded([this, selection](const QItemSelection&, const QItemSelection&) {
            int top = -1, bottom = -1;
            for (const QItemSelectionRange& range : selection->selection()) {
              top = top < 0 ? range.top() : std::min(top, range.top());
              bottom = std::max(bottom, range.bottom());
            }
            if (top >= 0) gdIfSelectionChanged(top + 1, bottom + 1);
          }));
  auto* copy = new QShortcut(QKeySequence::Copy, gdIf_, nullptr, nullptr, Qt::WidgetShortcut);
  connect(copy, &QShortcut::activated, this, Guarded([this] { gdIfCopy(); }));

  // The Result cell explains its verdict: on hover, and for the current row
  // with Shift+F1 from the keyboard.
  // A marked Cq cell tells why it is marked.
  gdIf_->Model()->SetToolTip([this](int col, int row) {
    if (col == kColResult) return FromNarrow(ResultToolTip(data_, row));
    if (CqCellMarked(data_, col, row)) {
      const auto* checks = RowCurveChecks(data_, row);
      return FromNarrow((*checks)[static_cast<std::size_t>(col - kColRdRp)].reason);
    }
    return QString();
  });
  auto* explain = new QShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F1), gdIf_, nullptr, nullptr,
                                Qt::WidgetShortcut);
  connect(explain, &QShortcut::activated, this, Guarded([this] {
            const int row = gdIf_->currentIndex().isValid() ? gdIf_->currentIndex().row() + 1 : 0;
            const QString tip = FromNarrow(ResultToolTip(data_, row));
            if (tip.isEmpty()) return;
            const QModelIndex cell = gdIf_->Model()->index(row - 1, kColResult);
            const QRect rect = gdIf_->visualRect(cell);
            QToolTip::showText(gdIf_->viewport()->mapToGlobal(rect.bottomLeft()), tip, gdIf_, rect);
          }));

  // The plate map: a click chooses the well's row; a well tells its result.
  gdHole_->setFont(PlateFont(12));
  QFont plateHeader = DesignFont(11, true);
  gdHole_->horizontalHeader()->setFont(plateHeader);
  gdHole_->verticalHeader()->setFont(plateHeader);
  connect(gdHole_, &QAbstractItemView::clicked, this, Guarded([this](const QModelIndex& index) {
            gdHoleClickCell(index.row() + 1, index.column() + 1);
          }));
  // The plate's headers choose nothing.
  gdHole_->horizontalHeader()->setSectionsClickable(false);
  gdHole_->verticalHeader()->setSectionsClickable(false);
  gdHole_->Model()->SetToolTip(
      [this](int col, int row) { return FromNarrow(PlateWellToolTip(data_, col, row)); });

  // The raw rows: banded, the first row in the band colour.
  gdRaw_->SetRowHeight(kResultRowHeight, kResultHeaderHeight);
  gdRaw_->setFont(DesignFont(13));
  gdRaw_->setAlternatingRowColors(true);
  QPalette band = gdRaw_->palette();
  band.setColor(QPalette::Base, ToQColor(kRawBand));
  band.setColor(QPalette::AlternateBase, Qt::white);
  gdRaw_->setPalette(band);
  gdRaw_->setSelectionMode(QAbstractItemView::ContiguousSelection);
}

// ---------------------------------------------------------------- result list

std::optional<Color> TF_MAIN::gdIfGetCellColor(int col, int row) const {
  return ResultFontColor(data_.gdIf.Grid(), col, row);
}

Qt::Alignment TF_MAIN::gdIfGetAlignment(int col, int) const {
  return ResultCellCentred(col) ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter;
}

void TF_MAIN::gdIfClickCell(int row, int col) {
  RunOperations([&] { return ClickResultCell(data_, row, col); });
  if (row <= 0) ShowSortIndicator(true);
}

void TF_MAIN::gdIfClick() {
  if (data_.gdIf.Grid().RowCount() < 2) return;
  const auto [col, row] = gdIf_->CurrentGridCell();
  if (row < 1) return;
  data_.gdIfState.currentRow = row;
  gdIfClickCell(row, col);
}

void TF_MAIN::gdIfSelectionChanged(int top, int bottom) {
  const int current = gdIf_->CurrentGridCell().second;
  if (current >= 1) data_.gdIfState.currentRow = current;
  RunOperations([&] { return ResultSelectionChanged(data_, top, bottom); });
}

void TF_MAIN::gdIfCopy() {
  QGuiApplication::clipboard()->setText(FromNarrow(SelectedRowsText(data_)));
}

void TF_MAIN::ShowResultListState() {
  // Moving the current cell and the selection runs the list's own handlers;
  // they read the list, so the state to show is taken first.
  const ResultListState state = data_.gdIfState;
  TextGridModel* model = gdIf_->Model();
  const int col = std::max(0, gdIf_->currentIndex().column());
  const QModelIndex current = model->index(state.currentRow - 1, col);
  QItemSelectionModel* selection = gdIf_->selectionModel();
  if (state.currentRow < 1) {
    // No row chosen: none is tinted either.
    selection->clearSelection();
    selection->setCurrentIndex(QModelIndex(), QItemSelectionModel::NoUpdate);
    return;
  }
  if (!current.isValid()) return;
  selection->setCurrentIndex(current,
                             QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const QModelIndex top = model->index(state.selectionTop - 1, 0);
  const QModelIndex bottom = model->index(state.selectionBottom - 1, model->columnCount() - 1);
  if (top.isValid() && bottom.isValid() &&
      (top.row() != current.row() || bottom.row() != current.row()))
    selection->select(QItemSelection(top, bottom),
                      QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  gdIf_->scrollTo(current);
}

void TF_MAIN::ShowSortIndicator(bool shown) {
  QHeaderView* header = gdIf_->horizontalHeader();
  header->setSortIndicatorShown(shown);
  if (!shown) return;
  const ResultListState& state = data_.gdIfState;
  header->setSortIndicator(state.sortColumn, state.sortDirection == SortDirection::Descending
                                                 ? Qt::DescendingOrder
                                                 : Qt::AscendingOrder);
}

// ---------------------------------------------------------------- plate map

void TF_MAIN::gdHoleClickCell(int row, int col) {
  // The view's own current cell follows the click; it goes back to the
  // outlined well when the click chose nothing, so one cell is tinted
  // (docs/decisions.md, "One tinted cell on the plate, and the whole
  // instrument name").
  RunOperations([&] { return ClickPlateCell(data_, col, row) | Change::PlateMap; });
}

}  // namespace veldra::app
