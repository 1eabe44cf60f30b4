// Finding the runs of an archive and reading them on every core.
#include "core/history/RunDiscovery.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>

#include "core/import/CfxImport.h"
#include "core/text/PathText.h"
#include "platform/FileSystem.h"
#include "platform/FolderWalk.h"

namespace veldra {

namespace {

// The root has depth 0: a folder at depth 64 is still listed, but its subfolders are not entered.
constexpr int kMaxDepth = 64;

// folder must end with a separator, since names are appended directly. A folder that can't be
// listed is noted in problems and the walk goes on elsewhere. Within a folder, summaries come out
// first, then workbooks, then whatever its subfolders hold.
void Walk(const std::string& folder, int depth, std::vector<RunCandidate>& out,
          std::vector<FolderProblem>& problems) {
  std::vector<platform::FolderEntry> entries;
  std::string whyNot;
  if (!platform::ListFolderEntries(folder, entries, &whyNot)) {
    problems.push_back({folder, whyNot});
    return;
  }
  std::vector<std::string> summaries, amplifications;
  std::vector<std::int64_t> amplificationTimes;
  // These point into entries, which must not change after the listing; each recursive call fills a
  // vector of its own.
  std::vector<const platform::FolderEntry*> summaryEntries, abEntries;
  for (const platform::FolderEntry& e : entries) {
    if (e.isFolder) continue;
    switch (RoleOfName(e.name)) {
      case CfxRole::kSummary:
        summaries.push_back(folder + e.name);
        summaryEntries.push_back(&e);
        break;
      case CfxRole::kAmplification:
        amplifications.push_back(folder + e.name);
        amplificationTimes.push_back(e.modified);
        break;
      case CfxRole::kNone:
        // Names starting with '~' or '$' are passed over, such as the "~$run.xls" Excel keeps
        // beside an open workbook.
        if (ExtractFileExt(e.name) == ".xls" && e.name[0] != '~' && e.name[0] != '$')
          abEntries.push_back(&e);
        break;
    }
  }
  for (std::size_t i = 0; i < summaries.size(); ++i) {
    RunCandidate c;
    c.kind = RunCandidate::Kind::kCfx96Summary;
    c.path = summaries[i];
    c.partner = PartnerOf(c.path, amplifications);
    c.size = summaryEntries[i]->size;
    c.modified = summaryEntries[i]->modified;
    // Finds the partner's time by its path; with no match partnerModified keeps its initial value.
    for (std::size_t k = 0; k < amplifications.size(); ++k)
      if (amplifications[k] == c.partner) c.partnerModified = amplificationTimes[k];
    out.push_back(std::move(c));
  }
  for (const platform::FolderEntry* e : abEntries) {
    RunCandidate c;
    c.kind = RunCandidate::Kind::kAbWorkbook;
    c.path = folder + e->name;
    c.size = e->size;
    c.modified = e->modified;
    out.push_back(std::move(c));
  }
  if (depth >= kMaxDepth) return;
  for (const platform::FolderEntry& e : entries)
    if (e.isFolder) Walk(folder + e.name + platform::kPathSeparator, depth + 1, out, problems);
}

}  // namespace

std::vector<RunCandidate> FindRunCandidates(const std::string& root,
                                            std::vector<FolderProblem>& problems) {
  std::vector<RunCandidate> out;
  Walk(IncludeTrailingSeparator(root), 0, out, problems);
  return out;
}

unsigned ReadingThreads() {
  const unsigned n = std::thread::hardware_concurrency();
  // The standard library may report 0 when the number of cores is unknown.
  return n == 0 ? 1 : n;
}

// Workers take indexes and queue records, while the calling thread alone runs done. Records arrive
// in the order they finish, not by index, so done must rely on the index it is given.
void ReadInParallel(std::size_t count, unsigned threads,
                    const std::function<RunRecord(std::size_t)>& read,
                    const std::function<void(std::size_t, RunRecord&&)>& done) {
  if (count == 0) return;
  // Three runs with eight threads asked for start three workers; a request for zero still starts
  // one.
  threads = std::max(1u, std::min<unsigned>(threads, static_cast<unsigned>(count)));
  std::atomic<std::size_t> next{0};
  std::atomic<bool> stop{false};
  std::mutex mutex;
  std::condition_variable ready;
  std::deque<std::pair<std::size_t, RunRecord>> finished;
  // Set before any worker starts, so the loop below can't see zero and leave early.
  std::size_t running = threads;

  auto worker = [&] {
    for (;;) {
      const std::size_t i = next.fetch_add(1);
      // After a stop no new index is read, but a read already under way finishes and is still
      // queued.
      if (i >= count || stop) break;
      RunRecord record;
      // An exception leaving a thread's function would end the program, so a failed read becomes
      // an unreadable record with the reason in it.
      try {
        record = read(i);
      } catch (const std::exception& e) {
        record.status = RunStatus::kUnreadable;
        record.reason = e.what();
      } catch (...) {
        record.status = RunStatus::kUnreadable;
        record.reason = "the run could not be read";
      }
      std::lock_guard<std::mutex> lock(mutex);
      finished.emplace_back(i, std::move(record));
      ready.notify_one();
    }
    std::lock_guard<std::mutex> lock(mutex);
    --running;
    ready.notify_one();
  };
  std::vector<std::thread> pool;
  for (unsigned t = 0; t < threads; ++t) pool.emplace_back(worker);

  std::exception_ptr failure;
  for (;;) {
    std::deque<std::pair<std::size_t, RunRecord>> batch;
    {
      std::unique_lock<std::mutex> lock(mutex);
      ready.wait(lock, [&] { return !finished.empty() || running == 0; });
      // Both conditions are needed: the last worker may have ended while its records still wait in
      // the queue.
      if (finished.empty() && running == 0) break;
      // Taking the whole queue lets done run without the lock, so workers can go on queueing
      // during a slow store.
      batch.swap(finished);
    }
    for (auto& [i, record] : batch) {
      // After a failure records are dropped, but the loop keeps going until every worker has
      // ended.
      if (failure) break;
      try {
        done(i, std::move(record));
      } catch (...) {
        failure = std::current_exception();
        stop = true;
      }
    }
  }
  // Joining comes before the rethrow because the workers use this function's locals, and
  // destroying an unjoined thread ends the program.
  for (std::thread& t : pool) t.join();
  if (failure) std::rethrow_exception(failure);
}

}  // namespace veldra
