// veldra-cli history and batch: every run under a folder, read once into the
// run index and listed, or written out run by run.
#include <charconv>
#include <chrono>
#include <iostream>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>
#include <unordered_map>

#include "cli/Commands.h"
#include "cli/RunJson.h"
#include "core/error/Error.h"
#include "core/error/FileAccess.h"
#include "core/history/QualityControl.h"
#include "core/history/RunArchive.h"
#include "core/history/RunDiscovery.h"
#include "core/history/RunIndex.h"
#include "core/history/RunRecord.h"
#include "core/import/ImportCommon.h"
#include "core/output/CsvExport.h"
#include "core/output/Report.h"
#include "core/output/ResultExport.h"
#include "core/text/PathText.h"
#include "platform/FileSystem.h"
#include "platform/FolderWalk.h"
#include "platform/NarrowText.h"
#include "platform/WholeFileRead.h"

#ifdef VELDRA_CLI_PDF
#include "report/ReportPainter.h"
#endif

namespace veldra::cli {

namespace {

using nlohmann::ordered_json;

// The order is the index order of ControlWell's cq and cqText, which the JSON and CSV writers walk
// together with this table. Reordering the names here alone would put one target's value under
// another's name.
constexpr const char* kTargets[3] = {"RdRp", "E", "IC"};

std::string Utf8(const std::string& narrow) {
  return platform::Utf8FromNarrow(narrow);
}

// "runs done / found, the run being read" on standard error, only when that is
// a terminal, redrawn at most ten times a second and wiped at the end.
class ProgressBar {
 public:
  ProgressBar() : on_(platform::StandardErrorIsTerminal()) {}
  // Wipes the bar when the scope is left early too: if UpdateIndex throws, unwinding runs this
  // before the catch block prints, so the error message starts on a clean line.
  ~ProgressBar() { Clear(); }

  void Step(std::size_t done, std::size_t total, const std::string& current) {
    if (!on_ || total == 0) return;
    const auto now = std::chrono::steady_clock::now();
    // The step with done equal to total skips the 100 ms limit, so a finished count is drawn even
    // right after another step.
    if (done < total && now - last_ < std::chrono::milliseconds(100)) return;
    last_ = now;
    constexpr std::size_t kWidth = 24;
    // Integer division rounds down, so 5 of 10 gives 12 marks and the bar is full only when done
    // reaches total. The check for a total of zero above keeps this from dividing by zero.
    const std::size_t filled = done * kWidth / total;
    std::string line = "\r[" + std::string(filled, '#') + std::string(kWidth - filled, ' ') + "] " +
                       std::to_string(done) + "/" + std::to_string(total) + " ";
    std::string name = current;
    constexpr std::size_t kNameWidth = 44;
    // Keeps the end of a long path, where the file name is: a name of 60 bytes becomes "..." and
    // its last 41 bytes, 44 in all.
    if (name.size() > kNameWidth) name = "..." + name.substr(name.size() - kNameWidth + 3);
    line += name;
    // Padding to the full name width overwrites what a longer name left behind, since the carriage
    // return moves the cursor without erasing the line.
    line += std::string(kNameWidth > name.size() ? kNameWidth - name.size() : 0, ' ');
    std::cerr << line << std::flush;
    drawn_ = true;
  }

  // The step of UpdateIndex's progress.
  std::function<void(std::size_t, std::size_t, const RunCandidate&)> Follow(const RunArchive& a) {
    // The returned function holds this bar and the archive by reference, so both must outlive the
    // UpdateIndex call it is passed to.
    return [this, &a](std::size_t done, std::size_t total, const RunCandidate& c) {
      Step(done, total, Utf8(a.Relative(c.path)));
    };
  }

  void Clear() {
    if (!drawn_) return;
    // The bar takes 27 columns, the name 44, the slash and the space after the counts 2, which
    // leaves 11 of the 84 for the digits of both counts. Widening the bar or the name in Step
    // means widening this too.
    std::cerr << "\r" << std::string(84, ' ') << "\r" << std::flush;
    drawn_ = false;
  }

