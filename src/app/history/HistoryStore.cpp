// The history window's run index, on its own thread.
#include "app/history/HistoryStore.h"

#include <QMetaObject>

#include "core/history/RunArchive.h"
#include "core/history/RunIndex.h"
#include "platform/FileSystem.h"
#include "platform/NarrowText.h"

namespace veldra::app {

namespace {

// Thrown from the update's progress when the window goes.
struct Stopped {};

QString FromUtf8(const std::string& text) {
  return QString::fromUtf8(text.data(), qsizetype(text.size()));
}

}  // namespace

HistoryStore::HistoryStore(std::string root, std::string indexPath, QObject* parent)
    : QObject(parent),
      root_(std::move(root)),
      rootKey_(ArchiveRootKey(root_)),
      indexPath_(std::move(indexPath)),
      worker_(new QObject) {
  qRegisterMetaType<std::shared_ptr<const HistorySnapshot>>();
  thread_.setObjectName("HistoryStore");
  worker_->moveToThread(&thread_);
  connect(&thread_, &QThread::finished, worker_, &QObject::deleteLater);
  thread_.start();
}

HistoryStore::~HistoryStore() {
  stopping_ = true;
  // The index is closed on its own thread, after every job posted before.
  if (thread_.isRunning())
    Post([this] {
      index_.reset();
      thread_.quit();
    });
  thread_.wait();
}

void HistoryStore::Close(std::unique_ptr<HistoryStore> store) {
  if (!store) return;
  store->stopping_ = true;
  store->disconnect();
  HistoryStore* s = store.release();
  s->Post([s] {
    s->index_.reset();
    s->thread_.quit();
  });
  if (s->thread_.wait(2000)) {
    delete s;
    return;
  }
  connect(&s->thread_, &QThread::finished, s, &QObject::deleteLater);
  if (s->thread_.isFinished()) s->deleteLater();
}

void HistoryStore::Post(std::function<void()> job) {
  QMetaObject::invokeMethod(worker_, std::move(job), Qt::QueuedConnection);
}

bool HistoryStore::OpenIndex(std::string& notice) {
  if (index_) return true;
  if (indexPath_.empty()) {
    index_ = RunIndex::OpenInMemory();
    notice =
        "There is no user data folder: the run index is kept in memory until this window closes.";
    return true;
  }
  try {
    index_ = RunIndex::OpenFile(indexPath_, &notice);
  } catch (const IndexError& e) {
    notice = platform::Utf8FromNarrow(e.what()) +
             "; the runs are read without it, and exclusions and the baseline are not kept.";
    index_ = RunIndex::OpenInMemory();
  }
  return true;
}

std::shared_ptr<HistorySnapshot> HistoryStore::ReadSnapshot() {
  auto snapshot = std::make_shared<HistorySnapshot>();
  index_->ForEachRunUnder(rootKey_, [&](const std::string& key, const RunRecord& record) {
    snapshot->runs.push_back({key, record});
  });
  index_->ForEachUnreadableUnder(rootKey_, [&](const std::string& key, const std::string& reason) {
    snapshot->unreadable.emplace_back(key, reason);
  });
  snapshot->exclusions = index_->ExclusionsUnder(rootKey_);
  snapshot->options = index_->Baseline(rootKey_);
  return snapshot;
}

void HistoryStore::Start() {
  Post([this] {
    std::string notice;
    OpenIndex(notice);
    try {
      std::shared_ptr<HistorySnapshot> first = ReadSnapshot();
      first->notice = notice;
      emit snapshotRead(first, true);
    } catch (const IndexError& e) {
      // A damaged file is made anew by the update below.
      if (e.Damaged() && !indexPath_.empty()) {
        index_.reset();
        RunIndex::RemoveFiles(indexPath_);
        OpenIndex(notice);
      }
    }
    Update();
  });
}

void HistoryStore::Update() {
  if (stopping_) return;
  const RunArchive archive = FindRunArchive(root_);
  std::size_t readNow = 0;
  QString message;
  try {
    UpdateIndex(
        *index_, archive, [](const RunCandidate&, const IndexedStamp*) { return false; },
        [&](std::size_t i) { return ReadRunRecord(archive.candidates[i]); },
        [&](std::size_t, const RunRecord&) { ++readNow; },
        [&](std::size_t done, std::size_t total, const RunCandidate&) {
          if (stopping_) throw Stopped{};
          emit progress(done, total);
        });
    std::shared_ptr<HistorySnapshot> snapshot = ReadSnapshot();
    const std::size_t runs = snapshot->runs.size();
    const std::size_t bad = snapshot->unreadable.size() + archive.problems.size();
    for (const FolderProblem& p : archive.problems)
      snapshot->unreadable.emplace_back(
          platform::Utf8FromNarrow(p.folder),
          "the folder cannot be listed: " + platform::Utf8FromNarrow(p.reason));
    emit snapshotRead(snapshot, false);
    message = QString("%1 run%2; %3 read now, the others from the run index")
                  .arg(runs)
                  .arg(runs == 1 ? "" : "s")
                  .arg(readNow);
    if (bad) message += QString("; %1 could not be read").arg(bad);
    message += ".";
  } catch (const Stopped&) {
    return;
  } catch (const IndexError& e) {
    message = "The run index could not be updated: " + FromUtf8(platform::Utf8FromNarrow(e.what()));
  } catch (const std::exception& e) {
    message = "The archive could not be read: " + FromUtf8(platform::Utf8FromNarrow(e.what()));
  }
  emit updateFinished(message);
}

void HistoryStore::SaveExclusion(const QcExclusion& exclusion) {
  Post([this, exclusion] {
    try {
      index_->SetExclusion(exclusion);
    } catch (const std::exception& e) {
      emit saveFailed("The exclusion could not be kept in the run index: " + FromUtf8(e.what()));
    }
  });
}

void HistoryStore::RemoveExclusion(const QcExclusion& exclusion) {
  Post([this, exclusion] {
    try {
      QcExclusion back = exclusion;
      back.reason.clear();  // an empty reason puts the point back
      index_->SetExclusion(back);
    } catch (const std::exception& e) {
      emit saveFailed("The exclusion could not be removed from the run index: " +
                      FromUtf8(e.what()));
    }
  });
}

void HistoryStore::SaveBaseline(const QcOptions& options) {
  Post([this, options] {
    try {
      index_->SetBaseline(rootKey_, options.baselineStart, options.baselineRuns);
    } catch (const std::exception& e) {
      emit saveFailed("The baseline could not be kept in the run index: " + FromUtf8(e.what()));
    }
  });
}

}  // namespace veldra::app
