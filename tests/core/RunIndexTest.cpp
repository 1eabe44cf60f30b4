// The run index: export dates, the SQLite file (kept, rebuilt when damaged or
// of another version, given up when locked), and finding runs in an archive.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Fixtures.h"
#include "ScratchFolder.h"
#include "core/history/RunDiscovery.h"
#include "core/history/RunIndex.h"
#include "core/history/RunRecord.h"
#include "platform/FileSystem.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

// The clock time is kept as written: EDT, MSK and UTC shift nothing. PM adds 12 only to an hour
// below 12, so 04 PM becomes 16 and 16 PM stays 16, and 12 AM becomes 00.
TEST(RunIndexTest, ExportDatesReadAsTheInstrumentsWriteThem) {
  // The cases with nullptr show what is refused: a day the calendar lacks, a month 13, an hour 25,
  // a date without a time, a bare number, and other text.
  const struct {
    const char* text;
    const char* iso;  // nullptr: not a date
  } cases[] = {
      {"2021-03-15 16:25:32 PM EDT", "2021-03-15T16:25:32"},  // AB: 24-hour hour and PM
      {"2024-03-19 09:05:01 AM MSK", "2024-03-19T09:05:01"},
      {"2021-03-15 04:25:32 PM EDT", "2021-03-15T16:25:32"},  // a 12-hour hour with PM
      {"2021-03-15 12:10:00 AM", "2021-03-15T00:10:00"},
      {"03/15/2024 10:12:44 UTC", "2024-03-15T10:12:44"},  // CFX96: month first
      {" 3/5/2024 9:07 ", "2024-03-05T09:07:00"},
      {"2024-02-29 00:00:00", "2024-02-29T00:00:00"},
      {"2023-02-29 00:00:00", nullptr},
      {"13/01/2024 10:00:00", nullptr},
      {"2024-03-15", nullptr},
      {"2024-03-15 25:00:00", nullptr},
      {"45367.42", nullptr},
      {"", nullptr},
      {"yesterday", nullptr},
  };
  for (const auto& c : cases) {
    const auto got = ParseExportDate(c.text);
    if (c.iso) {
      ASSERT_TRUE(got) << c.text;
      EXPECT_EQ(*got, c.iso) << c.text;
    } else {
      // The message is evaluated only when the check fails, that is when got holds a value, so it
      // can be dereferenced here.
      EXPECT_FALSE(got) << c.text << " -> " << *got;
    }
  }
}

// A filled-in record whose fields the tests compare after a trip through the index. Both controls
// leave the middle Cq unset with an empty text, so a missing value must come back missing rather
// than as 0.
RunRecord SampleRun() {
  RunRecord r;
  r.status = RunStatus::kRun;
  r.family = "ab7500";
  r.instrument = "AB 7500";
  r.fileName = "plate7.eds";
  r.date = "2024-03-19T16:25:32";
  r.dateFromExport = true;
  r.dateText = "2024-03-19 16:25:32 PM MSK";
  r.wells = 25;
  r.positive = 7;
  r.negativeControls = 2;
  r.positiveControls = 1;
  r.controlsSentence = "Control failed: NC at B10";
  r.medianIcCq = 28.5;
  ControlWell nc;
  nc.well = "B10";
  nc.sample = "NC";
  nc.result = "Invalid";
  nc.tableRow = 12;
  nc.cqText[0] = "33.10";
  nc.cq[0] = 33.1;
  nc.cqText[2] = "28.31";
  nc.cq[2] = 28.31;
  ControlWell pc = nc;
  pc.well = "B11";
  pc.positive = true;
  pc.sample = "PC";
  pc.result = "Valid";
  r.controls = {nc, pc};
  return r;
}

RunCandidate Candidate(const std::string& path) {
  RunCandidate c;
  c.path = path;
  c.size = 1234;
  // Needs all the digits of a 64-bit integer: a double holds every whole number exactly only up to
  // 2^53, and a test compares this stamp to the last digit.
  c.modified = 1700000000123456789;
  return c;
}

// Keeps the order in which the index hands the runs over, so callers can check the sorting as well
// as the content.
std::vector<std::pair<std::string, RunRecord>> Runs(RunIndex& index, const std::string& root) {
  std::vector<std::pair<std::string, RunRecord>> runs;
  index.ForEachRunUnder(
      root, [&](const std::string& key, const RunRecord& r) { runs.emplace_back(key, r); });
  return runs;
}

