// The run index in SQLite: every run of an archive read once and remembered.
#include "core/history/RunIndex.h"

#include <sqlite3.h>

#include <cstdio>

#include "core/text/PathText.h"
#include "platform/FileSystem.h"
#include "platform/NarrowText.h"

namespace veldra {

namespace {

// A prepared statement, finalized when it goes.
class Statement {
 public:
  // Takes ownership of s, usually straight from RunIndex::Prepare. The destructor also copes with
  // a null pointer, since sqlite3_finalize ignores it.
  explicit Statement(sqlite3_stmt* s) : s_(s) {}
  ~Statement() { sqlite3_finalize(s_); }
  // A copy would finalize the same sqlite3_stmt a second time.
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;
  operator sqlite3_stmt*() const { return s_; }

  // Parameters i count from 1, while the columns of the Column methods count from 0.
  // SQLITE_TRANSIENT makes SQLite copy the bytes during the call, so v may be a temporary such as
  // the result of UpperBound.
  void Text(int i, const std::string& v) {
    sqlite3_bind_text(s_, i, v.data(), static_cast<int>(v.size()), SQLITE_TRANSIENT);
  }
  void Int(int i, std::int64_t v) { sqlite3_bind_int64(s_, i, v); }
  // An absent value is bound as NULL, not 0, so ColumnReal gives it back as absent.
  void Real(int i, const std::optional<double>& v) {
    if (v)
      sqlite3_bind_double(s_, i, *v);
    else
      sqlite3_bind_null(s_, i);
  }
  // The text is fetched before its byte count, because sqlite3_column_bytes then counts the UTF-8
  // form just produced. A NULL column gives an empty string.
  std::string ColumnText(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(s_, i));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(s_, i)))
             : std::string();
  }
  std::int64_t ColumnInt(int i) const { return sqlite3_column_int64(s_, i); }
  std::optional<double> ColumnReal(int i) const {
    // Without this test a NULL would come back as 0.0, which looks like a measured value.
    if (sqlite3_column_type(s_, i) == SQLITE_NULL) return std::nullopt;
    return sqlite3_column_double(s_, i);
  }

 private:
  sqlite3_stmt* s_;
};

// These words are stored in files.status and turned back by StatusOf. The queries of
// ForEachRunUnder and ForEachUnreadableUnder spell 'run' and 'unreadable' out themselves, so a
// changed word must change there too.
const char* StatusName(RunStatus s) {
  switch (s) {
    case RunStatus::kRun:
      return "run";
    case RunStatus::kNotARun:
      return "not-a-run";
    case RunStatus::kUnreadable:
      break;
  }
  return "unreadable";
}

// A word it does not know counts as unreadable.
RunStatus StatusOf(const std::string& s) {
  if (s == "run") return RunStatus::kRun;
  if (s == "not-a-run") return RunStatus::kNotARun;
  return RunStatus::kUnreadable;
}

// The first key after every key starting with root: root with its last byte
// (the separator) one higher; paths compare byte for byte.
std::string UpperBound(std::string root) {
  // "/data/" becomes "/data0", since '0' follows '/' in ASCII: "/data/a.xls" lies in the range,
  // "/data2/a.xls" does not. An empty root stays empty, and the range from it to itself holds no
  // path.
  if (!root.empty()) root.back() = static_cast<char>(root.back() + 1);
  return root;
}

// Extended result codes keep the primary code in their low byte, so masking catches the variants
// too: 267 (SQLITE_CORRUPT_VTAB) & 0xff is 11, SQLITE_CORRUPT.
bool IsDamagedCode(int code) {
  code &= 0xff;
  return code == SQLITE_CORRUPT || code == SQLITE_NOTADB;
}

