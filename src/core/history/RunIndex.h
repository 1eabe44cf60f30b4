#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "core/history/QualityControl.h"
#include "core/history/RunRecord.h"

struct sqlite3;
struct sqlite3_stmt;

namespace veldra {

// A failed operation of the run index, with SQLite's words.
class IndexError : public std::runtime_error {
 public:
  IndexError(const std::string& what, bool damaged) : std::runtime_error(what), damaged_(damaged) {}
  // The database file is damaged (or no database at all): rebuilding it helps.
  bool Damaged() const { return damaged_; }

 private:
  bool damaged_;
};

// What the index knows of a file without reading its run.
struct IndexedStamp {
  std::uint64_t size = 0;
  std::int64_t modified = 0;
  std::string partner;  // the partner's file name (it is in the same folder)
  RunStatus status = RunStatus::kUnreadable;
};

// The run index: one SQLite database (user_version = kSchemaVersion) with
//   files(id, path UNIQUE, size, modified_ns, partner, kind, status, reason):
//       every candidate looked at, keyed by its absolute path (UTF-8); status
//       'run', 'unreadable' or 'not-a-run'
//   runs(file_id, family, instrument, file_name, run_date, date_source,
//       date_text, wells, positive, negative, inconclusive, invalid,
//       negative_controls, positive_controls, controls_passed,
//       controls_sentence, median_ic_cq): one row per run read
//   control_wells(file_id, position, well, kind 'NC'/'PC', sample, result,
//       table_row, rdrp_cq, e_cq, ic_cq, rdrp_text, e_text, ic_text): every
//       control well of a run, position 0, 1, ... in well order
//   qc_exclusions(path, control, target, reason): points the user took out of
//       a quality-control series; kept by path, so they outlast a re-read of
//       the run (and stay, unused, when its file goes)
//   qc_baselines(root, start_path, runs): the baseline chosen for an archive
// docs/architecture.md, "The run index", describes the columns.
class RunIndex {
 public:
  static constexpr int kSchemaVersion = 2;

  // Opens the index file, making its folder and the file when missing. A file
  // that is damaged, no database, or of another schema version is rebuilt
  // empty, and notice (when given) says so. Waits up to waitMs for another
  // process's write to end. Throws IndexError when the file cannot be used.
  static std::unique_ptr<RunIndex> OpenFile(const std::string& path, std::string* notice,
                                            int waitMs = 10000);
  // An index in memory only, for when the file cannot be used.
  static std::unique_ptr<RunIndex> OpenInMemory();
  // Removes the database file and its journal files; true when none is left.
  static bool RemoveFiles(const std::string& path);

  ~RunIndex();
  RunIndex(const RunIndex&) = delete;
  RunIndex& operator=(const RunIndex&) = delete;

  // Every file indexed under root (an absolute path ending in a separator).
  std::map<std::string, IndexedStamp> StampsUnder(const std::string& root);

  // A write transaction; Store and Remove belong between the two.
  void Begin();
  void Commit();
  void Store(const std::string& key, const RunCandidate& candidate, const RunRecord& record);
  void Remove(const std::string& key);

  // The runs under root, ordered by run_date and then path (byte order).
  void ForEachRunUnder(const std::string& root,
                       const std::function<void(const std::string& key, const RunRecord&)>& fn);
  // The unreadable runs under root, by path.
  void ForEachUnreadableUnder(
      const std::string& root,
      const std::function<void(const std::string& key, const std::string& reason)>& fn);

  // Takes the point (key, control, target) out of its series with the reason;
  // an empty reason puts it back.
  void SetExclusion(const QcExclusion& exclusion);
  // The points taken out under root, by path, control and target.
  std::vector<QcExclusion> ExclusionsUnder(const std::string& root);

  // The baseline of the archive at root (its key, as the runs' keys start):
  // the key of the run it starts at (empty: the first run) and its number of
  // runs. Baseline gives the defaults (QcOptions{}) when none is kept.
  void SetBaseline(const std::string& root, const std::string& startKey, int runs);
  QcOptions Baseline(const std::string& root);

 private:
  explicit RunIndex(sqlite3* db) : db_(db) {}
  void Execute(const char* sql);
  sqlite3_stmt* Prepare(const char* sql);
  [[noreturn]] void Fail(const char* what);
  void MakeSchema();

  sqlite3* db_;
};

}  // namespace veldra