 private:
  bool on_;
  // True while a bar stands on the terminal. It makes Clear harmless to repeat, so the explicit
  // call and the destructor's do not wipe twice.
  bool drawn_ = false;
  std::chrono::steady_clock::time_point last_{};
};

// A reason that does not name its file gets the file in front.
std::string ReasonLine(const std::string& path, const std::string& reason) {
  // Looks for the bare file name, not the whole path, because a reason may name the file without
  // its folder.
  if (reason.find(ExtractFileName(path)) != std::string::npos) return reason;
  return path + ": " + reason;
}

std::string NumberText(double v) {
  char buffer[32];
  // to_chars without a precision writes the shortest text that reads back as the same double, with
  // a point whatever the locale. That is at most 24 characters, so the buffer is large enough and
  // the error code needs no check.
  const auto r = std::to_chars(buffer, buffer + sizeof buffer, v);
  return std::string(buffer, r.ptr);
}

ordered_json Number(const std::optional<double>& v) {
  // A missing value becomes JSON null, so a reader can tell it from a measured 0.
  return v ? ordered_json(*v) : ordered_json(nullptr);
}

// Returns pointers into r.controls, so the record must outlive the result and its controls must
// not change meanwhile. The JSON and the CSV both use it and so list the failed controls in the
// same order.
std::vector<const ControlWell*> FailedControls(const RunRecord& r) {
  std::vector<const ControlWell*> failed;
  for (const ControlWell& c : r.controls)
    if (c.result != kValid) failed.push_back(&c);
  // Puts the failed controls in the order of the result table. The sort is stable, so controls
  // with an equal tableRow keep the order they have in the record.
  std::stable_sort(failed.begin(), failed.end(), [](const ControlWell* a, const ControlWell* b) {
    return a->tableRow < b->tableRow;
  });
  return failed;
}

// The run's quality control: the rules that fired on it, whether its controls
// failed, and its points taken out of their series.
ordered_json RunQcJson(const QcEvaluation& qc, std::size_t run, bool controlsFailed) {
  ordered_json violations = ordered_json::array();
  // The run number is the position in the vector given to EvaluateQc, not a key. The caller must
  // pass the index from that same vector.
  for (const QcViolation& v : qc.violationsByRun[run])
    violations.push_back({{"rule", v.rule}, {"target", v.target}, {"control", v.control}});
  // Excluded points are stored by series, not by run, so each series is searched for the points
  // that belong to this run.
  ordered_json excluded = ordered_json::array();
  for (const QcSeries& s : qc.series)
    for (const QcPoint& p : s.points)
      if (p.run == run && p.excluded)
        excluded.push_back(
            {{"control", s.control}, {"target", s.target}, {"reason", p.excludedReason}});
  return {{"violations", violations}, {"controlsFailed", controlsFailed}, {"excluded", excluded}};
}

// ordered_json writes the keys in the order they are given here, so moving a line changes the
// layout of the document.
ordered_json HistoryRunJson(const std::string& path, const RunRecord& r) {
  ordered_json failed = ordered_json::array();
  for (const ControlWell* c : FailedControls(r))
    failed.push_back({{"sample", c->sample}, {"well", c->well}});
  ordered_json controlCq = ordered_json::array();
  for (const ControlWell& c : r.controls) {
    ordered_json cq = ordered_json::object();
    // Gives both the text as exported and the parsed number, which is null when the text held
    // none.
    for (int t = 0; t < 3; ++t)
      cq[kTargets[t]] = {{"text", c.cqText[t]}, {"number", Number(c.cq[t])}};
    controlCq.push_back({{"well", c.well},
                         {"kind", c.positive ? "PC" : "NC"},
                         {"sample", c.sample},
                         {"result", c.result},
                         {"cq", cq}});
  }
  return {
      {"path", path},
      {"fileName", r.fileName},
      {"family", r.family},
      {"instrument", r.instrument},
      {"date", r.date},
      {"dateSource", r.dateFromExport ? "export" : "file"},
      {"dateText", r.dateText},
      {"counts",
       {{"wells", r.wells},
        {"positive", r.positive},
        {"negative", r.negative},
        {"inconclusive", r.inconclusive},
        {"invalid", r.invalid},
        {"negativeControls", r.negativeControls},
        {"positiveControls", r.positiveControls}}},
      {"controls",
       {{"passed", r.controlsPassed}, {"sentence", r.controlsSentence}, {"failed", failed}}},
      {"controlCq", controlCq},
      {"medianIcCq", Number(r.medianIcCq)},
  };
}

// The 20 names must stay in step with the 20 values HistoryCsvLine lists; a column added to one
// has to go to the same place in the other.
constexpr const char* kCsvHeader =
    "path,fileName,family,instrument,date,dateSource,dateText,wells,positive,negative,"
    "inconclusive,invalid,negativeControls,positiveControls,controlsPassed,controlsSentence,"
    "controlsFailed,controlCq,medianIcCq,qcViolations\r\n";

// The rules that fired on a run: "2-2s PC RdRp; 1-3s PC E".
std::string ViolationsText(const std::vector<QcViolation>& violations) {
  std::string text;
  for (const QcViolation& v : violations)
    text += (text.empty() ? "" : "; ") + v.rule + " " + v.control + " " + v.target;
  return text;
}

// Builds one row in the column order of kCsvHeader. Fields with several entries are joined into
// one text first, and CsvValue then gets each field whole, so separators inside a field are its
// concern.
std::string HistoryCsvLine(const std::string& path, const RunRecord& r,
                           const std::vector<QcViolation>& violations) {
  std::string failed;
  for (const ControlWell* c : FailedControls(r))
    failed += (failed.empty() ? "" : ", ") + c->sample + " at " + c->well;
  // One entry for each control, for example "A1 PC: RdRp 24.1, E 25.3, IC -; B1 NC: RdRp -, E -,
  // IC 27". A dash stands for an empty text, so the three targets stay visible.
  std::string cq;
  for (const ControlWell& c : r.controls) {
    if (!cq.empty()) cq += "; ";
    cq += c.well + " " + (c.positive ? "PC" : "NC") + ":";
    for (int t = 0; t < 3; ++t)
      cq += std::string(t ? ", " : " ") + kTargets[t] + " " +
            (c.cqText[t].empty() ? "-" : c.cqText[t]);
  }
  std::string line;
  bool first = true;
  for (const std::string& v : {path,
                               r.fileName,
                               r.family,
                               r.instrument,
                               r.date,
                               std::string(r.dateFromExport ? "export" : "file"),
                               r.dateText,
                               std::to_string(r.wells),
                               std::to_string(r.positive),
                               std::to_string(r.negative),
                               std::to_string(r.inconclusive),
                               std::to_string(r.invalid),
                               std::to_string(r.negativeControls),
                               std::to_string(r.positiveControls),
                               std::string(r.controlsPassed ? "true" : "false"),
                               r.controlsSentence,
                               failed,
                               cq,
                               r.medianIcCq ? NumberText(*r.medianIcCq) : std::string(),
                               ViolationsText(violations)}) {
    if (!first) line += ',';
    first = false;
    line += CsvValue(v);
  }
  return line + "\r\n";
}

// What one update of the index did.
struct UpdateCounts {
  std::size_t runs = 0;        // candidates that are runs (read now or before)
  std::size_t readNow = 0;     // candidates read in this command
  std::size_t unreadable = 0;  // runs that could not be read
};

// The index at path, or one in memory when that file cannot be used (a
// notice on standard error says so).
std::unique_ptr<RunIndex> OpenIndex(const std::string& path) {
  // OpenFile can fail in two degrees: a notice comes with an index that is still usable, while an
  // IndexError means there is none and the command goes on in memory, at the cost of reading the
  // runs again.
  std::string notice;
  try {
    std::unique_ptr<RunIndex> index = RunIndex::OpenFile(path, &notice);
    if (!notice.empty()) std::cerr << Utf8(notice) << "\n";
    return index;
  } catch (const IndexError& e) {
    std::cerr << Utf8(e.what()) << "; the runs are read without it.\n";
    return RunIndex::OpenInMemory();
  }
}

// After an index error half-way: a damaged file is rebuilt, anything else
// gives way to an index in memory.
std::unique_ptr<RunIndex> ReopenIndex(const IndexError& e, const std::string& path, bool inMemory) {
  std::cerr << Utf8(e.what()) << "\n";
  // Only a file index reported as damaged is deleted and opened anew. Other errors leave the file
  // alone, as its contents may still be good for a later command.
  if (e.Damaged() && !inMemory) {
    RunIndex::RemoveFiles(path);
    return OpenIndex(path);
  }
  std::cerr << "The runs are read again without the run index.\n";
  return RunIndex::OpenInMemory();
}

struct ArchiveArgs {
  std::string root, index;
  bool ok = false;
};

// ROOT as an archive: exit status when it is no folder, else -1.
int FindArchive(const std::string& rootUtf8, RunArchive& a) {
  // Arguments arrive as UTF-8 while the file functions take the narrow encoding, so both forms are
  // kept: the narrow one for access, the UTF-8 one for messages.
  const std::string root = platform::NarrowFromUtf8(rootUtf8);
  std::string whyNot;
  const platform::FileReadStatus lookup = platform::LookUpPath(root, &whyNot);
  // A missing path, one that is there but cannot be reached and one that is not a folder are told
  // apart in this order. The first two are file errors, the last is a usage error.
  if (lookup == platform::FileReadStatus::kMissing) {
    std::cerr << "No such folder: " << rootUtf8 << "\n";
    return kExitFileError;
  }
  if (lookup != platform::FileReadStatus::kRead) {
    std::cerr << Utf8(Error(ErrorKind::kFileUnreadable, OpenFailureDetail(lookup, whyNot))
                          .InFile(root)
                          .what())
              << "\n";
    return kExitFileError;
  }
  if (!platform::IsExistingFolder(root)) {
    std::cerr << "Not a folder: " << rootUtf8
              << " (history and batch read every run under a folder)\n";
    return kExitUsage;
  }
  a = FindRunArchive(root);
  // Exit codes are zero or above, so -1 can mean "go on". Callers test for status >= 0, and the
  // archive is filled only in this case.
  return -1;
}

// Adds to the count instead of setting it, so folders that cannot be listed and runs that cannot
// be read end up in one total and lead to the same exit status.
void ListProblems(const RunArchive& a, std::size_t& unreadable) {
  for (const FolderProblem& p : a.problems) {
    std::cerr << "Cannot list the folder " << Utf8(p.folder) << ": " << Utf8(p.reason) << "\n";
    ++unreadable;
  }
}

int HistoryUsage() {
  std::cerr << "usage: veldra-cli history ROOT [--csv FILE|-] [--json FILE|-] [--index FILE] "
               "[--baseline RUN] [--baseline-runs N]\n";
  return kExitUsage;
}

// The key of the run that RUN names: its path as found (or any path to it), or
// its file name when one run alone has it. Empty, with a message, when none
// or several.
std::string BaselineKey(const RunArchive& a, const std::vector<QcRun>& runs, const std::string& run,
                        const std::string& root) {
  // Lets a relative path name a run from the current folder, as keys are compared with the
  // absolute form as well.
  const std::string absolute = Utf8(platform::AbsolutePath(platform::NarrowFromUtf8(run)));
  std::vector<std::string> named;
  // Paths are tried over all runs before file names are, so an exact path wins even when its text
  // is also the file name of another run.
  for (const QcRun& r : runs)
    if (a.Shown(r.key) == run || r.key == run || r.key == absolute) return r.key;
  for (const QcRun& r : runs)
    if (ExtractFileName(r.key) == run) named.push_back(r.key);
  // A file name counts only when it is unique. With plate.xls in two folders, named holds two
  // keys, and the message offers the first one's path as an example.
  if (named.size() == 1) return named[0];
  if (named.empty())
    std::cerr << "No run under " << root << " is " << run
              << " (--baseline takes a run's path or file name).\n";
  else
    std::cerr << run << " names " << named.size() << " runs under " << root
              << "; --baseline takes its path, e.g. " << a.Shown(named[0]) << ".\n";
  // Empty means that the message has been printed; the caller only has to stop with the usage
  // status.
  return std::string();
}

// The archive's quality control settings and each series' baseline.
ordered_json QcJson(const QcEvaluation& qc, const QcOptions& options, const RunArchive& a) {
  ordered_json series = ordered_json::array();
  for (const QcSeries& s : qc.series)
    series.push_back({{"control", s.control},
                      {"target", s.target},
                      {"baselineCount", s.baselineCount},
                      {"mean", Number(s.mean)},
                      {"sd", Number(s.sd)}});
  // Reports a starting run only if one was set and found. Otherwise baselineStart is null, which
  // matches the warning that the baseline starts at the first run.
  const bool started = !options.baselineStart.empty() && !qc.baselineStartMissing;
  return {{"baselineStart",
           started ? ordered_json(a.Shown(options.baselineStart)) : ordered_json(nullptr)},
          {"baselineRuns", std::max(options.baselineRuns, 2)},
          {"series", series}};
}

int BatchUsage() {
  std::cerr << "usage: veldra-cli batch ROOT --out DIR [--pdf] [--csv] [--json] [--force] "
               "[--index FILE]\n";
  return kExitUsage;
}

}  // namespace

// Works in three stages: reads the arguments, brings the index up to date and builds the documents
// within a loop that can run twice, then writes the files. Standard output carries only the
// documents; messages, progress and the closing line go to standard error.
int RunHistory(const std::vector<std::string>& args) {
  std::string root, csvPath, jsonPath, indexGiven, baselineGiven, baselineRunsGiven;
  bool haveCsv = false, haveJson = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](std::string& out) {
      // A missing or an empty value is refused. Whatever else follows is taken, even with a
      // leading dash, which is how "--csv -" names standard output.
      if (i + 1 >= args.size() || args[i + 1].empty()) return false;
      out = args[++i];
      return true;
    };
    if (a == "--csv") {
      if (!value(csvPath)) return HistoryUsage();
      haveCsv = true;
    } else if (a == "--json") {
      if (!value(jsonPath)) return HistoryUsage();
      haveJson = true;
    } else if (a == "--index") {
      if (!value(indexGiven)) return HistoryUsage();
    } else if (a == "--baseline") {
      if (!value(baselineGiven)) return HistoryUsage();
    } else if (a == "--baseline-runs") {
      if (!value(baselineRunsGiven)) return HistoryUsage();
    } else if (a.size() > 1 && a[0] == '-') {
      // A lone "-" is one character long, so it is not caught here and counts as ROOT.
      return HistoryUsage();
    } else if (root.empty()) {
      root = a;
    } else {
      return HistoryUsage();
    }
  }
  // Two documents on standard output would be mixed run by run, as both are streamed in the same
  // loop.
  if (root.empty() || (haveCsv && haveJson && csvPath == "-" && jsonPath == "-"))
    return HistoryUsage();
  // With no output asked for, the CSV goes to standard output.
  if (!haveCsv && !haveJson) {
    haveCsv = true;
    csvPath = "-";
  }
  // Zero stands for "not given". That is unambiguous because a given number below 2 is refused.
  int baselineRuns = 0;
  if (!baselineRunsGiven.empty()) {
    const char* end = baselineRunsGiven.data() + baselineRunsGiven.size();
    const auto parsed = std::from_chars(baselineRunsGiven.data(), end, baselineRuns);
    // The whole text must be a number: for "10x" parsing stops at the x, so ptr is not the end. A
    // number too large for int sets ec and is refused too.
    if (parsed.ec != std::errc() || parsed.ptr != end || baselineRuns < 2) {
      std::cerr << "--baseline-runs takes a whole number of runs, 2 or more (not "
                << baselineRunsGiven << ").\n";
      return kExitUsage;
    }
  }

  RunArchive archive;
  if (const int status = FindArchive(root, archive); status >= 0) return status;
  const std::string indexPath = RunIndexPath(indexGiven);
  std::unique_ptr<RunIndex> index =
      indexPath.empty() ? RunIndex::OpenInMemory() : OpenIndex(indexPath);
  bool inMemory = indexPath.empty();

  UpdateCounts counts;
  QcEvaluation qc;
  QcOptions qcOptions;
  std::string csv, json;
  StandardOutput out;
  bool written = false;  // to standard output: an error after that cannot start again
  // At most two rounds: the first index error replaces the index and starts over, a second one
  // ends the command. All that a round builds is therefore set anew inside the try block.
  for (int attempt = 0;; ++attempt) {
    try {
      // Without this reset a second round would add its runs to those the failed round had already
      // counted.
      counts = {};
      ProgressBar bar;
      // The function that returns false asks for no extra reading, unlike the one in RunBatch:
      // history needs only the records, which the index keeps.
      UpdateIndex(
          *index, archive, [](const RunCandidate&, const IndexedStamp*) { return false; },
          [&](std::size_t i) { return ReadRunRecord(archive.candidates[i]); },
          [&](std::size_t, const RunRecord&) { ++counts.readNow; }, bar.Follow(archive));
      bar.Clear();
      // Every run first: quality control looks across them all.
      std::vector<QcRun> runs;
      // The records are copied out, and their order here fixes the run numbers. QcPoint::run and
      // violationsByRun refer to positions in this vector, so it must not be sorted or filtered
      // after EvaluateQc.
      index->ForEachRunUnder(archive.rootKey, [&](const std::string& key, const RunRecord& r) {
        runs.push_back({key, r});
      });
      counts.runs = runs.size();
      // The settings kept for this root are the starting point; the two options then replace
      // single fields of this local copy.
      QcOptions options = index->Baseline(archive.rootKey);
      if (!baselineGiven.empty()) {
        options.baselineStart = BaselineKey(archive, runs, baselineGiven, root);
        if (options.baselineStart.empty()) return kExitUsage;
      }
      if (baselineRuns) options.baselineRuns = baselineRuns;
      qc = EvaluateQc(runs, index->ExclusionsUnder(archive.rootKey), options);
      if (qc.baselineStartMissing)
        std::cerr << "The quality-control baseline kept for " << root << " starts at a run no "
                  << "longer there; it starts at the first run.\n";
      qcOptions = options;

      // The documents: streamed to standard output, or made whole for a file.
      csv = kCsvHeader;
      // The JSON is put together by hand so that runs can be streamed one at a time instead of
      // held in one document. The replace handler swaps invalid UTF-8 for a replacement character,
      // where the default would throw.
      json = "{\n  \"format\": \"veldra-history\",\n  \"version\": 1,\n  \"root\": " +
             ordered_json(root).dump(-1, ' ', false, ordered_json::error_handler_t::replace) +
             ",\n  \"runs\": [";
      const bool csvOut = haveCsv && csvPath == "-", jsonOut = haveJson && jsonPath == "-";
      // Sends out what has gathered and empties it, but only for a document bound for standard
      // output. One bound for a file keeps growing until it is written whole after the loop.
      auto flush = [&] {
        // Set before the first write, because even a partly written document cannot be taken back
        // and rules out a second round.
        written = written || csvOut || jsonOut;
        if (csvOut) {
          out.Write(csv);
          csv.clear();
        }
        if (jsonOut) {
          out.Write(json);
          json.clear();
        }
      };
      flush();
      bool first = true;
      for (std::size_t i = 0; i < runs.size(); ++i) {
        const RunRecord& r = runs[i].record;
        const std::string path = archive.Shown(runs[i].key);
        if (haveCsv) csv += HistoryCsvLine(path, r, qc.violationsByRun[i]);
        if (haveJson) {
          ordered_json doc = HistoryRunJson(path, r);
          doc["qc"] = RunQcJson(qc, i, !r.controlsPassed);
          std::string text = doc.dump(2, ' ', false, ordered_json::error_handler_t::replace);
          // The separator goes before a run, not after it, so the last run needs no comma removed.
          std::string indented = first ? "\n    " : ",\n    ";
          for (char c : text) {
            indented += c;
            // Indents the run to its depth in the outer document. Line breaks inside JSON strings
            // are escaped by dump, so a real one here is always layout and no value is altered.
            if (c == '\n') indented += "    ";
          }
          json += indented;
          first = false;
        }
        flush();
      }
      // With no run written the list closes on the same line as "[]"; otherwise the bracket gets a
      // line of its own.
      json += first ? "],\n  \"unreadable\": [" : "\n  ],\n  \"unreadable\": [";
      bool firstBad = true;
      // Runs for the CSV as well: the message and the count are needed with either format, and the
      // JSON text is simply not used when it was not asked for.
      auto bad = [&](const std::string& path, const std::string& reason) {
        std::cerr << ReasonLine(path, reason) << "\n";
        ++counts.unreadable;
        json += std::string(firstBad ? "\n    " : ",\n    ") +
                ordered_json({{"path", path}, {"reason", reason}})
                    .dump(-1, ' ', false, ordered_json::error_handler_t::replace);
        firstBad = false;
      };
      for (const FolderProblem& p : archive.problems)
        bad(Utf8(p.folder), "the folder cannot be listed: " + Utf8(p.reason));
      index->ForEachUnreadableUnder(archive.rootKey,
                                    [&](const std::string& key, const std::string& reason) {
                                      bad(archive.Shown(key), reason);
                                    });
      json += firstBad ? "]" : "\n  ]";
      std::string qcText = QcJson(qc, qcOptions, archive)
                               .dump(2, ' ', false, ordered_json::error_handler_t::replace);
      json += ",\n  \"qc\": ";
      // Same indenting as for the runs, but two spaces deep, since this object sits directly in
      // the outermost one.
      for (char c : qcText) {
        json += c;
        if (c == '\n') json += "  ";
      }
      json += "\n}\n";
      flush();
      break;
    } catch (const IndexError& e) {
      // Starting over after output has begun would repeat the header and the runs already sent, so
      // the error is final then.
      if (attempt > 0 || written) {
        std::cerr << Utf8(e.what()) << "\n";
        return kExitFileError;
      }
      index = ReopenIndex(e, indexPath, inMemory);
      inMemory = true;
    }
  }
  // Files are written only once the loop has ended, so an index error half-way leaves earlier
  // files at these paths untouched.
  try {
    if (haveCsv && csvPath != "-") WriteCsvFile(platform::NarrowFromUtf8(csvPath), csv);
    if (haveJson && jsonPath != "-") WriteTextFile(platform::NarrowFromUtf8(jsonPath), json);
  } catch (const std::exception& e) {
    std::cerr << Utf8(e.what()) << "\n";
    return kExitFileError;
  }
  if (!out.Finish()) return kExitFileError;
  std::cerr << counts.runs << (counts.runs == 1 ? " run" : " runs") << " under " << root << ": "
            << counts.readNow << " files read now, the others from the run index";
  if (counts.unreadable) std::cerr << "; " << counts.unreadable << " could not be read";
  std::cerr << ".\n";
  // Unreadable folders or runs make the exit status an error even though the documents were
  // written, so a script can notice an incomplete list.
  return counts.unreadable ? kExitFileError : kExitOk;
}

