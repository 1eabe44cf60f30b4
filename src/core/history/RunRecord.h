#pragma once

#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/data/ViewerData.h"

namespace veldra {

// One file of an archive the run index looks at: a CFX96 Quantification
// Summary (with the Amplification Results workbook of its run, when there is
// one) or a .xls workbook that may be an AB 7500 / 7500 Fast export. Paths are
// in the system's narrow encoding.
struct RunCandidate {
  enum class Kind { kCfx96Summary, kAbWorkbook };
  Kind kind = Kind::kAbWorkbook;
  std::string path;     // as found: the root as given, then the folders below it
  std::string partner;  // the CFX96 Amplification Results workbook; empty when none
  std::uint64_t size = 0;
  std::int64_t modified = 0;  // ns since 1970 (platform::FolderEntry)
  std::int64_t partnerModified = 0;
  // The later of the two workbooks' times: an output older than this is stale.
  std::int64_t Newest() const { return std::max(modified, partnerModified); }
};

// Status of a candidate once read.
enum class RunStatus {
  kRun,         // a run, read
  kUnreadable,  // a run (or what looks like one) that could not be read: see reason
  kNotARun,     // a .xls workbook without a "Results" sheet: no AB export, left out quietly
};

// A control well of a run: its kind, its Sample as the result list shows it,
// its Result and the three targets' Cqs (the list's text, and that text as a
// number when it is one).
struct ControlWell {
  std::string well;
  bool positive = false;  // positive control; negative otherwise
  std::string sample;     // "NC" / "PC" when the export left it empty
  std::string result;     // "Valid" / "Invalid"
  int tableRow = 0;       // the row in the result table (the run document's order)
  std::string cqText[3];  // RdRp, E, IC
  std::optional<double> cq[3];
};

// What the run index keeps of one candidate. The texts are UTF-8.
struct RunRecord {
  RunStatus status = RunStatus::kUnreadable;
  std::string reason;  // why an unreadable run could not be read

  std::string family;           // "cfx96" / "ab7500"
  std::string instrument;       // "CFX 96", "AB 7500", "AB Fast 7500"
  std::string fileName;         // the experiment's file name
  std::string date;             // "YYYY-MM-DDTHH:MM:SS", the instrument's local time
  bool dateFromExport = false;  // false: the workbook's modification time
  std::string dateText;         // the export's own text of the date; empty when none
  int wells = 0, positive = 0, negative = 0, inconclusive = 0, invalid = 0;
  int negativeControls = 0, positiveControls = 0;
  bool controlsPassed = false;
  std::string controlsSentence;
  std::vector<ControlWell> controls;  // in well order: A01, A02, ..., B01, ...
  std::optional<double> medianIcCq;   // over the sample rows with an IC number
};

// The run's date and time as an export writes it, as "YYYY-MM-DDTHH:MM:SS":
// "2021-03-15 16:25:32 PM EDT" (the AB 7500's Run End Time: a 24-hour hour,
// AM/PM and the zone after it; a 12-hour hour with PM is read as such),
// "03/15/2024 10:12:44 UTC" (the CFX96's Run Ended, month first), with or
// without seconds. Nothing for any other text.
std::optional<std::string> ParseExportDate(const std::string& text);

// The record of a run read into data (the result table built): counts,
// controls, median IC and the date from the export's own fields, or from
// modified when none can be read.
RunRecord RecordOfOpenedRun(const ViewerData& data, std::int64_t modified);

// Reads the candidate as the index needs it: the CFX96 Summary alone, or the
// AB workbook's "Results" sheet alone (the curves are not read). Never throws.
RunRecord ReadRunRecord(const RunCandidate& candidate);

// Opens the candidate into data as the window opens it (results and curves),
// the instrument taken from the file: the CFX96 for a Summary, the AB 7500
// Fast when the export's Instrument Type names it, else the AB 7500. Returns
// the record; an unreadable run's record says why, and data is then unusable.
RunRecord OpenRunCandidate(ViewerData& data, const RunCandidate& candidate);

}  // namespace veldra
