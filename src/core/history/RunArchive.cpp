// The archive of runs under a folder and its update into the run index,
// shared by veldra-cli history and batch and the window's history.
#include "core/history/RunArchive.h"

#include <map>
#include <set>

#include "core/text/PathText.h"
#include "platform/FileSystem.h"
#include "platform/FolderWalk.h"
#include "platform/NarrowText.h"

namespace veldra {

namespace {
constexpr const char* kIndexFileName = "run-index.sqlite";
}  // namespace

// A given path is only converted from UTF-8. Otherwise the file name is appended to the data
// folder with no separator between them, so that folder's text has to end with one.
std::string RunIndexPath(const std::string& given) {
  if (!given.empty()) return platform::NarrowFromUtf8(given);
  const std::string folder = platform::UserDataFolder();
  return folder.empty() ? std::string() : folder + kIndexFileName;
}

// Relative cuts off as many characters as root has, so the path must begin with root. With root
// "runs/" and rootKey "/lab/runs/", "runs/a/x.xls" becomes "/lab/runs/a/x.xls".
std::string RunArchive::Key(const RunCandidate& c) const {
  return rootKey + platform::Utf8FromNarrow(Relative(c.path));
}

// The reverse of Key; the key must start with rootKey, as nothing here checks it.
std::string RunArchive::Shown(const std::string& key) const {
  return platform::Utf8FromNarrow(root) + key.substr(rootKey.size());
}

std::string ArchiveRootKey(const std::string& root) {
  return platform::Utf8FromNarrow(IncludeTrailingSeparator(platform::AbsolutePath(root)));
}

RunArchive FindRunArchive(const std::string& root) {
  RunArchive a;
  a.root = IncludeTrailingSeparator(root);
  a.rootKey = ArchiveRootKey(root);
  a.candidates = FindRunCandidates(root, a.problems);
  return a;
}

void UpdateIndex(
    RunIndex& index, const RunArchive& a,
    const std::function<bool(const RunCandidate&, const IndexedStamp*)>& needsRead,
    const std::function<RunRecord(std::size_t)>& read,
    const std::function<void(std::size_t, const RunRecord&)>& after,
    const std::function<void(std::size_t, std::size_t, const RunCandidate&)>& progress) {
  std::map<std::string, IndexedStamp> stamps = index.StampsUnder(a.rootKey);
  std::vector<std::size_t> toRead;
  std::set<std::string> found;
  for (std::size_t i = 0; i < a.candidates.size(); ++i) {
    const RunCandidate& c = a.candidates[i];
    const std::string key = a.Key(c);
    found.insert(key);
    const auto it = stamps.find(key);
    const IndexedStamp* stamp = nullptr;
    // A stamp counts only when size, time and the partner's file name all match, so a run that
    // gains or loses its partner is read again.
    if (it != stamps.end() && it->second.size == c.size && it->second.modified == c.modified &&
        it->second.partner == ExtractFileName(c.partner))
      stamp = &it->second;
    // needsRead is asked only about unchanged files, so the stamp it gets here is not null.
    if (!stamp || needsRead(c, stamp)) toRead.push_back(i);
  }
  std::vector<std::string> gone;
  for (const auto& [key, stamp] : stamps)
    if (!found.count(key)) gone.push_back(key);
  stamps.clear();
  // Removals are committed before any reading starts, so they stay even if the reading is stopped.
  if (!gone.empty()) {
    index.Begin();
    for (const std::string& key : gone) index.Remove(key);
    index.Commit();
  }

  std::size_t done = 0, pending = 0;
  bool open = false;
  try {
    // j counts within toRead, and toRead[j] is the candidate's index. The second callback runs on
    // the calling thread, so the index is not touched by the workers.
    ReadInParallel(
        toRead.size(), ReadingThreads(), [&](std::size_t j) { return read(toRead[j]); },
        [&](std::size_t j, RunRecord&& record) {
          const RunCandidate& c = a.candidates[toRead[j]];
          // The transaction opens with the first record to store, so none is held while waiting
          // for that record.
          if (!open) {
            index.Begin();
            open = true;
          }
          index.Store(a.Key(c), c, record);
          // Short transactions: another process's update waits a moment at most.
          if (++pending >= 32) {
            index.Commit();
            open = false;
            pending = 0;
          }
          // Runs after Store; if it throws, this record is already in the open or just committed
          // transaction and is kept.
          after(toRead[j], record);
          if (progress) progress(++done, toRead.size(), c);
        });
  } catch (const IndexError&) {
    // A failure of the index itself goes up without a commit, unlike an exception from after or
    // progress.
    throw;
  } catch (...) {
    // Stopped by the caller: what was read so far is kept.
    if (open) index.Commit();
    throw;
  }
  if (open) index.Commit();
}

}  // namespace veldra
