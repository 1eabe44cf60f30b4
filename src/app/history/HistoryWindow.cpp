// FILE > HISTORY: the runs of the result root, their control charts and the
// Westgard rules.
#include "app/history/HistoryWindow.h"

#include <QAbstractTableModel>
#include <QChart>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QGraphicsLayout>
#include <QGraphicsScene>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QSpinBox>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "app/history/LeveyJenningsChart.h"
#include "app/output/OutputDialogs.h"
#include "app/shell/Dialogs.h"
#include "app/shell/ErrorReport.h"
#include "app/shell/MainWindow.h"
#include "core/history/RunArchive.h"
#include "platform/NarrowText.h"

namespace veldra::app {

namespace {

// Shows the runs of a result root in a sortable table with control charts, lets the user set the
// baseline and exclude points, and prints the whole or saves it as PDF. HistoryStore reads the
// index on its own thread and sends snapshots; TakeSnapshot copies one into the window, has
// EvaluateQc judge it and refreshes table, chart and side panel. The table model reads the
// window's own vectors through pointers, so data must be in place before the model is told. A run
// is known by its index in runs_, which differs from its table row once sorted.
QString Utf8(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

// One charted series: which control well it takes and which target's Cq. targetIndex is the place
// of that target in a ControlWell's cq and cqText.
struct SeriesName {
  const char* control;
  const char* target;
  int targetIndex;
};
// The position here is the series number used throughout: the tab index, the index into
// evaluation_.series and the offset from kPcRdRp in the table. Reordering one means reordering the
// others.
constexpr SeriesName kSeries[4] = {
    {"PC", "RdRp", 0}, {"PC", "E", 1}, {"PC", "IC", 2}, {"NC", "IC", 2}};

// The experiment's file name without its folders (an AB run names its .eds
// file with the instrument PC's path).
QString BaseName(const std::string& fileName) {
  // lastIndexOf gives -1 when there is no separator, so the + 1 then keeps the whole name. For
  // C:\runs\a.eds the last backslash is at 7 and mid(8) gives a.eds.
  const QString name = Utf8(fileName);
  return name.mid(std::max(name.lastIndexOf('\\'), name.lastIndexOf('/')) + 1);
}

QString SeriesTitle(int s) {
  return QString("%1 %2").arg(kSeries[s].control, kSeries[s].target);
}

// The order carries meaning: kHeaders and the column widths follow it, kWells to kInvalid are
// right-aligned as a range, and kPcRdRp to kNcIc must stay adjacent and in the order of kSeries.
// kColumnCount stays last.
enum Column {
  kDate,
  kFile,
  kFamily,
  kWells,
  kPositive,
  kNegative,
  kInconclusive,
  kInvalid,
  kControls,
  kPcRdRp,
  kPcE,
  kPcIc,
  kNcIc,
  kQc,
  kColumnCount
};
const char* const kHeaders[kColumnCount] = {"Date", "File",  "Instrument", "Wells",    "Pos",
                                            "Neg",  "Inc",   "Inv",        "Controls", "PC RdRp",
                                            "PC E", "PC IC", "NC IC",      "QC"};

// The first control well of a kind, in well order: the well a series charts.
const ControlWell* FirstControl(const RunRecord& r, bool positive) {
  // Returns null when the run has no control well of that kind; data() then shows an empty cell.
  for (const ControlWell& w : r.controls)
    if (w.positive == positive) return &w;
  return nullptr;
}

}  // namespace

// The runs as table rows: one per run, in the index's (date) order; the view
// sorts through a proxy on Qt::UserRole.
class HistoryTableModel : public QAbstractTableModel {
 public:
  explicit HistoryTableModel(QObject* parent) : QAbstractTableModel(parent) {}

  // Keeps the pointers, not copies: the vectors and the evaluation belong to the caller and must
  // outlive their use here. Call it after the set of runs changes, since a reset also makes the
  // views drop their selection.
  void Reset(const std::vector<QcRun>* runs, const QcEvaluation* evaluation,
             const std::vector<QcExclusion>* exclusions) {
    beginResetModel();
    runs_ = runs;
    evaluation_ = evaluation;
    exclusions_ = exclusions;
    endResetModel();
  }
  // The evaluation changed: the QC column and the Cq columns' looks.
  void Reevaluated() {
    // Tells the views only that cells changed, so the selection survives, unlike after Reset.
    // Without rows there is no valid last index to report.
    if (rowCount() > 0) emit dataChanged(index(0, kPcRdRp), index(rowCount() - 1, kQc));
  }