// Writes one run in its own Begin and Commit pair. Calling it again with the same key stands for
// reading that file again.
void StoreSample(RunIndex& index, const std::string& key) {
  index.Begin();
  index.Store(key, Candidate(key), SampleRun());
  index.Commit();
}

TEST(RunIndexTest, KeepsWhatItStoresAcrossOpenings) {
  test::ScratchFolder scratch;
  const std::string file = scratch.File("data/veldra/run-index.sqlite").string();
  {
    std::string notice;
    // The index closes at the end of this block, so the checks further down read what reached the
    // file, not what was in memory.
    auto index = RunIndex::OpenFile(file, &notice);
    EXPECT_EQ(notice, "");
    StoreSample(*index, "/a/run2.xls");
    RunRecord early = SampleRun();
    early.date = "2023-01-01T00:00:00";
    index->Begin();
    index->Store("/a/run1.xls", Candidate("/a/run1.xls"), early);
    // The status is left at its default, which comes back as kUnreadable: a record counts as a run
    // only once that is set.
    RunRecord bad;
    bad.reason = "damaged";
    index->Store("/a/bad.xls", Candidate("/a/bad.xls"), bad);
    index->Store("/ab/other.xls", Candidate("/ab/other.xls"), SampleRun());  // not under /a/
    index->Commit();
  }
  std::string notice;
  auto index = RunIndex::OpenFile(file, &notice);
  EXPECT_EQ(notice, "");
  const auto runs = Runs(*index, "/a/");
  // Two of the four stored: bad.xls is no run, and /ab/ does not start with /a/, so the closing
  // slash of the root matters.
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].first, "/a/run1.xls");  // earlier date first
  EXPECT_EQ(runs[1].first, "/a/run2.xls");
  const RunRecord& r = runs[1].second;
  EXPECT_EQ(r.fileName, "plate7.eds");
  EXPECT_EQ(r.dateText, "2024-03-19 16:25:32 PM MSK");
  EXPECT_TRUE(r.dateFromExport);
  EXPECT_EQ(r.positive, 7);
  EXPECT_EQ(r.medianIcCq, 28.5);
  ASSERT_EQ(r.controls.size(), 2u);
  EXPECT_EQ(r.controls[0].well, "B10");
  EXPECT_EQ(r.controls[0].cq[0], 33.1);
  EXPECT_FALSE(r.controls[0].cq[1]);
  EXPECT_EQ(r.controls[0].cqText[1], "");
  EXPECT_TRUE(r.controls[1].positive);
  EXPECT_EQ(r.controls[1].tableRow, 12);

  const auto stamps = index->StampsUnder("/a/");
  ASSERT_EQ(stamps.size(), 3u);
  EXPECT_EQ(stamps.at("/a/bad.xls").status, RunStatus::kUnreadable);
  EXPECT_EQ(stamps.at("/a/run1.xls").modified, 1700000000123456789);
  std::vector<std::string> unreadable;
  index->ForEachUnreadableUnder("/a/", [&](const std::string& key, const std::string& reason) {
    unreadable.push_back(key + " " + reason);
  });
  EXPECT_EQ(unreadable, std::vector<std::string>{"/a/bad.xls damaged"});

  // Storing again replaces; removing takes the controls along.
  StoreSample(*index, "/a/run1.xls");
  index->Begin();
  index->Remove("/a/run2.xls");
  index->Commit();
  // Storing run1 again under its key leaves two runs, and the removal makes one.
  EXPECT_EQ(Runs(*index, "/a/").size(), 1u);
}

