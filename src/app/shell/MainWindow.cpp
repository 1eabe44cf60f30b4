#include "app/shell/MainWindow.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStackedLayout>
#include <QStatusBar>
#include <QTabBar>
#include <QVBoxLayout>
#include <algorithm>

#include "app/navigation/FolderTree.h"
#include "app/navigation/PathPanel.h"
#include "app/shell/Artwork.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/Fonts.h"
#include "app/shell/Panels.h"
#include "app/views/CurveChart.h"
#include "app/views/GridView.h"
#include "app/views/WorkbookGrid.h"
#include "core/navigation/ResultFileList.h"
#include "core/navigation/ResultItem.h"
#include "core/shell/ShowSequence.h"
#include "core/shell/VersionListing.h"
#include "core/shell/WindowPlacement.h"
#include "core/views/CurveChecks.h"
#include "core/views/CurveView.h"
#include "core/views/Palette.h"
#include "core/views/PlateMap.h"
#include "core/views/ResultList.h"
#include "core/views/RunSummary.h"
#include "core/workbook/WorkbookLoader.h"
#include "platform/ExecutablePath.h"
#include "platform/FileSystem.h"

namespace veldra::app {

namespace {

constexpr char kWindowTitle[] = "VELDRA Viewer";

// The window's size as designed.
constexpr int kDesignWidth = 1562;
constexpr int kDesignHeight = 860;

// Every change a failed operation may have left behind.
constexpr Changes kEveryChange =
    Change::ResultList | Change::Counters | Change::ResultListCurrent | Change::PlateMap |
    Change::RawRows | Change::Curves | Change::ResultSetList | Change::Workbooks |
    Change::ReferenceTable | Change::MessageLine | Change::Instrument | Change::ExperimentFileName;

GridView* MakeGrid(const QString& name, const TextGrid* grid, QWidget* parent,
                   bool headerColumn = false) {
  return new GridView(name, new TextGridModel(grid, headerColumn), parent);
}

}  // namespace

TF_MAIN::TF_MAIN(TGlobalVar& settings, QWidget* parent) : QMainWindow(parent), settings_(settings) {
  setObjectName("F_Main");
  setWindowTitle(kWindowTitle);
  setWindowIcon(AppIcon());
  setFont(DesignFont(11));
  resize(kDesignWidth, kDesignHeight);

  BuildMenu();
  auto* central = new QWidget(this);
  central->setObjectName("centralWidget");
  auto* layout = new QVBoxLayout(central);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(BuildHeaderStrip());

  auto* body = new QHBoxLayout();
  body->setContentsMargins(0, 0, 0, 0);
  body->setSpacing(0);
  auto* splitter = new QSplitter(Qt::Horizontal, central);
  splitter->setObjectName("Splitter1");
  splitter->setChildrenCollapsible(false);
  splitter->setHandleWidth(3);
  splitter->addWidget(BuildLeftColumn());
  splitter->addWidget(BuildCentre());
  splitter->setStretchFactor(0, 0);
  splitter->setStretchFactor(1, 1);
  splitter->setSizes({296, kDesignWidth - 296 - 435});
  body->addWidget(splitter, 1);
  body->addWidget(BuildRightColumn());
  layout->addLayout(body, 1);
  // The panels keep their design sizes; on a screen too small for them (a
  // 1366x768 laptop at 125 %) the window still fits the screen and its body
  // scrolls, with the menu and the message line always in view.
  auto* scroller = new QScrollArea(this);
  scroller->setObjectName("centralScroller");
  scroller->setFrameShape(QFrame::NoFrame);
  scroller->setWidgetResizable(true);
  scroller->setWidget(central);
  setCentralWidget(scroller);

  auto* status = new QStatusBar(this);
  status->setObjectName("StatusBar1");
  status->setFixedHeight(33);
  status->setSizeGripEnabled(false);
  messageLine_ = new QLabel(status);
  messageLine_->setObjectName("StatusBar1Message");
  status->addWidget(messageLine_, 1);
  setStatusBar(status);

  WireCore();
  ApplyChanges(kEveryChange);
  setAcceptDrops(true);
  // FILE > PATH's browser opens first where the program was started.
  lastBrowsedFolder_ = QDir::currentPath();
  // Connected once the views show the data, so that making row 1 current
  // above shows nothing before the show sequence.
  WireResultViews();
}

TF_MAIN::~TF_MAIN() {
  // The core must not call back into a window that is going away.
  data_.onBusy = nullptr;
}

// ---------------------------------------------------------------- layout

QWidget* TF_MAIN::BuildHeaderStrip() {
  QFrame* strip = MakePanel("Panel5", this, QColor(Qt::white));
  strip->setFixedHeight(46);
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  row->addWidget(BuildOutputButtons(strip));
  row->addWidget(BuildInstrumentGroup(strip));
  row->addWidget(BuildCounterStrip(strip), 1);
  row->addWidget(BuildBanner(strip));
  return strip;
}

QWidget* TF_MAIN::BuildInstrumentGroup(QWidget* parent) {
  QFrame* group = MakePanel("Panel32", parent, QColor(192, 192, 192));
  QLabel* caption = MakeCaptionPanel("Panel15", group, "Instrument Info");
  caption->setAlignment(Qt::AlignCenter);

  cmbxINM_ = new QComboBox(group);
  cmbxINM_->setObjectName("cmbxINM");
  cmbxINM_->setEditable(true);
  cmbxINM_->setInsertPolicy(QComboBox::NoInsert);
  cmbxINM_->setCompleter(nullptr);
  for (const char* item : kInstrumentItems) cmbxINM_->addItem(item);
  cmbxINM_->setCurrentIndex(-1);
  cmbxINM_->setEditText("CFX 96");

  edINM_ = new QLineEdit("CFX96", group);
  edINM_->setObjectName("edINM");

  // The designed 87 and 79 pixels, or as wide as the longest item needs in
  // the fonts installed ("AB Fast 7500" must not scroll out of sight):
  // docs/decisions.md, "One tinted cell on the plate, and the whole
  // instrument name".
  int longest = 0;
  for (const char* item : kInstrumentItems)
    longest = std::max(longest, edINM_->fontMetrics().horizontalAdvance(QString(item)));
  cmbxINM_->setSizeAdjustPolicy(QComboBox::AdjustToContents);
  const int comboWidth = std::max(87, cmbxINM_->sizeHint().width());
  const int editWidth = std::max(79, longest + 10);
  cmbxINM_->setGeometry(0, 26, comboWidth, 20);
  edINM_->setGeometry(comboWidth - 2, 26, editWidth, 20);
  group->setFixedWidth(comboWidth - 2 + editWidth);
  caption->setGeometry(0, 0, comboWidth - 1 + editWidth, 26);

  connect(cmbxINM_, &QComboBox::activated, this, Guarded([this](int) { cmbxINMChange(); }));
  connect(cmbxINM_->lineEdit(), &QLineEdit::textEdited, this,
          Guarded([this](const QString& text) { cmbxINMTextEdited(text); }));
  return group;
}

QWidget* TF_MAIN::BuildCounterStrip(QWidget* parent) {
  QFrame* strip = MakePanel("Panel35", parent, QColor(215, 215, 215));
  auto* row = new QHBoxLayout(strip);
  row->setContentsMargins(0, 0, 0, 0);
  row->addStretch(1);
  PnCnt_ = MakePanel("PnCnt", strip, QColor(215, 215, 215));
  PnCnt_->setFixedWidth(348);
  auto square = [this](const char* name, const QColor& color, const char* text, int x) {
    QLabel* mark = MakeCaptionPanel(name, PnCnt_, text, color);
    mark->setFont(DesignFont(11, true));
    mark->setAlignment(Qt::AlignCenter);
    mark->setGeometry(x, 8, 30, 30);
    return mark;
  };
  square("NegMark", ToQColor(kResultNegativeFont), "Neg", 10);
  TNCNT_ = new QLabel("N", PnCnt_);
  TNCNT_->setObjectName("TNCNT");
  TNCNT_->setFont(DesignFont(16, true));
  TNCNT_->setGeometry(46, 8, 120, 30);
  square("PosMark", ToQColor(kResultPositiveFont), "Pos", 180);
  TPcnt_ = new QLabel("P", PnCnt_);
  TPcnt_->setObjectName("TPcnt");
  TPcnt_->setFont(DesignFont(16, true));
  TPcnt_->setGeometry(216, 8, 120, 30);
  PnCnt_->hide();
  row->addWidget(PnCnt_);
  return strip;
}

QWidget* TF_MAIN::BuildBanner(QWidget* parent) {
  // The panel's own caption lies under the picture, as on the form.
  QLabel* banner =
      MakeCaptionPanel("Panel6", parent, QString(51, ' ') + "VELDRA Viewer", QColor(160, 160, 164));
  banner->setFixedWidth(438);
  auto* image = new QLabel(banner);
  image->setObjectName("Image1");
  image->setPixmap(BannerPixmap(QSize(436, 42)));
  image->setGeometry(1, 2, 436, 42);
  return banner;
}

QWidget* TF_MAIN::BuildLeftColumn() {
  QFrame* left = MakePanel("pnLeft", nullptr, std::nullopt);
  left->setMinimumWidth(120);
  auto* outer = new QVBoxLayout(left);
  outer->setContentsMargins(0, 0, 0, 0);
  QFrame* inner = MakePanel("Panel23", left, std::nullopt);
  outer->addWidget(inner);
  auto* column = new QVBoxLayout(inner);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  pnPath_ = new PathPanel(inner);
  {
    QPalette palette = pnPath_->palette();
    palette.setColor(QPalette::Window, QColor(235, 237, 241));
    pnPath_->setPalette(palette);
  }
  pnPath_->SetCaption(FromNarrow(PathPanelCaption("")));
  pnPath_->setFont(DesignFont(13));
  pnPath_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  pnPath_->setFixedHeight(22);
  column->addWidget(pnPath_);
  connect(pnPath_, &PathPanel::clicked, this, Guarded([this] { pnPathDblClick(); }));

  shtv1_ = new FolderTree(inner);
  shtv1_->setFixedHeight(442);
  PopupMenu1_ = new QMenu(shtv1_);
  PopupMenu1_->setObjectName("PopupMenu1");
  nmpOpen_ = PopupMenu1_->addAction(QString::fromUtf8("\xEC\x97\xB4\xEA\xB8\xB0"));  // 열기
  nmpOpen_->setObjectName("nmpOpen");
  nmpOpen_->setVisible(false);
  connect(nmpOpen_, &QAction::triggered, this, Guarded([this](bool) { nmpOpenClick(); }));
  QAction* refresh = PopupMenu1_->addAction("Refresh");
  refresh->setObjectName("nmpRefresh");
  refresh->setShortcut(QKeySequence(Qt::Key_F5));
  connect(refresh, &QAction::triggered, this, Guarded([this](bool) { RefreshTreeClick(); }));
  column->addWidget(shtv1_);
  connect(shtv1_, &FolderTree::contextMenuRequestedFor, this,
          Guarded([this](const QString& path, const QPoint& at) { shtv1MouseUp(path, at); }));
  connect(shtv1_, &FolderTree::selectionChangedToPath, this,
          Guarded([this](const QString& path) { shtv1Change(path); }));
  connect(shtv1_, &FolderTree::itemDoubleClicked, this,
          Guarded([this](const QString& path) { shtv1DblClick(path); }));

  gdList_ = MakeGrid("gdList", &data_.gdList, inner);
  gdList_->SetDesignWidths({143, 151});
  gdList_->setAlternatingRowColors(true);
  gdList_->horizontalHeader()->setStretchLastSection(false);
  // Each path whole as its tooltip: the columns show only their start.
  gdList_->Model()->SetToolTip(
      [this](int col, int row) { return FromNarrow(data_.gdList.Cell(col, row)); });
  // A double click opens the row's run, as "열기" opens a folder's.
  connect(gdList_, &QAbstractItemView::doubleClicked, this,
          Guarded([this](const QModelIndex& index) { gdListDblClick(index.row() + 1); }));
  column->addWidget(gdList_, 1);
  return left;
}

QWidget* TF_MAIN::BuildCentre() {
  QFrame* centre = MakePanel("Panel1", nullptr, std::nullopt);
  auto* column = new QVBoxLayout(centre);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  // The result list, with the never-shown panel of the CFX96 summary workbook.
  QFrame* pnCenter = MakePanel("pnCenter", centre, std::nullopt);
  auto* centreLayout = new QVBoxLayout(pnCenter);
  centreLayout->setContentsMargins(0, 0, 0, 0);
  gdIf_ = MakeGrid("gdIf", &data_.gdIf.Grid(), pnCenter);
  gdIf_->setFont(HangulFont(12));
  gdIf_->horizontalHeader()->setFont(HangulFont(12));
  std::vector<int> widths;
  for (const ResultColumnInfo& column : kResultColumns) widths.push_back(column.designWidth);
  gdIf_->SetDesignWidths(widths);
  gdIf_->horizontalHeader()->setStretchLastSection(true);
  gdIf_->Model()->SetLook([this](int col, int row) {
    GridCellLook look;
    if (auto c = gdIfGetCellColor(col, row)) look.foreground = ToQColor(*c);
    look.alignment = gdIfGetAlignment(col, row);
    // A Cq whose curve does not bear it out, or a rise without a Cq.
    if (CqCellMarked(data_, col, row)) look.mark = ToQColor(kCurveFlagMark);
    return look;
  });
  // The run strip: the run's name, instrument, counts and control validity.
  runStrip_ = new QLabel(pnCenter);
  runStrip_->setObjectName("RunStrip");
  runStrip_->setContentsMargins(6, 2, 6, 2);
  runStrip_->setAutoFillBackground(true);
  // A long line wraps within the list's width rather than widening the window.
  runStrip_->setWordWrap(true);
  centreLayout->addWidget(runStrip_);
  centreLayout->addWidget(gdIf_);
  QFrame* hidden = MakePanel("Panel20", pnCenter, std::nullopt);
  auto* hiddenLayout = new QVBoxLayout(hidden);
  gdWbFlex_ = new WorkbookGrid("gdWbFlex", &data_.gdWbFlex, hidden);
  auto* tabs = new QTabBar(hidden);
  tabs->setObjectName("Tabs");
  hiddenLayout->addWidget(gdWbFlex_);
  hiddenLayout->addWidget(tabs);
  hidden->hide();
  column->addWidget(pnCenter, 1);

  // The work panel of the imports, shown in the Debug view.
  pnTemp_ = MakePanel("pnTemp", centre, std::nullopt);
  pnTemp_->setFixedHeight(123);
  auto* tempRow = new QHBoxLayout(pnTemp_);
  tempRow->setContentsMargins(0, 0, 0, 0);
  tempRow->setSpacing(0);
  auto* stack = new QWidget(pnTemp_);
  stack->setFixedWidth(496);
  auto* stackLayout = new QStackedLayout(stack);
  stackLayout->setStackingMode(QStackedLayout::StackAll);
  gdXls1View_ = MakeGrid("gdXls1", &data_.gdXls1, stack);
  gdTempView_ = MakeGrid("gdTemp", &data_.gdTemp, stack);
  stackLayout->addWidget(gdXls1View_);
  stackLayout->addWidget(gdTempView_);
  stackLayout->setCurrentWidget(gdTempView_);
  tempRow->addWidget(stack);
  gdGXls_ = new WorkbookGrid("gdGXls", &data_.gdGXls, pnTemp_);
  tempRow->addWidget(gdGXls_, 1);
  pnTemp_->hide();
  column->addWidget(pnTemp_);

  // The reference table, with the Debug view's memo and workbook grid over it.
  QFrame* referPanel = MakePanel("Panel18", centre, std::nullopt);
  referPanel->setFixedHeight(205);
  auto* referLayout = new QVBoxLayout(referPanel);
  referLayout->setContentsMargins(0, 0, 0, 0);
  gdReferView_ = MakeGrid("gdRefer", &data_.gdRefer, referPanel);
  gdReferView_->SetDesignWidths({89, 102, 104, 93, 129, 289});
  gdReferView_->setAlternatingRowColors(true);
  referLayout->addWidget(gdReferView_);
  gdBook2_ = new WorkbookGrid("gdBook2", &data_.gdBook2, gdReferView_);
  gdBook2_->setGeometry(360, 24, 320, 150);
  gdBook2_->hide();
  Memo1_ = new QPlainTextEdit(gdReferView_);
  Memo1_->setObjectName("Memo1");
  Memo1_->setPlainText("Memo1");
  Memo1_->setGeometry(16, 16, 257, 145);
  Memo1_->hide();
  column->addWidget(referPanel);
  return centre;
}

QWidget* TF_MAIN::BuildRightColumn() {
  QFrame* right = MakePanel("pnRight", nullptr, QColor(Qt::white));
  right->setFixedWidth(435);
  auto* column = new QVBoxLayout(right);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  gdHole_ = MakeGrid("gdHole", &data_.gdHole.grid, right, true);
  gdHole_->SetRowHeight(25);
  gdHole_->horizontalHeader()->setDefaultSectionSize(33);
  gdHole_->horizontalHeader()->setMinimumSectionSize(1);
  gdHole_->verticalHeader()->setFixedWidth(33);
  gdHole_->verticalHeader()->setDefaultAlignment(Qt::AlignCenter);
  gdHole_->SetDesignWidths(std::vector<int>(12, 33));
  gdHole_->setSelectionMode(QAbstractItemView::NoSelection);
  gdHole_->setFixedHeight(229);
  gdHole_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  gdHole_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  gdHole_->Model()->SetAlignment(Qt::AlignCenter);
  gdHole_->Model()->SetLook([this](int col, int row) {
    const PlateMap& plate = data_.gdHole;
    GridCellLook look;
    if (auto c = plate.BrushColor(col, row)) look.background = ToQColor(*c);
    if (auto c = plate.FontColor(col, row)) look.foreground = ToQColor(*c);
    if (plate.selectionRectangle && col == plate.currentCol && row == plate.currentRow)
      look.outline = ToQColor(plate.selectionColor);
    return look;
  });
  column->addWidget(gdHole_);

  auto* plateLegend = new QLabel(right);
  plateLegend->setObjectName("Image2");
  plateLegend->setPixmap(PlateLegendPixmap(QSize(435, 24)));
  plateLegend->setFixedHeight(24);
  column->addWidget(plateLegend);

  Chart1_ = new CurveChart(&data_.chart, right);
  Chart1_->setFixedHeight(267);
  column->addWidget(Chart1_);

  auto* curveLegend = new QLabel(right);
  curveLegend->setObjectName("Image3");
  curveLegend->setPixmap(CurveLegendPixmap(QSize(435, 27)));
  curveLegend->setFixedHeight(27);
  column->addWidget(curveLegend);

  // 361 pixels at the design size; it takes what the window leaves below.
  gdRaw_ = MakeGrid("gdRaw", &data_.gdRaw.grid, right);
  gdRaw_->SetDesignWidths({41, 41, 60, 60, 73, 90, 97});
  column->addWidget(gdRaw_, 1);
  return right;
}

void TF_MAIN::WireCore() {
  data_.onBusy = [](bool busy) {
    if (busy)
      QApplication::setOverrideCursor(Qt::WaitCursor);
    else
      QApplication::restoreOverrideCursor();
  };
}

// ---------------------------------------------------------------- changes

void TF_MAIN::ApplyChanges(Changes changes) {
  // The row the operation chose: the list's own handlers, run when a shorter
  // table moves the view's current cell, must not replace it.
  const ResultListState chosen = data_.gdIfState;
  if (changes.Has(Change::ResultList)) {
    gdIf_->Update();
    ShowSortIndicator(false);
  }
  if (changes.Has(Change::ResultListCurrent)) {
    data_.gdIfState = chosen;
    ShowResultListState();
  }
  if (changes.Has(Change::Counters)) {
    TPcnt_->setText(QString::number(data_.gdIf.PosCount()));
    TNCNT_->setText(QString::number(data_.gdIf.NegCount()));
  }
  if (changes.Has(Change::PlateMap)) {
    gdHole_->Update();
    const PlateMap& plate = data_.gdHole;
    gdHole_->setCurrentIndex(gdHole_->Model()->index(plate.currentRow - 1, plate.currentCol - 1));
  }
  if (changes.Has(Change::RawRows)) gdRaw_->Update();
  if (changes.Has(Change::Curves) || changes.Has(Change::Instrument)) {
    Chart1_->SetAxisTitles(
        "Cycle", QString::fromUtf8(FamilyTable(ShownInstrument(data_).family).curveValueTitle));
    Chart1_->Update();
  }
  if (changes.Has(Change::ResultSetList)) {
    gdList_->Update();
    gdList_->SetCurrentGridRow(data_.gdListRow);
  }
  if (changes.Has(Change::Workbooks)) {
    gdWbFlex_->Update();
    gdGXls_->Update();
    gdBook2_->Update();
    gdXls1View_->Update();
  }
  if (changes.Has(Change::ReferenceTable)) {
    gdTempView_->Update();
    gdReferView_->Update();
  }
  if (changes.Has(Change::MessageLine)) messageLine_->setText(FromNarrow(data_.messageLine));
  if (changes.Has(Change::ResultList) || changes.Has(Change::Counters) ||
      changes.Has(Change::ExperimentFileName) || changes.Has(Change::Instrument)) {
    ShowRunStrip();
    ShowWindowTitle();
  }
}

void TF_MAIN::ShowWindowTitle() {
  const std::string path = ShownRunPath(data_);
  const QString file = QFileInfo(FromNarrow(path)).fileName();
  setWindowTitle(file.isEmpty() ? QString(kWindowTitle) : file + " - " + kWindowTitle);
  setWindowFilePath(FromNarrow(path));
}

void TF_MAIN::ShowRunStrip() {
  const RunSummary summary = SummarizeRun(data_);
  const bool warns = RunStripWarns(summary);
  runStrip_->setText(FromNarrow(RunStripText(summary)));
  QPalette palette = runStrip_->palette();
  palette.setColor(QPalette::WindowText, ToQColor(warns ? kRunStripWarningFont : kRunStripFont));
  palette.setColor(QPalette::Window,
                   warns ? ToQColor(kRunStripWarningFill)
                         : runStrip_->parentWidget()->palette().color(QPalette::Window));
  runStrip_->setPalette(palette);
  runStrip_->setProperty("warning", warns);
}

// See docs/decisions.md, "Views updated in place, and every view after a failure".
void TF_MAIN::RunOperations(const std::function<Changes()>& operations) {
  Changes changes;
  try {
    changes = operations();
  } catch (...) {
    ApplyChanges(kEveryChange);
    throw;
  }
  ApplyChanges(changes);
}

// ---------------------------------------------------------------- show sequence

void TF_MAIN::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (shown_) return;
  shown_ = true;
  if (QScreen* screen = this->screen()) {
    const QRect area = screen->availableGeometry();
    const QRect outer = frameGeometry(), inner = geometry();
    const FrameMargins frame{inner.left() - outer.left(), inner.top() - outer.top(),
                             outer.right() - inner.right(), outer.bottom() - inner.bottom()};
    const ScreenRect place = PlaceMainWindow({area.x(), area.y(), area.width(), area.height()},
                                             kDesignWidth, kDesignHeight, frame);
    resize(place.width, place.height);
    move(place.x - frame.left, place.y - frame.top);
  }
  // An error ends the sequence at its step; the window is shown all the same.
  // What the command line asks for runs after it, in its own guard.
  RunGuardedLater([this] { FormShow(); });
  RunGuardedLater([this] { RunStartupRequest(); });
}