  int rowCount(const QModelIndex& parent = {}) const override {
    // A flat table: a valid parent is a cell, and cells have no children.
    return parent.isValid() || !runs_ ? 0 : int(runs_->size());
  }
  int columnCount(const QModelIndex& parent = {}) const override {
    return parent.isValid() ? 0 : kColumnCount;
  }
  QVariant headerData(int section, Qt::Orientation o, int role) const override {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < kColumnCount)
      return QString(kHeaders[section]);
    return QAbstractTableModel::headerData(section, o, role);
  }

  // Joins the run's violations as rule, control and target, separated by commas. A run beyond the
  // evaluated ones gives an empty text.
  QString ViolationText(std::size_t run) const {
    QString text;
    if (!evaluation_ || run >= evaluation_->violationsByRun.size()) return text;
    for (const QcViolation& v : evaluation_->violationsByRun[run])
      text += (text.isEmpty() ? "" : ", ") + Utf8(v.rule) + " " + Utf8(v.control) + " " +
              Utf8(v.target);
    return text;
  }

  // An exclusion counts for one point, not for the whole run: key, control and target must all
  // match. Leaving out PC E still leaves PC IC of the same run charted.
  const QcExclusion* ExclusionOf(std::size_t run, int series) const {
    if (!exclusions_) return nullptr;
    for (const QcExclusion& e : *exclusions_)
      if (e.key == (*runs_)[run].key && e.control == kSeries[series].control &&
          e.target == kSeries[series].target)
        return &e;
    return nullptr;
  }

  QVariant data(const QModelIndex& index, int role) const override {
    if (!runs_ || !index.isValid()) return {};
    const std::size_t row = std::size_t(index.row());
    const RunRecord& r = (*runs_)[row].record;
    const int col = index.column();
    // Maps the four Cq columns to series 0 to 3 and all other columns to -1. For example kPcIc is
    // column 11 and kPcRdRp column 9, so the series is 2: below 3, hence a positive control, with
    // target index 2. kNcIc gives 3, the negative control.
    const int series = col >= kPcRdRp && col <= kNcIc ? col - kPcRdRp : -1;
    const ControlWell* control = series >= 0 ? FirstControl(r, series < 3) : nullptr;
    const int target = series >= 0 ? kSeries[series].targetIndex : 0;
    const QcExclusion* excluded = series >= 0 ? ExclusionOf(row, series) : nullptr;
    switch (role) {
      case Qt::DisplayRole:
        switch (col) {
          case kDate:
            // The first 16 characters of an ISO date and time end at the minutes; the T between
            // date and time becomes a space.
            return Utf8(r.date.substr(0, 16)).replace('T', ' ');
          case kFile:
            // A run without a usable file name is shown by its key, so the cell is not blank.
            return BaseName(r.fileName).isEmpty() ? Utf8((*runs_)[row].key) : BaseName(r.fileName);
          case kFamily:
            return Utf8(r.instrument);
          case kWells:
            return r.wells;
          case kPositive:
            return r.positive;
          case kNegative:
            return r.negative;
          case kInconclusive:
            return r.inconclusive;
          case kInvalid:
            return r.invalid;
          case kControls:
            return r.controlsPassed ? QString("passed") : QString("failed");
          case kQc:
            return ViolationText(row);
          default:
            // Only the four Cq columns get here. No such control well gives an empty cell; a well
            // without a Cq text gives a dash.
            if (!control) return QString();
            return Utf8(control->cqText[target].empty() ? "-" : control->cqText[target]) +
                   (excluded ? QString(" (excluded)") : QString());
        }
      case Qt::UserRole:  // the sort key
        switch (col) {
          case kDate:
            // The key after the date gives runs of the same date and time a fixed order.
            return Utf8(r.date) + Utf8((*runs_)[row].key);
          case kFile:
            return BaseName(r.fileName).toLower();
          case kFamily:
            return Utf8(r.instrument);
          case kWells:
            return r.wells;
          case kPositive:
            return r.positive;
          case kNegative:
            return r.negative;
          case kInconclusive:
            return r.inconclusive;
          case kInvalid:
            return r.invalid;
          case kControls:
            return r.controlsPassed ? 1 : 0;
          case kQc: {
            const std::size_t n = evaluation_ && row < evaluation_->violationsByRun.size()
                                      ? evaluation_->violationsByRun[row].size()
                                      : 0;
            // Sorts by the number of violations first and by run order within the same number. Two
            // violations in row 5 give 2000005, which comes after one violation in row 999 with
            // 1000999. This holds while there are fewer than a million runs.
            return double(n) * 1e6 + double(row);
          }
          default:
            // A missing control or Cq gets a number far above real Cq values, so ascending order
            // puts these runs last.
            return control && control->cq[target] ? *control->cq[target] : 1e9;
        }
      case Qt::ForegroundRole:
        if (col == kControls && !r.controlsPassed) return QColor(190, 90, 0);
        if (col == kQc) return QColor(190, 0, 0);
        // excluded is set for the Cq columns only, so grey and italics mark the single left-out
        // point and not the row.
        if (excluded) return QColor(130, 130, 130);
        return {};
      case Qt::FontRole:
        if ((col == kQc) || (col == kControls && !r.controlsPassed)) {
          QFont f;
          f.setBold(true);
          return f;
        }
        if (excluded) {
          QFont f;
          f.setItalic(true);
          return f;
        }
        return {};
      case Qt::TextAlignmentRole:
        if (col >= kWells && col <= kInvalid) return int(Qt::AlignRight | Qt::AlignVCenter);
        return {};
      case Qt::ToolTipRole:
        if (col == kFile) return Utf8(r.fileName) + "\n" + Utf8((*runs_)[row].key);
        if (col == kControls) return Utf8(r.controlsSentence);
        if (col == kQc) return ViolationText(row);
        if (excluded) return "Excluded: " + Utf8(excluded->reason);
        return {};
      default:
        return {};
    }
  }