// The quality-control choices: kept across openings and re-reads of a run,
// listed under their root only, an empty reason taking an exclusion back.
TEST(RunIndexTest, KeepsExclusionsAndBaselines) {
  test::ScratchFolder scratch;
  const std::string file = scratch.File("qc.sqlite").string();
  {
    auto index = RunIndex::OpenFile(file, nullptr);
    StoreSample(*index, "/a/run1.xls");
    // With nothing stored for a root the defaults of QcOptions apply.
    EXPECT_EQ(index->Baseline("/a/").baselineRuns, QcOptions().baselineRuns);
    EXPECT_EQ(index->Baseline("/a/").baselineStart, "");
    index->SetExclusion({"/a/run1.xls", "PC", "RdRp", "pipetting error"});
    // An exclusion is identified by run, control and target together, so this one stands beside
    // the one before.
    index->SetExclusion({"/a/run1.xls", "PC", "E", "bubble"});
    index->SetExclusion({"/a/run1.xls", "NC", "IC", "gone"});
    index->SetExclusion({"/a/run1.xls", "NC", "IC", ""});  // taken back
    // This run is never stored: an exclusion does not need its run in the index.
    index->SetExclusion({"/ab/run.xls", "PC", "RdRp", "not under /a/"});
    index->SetBaseline("/a/", "/a/run1.xls", 12);
    index->SetBaseline("/ab/", "", 5);
  }
  auto index = RunIndex::OpenFile(file, nullptr);
  StoreSample(*index, "/a/run1.xls");  // read again: its exclusions stay
  auto listed = [&](const std::string& root) {
    std::vector<std::string> out;
    for (const QcExclusion& e : index->ExclusionsUnder(root))
      out.push_back(e.key + " " + e.control + " " + e.target + ": " + e.reason);
    return out;
  };
  // E comes before RdRp although it was set later, so the list is sorted and not in order of
  // entry.
  EXPECT_EQ(listed("/a/"), (std::vector<std::string>{"/a/run1.xls PC E: bubble",
                                                     "/a/run1.xls PC RdRp: pipetting error"}));
  index->SetExclusion({"/a/run1.xls", "PC", "E", "bubbles"});  // a new reason replaces
  EXPECT_EQ(listed("/a/").front(), "/a/run1.xls PC E: bubbles");
  EXPECT_EQ(listed("/ab/"), std::vector<std::string>{"/ab/run.xls PC RdRp: not under /a/"});
  EXPECT_EQ(index->Baseline("/a/").baselineStart, "/a/run1.xls");
  EXPECT_EQ(index->Baseline("/a/").baselineRuns, 12);
  EXPECT_EQ(index->Baseline("/ab/").baselineRuns, 5);
  index->SetBaseline("/a/", "", 20);
  EXPECT_EQ(index->Baseline("/a/").baselineStart, "");
}

// Files that are no index of this version: each is rebuilt empty, with a notice.
TEST(RunIndexTest, DamagedOrOtherVersionFilesAreRebuilt) {
  test::ScratchFolder scratch;
  const std::string good = scratch.File("good.sqlite").string();
  // The temporary index ends with this statement, so the file is closed before the cases copy it.
  StoreSample(*RunIndex::OpenFile(good, nullptr), "/a/run.xls");

  // One way to spoil a file. The function gets a path where nothing exists yet and must create the
  // file itself; a null notice means that the rebuild has to stay silent.
  struct Case {
    const char* name;
    std::function<void(const std::string&)> spoil;
    const char* notice;
  };
  // The ASSERT macros return from this lambda only, which must therefore return nothing; the test
  // itself goes on. sqlite3_open creates a missing file, which the earlier schema case relies on.
  auto sql = [](const std::string& file, const char* statements) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
  };
  const Case cases[] = {
      {"not a database",
       [](const std::string& f) { std::ofstream(f, std::ios::binary) << "hello, world\n"; },
       "was damaged"},
      {"zeroes after the header",
       [&](const std::string& f) {
         fs::copy_file(good, f);
         // Opening for both reading and writing keeps the content; writing alone would truncate
         // it. SQLite's header takes the first 100 bytes, so the file still starts like a database
         // and the damage shows only behind it.
         std::fstream s(f, std::ios::in | std::ios::out | std::ios::binary);
         s.seekp(100);
         const std::string zeroes(static_cast<std::size_t>(fs::file_size(f)) - 100, '\0');
         s.write(zeroes.data(), static_cast<std::streamsize>(zeroes.size()));
       },
       "was damaged"},
      {"cut short",
       [&](const std::string& f) {
         fs::copy_file(good, f);
         fs::resize_file(f, 1500);
       },
       "was damaged"},
      {"an earlier schema",
       [&](const std::string& f) {
         sql(f,
             "CREATE TABLE runs(path TEXT, date TEXT); INSERT INTO runs VALUES('x', 'y');"
             "PRAGMA user_version = 0;");
       },
       nullptr},  // version 0 is also a new file: nothing to say
      {"another version",
       [&](const std::string& f) {
         fs::copy_file(good, f);
         // The tables are intact here, so the number alone must lead to a rebuild.
         sql(f, "PRAGMA user_version = 7;");
       },
       "was of another version (7)"},
      {"the version before quality control",
       [&](const std::string& f) {
         fs::copy_file(good, f);
         sql(f, "DROP TABLE qc_exclusions; DROP TABLE qc_baselines; PRAGMA user_version = 1;");
       },
       "was of another version (1)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string file = scratch.File(std::string(c.name) + ".sqlite").string();
    c.spoil(file);
    std::string notice;
    std::unique_ptr<RunIndex> index;
    ASSERT_NO_THROW(index = RunIndex::OpenFile(file, &notice));
    if (c.notice)
      EXPECT_NE(notice.find(c.notice), std::string::npos) << notice;
    else
      EXPECT_EQ(notice, "");
    // The run copied along from the good file must be gone as well.
    EXPECT_TRUE(index->StampsUnder("/").empty());
    StoreSample(*index, "/a/run.xls");  // and it works
    EXPECT_EQ(Runs(*index, "/a/").size(), 1u);
  }
}