// OpenFile compares only user_version, so a change to these tables needs a higher kSchemaVersion
// or existing files keep the old layout. The qc tables hold paths instead of file ids because
// Store deletes and inserts the files row again, which may give it a new id.
constexpr const char* kSchema = R"sql(
CREATE TABLE files(
  id INTEGER PRIMARY KEY,
  path TEXT NOT NULL UNIQUE,
  size INTEGER NOT NULL,
  modified_ns INTEGER NOT NULL,
  partner TEXT NOT NULL DEFAULT '',
  kind TEXT NOT NULL,
  status TEXT NOT NULL,
  reason TEXT NOT NULL DEFAULT ''
);
CREATE TABLE runs(
  file_id INTEGER PRIMARY KEY REFERENCES files(id),
  family TEXT NOT NULL,
  instrument TEXT NOT NULL,
  file_name TEXT NOT NULL,
  run_date TEXT NOT NULL,
  date_source TEXT NOT NULL,
  date_text TEXT NOT NULL,
  wells INTEGER NOT NULL,
  positive INTEGER NOT NULL,
  negative INTEGER NOT NULL,
  inconclusive INTEGER NOT NULL,
  invalid INTEGER NOT NULL,
  negative_controls INTEGER NOT NULL,
  positive_controls INTEGER NOT NULL,
  controls_passed INTEGER NOT NULL,
  controls_sentence TEXT NOT NULL,
  median_ic_cq REAL
);
CREATE INDEX runs_by_date ON runs(run_date);
CREATE TABLE control_wells(
  file_id INTEGER NOT NULL REFERENCES files(id),
  position INTEGER NOT NULL,
  well TEXT NOT NULL,
  kind TEXT NOT NULL,
  sample TEXT NOT NULL,
  result TEXT NOT NULL,
  table_row INTEGER NOT NULL,
  rdrp_cq REAL, e_cq REAL, ic_cq REAL,
  rdrp_text TEXT NOT NULL, e_text TEXT NOT NULL, ic_text TEXT NOT NULL,
  PRIMARY KEY(file_id, position)
);
CREATE TABLE qc_exclusions(
  path TEXT NOT NULL,
  control TEXT NOT NULL,
  target TEXT NOT NULL,
  reason TEXT NOT NULL,
  PRIMARY KEY(path, control, target)
);
CREATE TABLE qc_baselines(
  root TEXT PRIMARY KEY,
  start_path TEXT NOT NULL,
  runs INTEGER NOT NULL
);
)sql";

}  // namespace

// Closing the connection rolls back a transaction still open. OpenFile depends on this when
// MakeSchema throws between BEGIN and COMMIT.
RunIndex::~RunIndex() {
  sqlite3_close_v2(db_);
}

// Reads the error kept in the connection, so it must be called right after the failing call,
// before another call on db_ replaces it.
void RunIndex::Fail(const char* what) {
  const int code = sqlite3_extended_errcode(db_);
  throw IndexError(std::string(what) + ": " + sqlite3_errmsg(db_), IsDamagedCode(code));
}

// Runs one or more statements separated by semicolons, as kSchema needs, and drops any rows they
// return.
void RunIndex::Execute(const char* sql) {
  char* message = nullptr;
  const int rc = sqlite3_exec(db_, sql, nullptr, nullptr, &message);
  if (rc != SQLITE_OK) {
    // The message is copied before it is freed; SQLite allocated it, so sqlite3_free must release
    // it.
    const std::string text = message ? message : sqlite3_errstr(rc);
    sqlite3_free(message);
    throw IndexError("The run index could not be used: " + text, IsDamagedCode(rc));
  }
}

// The caller owns the statement and wraps it in a Statement. When preparing fails, s is null and
// nothing is left to finalize before Fail throws.
sqlite3_stmt* RunIndex::Prepare(const char* sql) {
  sqlite3_stmt* s = nullptr;
  if (sqlite3_prepare_v2(db_, sql, -1, &s, nullptr) != SQLITE_OK)
    Fail("The run index could not be used");
  return s;
}

