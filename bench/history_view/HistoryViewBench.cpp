// history_view_bench [RUNS] [REPETITIONS]: FILE > HISTORY over a synthetic run
// index of RUNS (1,000) runs: the time from making the history window to its
// table and chart filled from the index and drawn (a grab of the window), the
// median of REPETITIONS (7) openings, each on a fresh copy of the index. The
// archive's folder is empty, so the update that follows reads nothing (it is
// not timed). Goal: under 1 s. Runs on the offscreen platform.
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <random>

#include "app/history/HistoryWindow.h"
#include "app/shell/MainWindow.h"
#include "core/history/RunArchive.h"
#include "core/history/RunIndex.h"
#include "core/settings/GlobalVar.h"

using namespace veldra;

namespace {

// RUNS runs a day apart (several a day once the days run out), each with an
// NC and a PC well whose Cqs scatter about their means; one run in forty has
// failed controls, one in fifty a PC RdRp 4 SD high.
void MakeIndex(const std::string& path, const std::string& rootKey, int runs) {
  std::string notice;
  std::unique_ptr<RunIndex> index = RunIndex::OpenFile(path, &notice);
  std::mt19937 rng(11);
  std::normal_distribution<double> z(0.0, 1.0);
  index->Begin();
  for (int i = 0; i < runs; ++i) {
    char name[32], date[32];
    std::snprintf(name, sizeof name, "run-%04d.xls", i + 1);
    std::snprintf(date, sizeof date, "%04d-%02d-%02dT%02d:%02d:00", 2021 + i / 336,
                  1 + (i / 28) % 12, 1 + i % 28, 8 + i % 9, i % 60);
    RunCandidate c;
    c.kind = RunCandidate::Kind::kAbWorkbook;
    c.path = name;
    c.size = 50000 + std::uint64_t(i);
    c.modified = 1'600'000'000'000'000'000 + std::int64_t(i);
    RunRecord r;
    r.status = RunStatus::kRun;
    r.family = "ab7500";
    r.instrument = "AB 7500";
    r.fileName = std::string("D:\\experiments\\") + name;
    r.date = date;
    r.dateFromExport = true;
    r.wells = 94;
    r.positive = 10 + i % 7;
    r.negative = 80 - i % 7;
    r.inconclusive = 2;
    r.invalid = 2;
    r.negativeControls = r.positiveControls = 1;
    r.controlsPassed = i % 40 != 39;
    r.controlsSentence = r.controlsPassed ? "Controls passed." : "Controls failed: PC at H12.";
    auto cq = [&](double mean, double sd, double shift = 0) {
      return std::round((mean + sd * (std::clamp(z(rng), -2.5, 2.5) + shift)) * 100) / 100;
    };
    ControlWell nc{"H11", false, "NC", "Valid", 95, {"", "", ""}, {}};
    nc.cq[2] = cq(28.0, 0.2);
    ControlWell pc{"H12", true, "PC", r.controlsPassed ? "Valid" : "Invalid", 96, {"", "", ""}, {}};
    pc.cq[0] = cq(27.5, 0.25, i % 50 == 49 ? 4.0 : 0.0);
    pc.cq[1] = cq(28.4, 0.25);
    pc.cq[2] = cq(29.0, 0.2);
    for (ControlWell* w : {&nc, &pc})
      for (int t = 0; t < 3; ++t)
        if (w->cq[t]) {
          char text[16];
          std::snprintf(text, sizeof text, "%.2f", *w->cq[t]);
          w->cqText[t] = text;
        }
    r.controls = {nc, pc};
    index->Store(rootKey + name, c, r);
  }
  index->Commit();
}

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  const int runs = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int repetitions = argc > 2 ? std::max(1, std::atoi(argv[2])) : 7;
  QApplication app(argc, argv);
  QTemporaryDir scratch;
  if (!scratch.isValid()) return 1;
  const QString root = scratch.filePath("archive");
  QDir().mkpath(root);
  const std::string pristine = QFile::encodeName(scratch.filePath("pristine.sqlite")).toStdString();
  MakeIndex(pristine, ArchiveRootKey(QFile::encodeName(root).toStdString()), runs);
  const QString indexPath = scratch.filePath("index.sqlite");

  TGlobalVar settings(QFile::encodeName(scratch.path() + "/").toStdString());
  app::TF_MAIN main(settings);
  std::vector<double> ms;
  std::size_t shownRuns = 0;
  for (int rep = 0; rep < repetitions; ++rep) {
    QFile::remove(indexPath);
    QFile::copy(QFile::decodeName(pristine.c_str()), indexPath);
    QElapsedTimer timer;
    timer.start();
    auto* window = new app::HistoryWindow(main, root, QFile::encodeName(indexPath).toStdString());
    window->show();
    QEventLoop loop;
    QObject::connect(window, &app::HistoryWindow::runsShown, &loop, [&](bool first) {
      if (first) loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);
    loop.exec();
    window->grab();  // the table and the chart drawn
    ms.push_back(double(timer.nsecsElapsed()) / 1e6);
    shownRuns = std::size_t(window->Table()->model()->rowCount());
    QEventLoop done;
    if (!window->Updated()) {
      QObject::connect(window, &app::HistoryWindow::updateFinished, &done, &QEventLoop::quit);
      done.exec();
    }
    delete window;
  }
  std::vector<double> sorted = ms;
  std::sort(sorted.begin(), sorted.end());
  const double median = sorted[sorted.size() / 2];
  std::printf(
      "history window, %d runs in the index (%zu shown): table and chart filled in "
      "%.0f ms (median of %d; min %.0f, max %.0f)\n",
      runs, shownRuns, median, repetitions, sorted.front(), sorted.back());
  const bool pass = median < 1000.0 && shownRuns == std::size_t(runs);
  std::printf("%s: under 1 s\n", pass ? "PASS" : "FAIL");
  return pass ? 0 : 1;
}