TEST(RunIndexTest, AFileLockedLongerThanTheWaitIsAnErrorNotDamage) {
  test::ScratchFolder scratch;
  const std::string file = scratch.File("locked.sqlite").string();
  StoreSample(*RunIndex::OpenFile(file, nullptr), "/a/run.xls");
  sqlite3* holder = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &holder), SQLITE_OK);
  // A second connection takes the lock. In WAL mode an exclusive transaction would still let
  // others read, so the journal is switched to DELETE first, where it shuts out readers too.
  ASSERT_EQ(sqlite3_exec(holder, "PRAGMA journal_mode = DELETE; BEGIN EXCLUSIVE;", nullptr, nullptr,
                         nullptr),
            SQLITE_OK);
  try {
    RunIndex::OpenFile(file, nullptr, 200);
    ADD_FAILURE() << "opened a locked index";
  } catch (const IndexError& e) {
    // Damage is what gets a file rebuilt empty, so a lock reported as damage would put the stored
    // runs at risk.
    EXPECT_FALSE(e.Damaged()) << e.what();
  }
  sqlite3_exec(holder, "COMMIT", nullptr, nullptr, nullptr);
  sqlite3_close(holder);
  // The file is as it was.
  EXPECT_EQ(Runs(*RunIndex::OpenFile(file, nullptr), "/a/").size(), 1u);
}

TEST(RunIndexTest, FindsEveryRunCandidateOfAnArchive) {
  test::ScratchFolder scratch;
  const fs::path root = scratch.File("archive");
  // Makes a file of one byte, folders included; the size check at the end counts on that byte.
  auto touch = [&](const std::string& rel) {
    fs::create_directories((root / rel).parent_path());
    std::ofstream(root / rel) << "x";
  };
  touch("2024/05/Run 1 -  Quantification Summary.xlsx");
  touch("2024/05/Run 1 -  Quantification Amplification Results.xlsx");
  touch("2024/05/Run 1 -  Quantification Cq Results.xls");  // maybe an AB workbook
  touch("2024/05/Run 2 -  Quantification Summary.xls");     // no partner
  touch("2024/06/plate 7.xls");
  touch("2024/06/~$plate 7.xls");  // an editor's lock file
  touch("2024/06/plate 7.xlsx");   // the AB family writes .xls only
  touch("2024/06/notes.txt");
  std::vector<FolderProblem> problems;
  const auto found = FindRunCandidates(root.string(), problems);
  EXPECT_TRUE(problems.empty());
  std::vector<std::string> got;
  for (const RunCandidate& c : found) {
    // Drops the root and the separator after it; the separators then get one form, so the expected
    // text does not depend on the platform.
    std::string relative = c.path.substr(root.string().size() + 1);
    std::replace(relative.begin(), relative.end(), platform::kPathSeparator, '/');
    got.push_back(std::string(c.kind == RunCandidate::Kind::kCfx96Summary ? "cfx " : "ab ") +
                  relative + " | " +
                  (c.partner.empty() ? "" : fs::path(c.partner).filename().string()));
  }
  // CFX summaries come first, then AB workbooks, whatever the folder. The amplification file
  // appears only as a partner, and a summary without one is still a candidate.
  EXPECT_EQ(got, (std::vector<std::string>{
                     "cfx 2024/05/Run 1 -  Quantification Summary.xlsx | Run 1 -  Quantification "
                     "Amplification Results.xlsx",
                     "cfx 2024/05/Run 2 -  Quantification Summary.xls | ",
                     "ab 2024/05/Run 1 -  Quantification Cq Results.xls | ",
                     "ab 2024/06/plate 7.xls | ",
                 }));
  EXPECT_GT(found[0].modified, 0);
  EXPECT_EQ(found[0].size, 1u);
}