void TF_MAIN::FormShow() {
  // An error ends the sequence at its step; what the steps before it changed
  // is shown all the same.
  Changes changes;
  struct ApplyOnExit {
    TF_MAIN* window;
    Changes& changes;
    ~ApplyOnExit() { window->ApplyChanges(changes); }
  } apply{this, changes};

  // The result root from the settings, shown in the path panel and the tree.
  const std::string root = RootFolderOf(settings_.XlsxPaths);
  pnPath_->SetCaption(FromNarrow(PathPanelCaption(root)));
  if (platform::IsExistingFolder(root))
    shtv1_->SetRoot(QFile::decodeName(QByteArray::fromStdString(root)), true);
  // The result-set list of that root.
  changes |= FillResultFileList(data_, settings_.XlsxPaths);
  // The reference table, read from beside the program.
  changes |= Change::ReferenceTable;
  ImportSheet(ReferenceTablePath(settings_.ExePath), "", data_.gdTemp);
  // The instrument of the settings, chosen as a choice in the combo box would.
  const int index = SettingsInstrumentIndex(settings_);
  {
    const QSignalBlocker blocker(cmbxINM_);
    if (index >= 0 && index < cmbxINM_->count()) {
      cmbxINM_->setCurrentIndex(index);
    } else {
      cmbxINM_->setCurrentIndex(-1);
      cmbxINM_->setEditText(QString());
    }
  }
  cmbxINMChange();
  // The reference rows shown; the result list scrolls a row a wheel step and
  // hides its identity columns; the empty chart has no axes.
  CopyReferenceRows(data_.gdTemp, data_.gdRefer);
  gdIf_->SetWheelStep(1);
  HideIdentityColumns(data_.gdIf.Grid());
  changes |= Change::ResultList;
  data_.chart.axesVisible = false;
  changes |= Change::Curves;
  // Where 맑은 고딕 is missing on Windows, the message line names its stand-in.
  const QString fontNotice = HangulFontNotice();
  if (!fontNotice.isEmpty() && data_.messageLine.empty()) {
    data_.messageLine = platform::NarrowFromUtf16(fontNotice.toStdU16String());
    changes |= Change::MessageLine;
  }
}