namespace {

// The run's name for its outputs: the CFX96 run name of its Summary ("Run 1"
// of "Run 1 -  Quantification Summary.xlsx"), the AB workbook's name without
// ".xls"; the whole file name when that is empty.
std::string ShortRunName(const RunCandidate& c) {
  const std::string name = ExtractFileName(c.path);
  std::string run;
  if (c.kind == RunCandidate::Kind::kCfx96Summary) {
    run = CfxRunName(name);
    // Strips the separator left at the end: "Run 1 - " loses a space, the dash and another space
    // and becomes "Run 1".
    while (!run.empty() && (run.back() == ' ' || run.back() == '-' || run.back() == '_'))
      run.pop_back();
  } else {
    // Takes off four characters without looking at them, as ".xls" in "plate.xls". It relies on
    // the other kind of candidate having an extension of that length.
    run = name.substr(0, name.size() - 4);
  }
  return run.empty() ? name : run;
}

// Each candidate's outputs, without extension: DIR, the folders below ROOT,
// the run's name; where two runs of a folder share that name (a CFX96 run
// exported as .xlsx and .xls, a workbook named like a CFX96 run), each takes
// its whole file name instead.
std::vector<std::string> OutputBases(const RunArchive& a, const std::string& outRoot) {
  // Two passes are needed: whether a short name is shared is known only once all candidates are
  // counted. The folder is part of the key, so "Run 1" in two folders is no clash.
  std::vector<std::string> shortKeys;
  std::map<std::string, int> uses;
  for (const RunCandidate& c : a.candidates) {
    const std::string rel = a.Relative(c.path);
    shortKeys.push_back(ExtractFilePath(rel) + ShortRunName(c));
    ++uses[shortKeys.back()];
  }
  std::vector<std::string> bases;
  // The result runs parallel to a.candidates; RunBatch looks up both with the same index.
  for (std::size_t i = 0; i < a.candidates.size(); ++i)
    bases.push_back(outRoot +
                    (uses[shortKeys[i]] > 1 ? a.Relative(a.candidates[i].path) : shortKeys[i]));
  return bases;
}

// What batch wrote or could not write for one run (filled by the thread
// that read it, then taken by the calling thread).
struct BatchOutcome {
  std::vector<std::string> failures;  // one line each
  int written = 0;
  // Carries the report from the reading thread to the calling thread, which paints it. It stays
  // null when no PDF is due, and that is what tells the painting step to do nothing.
  std::unique_ptr<ReportData> report;  // the printed report, when its PDF is due
  SelectedInstrument instrument;
  std::string pdfPath;
};

}  // namespace