 private:
  const std::vector<QcRun>* runs_ = nullptr;
  const QcEvaluation* evaluation_ = nullptr;
  const std::vector<QcExclusion>* exclusions_ = nullptr;
};

// Builds the widgets, connects them, and only then creates and starts the store. The window opens
// empty and fills when the first snapshot arrives.
HistoryWindow::HistoryWindow(TF_MAIN& owner, const QString& root, const std::string& indexPath)
    : QWidget(&owner, Qt::Window), owner_(owner), root_(root) {
  setObjectName("F_History");
  // Closing the window deletes it, and the destructor then lets go of the store.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle("Run history - " + QDir::toNativeSeparators(root));
  resize(1200, 820);

  auto* top = new QHBoxLayout;
  status_ = new QLabel("Reading the run index...", this);
  status_->setObjectName("lbHistoryStatus");
  progress_ = new QProgressBar(this);
  progress_->setObjectName("pbHistory");
  progress_->setFormat("Reading runs: %v / %m");
  // An empty range makes the bar show plain activity until the first progress signal brings the
  // total.
  progress_->setRange(0, 0);
  progress_->setMaximumWidth(320);
  auto* print = new QPushButton("Print...", this);
  print->setObjectName("btnHistoryPrint");
  auto* pdf = new QPushButton("Save as PDF...", this);
  pdf->setObjectName("btnHistoryPdf");
  top->addWidget(status_, 1);
  top->addWidget(progress_);
  top->addWidget(print);
  top->addWidget(pdf);

  model_ = new HistoryTableModel(this);
  sorted_ = new QSortFilterProxyModel(this);
  sorted_->setSourceModel(model_);
  // Sorting uses the model's sort keys instead of the shown text; otherwise 10 wells would come
  // before 9, and dashes would mix with numbers.
  sorted_->setSortRole(Qt::UserRole);
  table_ = new QTableView(this);
  table_->setObjectName("gdHistory");
  table_->setModel(sorted_);
  table_->setSortingEnabled(true);
  // Ascending dates put the newest runs at the bottom, which is where TakeSnapshot scrolls to.
  table_->sortByColumn(kDate, Qt::AscendingOrder);
  table_->setSelectionBehavior(QAbstractItemView::SelectRows);
  table_->setSelectionMode(QAbstractItemView::SingleSelection);
  table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
  table_->setAlternatingRowColors(true);
  table_->setWordWrap(false);
  table_->verticalHeader()->setVisible(false);
  table_->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
  table_->horizontalHeader()->setStretchLastSection(true);
  const int widths[kColumnCount] = {118, 260, 90, 46, 40, 40, 40, 40, 64, 64, 64, 64, 64, 120};
  for (int c = 0; c < kColumnCount; ++c) table_->setColumnWidth(c, widths[c]);

  seriesTabs_ = new QTabBar(this);
  seriesTabs_->setObjectName("tbSeries");
  // The tabs are added before currentChanged is connected, because adding the first one already
  // makes it current, and ShowChart needs chart_, which is created below.
  for (int s = 0; s < 4; ++s) seriesTabs_->addTab(SeriesTitle(s));
  chart_ = new LeveyJenningsChart(this);
  chart_->setMinimumHeight(320);

  // The side panel: the baseline and the exclusions.
  auto* side = new QWidget(this);
  auto* sideLayout = new QVBoxLayout(side);
  sideLayout->setContentsMargins(0, 0, 0, 0);
  auto* baselineTitle = new QLabel("<b>Baseline</b>", side);
  baseline_ = new QLabel(side);
  baseline_->setObjectName("lbBaseline");
  baseline_->setWordWrap(true);
  auto* runsRow = new QHBoxLayout;
  runsRow->addWidget(new QLabel("Runs:", side));
  baselineRuns_ = new QSpinBox(side);
  baselineRuns_->setObjectName("spBaselineRuns");
  // A standard deviation needs at least two values, hence the lower limit.
  baselineRuns_->setRange(2, 1000);
  baselineRuns_->setValue(options_.baselineRuns);
  runsRow->addWidget(baselineRuns_, 1);
  auto* fromSelected = new QPushButton("Start at the selected run", side);
  fromSelected->setObjectName("btnBaseline");
  auto* reset = new QPushButton("Start at the first run", side);
  reset->setObjectName("btnBaselineReset");
  auto* exclusionsTitle = new QLabel("<b>Excluded points</b>", side);
  exclusionList_ = new QListWidget(side);
  exclusionList_->setObjectName("lbExclusions");
  exclusionList_->setWordWrap(true);
  exclusionList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  auto* exclude = new QPushButton("Exclude the selected run's point...", side);
  exclude->setObjectName("btnExclude");
  auto* include = new QPushButton("Chart it again", side);
  include->setObjectName("btnInclude");
  unreadableLabel_ = new QLabel(side);
  unreadableLabel_->setObjectName("lbUnreadable");
  unreadableLabel_->setWordWrap(true);
  sideLayout->addWidget(baselineTitle);
  sideLayout->addWidget(baseline_);
  sideLayout->addLayout(runsRow);
  sideLayout->addWidget(fromSelected);
  sideLayout->addWidget(reset);
  sideLayout->addSpacing(8);
  sideLayout->addWidget(exclusionsTitle);
  sideLayout->addWidget(exclusionList_, 1);
  sideLayout->addWidget(exclude);
  sideLayout->addWidget(include);
  sideLayout->addWidget(unreadableLabel_);
  side->setFixedWidth(250);

  auto* chartBox = new QWidget(this);
  auto* chartLayout = new QVBoxLayout(chartBox);
  chartLayout->setContentsMargins(0, 0, 0, 0);
  chartLayout->setSpacing(0);
  chartLayout->addWidget(seriesTabs_);
  chartLayout->addWidget(chart_, 1);
  auto* lower = new QWidget(this);
  auto* lowerLayout = new QHBoxLayout(lower);
  lowerLayout->setContentsMargins(0, 0, 0, 0);
  lowerLayout->addWidget(chartBox, 1);
  lowerLayout->addWidget(side);

  auto* split = new QSplitter(Qt::Vertical, this);
  split->addWidget(table_);
  split->addWidget(lower);
  split->setStretchFactor(0, 2);
  split->setStretchFactor(1, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(split, 1);

  connect(table_, &QTableView::doubleClicked, this,
          Guarded([this](const QModelIndex& index) { tableDblClick(index.row()); }));
  connect(seriesTabs_, &QTabBar::currentChanged, this, Guarded([this](int) { ShowChart(); }));
  // The chart reports an index into runs_, not a table row; SelectRun does the mapping.
  connect(chart_, &LeveyJenningsChart::pointClicked, this,
          Guarded([this](int run) { SelectRun(run); }));
  connect(fromSelected, &QPushButton::clicked, this, Guarded([this](bool) { btnBaselineClick(); }));
  connect(reset, &QPushButton::clicked, this, Guarded([this](bool) { btnBaselineResetClick(); }));
  // Acts when editing is finished, not on each keystroke: typing 25 would otherwise evaluate and
  // save a baseline of 2 runs on the way.
  connect(baselineRuns_, &QSpinBox::editingFinished, this,
          Guarded([this] { spinBaselineChange(baselineRuns_->value()); }));
  connect(exclude, &QPushButton::clicked, this, Guarded([this](bool) { btnExcludeClick(); }));
  connect(include, &QPushButton::clicked, this, Guarded([this](bool) { btnIncludeClick(); }));
  connect(print, &QPushButton::clicked, this, Guarded([this](bool) { btnPrintClick(); }));
  connect(pdf, &QPushButton::clicked, this, Guarded([this](bool) { btnPdfClick(); }));

  store_ = std::make_unique<HistoryStore>(QFile::encodeName(root).toStdString(), indexPath);
  // With this window as the context object, the handlers run in the window's thread although the
  // reading happens in the store's, and they are disconnected when the window goes.
  connect(store_.get(), &HistoryStore::snapshotRead, this,
          [this](std::shared_ptr<const HistorySnapshot> s, bool first) {
            TakeSnapshot(std::move(s), first);
          });
  connect(store_.get(), &HistoryStore::progress, this, [this](qulonglong done, qulonglong total) {
    progress_->setRange(0, int(total));
    progress_->setValue(int(done));
  });
  connect(store_.get(), &HistoryStore::updateFinished, this, [this](const QString& message) {
    updated_ = true;
    progress_->hide();
    status_->setText(message);
    emit updateFinished();
  });
  connect(store_.get(), &HistoryStore::saveFailed, this,
          [this](const QString& message) { status_->setText(message); });
  ShowBaseline();
  // Comes after the connections, so that the first snapshot cannot be missed.
  store_->Start();
}

HistoryWindow::~HistoryWindow() {
  // Handing the store to Close keeps the window from blocking: destroying it here directly would
  // wait for its thread.
  HistoryStore::Close(std::move(store_));
}

// Called for the index as it was and again after the update. Replaces all the window's data, so an
// index into runs_ taken before the call may mean another run afterwards; that is why the
// selection is carried over by key.
void HistoryWindow::TakeSnapshot(std::shared_ptr<const HistorySnapshot> snapshot, bool firstRead) {
  // The selected run stays selected across a new reading.
  const int selected = SelectedRun();
  const std::string selectedKey = selected >= 0 ? runs_[std::size_t(selected)].key : std::string();
  runs_ = snapshot->runs;
  unreadable_ = snapshot->unreadable;
  exclusions_ = snapshot->exclusions;
  options_ = snapshot->options;
  if (firstRead) {
    status_->setText(
        (snapshot->notice.empty() ? QString() : Utf8(snapshot->notice) + " ") +
        QString("%1 runs from the run index; looking for new runs...").arg(runs_.size()));
  }
  // Must come before Reset, as the views may ask the model for cells, and with them the
  // violations, as soon as it is reset.
  evaluation_ = EvaluateQc(runs_, exclusions_, options_);
  model_->Reset(&runs_, &evaluation_, &exclusions_);
  // A selected run that is no longer in the snapshot leaves nothing selected.
  if (!selectedKey.empty()) {
    for (std::size_t i = 0; i < runs_.size(); ++i)
      if (runs_[i].key == selectedKey) SelectRun(int(i));
  } else {
    table_->scrollToBottom();  // the newest runs, by date
  }
  ShowChart();
  ShowExclusions();
  ShowBaseline();
  // The label names only the first unreadable file after the count; the tooltip lists them all,
  // one per line.
  unreadableLabel_->setText(unreadable_.empty() ? QString()
                                                : QString("%1 file%2 could not be read: %3")
                                                      .arg(unreadable_.size())
                                                      .arg(unreadable_.size() == 1 ? "" : "s")
                                                      .arg(Utf8(unreadable_.front().first + ": " +
                                                                unreadable_.front().second)));
  unreadableLabel_->setToolTip([&] {
    QString all;
    for (const auto& [key, reason] : unreadable_) all += Utf8(key + ": " + reason) + "\n";
    return all.trimmed();
  }());
  emit runsShown(firstRead);
}

// For a change of exclusions or baseline while the runs stay the same. It avoids resetting the
// model, so the user's selected run stays selected.
void HistoryWindow::Evaluate() {
  evaluation_ = EvaluateQc(runs_, exclusions_, options_);
  model_->Reevaluated();
  ShowChart();
  ShowExclusions();
  ShowBaseline();
}

int HistoryWindow::CurrentSeries() const {
  return seriesTabs_->currentIndex();
}

void HistoryWindow::ShowSeries(int series) {
  seriesTabs_->setCurrentIndex(series);
}

void HistoryWindow::ShowChart() {
  // currentIndex is -1 when no tab is current; the first series then stands in.
  const int s = std::max(0, CurrentSeries());
  // Before the first snapshot there are no evaluated series, and the chart is left as it is.
  if (std::size_t(s) >= evaluation_.series.size()) return;
  const QcSeries& series = evaluation_.series[std::size_t(s)];
  QString title = SeriesTitle(s) + " Cq";
  if (series.mean && series.sd)
    title += QString(" - mean %1, SD %2 (baseline of %3 runs)")
                 .arg(*series.mean, 0, 'f', 2)
                 .arg(*series.sd, 0, 'f', 2)
                 .arg(series.baselineCount);
  else
    title += " - no baseline yet (it needs two runs whose controls passed)";
  chart_->Show(runs_, series, title);
}

void HistoryWindow::ShowExclusions() {
  exclusionList_->clear();
  // The list keeps the order of exclusions_, because btnIncludeClick uses the list row as an index
  // into it.
  for (const QcExclusion& e : exclusions_) {
    // The key stays as the name when the excluded run is not among the runs read.
    QString name = Utf8(e.key);
    for (const QcRun& r : runs_)
      if (r.key == e.key)
        name = BaseName(r.record.fileName) + " (" + Utf8(r.record.date.substr(0, 10)) + ")";
    auto* item = new QListWidgetItem(
        Utf8(e.control + " " + e.target) + ": " + name + "\n" + Utf8(e.reason), exclusionList_);
    item->setToolTip(Utf8(e.key));
  }
}

void HistoryWindow::ShowBaseline() {
  QString from = "the first run";
  // An empty start key means the baseline begins at the first run.
  if (!options_.baselineStart.empty()) {
    from = Utf8(options_.baselineStart);
    for (const QcRun& r : runs_)
      if (r.key == options_.baselineStart)
        from = BaseName(r.record.fileName) + " (" + Utf8(r.record.date.substr(0, 10)) + ")";
    if (evaluation_.baselineStartMissing) from += ", which is no longer here: from the first run";
  }
  baseline_->setText(QString("The first %1 runs whose controls passed, from %2.")
                         .arg(options_.baselineRuns)
                         .arg(from));
  // Leaves the box alone while the user is in it, so that a snapshot arriving meanwhile does not
  // overwrite a half-typed number.
  if (!baselineRuns_->hasFocus()) baselineRuns_->setValue(options_.baselineRuns);
}

// The store writes the options on its own thread; the window evaluates at once and does not wait.
// Callers change options_ first.
void HistoryWindow::SaveBaseline() {
  store_->SaveBaseline(options_);
  Evaluate();
}

// Turns a row as sorted on screen into an index into runs_, or -1 when there is no such row. Use
// it before indexing runs_ with anything that comes from the table.
int HistoryWindow::RunOfRow(int row) const {
  const QModelIndex source = sorted_->mapToSource(sorted_->index(row, 0));
  return source.isValid() ? source.row() : -1;
}

void HistoryWindow::SelectRun(int run) {
  const QModelIndex at = sorted_->mapFromSource(model_->index(run, 0));
  if (!at.isValid()) return;
  // SelectedRun reads the current index, so setting it matters as much as highlighting the row.
  table_->setCurrentIndex(at);
  table_->selectRow(at.row());
  table_->scrollTo(at);
}

int HistoryWindow::SelectedRun() const {
  const QModelIndex current = table_->currentIndex();
  return current.isValid() ? RunOfRow(current.row()) : -1;
}

void HistoryWindow::tableDblClick(int row) {
  const int run = RunOfRow(row);
  if (run < 0) return;
  owner_.OpenHistoryRun(Utf8(runs_[std::size_t(run)].key));
}

void HistoryWindow::btnBaselineClick() {
  const int run = SelectedRun();
  if (run < 0) {
    status_->setText("Choose the run the baseline starts at in the table first.");
    return;
  }
  options_.baselineStart = runs_[std::size_t(run)].key;
  // Takes the number in the box along with the new start, so both are saved together.
  options_.baselineRuns = baselineRuns_->value();
  SaveBaseline();
}

void HistoryWindow::btnBaselineResetClick() {
  options_.baselineStart.clear();
  options_.baselineRuns = baselineRuns_->value();
  SaveBaseline();
}

void HistoryWindow::spinBaselineChange(int runs) {
  // editingFinished also comes when the box merely loses focus; without this check that would save
  // and evaluate again for nothing.
  if (runs == options_.baselineRuns) return;
  options_.baselineRuns = runs;
  SaveBaseline();
}

void HistoryWindow::btnExcludeClick() {
  const int run = SelectedRun();
  const int s = std::max(0, CurrentSeries());
  if (run < 0) {
    status_->setText("Choose the run to exclude in the table or on the chart first.");
    return;
  }
  const QcRun& r = runs_[std::size_t(run)];
  QcExclusion exclusion{r.key, kSeries[s].control, kSeries[s].target, ""};
  // Looks for the point before asking, so the user does not type a reason in vain and the list
  // holds no second entry for it.
  for (const QcExclusion& e : exclusions_)
    if (e.key == exclusion.key && e.control == exclusion.control && e.target == exclusion.target) {
      status_->setText("That point is excluded already.");
      return;
    }
  const std::optional<QString> reason =
      CurrentDialogs().AskText(this, "Exclude a point",
                               QString("Why is the %1 point of %2 left out?")
                                   .arg(SeriesTitle(s), BaseName(r.record.fileName)));
  // Cancelling the dialog ends quietly, while an answer of blanks only is refused with a message.
  if (!reason) return;
  if (reason->trimmed().isEmpty()) {
    status_->setText("A point is excluded with a reason; nothing was excluded.");
    return;
  }
  exclusion.reason = reason->trimmed().toStdString();
  exclusions_.push_back(exclusion);
  store_->SaveExclusion(exclusion);
  Evaluate();
}

void HistoryWindow::btnIncludeClick() {
  const int row = exclusionList_->currentRow();
  if (row < 0 || std::size_t(row) >= exclusions_.size()) {
    status_->setText("Choose the excluded point in the list first.");
    return;
  }
  // A copy, because the store still needs the exclusion's key, control and target after it is
  // erased from the list.
  const QcExclusion gone = exclusions_[std::size_t(row)];
  exclusions_.erase(exclusions_.begin() + row);
  store_->RemoveExclusion(gone);
  Evaluate();
}

// Paints title, baseline and chart on the first page and the table on the following ones. page is
// in painter coordinates; newPage starts the next page, and false from it ends the report there.
void HistoryWindow::PaintReport(QPainter& painter, const QRectF& page,
                                const std::function<bool()>& newPage) {
  // Sizes scale with the page height, so the layout is the same at different resolutions. At 300
  // dots per inch, 190 mm are about 2244 pixels: the unit is about 11.8, the title 59 pixels high
  // and the text 33.
  const double unit = page.height() / 190.0;  // about a millimetre on A4 landscape
  QFont titleFont("Sans Serif");
  titleFont.setPixelSize(int(5 * unit));
  titleFont.setBold(true);
  QFont textFont("Sans Serif");
  textFont.setPixelSize(int(2.8 * unit));
  painter.setFont(titleFont);
  double y = page.top();
  painter.drawText(QRectF(page.left(), y, page.width(), 7 * unit), Qt::AlignLeft | Qt::AlignVCenter,
                   "Run history - " + QDir::toNativeSeparators(root_));
  y += 8 * unit;
  painter.setFont(textFont);
  painter.drawText(QRectF(page.left(), y, page.width(), 4 * unit), Qt::AlignLeft | Qt::AlignVCenter,
                   baseline_->text() + QString("  %1 runs.").arg(runs_.size()));
  y += 5 * unit;
  // The chart laid out at a size of its own for the page, whatever the
  // window's size (or whether it has been laid out yet), then put back.
  const QRectF chartRect(page.left(), y, page.width(), page.bottom() - y);
  QChart* chart = chart_->chart();
  const QRectF shown = chart->geometry();
  // A width of 1100 with the height in the page area's proportions, so that the picture fills it
  // undistorted. An area of 277 by 177 units gives a chart of about 1100 by 703.
  const QSizeF size(1100, 1100 * chartRect.height() / chartRect.width());
  chart->setGeometry(QRectF(QPointF(0, 0), size));
  // Applies the new size now; otherwise the layout would wait for the event loop and the old
  // arrangement would be painted.
  chart->layout()->activate();
  chart->scene()->render(&painter, chartRect, QRectF(QPointF(0, 0), size), Qt::KeepAspectRatio);
  chart->setGeometry(shown);
  chart->layout()->activate();

  // The table, as sorted on screen, on the pages after.
  const double rowH = 4.2 * unit;
  double widths[kColumnCount];
  double total = 0;
  for (int c = 0; c < kColumnCount; ++c) total += (widths[c] = table_->columnWidth(c));
  // Stretches the screen's column widths to the page width in proportion. With 1200 in all on a
  // page 3000 wide, each grows 2.5 times, so a column of 260 becomes 650.
  for (double& w : widths) w *= page.width() / total;
  // Draws the column titles at y and moves y below them, then restores the text font for the rows.
  auto header = [&] {
    QFont bold = textFont;
    bold.setBold(true);
    painter.setFont(bold);
    double x = page.left();
    for (int c = 0; c < kColumnCount; ++c) {
      painter.drawText(QRectF(x + unit * 0.5, y, widths[c] - unit, rowH),
                       Qt::AlignLeft | Qt::AlignVCenter, kHeaders[c]);
      x += widths[c];
    }
    y += rowH;
    painter.drawLine(QPointF(page.left(), y), QPointF(page.right(), y));
    painter.setFont(textFont);
  };
  if (!newPage()) return;
  y = page.top();
  header();
  for (int row = 0; row < sorted_->rowCount(); ++row) {
    // Checked before drawing, so no row runs over the bottom edge. With a page of 190 units and
    // rows of 4.2, the header and 44 rows fit; the next row starts a page with its own header.
    if (y + rowH > page.bottom()) {
      if (!newPage()) return;
      y = page.top();
      header();
    }
    double x = page.left();
    for (int c = 0; c < kColumnCount; ++c) {
      const QModelIndex at = sorted_->index(row, c);
      const QVariant colour = at.data(Qt::ForegroundRole);
      painter.setPen(colour.isValid() ? colour.value<QColor>() : QColor(Qt::black));
      // Shortens the text to the column less half a unit of space on either side, so that it does
      // not run into the next column.
      const QString text = painter.fontMetrics().elidedText(at.data().toString(), Qt::ElideRight,
                                                            int(widths[c] - unit));
      painter.drawText(QRectF(x + unit * 0.5, y, widths[c] - unit, rowH),
                       Qt::AlignLeft | Qt::AlignVCenter, text);
      x += widths[c];
    }
    // The row's last cell may have left a colour set, and the next header must be black.
    painter.setPen(Qt::black);
    y += rowH;
  }
}

void HistoryWindow::btnPrintClick() {
  QPrinter printer(QPrinter::HighResolution);
  printer.setPageSize(QPageSize(QPageSize::A4));
  printer.setPageOrientation(QPageLayout::Landscape);
  printer.setDocName("Run history");
  // Comes before painter.begin, since the page and printer settings must be final when painting
  // starts.
  if (!CurrentDialogs().SetUpPrinter(this, printer)) return;
  QPainter painter;
  if (!painter.begin(&printer)) throw std::runtime_error("The printer could not be started.");
  PaintReport(
      painter,
      printer.pageLayout()
          .paintRectPixels(printer.resolution())
          .translated(-printer.pageLayout().paintRectPixels(printer.resolution()).topLeft()),
      [&] { return printer.newPage(); });
  // Finishes the print job before the status line reports it as done.
  painter.end();
  status_->setText("Printed the chart and the table of " + QString::number(runs_.size()) +
                   " runs.");
}

void HistoryWindow::btnPdfClick() {
  const std::optional<std::string> path =
      AskOutputFile(this, owner_.settings(), "run-history", "Save as PDF", "pdf", true);
  if (!path) return;
  QPdfWriter writer(QFile::decodeName(path->c_str()));
  writer.setPageSize(QPageSize(QPageSize::A4));
  writer.setPageOrientation(QPageLayout::Landscape);
  // Margins of 10 mm leave 190 mm of the 210 mm height of A4 landscape, which makes PaintReport's
  // unit one millimetre.
  writer.setPageMargins(QMarginsF(10, 10, 10, 10), QPageLayout::Millimeter);
  writer.setResolution(300);
  writer.setTitle("Run history");
  QPainter painter;
  if (!painter.begin(&writer))
    throw std::runtime_error("Cannot write " + *path + ": the file cannot be made.");
  const QRect page = writer.pageLayout().paintRectPixels(writer.resolution());
  // Starts at 0,0 since the writer's painter already begins inside the margins.
  PaintReport(painter, QRectF(0, 0, page.width(), page.height()), [&] { return writer.newPage(); });
  painter.end();
  status_->setText("Saved the chart and the table of " + QString::number(runs_.size()) +
                   " runs to " + QFile::decodeName(path->c_str()));
}

// FILE > HISTORY: the history window of the result root (the folder tree's
// root), the one open already when it shows the same root.
void TF_MAIN::HISTORYClick() {
  const QString root = ResultRoot();
  if (root.isEmpty()) {
    ShowMessageBox(
        "Choose the result folder first (FILE > OPEN): the history shows the runs under it.");
    return;
  }
  // Finds the window by the object name its constructor sets, among the main window's direct
  // children, so the two names must stay the same.
  auto* open = findChild<HistoryWindow*>("F_History", Qt::FindDirectChildrenOnly);
  if (open && open->Root() == root) {
    open->showNormal();
    open->raise();
    open->activateWindow();
    return;
  }
  // A window for another root is closed, which also deletes it, and a new one takes its place.
  if (open) open->close();
  auto* window = new HistoryWindow(*this, root, RunIndexPath());
  window->show();
}

void TF_MAIN::OpenHistoryRun(const QString& path) {
  // Brings the main window to the front, since the double click came from the history window. The
  // path is the run's key from the index.
  raise();
  activateWindow();
  OpenNamedItems({path}, "were chosen");
}

}  // namespace veldra::app