// Drops every table, the user's exclusions and baselines included, then creates the current set.
// It opens no transaction itself: OpenFile puts one around it, so other processes see either the
// old tables or the complete new ones.
void RunIndex::MakeSchema() {
  // Everything of an earlier schema (or a stranger's tables) goes first.
  std::vector<std::string> tables;
  {
    // The names are collected first and the query is finalized at the end of this block, because
    // SQLite refuses to drop a table while a SELECT on the connection is still running. Names
    // starting with sqlite_ are SQLite's own and cannot be dropped.
    Statement s(
        Prepare("SELECT name FROM sqlite_master WHERE type = 'table' AND "
                "name NOT LIKE 'sqlite_%'"));
    while (sqlite3_step(s) == SQLITE_ROW) tables.push_back(s.ColumnText(0));
  }
  for (const std::string& t : tables) {
    // A table name cannot be a bound parameter, so it is quoted as an identifier with inner quotes
    // doubled: a"b becomes "a""b".
    std::string quoted = "\"";
    for (char c : t) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
    Execute(("DROP TABLE " + quoted + "\"").c_str());
  }
  Execute(kSchema);
  // The version is written in the same transaction as the tables, so a rolled back rebuild does
  // not leave the new number behind.
  Execute(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
}

std::unique_ptr<RunIndex> RunIndex::OpenFile(const std::string& path, std::string* notice,
                                             int waitMs) {
  const std::string folder = ExtractFilePath(path);
  if (!folder.empty()) platform::MakeFolders(folder);
  // Two attempts at most: the first may find damage and remove the file, the second then starts
  // from a new one.
  for (int attempt = 0;; ++attempt) {
    sqlite3* db = nullptr;
    // SQLite takes file names in UTF-8 on every system.
    const int rc = sqlite3_open_v2(platform::Utf8FromNarrow(path).c_str(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    // SQLite usually hands out a connection even when opening fails. It carries the message and
    // must still be closed; without one, the text comes from the result code.
    if (rc != SQLITE_OK) {
      const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
      sqlite3_close_v2(db);
      throw IndexError("The run index " + path + " cannot be opened: " + why, false);
    }
    // From here the index owns db, so each throw below also closes the connection.
    std::unique_ptr<RunIndex> index(new RunIndex(db));
    // Set before the first access to the file, so the check and the BEGIN below already wait for
    // another process.
    sqlite3_busy_timeout(db, waitMs);
    try {
      {
        // Opening does not read the file yet, so a file that is no database shows up here as
        // SQLITE_NOTADB, which Fail marks as damaged. A sound file gives the single row "ok"; the
        // 1 stops the check at the first problem.
        Statement check(index->Prepare("PRAGMA quick_check(1)"));
        if (sqlite3_step(check) != SQLITE_ROW) index->Fail("The run index could not be checked");
        if (check.ColumnText(0) != "ok")
          throw IndexError("The run index is damaged: " + check.ColumnText(0), true);
      }
      auto version = [&] {
        Statement v(index->Prepare("PRAGMA user_version"));
        if (sqlite3_step(v) != SQLITE_ROW) index->Fail("The run index could not be read");
        return v.ColumnInt(0);
      };
      // This first look takes no write lock, so opening an index that is up to date does not wait
      // for a writer.
      if (version() != kSchemaVersion) {
        // IMMEDIATE takes the write lock at once, so the version read next cannot change before
        // COMMIT.
        index->Execute("BEGIN IMMEDIATE");
        // Another process may have made it meanwhile.
        const std::int64_t found = version();
        if (found != kSchemaVersion) {
          index->MakeSchema();
          // A newly created file has user_version 0, so making its tables gives no notice.
          if (found != 0 && notice)
            *notice = "The run index " + path + " was of another version (" +
                      std::to_string(found) + "); it is rebuilt.";
        }
        index->Execute("COMMIT");
      }
      // Readers and one writer at a time, across processes.
      index->Execute("PRAGMA journal_mode = WAL");
      // With WAL, NORMAL syncs less often: a power cut may lose the last commits but does not
      // corrupt the database.
      index->Execute("PRAGMA synchronous = NORMAL");
      return index;
    } catch (const IndexError& e) {
      // Errors other than damage, such as a lock held too long, leave the file alone and go to the
      // caller, as does damage met on the second attempt.
      if (!e.Damaged() || attempt > 0) throw;
      // The connection must be closed before its files are removed, since Windows does not delete
      // a file that is open this way. If a file stays all the same, the second attempt meets it
      // again and throws.
      index.reset();
      RemoveFiles(path);
      if (notice) *notice = "The run index " + path + " was damaged; it is rebuilt.";
    }
  }
}

// A database in memory starts empty, so it needs neither the damage check nor the version check.
std::unique_ptr<RunIndex> RunIndex::OpenInMemory() {
  sqlite3* db = nullptr;
  if (sqlite3_open(":memory:", &db) != SQLITE_OK) {
    sqlite3_close(db);
    throw IndexError("The run index cannot be made in memory", false);
  }
  std::unique_ptr<RunIndex> index(new RunIndex(db));
  index->MakeSchema();
  return index;
}

bool RunIndex::RemoveFiles(const std::string& path) {
  bool gone = true;
  // The side files belong to the old database and must not be left beside a new one of the same
  // name. A file that does not exist counts as gone, and a failed removal does not stop the
  // others.
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    const std::string file = path + suffix;
    if (platform::IsExistingFile(file) && std::remove(file.c_str()) != 0) gone = false;
  }
  return gone;
}

// root must end in its separator, because UpperBound raises the last byte to close the range.
std::map<std::string, IndexedStamp> RunIndex::StampsUnder(const std::string& root) {
  std::map<std::string, IndexedStamp> stamps;
  Statement s(
      Prepare("SELECT path, size, modified_ns, partner, status FROM files "
              "WHERE path >= ?1 AND path < ?2"));
  s.Text(1, root);
  s.Text(2, UpperBound(root));
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) {
    IndexedStamp& st = stamps[s.ColumnText(0)];
    st.size = static_cast<std::uint64_t>(s.ColumnInt(1));
    st.modified = s.ColumnInt(2);
    st.partner = s.ColumnText(3);
    st.status = StatusOf(s.ColumnText(4));
  }
  // The loop also ends on an error; only SQLITE_DONE means that every row was seen. Without this
  // test a partial result would pass for the whole one.
  if (rc != SQLITE_DONE) Fail("The run index could not be read");
  return stamps;
}

// Takes the write lock here, so waiting for another process, or failing to get the lock, happens
// before the first Store.
void RunIndex::Begin() {
  Execute("BEGIN IMMEDIATE");
}
void RunIndex::Commit() {
  Execute("COMMIT");
}

// The rows of the run go before the files row, because the subqueries find the id through it. A
// key that is not indexed deletes nothing and is no error. Exclusions stay.
void RunIndex::Remove(const std::string& key) {
  for (const char* sql :
       {"DELETE FROM control_wells WHERE file_id IN (SELECT id FROM files WHERE path = ?1)",
        "DELETE FROM runs WHERE file_id IN (SELECT id FROM files WHERE path = ?1)",
        "DELETE FROM files WHERE path = ?1"}) {
    Statement s(Prepare(sql));
    s.Text(1, key);
    if (sqlite3_step(s) != SQLITE_DONE) Fail("The run index could not be written");
  }
}

// Replaces whatever is kept for key. This takes several statements, so the caller's Begin and
// Commit keep a half-stored run from being seen.
void RunIndex::Store(const std::string& key, const RunCandidate& candidate, const RunRecord& r) {
  Remove(key);
  std::int64_t id;
  {
    Statement s(
        Prepare("INSERT INTO files(path, size, modified_ns, partner, kind, status, reason) "
                "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7)"));
    s.Text(1, key);
    s.Int(2, static_cast<std::int64_t>(candidate.size));
    s.Int(3, candidate.modified);
    s.Text(4, ExtractFileName(candidate.partner));
    s.Text(5,
           candidate.kind == RunCandidate::Kind::kCfx96Summary ? "cfx96-summary" : "ab-workbook");
    s.Text(6, StatusName(r.status));
    s.Text(7, r.reason);
    if (sqlite3_step(s) != SQLITE_DONE) Fail("The run index could not be written");
    // files.id is the rowid, so this is the id of the row just inserted. It must be read before
    // the next INSERT on this connection.
    id = sqlite3_last_insert_rowid(db_);
  }
  // A file that is no run, or is unreadable, keeps only its files row, which is enough for
  // StampsUnder to report its size, time and status.
  if (r.status != RunStatus::kRun) return;
  {
    Statement s(Prepare(
        "INSERT INTO runs(file_id, family, instrument, file_name, run_date, date_source, "
        "date_text, wells, positive, negative, inconclusive, invalid, negative_controls, "
        "positive_controls, controls_passed, controls_sentence, median_ic_cq) "
        "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13, ?14, ?15, ?16, ?17)"));
    s.Int(1, id);
    s.Text(2, r.family);
    s.Text(3, r.instrument);
    s.Text(4, r.fileName);
    s.Text(5, r.date);
    s.Text(6, r.dateFromExport ? "export" : "file");
    s.Text(7, r.dateText);
    // The order must match parameters 8 (wells) to 14 (positive_controls), and the same order is
    // used in ForEachRunUnder.
    const int counts[] = {r.wells,   r.positive,         r.negative,        r.inconclusive,
                          r.invalid, r.negativeControls, r.positiveControls};
    for (int i = 0; i < 7; ++i) s.Int(8 + i, counts[i]);
    s.Int(15, r.controlsPassed ? 1 : 0);
    s.Text(16, r.controlsSentence);
    s.Real(17, r.medianIcCq);
    if (sqlite3_step(s) != SQLITE_DONE) Fail("The run index could not be written");
  }
  Statement s(
      Prepare("INSERT INTO control_wells(file_id, position, well, kind, sample, result, table_row, "
              "rdrp_cq, e_cq, ic_cq, rdrp_text, e_text, ic_text) "
              "VALUES(?1, ?2, ?3, ?4, ?5, ?6, ?7, ?8, ?9, ?10, ?11, ?12, ?13)"));
  for (std::size_t i = 0; i < r.controls.size(); ++i) {
    const ControlWell& c = r.controls[i];
    // SQLite refuses new bindings on a statement that has been stepped, so it is reset first. On
    // the first pass this does nothing.
    sqlite3_reset(s);
    s.Int(1, id);
    // The index in r.controls becomes the position, which keeps the order of the wells for reading
    // back.
    s.Int(2, static_cast<std::int64_t>(i));
    s.Text(3, c.well);
    s.Text(4, c.positive ? "PC" : "NC");
    s.Text(5, c.sample);
    s.Text(6, c.result);
    s.Int(7, c.tableRow);
    // t runs over RdRp, E and IC: numbers go to parameters 8 to 10 and texts to 11 to 13, so E (t
    // = 1) fills 9 and 12.
    for (int t = 0; t < 3; ++t) {
      s.Real(8 + t, c.cq[t]);
      s.Text(11 + t, c.cqText[t]);
    }
    if (sqlite3_step(s) != SQLITE_DONE) Fail("The run index could not be written");
  }
}

// fn runs while the query is still open, so it should not change these tables: SQLite does not
// define whether the walk would see such changes. The record lives only during the call, so fn
// must copy what it keeps.
void RunIndex::ForEachRunUnder(
    const std::string& root,
    const std::function<void(const std::string& key, const RunRecord&)>& fn) {
  Statement runs(Prepare(
      "SELECT f.id, f.path, r.family, r.instrument, r.file_name, r.run_date, r.date_source, "
      "r.date_text, r.wells, r.positive, r.negative, r.inconclusive, r.invalid, "
      "r.negative_controls, r.positive_controls, r.controls_passed, r.controls_sentence, "
      "r.median_ic_cq FROM files f JOIN runs r ON r.file_id = f.id "
      "WHERE f.path >= ?1 AND f.path < ?2 AND f.status = 'run' "
      "ORDER BY r.run_date, f.path"));
  runs.Text(1, root);
  runs.Text(2, UpperBound(root));
  // Prepared once and run again with another file_id for each run.
  Statement controls(Prepare(
      "SELECT well, kind, sample, result, table_row, rdrp_cq, e_cq, ic_cq, rdrp_text, e_text, "
      "ic_text FROM control_wells WHERE file_id = ?1 ORDER BY position"));
  int rc;
  while ((rc = sqlite3_step(runs)) == SQLITE_ROW) {
    RunRecord r;
    r.status = RunStatus::kRun;
    r.family = runs.ColumnText(2);
    r.instrument = runs.ColumnText(3);
    r.fileName = runs.ColumnText(4);
    r.date = runs.ColumnText(5);
    r.dateFromExport = runs.ColumnText(6) == "export";
    r.dateText = runs.ColumnText(7);
    int* counts[] = {&r.wells,   &r.positive,         &r.negative,        &r.inconclusive,
                     &r.invalid, &r.negativeControls, &r.positiveControls};
    for (int i = 0; i < 7; ++i) *counts[i] = static_cast<int>(runs.ColumnInt(8 + i));
    r.controlsPassed = runs.ColumnInt(15) != 0;
    r.controlsSentence = runs.ColumnText(16);
    r.medianIcCq = runs.ColumnReal(17);
    // Ends the walk over the previous run's wells, so that the next id can be bound.
    sqlite3_reset(controls);
    controls.Int(1, runs.ColumnInt(0));
    int crc;
    while ((crc = sqlite3_step(controls)) == SQLITE_ROW) {
      ControlWell c;
      c.well = controls.ColumnText(0);
      c.positive = controls.ColumnText(1) == "PC";
      c.sample = controls.ColumnText(2);
      c.result = controls.ColumnText(3);
      c.tableRow = static_cast<int>(controls.ColumnInt(4));
      // The result columns count from 0: numbers in 5 to 7, texts in 8 to 10.
      for (int t = 0; t < 3; ++t) {
        c.cq[t] = controls.ColumnReal(5 + t);
        c.cqText[t] = controls.ColumnText(8 + t);
      }
      r.controls.push_back(std::move(c));
    }
    // Tested before fn is called, so a run whose control wells were only partly read is not handed
    // on.
    if (crc != SQLITE_DONE) Fail("The run index could not be read");
    fn(runs.ColumnText(1), r);
  }
  if (rc != SQLITE_DONE) Fail("The run index could not be read");
}

void RunIndex::ForEachUnreadableUnder(
    const std::string& root,
    const std::function<void(const std::string& key, const std::string& reason)>& fn) {
  Statement s(
      Prepare("SELECT path, reason FROM files WHERE path >= ?1 AND path < ?2 AND "
              "status = 'unreadable' ORDER BY path"));
  s.Text(1, root);
  s.Text(2, UpperBound(root));
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW) fn(s.ColumnText(0), s.ColumnText(1));
  if (rc != SQLITE_DONE) Fail("The run index could not be read");
}