// Uses UpdateIndex for two jobs at once: read opens a run, writes its CSV and JSON and hands back
// the record for the index, and after paints the PDF and collects the results. Runs whose outputs
// are up to date need not be opened.
int RunBatch(const std::vector<std::string>& args) {
  std::string root, outDir, indexGiven;
  bool pdf = false, csv = false, json = false, force = false;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--out" || a == "--index") {
      if (i + 1 >= args.size() || args[i + 1].empty()) return BatchUsage();
      (a == "--out" ? outDir : indexGiven) = args[++i];
    } else if (a == "--pdf") {
      pdf = true;
    } else if (a == "--csv") {
      csv = true;
    } else if (a == "--json") {
      json = true;
    } else if (a == "--force") {
      force = true;
    } else if (a.size() > 1 && a[0] == '-') {
      return BatchUsage();
    } else if (root.empty()) {
      root = a;
    } else {
      return BatchUsage();
    }
  }
  if (root.empty() || outDir.empty()) return BatchUsage();
#ifdef VELDRA_CLI_PDF
  constexpr bool kHavePdf = true;
#else
  constexpr bool kHavePdf = false;
  if (pdf) {
    std::cerr
        << "This veldra-cli was built without the report painter (Qt); --pdf is not available\n";
    return kExitUsage;
  }
