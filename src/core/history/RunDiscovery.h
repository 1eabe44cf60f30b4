#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "core/history/RunRecord.h"

namespace veldra {

// A folder under the root that could not be listed: runs in it may be missed.
struct FolderProblem {
  std::string folder;
  std::string reason;  // the system's words
};

// Every run candidate under root (a folder), folders walked in name order
// (byte order), at most 64 deep, links to folders not followed: each CFX96
// Quantification Summary with its Amplification Results partner (CfxRole,
// PartnerOf), and each other ".xls" workbook, which may be an AB 7500 export.
// Lock files ("~$...") are left out. Paths are root with its separator, then
// the folders and the file name.
std::vector<RunCandidate> FindRunCandidates(const std::string& root,
                                            std::vector<FolderProblem>& problems);

// Runs read(i) for i in [0, count) on `threads` threads (at least one) and
// hands each result to done(i, record) on the calling thread, in the order
// they finish. done may run while reads are under way; an exception from
// done stops the reads and is thrown again here once every thread has ended.
void ReadInParallel(std::size_t count, unsigned threads,
                    const std::function<RunRecord(std::size_t)>& read,
                    const std::function<void(std::size_t, RunRecord&&)>& done);

// The threads a reading uses: the machine's cores, at least one.
unsigned ReadingThreads();

}  // namespace veldra