// An empty reason selects the DELETE, which is no error when the point was not excluded. Otherwise
// the primary key (path, control, target) makes a second exclusion of the same point replace the
// first. The key need not be in files.
void RunIndex::SetExclusion(const QcExclusion& e) {
  Statement s(
      Prepare(e.reason.empty()
                  ? "DELETE FROM qc_exclusions WHERE path = ?1 AND control = ?2 AND target = ?3"
                  : "INSERT OR REPLACE INTO qc_exclusions(path, control, target, reason) "
                    "VALUES(?1, ?2, ?3, ?4)"));
  s.Text(1, e.key);
  s.Text(2, e.control);
  s.Text(3, e.target);
  // The DELETE has only three parameters.
  if (!e.reason.empty()) s.Text(4, e.reason);
  if (sqlite3_step(s) != SQLITE_DONE) Fail("The run index could not be written");
}

std::vector<QcExclusion> RunIndex::ExclusionsUnder(const std::string& root) {
  std::vector<QcExclusion> out;
  Statement s(
      Prepare("SELECT path, control, target, reason FROM qc_exclusions "
              "WHERE path >= ?1 AND path < ?2 ORDER BY path, control, target"));
  s.Text(1, root);
  s.Text(2, UpperBound(root));
  int rc;
  while ((rc = sqlite3_step(s)) == SQLITE_ROW)
    out.push_back({s.ColumnText(0), s.ColumnText(1), s.ColumnText(2), s.ColumnText(3)});
  if (rc != SQLITE_DONE) Fail("The run index could not be read");
  return out;
}

// One row is kept for each root, and a new baseline replaces it. Baseline looks for exactly the
// same text, so both need the root spelled alike.
void RunIndex::SetBaseline(const std::string& root, const std::string& startKey, int runs) {
  Statement s(
      Prepare("INSERT OR REPLACE INTO qc_baselines(root, start_path, runs) "
              "VALUES(?1, ?2, ?3)"));
  s.Text(1, root);
  s.Text(2, startKey);
  s.Int(3, runs);
  if (sqlite3_step(s) != SQLITE_DONE) Fail("The run index could not be written");
}

QcOptions RunIndex::Baseline(const std::string& root) {
  QcOptions options;
  Statement s(Prepare("SELECT start_path, runs FROM qc_baselines WHERE root = ?1"));
  s.Text(1, root);
  const int rc = sqlite3_step(s);
  // SQLITE_ROW means a baseline is kept and SQLITE_DONE that there is none, which leaves the
  // defaults; anything else is an error.
  if (rc == SQLITE_ROW) {
    options.baselineStart = s.ColumnText(0);
    options.baselineRuns = static_cast<int>(s.ColumnInt(1));
  } else if (rc != SQLITE_DONE) {
    Fail("The run index could not be read");
  }
  return options;
}

}  // namespace veldra