#endif
  // Without a format option, every format this build can write is chosen. PDF is left out without
  // the painter, so ".pdf" never reaches the list of extensions there.
  if (!pdf && !csv && !json) pdf = kHavePdf, csv = json = true;

  RunArchive archive;
  if (const int status = FindArchive(root, archive); status >= 0) return status;
  const std::string outNarrow = platform::NarrowFromUtf8(outDir);
  const std::string outRoot = IncludeTrailingSeparator(outNarrow);
  const std::string outKey = Utf8(IncludeTrailingSeparator(platform::AbsolutePath(outNarrow)));
  // rfind with position 0 matches only at the start, so this asks whether DIR begins with the
  // root's key. It comes before MakeFolders, so a refused folder is not created among the runs.
  if (outKey.rfind(archive.rootKey, 0) == 0) {
    std::cerr << "The outputs go outside the runs: " << outDir << " is " << root
              << " or a folder in it.\n";
    return kExitUsage;
  }
  if (!platform::MakeFolders(outNarrow)) {
    std::cerr << "Cannot make the folder " << outDir << "\n";
    return kExitFileError;
  }
  const std::vector<std::string> bases = OutputBases(archive, outRoot);

  std::vector<std::string> extensions;
  if (csv) extensions.push_back(".csv");
  if (json) extensions.push_back(".json");
  if (pdf) extensions.push_back(".pdf");
  // The outputs of candidate i still to write: missing, older than the run, or all with --force.
  auto due = [&](std::size_t i) {
    std::vector<std::string> paths;
    for (const std::string& ext : extensions) {
      const std::string path = bases[i] + ext;
      std::uint64_t size;
      std::int64_t modified;
      // The order matters: size and modified have values only after FileStamp succeeds. An output
      // as old as the newest input counts as up to date, since only an earlier time makes it due.
      if (force || !platform::FileStamp(path, size, modified) ||
          modified < archive.candidates[i].Newest())
        paths.push_back(path);
    }
    return paths;
  };
  // Sized in advance so that each reading thread fills its own element and none is moved while
  // another thread writes.
  std::vector<BatchOutcome> outcomes(archive.candidates.size());
  // UpdateIndex passes a candidate and not its index, so the address is the key.
  // archive.candidates must not be changed or copied from here on, or the lookup fails.
  std::unordered_map<const RunCandidate*, std::size_t> position;
  for (std::size_t i = 0; i < archive.candidates.size(); ++i) position[&archive.candidates[i]] = i;

  std::size_t runsWritten = 0, filesWritten = 0, writeFailures = 0;
  auto read = [&](std::size_t i) {
    const RunCandidate& c = archive.candidates[i];
    BatchOutcome& outcome = outcomes[i];
    ViewerData viewer;
    RunRecord record = OpenRunCandidate(viewer, c);
    // Anything that is not a readable run gets no outputs, but its record is still returned for
    // the index.
    if (record.status != RunStatus::kRun) return record;
    for (const std::string& path : due(i)) {
      // An output never lands among the runs it was made from.
      if (Utf8(platform::AbsolutePath(path)).rfind(archive.rootKey, 0) == 0) {
        outcome.failures.push_back(Utf8(path) + ": not written, it would be among the runs in " +
                                   root);
        continue;
      }
      // Each output has its own try block, so one that fails is noted and the run's others are
      // still written.
      try {
        platform::MakeFolders(ExtractFilePath(path));
        const std::string ext = ExtractFileExt(path);
        if (ext == ".csv") {
          WriteCsvFile(path, CsvText(viewer.gdIf.Grid()));
        } else if (ext == ".json") {
          WriteTextFile(path, RunJson(viewer, Utf8(viewer.resultWorkbook)));
        } else {
          // Painted on the calling thread, where Qt lives.
          outcome.report = std::make_unique<ReportData>(CopyReportData(viewer));
          outcome.instrument = viewer.instrument;
          outcome.pdfPath = path;
          // Skips the count below: a PDF counts as written only after it has been painted.
          continue;
        }
        ++outcome.written;
      } catch (const std::exception& e) {
        outcome.failures.push_back(Utf8(e.what()));
      }
    }
    return record;
  };
  auto after = [&](std::size_t i, const RunRecord&) {
    BatchOutcome& outcome = outcomes[i];
#ifdef VELDRA_CLI_PDF
    if (outcome.report) {
      try {
        report::WriteReportPdfWithoutDisplay(*outcome.report, outcome.instrument, outcome.pdfPath);
        ++outcome.written;
      } catch (const std::exception& e) {
        outcome.failures.push_back(Utf8(e.what()));
      }
      outcome.report.reset();
    }
#endif
    for (const std::string& f : outcome.failures) std::cerr << f << "\n";
    writeFailures += outcome.failures.size();
    filesWritten += outcome.written;
    // Counts the run once, however many of its files were written.
    if (outcome.written) ++runsWritten;
    // Releases what the run held as soon as it is reported, and leaves an empty outcome in case a
    // second round reads the same candidate.
    outcome = BatchOutcome();
  };

  const std::string indexPath = RunIndexPath(indexGiven);
  std::unique_ptr<RunIndex> index =
      indexPath.empty() ? RunIndex::OpenInMemory() : OpenIndex(indexPath);
  bool inMemory = indexPath.empty();
  std::size_t runs = 0, unreadable = 0;
  for (int attempt = 0;; ++attempt) {
    try {
      ProgressBar bar;
      UpdateIndex(
          *index, archive,
          [&](const RunCandidate& c, const IndexedStamp* stamp) {
            return stamp->status == RunStatus::kRun && !due(position.at(&c)).empty();
          },
          read, after, bar.Follow(archive));
      bar.Clear();
      // Unlike the counts of written files, these are taken afresh from the index in each round.
      runs = unreadable = 0;
      index->ForEachRunUnder(archive.rootKey,
                             [&](const std::string&, const RunRecord&) { ++runs; });
      ListProblems(archive, unreadable);
      index->ForEachUnreadableUnder(archive.rootKey,
                                    [&](const std::string& key, const std::string& reason) {
                                      std::cerr << ReasonLine(archive.Shown(key), reason) << "\n";
                                      ++unreadable;
                                    });
      break;
    } catch (const IndexError& e) {
      if (attempt > 0) {
        std::cerr << Utf8(e.what()) << "\n";
        return kExitFileError;
      }
      index = ReopenIndex(e, indexPath, inMemory);
      inMemory = true;
    }
  }
  // With 10 runs and 3 written, 7 are given as up to date or not written. The counts are unsigned,
  // and min keeps the subtraction from wrapping if runsWritten is the larger.
  std::cerr << runs << (runs == 1 ? " run" : " runs") << " under " << root << ": " << runsWritten
            << " written (" << filesWritten << " files) to " << outDir << ", "
            << runs - std::min(runs, runsWritten) << " up to date or not written";
  if (unreadable) std::cerr << "; " << unreadable << " could not be read";
  if (writeFailures) std::cerr << "; " << writeFailures << " outputs could not be written";
  std::cerr << ".\n";
  return unreadable || writeFailures ? kExitFileError : kExitOk;
}

}  // namespace veldra::cli