// ---------------------------------------------------------------- instrument selection

void TF_MAIN::ShowInstrumentLook(const InstrumentLook& look) {
  edINM_->setText(FromNarrow(look.editText));
  AC1_->setChecked(look.menuMarks[0]);
  AC2_->setChecked(look.menuMarks[1]);
  AC3_->setChecked(look.menuMarks[2]);
}

void TF_MAIN::cmbxINMChange() {
  const InstrumentChange change =
      ChangeInstrument(data_, settings_.InstCode, cmbxINM_->currentIndex());
  ShowInstrumentLook(change.look);
  ApplyChanges(change.changes);
}

void TF_MAIN::cmbxINMTextEdited(const QString& text) {
  // Typing an item's exact text selects it; any other text leaves no item
  // selected. The typed text stays in the box either way.
  const int index = cmbxINM_->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
  if (index != cmbxINM_->currentIndex()) {
    const QSignalBlocker blocker(cmbxINM_);
    const int cursor = cmbxINM_->lineEdit()->cursorPosition();
    cmbxINM_->setCurrentIndex(index);
    cmbxINM_->setEditText(text);
    cmbxINM_->lineEdit()->setCursorPosition(cursor);
  }
  cmbxINMChange();
}

void TF_MAIN::EquipmentClick(int item) {
  QAction* entries[] = {AC1_, AC2_, AC3_};
  for (int i = 0; i < 3; ++i)
    if (i != item) entries[i]->setChecked(false);
  {
    const QSignalBlocker blocker(cmbxINM_);
    cmbxINM_->setCurrentIndex(item);
  }
  cmbxINMChange();
}

void TF_MAIN::ClearResultList() {
  ApplyChanges(veldra::ClearResultList(data_));
}

void TF_MAIN::ClearPlateMap() {
  ApplyChanges(veldra::ClearPlateMap(data_));
}

void TF_MAIN::ClearChartSeries() {
  ApplyChanges(veldra::ClearChartSeries(data_));
}

// ---------------------------------------------------------------- HELP and FILE

void TF_MAIN::Debug1Click() {
  const bool on = Debug1_->isChecked();
  pnTemp_->setVisible(on);
  PnCnt_->setVisible(on);
  Memo1_->setVisible(on);
  gdBook2_->setVisible(on);
  if (on) {
    Memo1_->raise();
    gdBook2_->raise();
  }
}

void TF_MAIN::VERSION1Click() {
  ExecutableVersionSource source(platform::ExecutablePath());
  ListVersion(
      source, [this](const std::string& line) { Memo1_->appendPlainText(FromNarrow(line)); },
      [](const std::string& message) { ShowMessageBox(FromNarrow(message)); });
}

void TF_MAIN::CLOSE1Click() {
  close();
}

}  // namespace veldra::app