TEST(RunIndexTest, ReadsInParallelEachOnceAndHandsOverOnTheCallingThread) {
  const auto caller = std::this_thread::get_id();
  std::vector<int> seen(500, 0);
  ReadInParallel(
      seen.size(), 4,
      [](std::size_t i) {
        // Five of the 500 reads throw: 7, 107, 207, 307 and 407. Each must arrive as an unreadable
        // record with the exception's text as its reason.
        if (i % 100 == 7) throw std::runtime_error("cannot read " + std::to_string(i));
        RunRecord r;
        r.status = RunStatus::kRun;
        r.wells = static_cast<int>(i);
        return r;
      },
      [&](std::size_t i, RunRecord&& r) {
        // Results have to arrive on the calling thread alone, which is why seen needs no lock
        // although the reads run in parallel.
        EXPECT_EQ(std::this_thread::get_id(), caller);
        ++seen[i];
        if (i % 100 == 7) {
          EXPECT_EQ(r.status, RunStatus::kUnreadable);
          EXPECT_EQ(r.reason, "cannot read " + std::to_string(i));
        } else {
          EXPECT_EQ(r.wells, static_cast<int>(i));
        }
      });
  EXPECT_EQ(std::count(seen.begin(), seen.end(), 1), 500);

  // A failure on the calling thread stops the reading and comes out once the threads end.
  std::atomic<int> reads{0};
  EXPECT_THROW(ReadInParallel(
                   2000, 2,
                   [&](std::size_t) {
                     ++reads;
                     // The pause gives the failure time to stop the readers: 2000 reads shared by
                     // two threads take at least a second, so a count below 2000 shows an early
                     // stop.
                     std::this_thread::sleep_for(std::chrono::milliseconds(1));
                     return RunRecord();
                   },
                   [](std::size_t, RunRecord&&) { throw std::runtime_error("index full"); }),
               std::runtime_error);
  EXPECT_LT(reads.load(), 2000);
}

// The run read for the index says what the run document says.
TEST(RunIndexTest, RecordsOfTheFixtureRuns) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  std::vector<FolderProblem> problems;
  auto found = FindRunCandidates(testing::RunFixtures().string(), problems);
  // The runs of other assays (no controls of this assay) are found too.
  EXPECT_EQ(std::erase_if(found,
                          [](const RunCandidate& c) {
                            return c.path.find("other-assay") != std::string::npos;
                          }),
            2u);
  ASSERT_EQ(found.size(), 3u);  // ab7500, cfx-xls, cfx-xlsx
  for (const RunCandidate& c : found) {
    SCOPED_TRACE(c.path);
    const RunRecord r = ReadRunRecord(c);
    ASSERT_EQ(r.status, RunStatus::kRun) << r.reason;
    EXPECT_TRUE(r.dateFromExport);
    if (r.family == "ab7500") {
      EXPECT_EQ(r.date, "2024-03-19T16:25:32");
      EXPECT_EQ(r.fileName, "plate7.eds");
    } else {
      EXPECT_EQ(r.date, "2024-03-15T10:12:44");  // the run's end
    }
    ASSERT_FALSE(r.controls.empty());
    // Compares the column as a number: B2 comes before B10, which text order would reverse. The
    // row letter ranks first, so B12 comes before C1.
    auto position = [](const std::string& well) {
      return std::make_pair(well.substr(0, 1), std::stoi(well.substr(1)));
    };
    // Strictly rising, so a well listed twice fails as well.
    for (std::size_t i = 1; i < r.controls.size(); ++i)
      EXPECT_LT(position(r.controls[i - 1].well), position(r.controls[i].well));
    EXPECT_TRUE(r.medianIcCq);
    // The two counters together must account for the whole list of controls.
    EXPECT_EQ(r.negativeControls + r.positiveControls, static_cast<int>(r.controls.size()));
  }
}

}  // namespace
}  // namespace veldra
