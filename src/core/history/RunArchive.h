#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/history/RunDiscovery.h"
#include "core/history/RunIndex.h"
#include "core/history/RunRecord.h"

namespace veldra {

// The run index's file: `given` (UTF-8) when not empty, else run-index.sqlite
// in the user's data folder (platform::UserDataFolder); empty when there is no
// such folder. Narrow encoding.
std::string RunIndexPath(const std::string& given = std::string());

// The archive under a root folder: the candidates found and how their paths
// are named in the index.
struct RunArchive {
  std::string root;     // narrow, as given, with its separator
  std::string rootKey;  // UTF-8, absolute, with its separator: the index's key prefix
  std::vector<RunCandidate> candidates;
  std::vector<FolderProblem> problems;

  std::string Relative(const std::string& narrowPath) const {
    return narrowPath.substr(root.size());
  }
  // The index's key of a candidate: its absolute path, UTF-8.
  std::string Key(const RunCandidate& c) const;
  // A key as the user named the root: the path "as found", UTF-8.
  std::string Shown(const std::string& key) const;
};

// The index's key prefix of a folder (narrow): its absolute path, UTF-8, with
// its separator.
std::string ArchiveRootKey(const std::string& root);

// Walks root (an existing folder, narrow) for its run candidates.
RunArchive FindRunArchive(const std::string& root);

// Reads what changed under the archive into the index: files no longer there
// leave it, a new or changed file (size, time or partner) and one needsRead
// asks for are read on every core by read(i), stored, and handed to after(i)
// on this thread; progress(done, toRead, candidate) follows each. Transactions
// are short (32 runs), so another process's update waits a moment at most. An
// exception from after or progress stops the reading and is thrown again here
// (what was stored before stays).
void UpdateIndex(RunIndex& index, const RunArchive& a,
                 const std::function<bool(const RunCandidate&, const IndexedStamp*)>& needsRead,
                 const std::function<RunRecord(std::size_t)>& read,
                 const std::function<void(std::size_t, const RunRecord&)>& after,
                 const std::function<void(std::size_t done, std::size_t total,
                                          const RunCandidate&)>& progress = {});

}  // namespace veldra
