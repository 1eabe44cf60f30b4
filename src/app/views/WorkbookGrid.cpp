#include "app/views/WorkbookGrid.h"

#include <QSignalBlocker>
#include <QTabBar>
#include <QVBoxLayout>

namespace veldra::app {

WorkbookGrid::WorkbookGrid(const QString& name, WorkbookView* book, QWidget* parent)
    : QWidget(parent), book_(book) {
  setObjectName(name);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  grid_ = new GridView(name + "Grid", new TextGridModel(&book_->Grid(), false), this);
  sheets_ = new SheetTabBar(this);
  sheets_->setObjectName(name + "Sheets");
  sheets_->setShape(QTabBar::RoundedSouth);
  sheets_->setDrawBase(false);
  layout->addWidget(grid_, 1);
  layout->addWidget(sheets_);
  connect(sheets_, &QTabBar::currentChanged, this, [this](int index) {
    if (index < 0 || index == book_->ActiveSheet()) return;
    book_->SetActiveSheet(index);
    grid_->Update();
  });
}

void WorkbookGrid::Update() {
  {
    // A hidden bar only marks its layout as due, so the tabs are laid out
    // once when it shows again rather than after every tab: a workbook of
    // thousands of sheets would otherwise freeze the window for minutes.
    const QSignalBlocker blocker(sheets_);
    sheets_->hide();
    for (int i = sheets_->count() - 1; i >= 0; --i) sheets_->removeTab(i);
    for (int i = 0; i < book_->SheetCount(); ++i) sheets_->addTab(FromNarrow(book_->SheetName(i)));
    sheets_->setCurrentIndex(book_->ActiveSheet());
  }
  sheets_->setVisible(book_->SheetCount() > 0);
  grid_->Update();
}

}  // namespace veldra::app
