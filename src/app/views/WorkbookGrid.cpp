#include "app/views/WorkbookGrid.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

namespace veldra::app {

WorkbookGrid::WorkbookGrid(const QString& name, WorkbookView* book, QWidget* parent)
    : QWidget(parent), book_(book) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  grid_ = new GridView(name + "Grid", new TextGridModel(&book_->Grid(), false), this);
  sheets_ = new QTabBar(this);
  sheets_->setObjectName(name + "Sheets");
  sheets_->setShape(QTabBar::RoundedSouth);
  sheets_->setDrawBase(false);
  layout->addWidget(grid_, 1);
  layout->addWidget(sheets_);
  connect(sheets_, &QTabBar::currentChanged, this, [this](int index) {
    if (index < 0 || index >= kMaxSheetTabs || index == book_->ActiveSheet()) return;
    book_->SetActiveSheet(index);
    grid_->Update();
  });
}

void WorkbookGrid::Update() {
  // Qt lays every tab out again as each tab comes or goes, so the tabs of
  // thousands of sheets would freeze the window for minutes: the bar shows the
  // first kMaxSheetTabs sheets and, for more, a last tab saying how many more
  // there are (current while the active sheet lies beyond). See
  // docs/decisions.md, "At most 256 sheet tabs".
  const int sheets = book_->SheetCount();
  const int shown = std::min(sheets, kMaxSheetTabs);
  {
    const QSignalBlocker blocker(sheets_);
    sheets_->setCurrentIndex(0);  // tabs after the current one go without a new layout
    for (int i = sheets_->count() - 1; i >= 0; --i) sheets_->removeTab(i);
    for (int i = 0; i < shown; ++i) sheets_->addTab(FromNarrow(book_->SheetName(i)));
    if (sheets > shown) {
      sheets_->addTab(QString("%1 more sheets").arg(sheets - shown));
      sheets_->setTabEnabled(shown, false);
    }
    sheets_->setCurrentIndex(std::min(book_->ActiveSheet(), shown));
  }
  sheets_->setVisible(sheets > 0);
  grid_->Update();
}

}  // namespace veldra::app
