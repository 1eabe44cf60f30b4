#pragma once

#include <QTableView>
#include <vector>

#include "app/views/TextGridModel.h"

namespace veldra::app {

// A table view over a TextGridModel with the grid's design column widths.
// A width of 0 in the core grid hides the column; the design widths come back
// after every refresh of the model.
class GridView : public QTableView {
  Q_OBJECT

 public:
  GridView(const QString& name, TextGridModel* model, QWidget* parent);

  TextGridModel* Model() const { return model_; }

  void SetDesignWidths(std::vector<int> widths);
  // Height of the data rows and of the header row (the same when not given).
  void SetRowHeight(int pixels, int headerPixels = -1);
  // Rows the mouse wheel moves per notch; 0 leaves the platform's step.
  void SetWheelStep(int rows) { wheelStep_ = rows; }
  int WheelStep() const { return wheelStep_; }

  // Shows what changed in the grid and applies its column widths; the
  // current cell and the selection stay where their rows still exist.
  void Update();
  // Makes grid row `row` (1 = first data row) current, as far as it exists.
  void SetCurrentGridRow(int row);
  // The widths the columns show now, in pixels by grid column (0 for a hidden
  // column), as the Excel export of the list takes them.
  std::vector<int> ShownWidths() const;
  // The current cell as a grid address (col, row), or (-1, -1).
  std::pair<int, int> CurrentGridCell() const;

 protected:
  void wheelEvent(QWheelEvent* event) override;

 private:
  void ApplyWidths();

  TextGridModel* model_;
  std::vector<int> designWidths_;
  int wheelStep_ = 0;
  int wheelRemainder_ = 0;
};

}  // namespace veldra::app
