#pragma once

#include <QObject>
#include <QThread>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "core/history/QualityControl.h"

namespace veldra {
class RunIndex;
}

namespace veldra::app {

// What the run index holds of one archive: its runs in date order, the
// unreadable ones, and the quality control's exclusions and baseline.
struct HistorySnapshot {
  std::vector<QcRun> runs;
  std::vector<std::pair<std::string, std::string>> unreadable;  // key, reason
  std::vector<QcExclusion> exclusions;
  QcOptions options;
  std::string notice;  // what went wrong with the index file, in the user's words
};

// The run index of the history window, on a thread of its own: every access
// to the SQLite file happens there, through the one connection that thread
// opens; the window gets copies of what was read. The store first reads what
// the index holds of the archive, then walks the archive and reads what is
// new or changed into the index (runs done / to read reported as it goes),
// then reads the index again. Nothing here blocks the window's thread: Close
// stops the reading and lets the store go once its thread is done.
class HistoryStore : public QObject {
  Q_OBJECT

 public:
  // root: the archive's folder (narrow); indexPath: the index file (narrow;
  // empty: an index in memory).
  HistoryStore(std::string root, std::string indexPath, QObject* parent = nullptr);
  // Waits for the thread (Close does not).
  ~HistoryStore() override;

  // Stops the reading (after the files in flight), closes the index and
  // deletes the store: at once when its thread ends within a moment, else
  // when it does (a walk of a huge folder cannot stop half-way). No signal
  // comes after this.
  static void Close(std::unique_ptr<HistoryStore> store);

  // Reads the index, then updates it from the archive (see above).
  void Start();
  // Keeps an exclusion / removes one / keeps the baseline in the index, after
  // whatever the store is doing now.
  void SaveExclusion(const QcExclusion& exclusion);
  void RemoveExclusion(const QcExclusion& exclusion);
  void SaveBaseline(const QcOptions& options);
  const std::string& RootKey() const { return rootKey_; }

 signals:
  // firstRead: what the index held before the update; else after it.
  void snapshotRead(std::shared_ptr<const veldra::app::HistorySnapshot> snapshot, bool firstRead);
  void progress(qulonglong done, qulonglong total);
  // The update is over; message says what it did or why it failed.
  void updateFinished(const QString& message);
  // A change of the exclusions or baseline could not be kept.
  void saveFailed(const QString& message);

 private:
  void Post(std::function<void()> job);
  bool OpenIndex(std::string& notice);
  std::shared_ptr<HistorySnapshot> ReadSnapshot();
  void Update();

  std::string root_, rootKey_, indexPath_;
  QThread thread_;
  QObject* worker_;                  // lives in thread_: the jobs run in its thread
  std::unique_ptr<RunIndex> index_;  // touched in thread_ only
  std::atomic<bool> stopping_{false};
};

}  // namespace veldra::app

Q_DECLARE_METATYPE(std::shared_ptr<const veldra::app::HistorySnapshot>)
