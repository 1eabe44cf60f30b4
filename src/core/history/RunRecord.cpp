// What the run index keeps of a run, read from its export.
#include "core/history/RunRecord.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <exception>

#include "core/error/Error.h"
#include "core/import/AbImport.h"
#include "core/import/CfxImport.h"
#include "core/import/ImportCommon.h"
#include "core/navigation/ResultItem.h"
#include "core/table/ResultColumns.h"
#include "core/text/PathText.h"
#include "core/views/RunSummary.h"
#include "core/workbook/MemoryBudget.h"
#include "platform/FolderWalk.h"
#include "platform/NarrowText.h"

namespace veldra {

namespace {

// Reads digits at text[i...] (at most maxDigits, at least one); -1 when none.
int Digits(const std::string& text, std::size_t& i, std::size_t maxDigits) {
  // Stops after maxDigits and leaves further digits for the caller's next test: "12345" with 4
  // gives 1234 and i on the '5'. The callers ask for 4 digits at most, so value cannot overflow.
  int value = 0;
  std::size_t n = 0;
  while (i < text.size() && n < maxDigits && std::isdigit(static_cast<unsigned char>(text[i]))) {
    value = value * 10 + (text[i] - '0');
    ++i;
    ++n;
  }
  return n == 0 ? -1 : value;
}

// Moves i only on a match, so a caller can try one character and then another at the same place.
bool Expect(const std::string& text, std::size_t& i, char c) {
  if (i >= text.size() || text[i] != c) return false;
  ++i;
  return true;
}

// month must be 1 to 12, since it indexes the table; ParseExportDate tests that first. 2000 is a
// leap year, 1900 is not.
int DaysInMonth(int year, int month) {
  static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  const bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
  return month == 2 && leap ? 29 : days[month - 1];
}

std::string Trimmed(const std::string& s) {
  std::size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

// The text right of the first cell holding key, on the grid given.
std::string ValueOf(const TextGrid& grid, const char* key) {
  // The cell is a pair of column and row, so first + 1 is the next column in the same row. A
  // missing key gives an empty string, as an empty value does.
  const auto cell = FindCellColumnwise(grid, key);
  return cell ? Trimmed(grid.Cell(cell->first + 1, cell->second)) : std::string();
}

// Row letter(s) and column number of a well ("A01", "A1", "H12"); wells that
// are not so sort after those that are, by their text.
std::pair<int, int> WellPosition(const std::string& well) {
  std::size_t i = 0;
  // Letters count in base 27 with A as 1: "A01" gives (1, 1), "AA1" gives (28, 1), after "Z1" with
  // 26.
  int row = 0;
  while (i < well.size() && std::isalpha(static_cast<unsigned char>(well[i])) && i < 2)
    row = row * 27 + (std::toupper(static_cast<unsigned char>(well[i++])) - 'A' + 1);
  const int column = Digits(well, i, 4);
  // 1 << 20 is far above the largest row two letters can give (26 * 27 + 26 = 728), so malformed
  // names come last.
  if (row == 0 || column < 0 || i != well.size()) return {1 << 20, 0};
  return {row, column};
}

std::string Utf8(const std::string& narrow) {
  return platform::Utf8FromNarrow(narrow);
}

RunRecord Unreadable(std::string reason) {
  RunRecord r;
  r.status = RunStatus::kUnreadable;
  r.reason = std::move(reason);
  return r;
}

// The run's name as messages show it: the Summary's file name up to " - ".
std::string ShownRunName(const std::string& summary) {
  std::string run = CfxRunName(ExtractFileName(summary));
  while (!run.empty() && (run.back() == ' ' || run.back() == '-' || run.back() == '_'))
    run.pop_back();
  return run;
}

// The AB 7500 Fast writes "sds7500fast" as its Instrument Type, the 7500 "sds7500".
SelectedInstrument AbInstrumentOf(const TextGrid& results) {
  // Without an "Instrument Type" cell the text is empty, and the plain 7500 is chosen.
  std::string type = ValueOf(results, "Instrument Type");
  for (char& c : type) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return SelectInstrument(type.find("fast") != std::string::npos ? kInstrumentAb7500Fast
                                                                 : kInstrumentAb7500);
}

// The export's date text: the AB's Experiment Run End Time, the CFX96's Run Ended.
std::string ExportDateText(const ViewerData& data) {
  if (data.runInstrument.family == InstrumentFamily::Ab7500)
    return ValueOf(data.gdGXls.Grid(), "Experiment Run End Time");
  for (int s = 0; s < data.gdWbFlex.SheetCount(); ++s)
    if (data.gdWbFlex.SheetName(s) == "Run Information")
      return ValueOf(data.gdWbFlex.SheetGrid(s), "Run Ended");
  return {};
}

// Runs read, which must fill data, and turns each std::exception into a record instead of letting
// it out. The kind of candidate decides whether a missing sheet means another sort of workbook or
// a failed read.
template <typename Read>
RunRecord ReadGuarded(ViewerData& data, const RunCandidate& candidate, Read&& read) {
  const bool ab = candidate.kind == RunCandidate::Kind::kAbWorkbook;
  try {
    WithinMemory(candidate.path, read);
  } catch (const Error& e) {
    // A .xls without a "Results" sheet is some other workbook.
    if (ab && e.Kind() == ErrorKind::kSheetMissing && data.messageLine == kMsgCheckOther) {
      RunRecord r;
      r.status = RunStatus::kNotARun;
      return r;
    }
    return Unreadable(Utf8(e.what()));
  } catch (const std::exception& e) {
    // Wrapped in an Error so that the message names the file.
    return Unreadable(
        Utf8(Error(ErrorKind::kFileUnreadable, e.what()).InFile(candidate.path).what()));
  }
  // A read can end without an exception and still give no rows. The message left in data explains
  // it if there is one.
  if (data.gdIf.DataRowCount() == 0) {
    if (!data.messageLine.empty()) return Unreadable(Utf8(data.messageLine));
    return Unreadable(Utf8(candidate.path) + ": the workbook holds no result rows");
  }
  return RecordOfOpenedRun(data, candidate.modified);
}

}  // namespace

// Gives "YYYY-MM-DDTHH:MM:SS", or nothing when the text does not fit. "03/15/2024 02:05:09 PM PDT"
// becomes "2024-03-15T14:05:09"; the zone name is dropped, not applied.
std::optional<std::string> ParseExportDate(const std::string& textIn) {
  const std::string text = Trimmed(textIn);
  std::size_t i = 0;
  int year, month, day;
  const int first = Digits(text, i, 4);
  if (first < 0) return std::nullopt;
  // Four digits at the start can only be a year here, as a month has one or two.
  if (i == 4) {  // 2021-03-15
    year = first;
    if (!Expect(text, i, '-') || (month = Digits(text, i, 2)) < 0 || !Expect(text, i, '-') ||
        (day = Digits(text, i, 2)) < 0)
      return std::nullopt;
  } else {  // 03/15/2024
    month = first;
    // Requiring at least 1000 refuses short years: "03/15/24" gives no date.
    if (!Expect(text, i, '/') || (day = Digits(text, i, 2)) < 0 || !Expect(text, i, '/') ||
        (year = Digits(text, i, 4)) < 0 || year < 1000)
      return std::nullopt;
  }
  // The month is tested first, because DaysInMonth uses it as an index.
  if (month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month)) return std::nullopt;
  // A time must follow; a date alone is refused.
  if (!Expect(text, i, ' ') && !Expect(text, i, 'T')) return std::nullopt;
  while (i < text.size() && text[i] == ' ') ++i;
  int hour = Digits(text, i, 2), minute = -1, second = 0;
  if (hour < 0 || !Expect(text, i, ':') || (minute = Digits(text, i, 2)) < 0) return std::nullopt;
  // Seconds may be missing ("14:05" gives 0), but a colon without digits after it is refused.
  if (Expect(text, i, ':') && (second = Digits(text, i, 2)) < 0) return std::nullopt;
  // What follows: AM/PM, then a zone name; a 24-hour hour keeps its value.
  std::string rest = text.substr(i);
  std::size_t j = 0;
  while (j < rest.size() && rest[j] == ' ') ++j;
  // Whatever follows the time needs a space before it, so "2:05PM" is refused and "2:05 PM" is
  // read.
  if (j == 0 && !rest.empty()) return std::nullopt;
  std::string marker = rest.substr(j, 2);
  for (char& c : marker) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  // 12 PM stays 12, 12 AM becomes 0, and 14 with PM stays 14.
  if (marker == "PM" && hour < 12) hour += 12;
  if (marker == "AM" && hour == 12) hour = 0;
  // Second 60, a leap second, is let through and written as 59 below.
  if (hour > 23 || minute > 59 || second > 60) return std::nullopt;
  char out[64];
  // Fixed widths with the largest unit first make text order equal time order, which the index
  // needs to sort by run_date.
  std::snprintf(out, sizeof out, "%04d-%02d-%02dT%02d:%02d:%02d", year, month, day, hour, minute,
                std::min(second, 59));
  return std::string(out);
}

// Expects data already loaded with at least one result row, as ReadGuarded makes sure. modified
// serves only as the fallback date.
RunRecord RecordOfOpenedRun(const ViewerData& data, std::int64_t modified) {
  RunRecord r;
  r.status = RunStatus::kRun;
  const RunSummary summary = SummarizeRun(data);
  const InstrumentFamily family = ShownInstrument(data).family;
  r.family = FamilyCommandName(family);
  r.instrument = summary.instrument;
  r.fileName = Utf8(data.ExperimentFileName);
  r.dateText = Utf8(ExportDateText(data));
  if (const auto date = ParseExportDate(r.dateText)) {
    r.date = *date;
    r.dateFromExport = true;
  } else {
    // When the export's date is missing or unparsed, the file's time stands in; dateText still
    // keeps what the export said.
    r.date = platform::LocalTimeText(modified);
  }
  r.wells = summary.wells;
  r.positive = summary.positive;
  r.negative = summary.negative;
  r.inconclusive = summary.inconclusive;
  r.invalid = summary.invalid;
  r.negativeControls = summary.negativeControls;
  r.positiveControls = summary.positiveControls;
  r.controlsPassed = summary.controlsPassed;
  r.controlsSentence = Utf8(summary.validity);

  const TextGrid& g = data.gdIf.Grid();
  std::vector<double> ic;
  for (int row = 1; row < g.RowCount(); ++row) {
    if (g.Cell(kColWell, row).empty()) continue;
    const Explanation x = ExplainResultRow(g, family, row);
    if (x.rowClass == RowClass::Sample) {
      // Only sample wells with a numeric IC value enter the median; controls are left out.
      if (x.targets[2].number) ic.push_back(*x.targets[2].number);
    } else if (x.rowClass == RowClass::NegativeControl || x.rowClass == RowClass::PositiveControl) {
      ControlWell c;
      c.well = Utf8(g.Cell(kColWell, row));
      c.positive = x.rowClass == RowClass::PositiveControl;
      c.sample = Utf8(g.Cell(kColSample, row));
      if (c.sample.empty()) c.sample = c.positive ? kSamplePc : kSampleNc;
      c.result = Utf8(g.Cell(kColResult, row));
      // The row in the result table, which stays valid after the sort below changes the place in
      // controls.
      c.tableRow = row;
      const int columns[3] = {kColRdRp, kColE, kColIc};
      for (int t = 0; t < 3; ++t) {
        c.cqText[t] = Utf8(g.Cell(columns[t], row));
        c.cq[t] = ParseCqNumber(g.Cell(columns[t], row));
      }
      r.controls.push_back(std::move(c));
    }
  }
  // Sorting by position puts "A2" before "A10", which plain text order would not. "A1" and "A01"
  // share a position, so their text decides; wells named alike keep their table order.
  std::stable_sort(r.controls.begin(), r.controls.end(),
                   [](const ControlWell& a, const ControlWell& b) {
                     const auto pa = WellPosition(a.well), pb = WellPosition(b.well);
                     return pa != pb ? pa < pb : a.well < b.well;
                   });
  if (!ic.empty()) {
    std::sort(ic.begin(), ic.end());
    const std::size_t n = ic.size();
    // With an even count the two middle values are averaged: 28, 30, 31, 35 gives 30.5. Without
    // any value medianIcCq stays unset, and the index stores NULL.
    r.medianIcCq = n % 2 ? ic[n / 2] : (ic[n / 2 - 1] + ic[n / 2]) / 2;
  }
  return r;
}

// Works on a ViewerData of its own that ends with the call, so only the record remains.
RunRecord ReadRunRecord(const RunCandidate& candidate) {
  ViewerData data;
  if (candidate.kind == RunCandidate::Kind::kCfx96Summary) {
    // Answered before any file is opened, since the run cannot be read without its partner.
    if (candidate.partner.empty())
      return Unreadable(kMsgCfxAmplificationMissing +
                        ("\"" + Utf8(ShownRunName(candidate.path)) + "\""));
    data.instrument = SelectInstrument(kInstrumentCfx96);
    return ReadGuarded(data, candidate, [&] { LoadCfxSummary(data, candidate.path); });
  }
  data.instrument = SelectInstrument(kInstrumentAb7500);
  // The instrument is found inside the guarded read, after loading, because RecordOfOpenedRun
  // needs it and a failure here must also become a record.
  return ReadGuarded(data, candidate, [&] {
    LoadAbResults(data, candidate.path);
    data.runInstrument = AbInstrumentOf(data.gdGXls.Grid());
  });
}

// Differs from ReadRunRecord in leaving the run open in the caller's data. When the read fails,
// data is not restored: data.instrument has already been set.
RunRecord OpenRunCandidate(ViewerData& data, const RunCandidate& candidate) {
  if (candidate.kind == RunCandidate::Kind::kCfx96Summary) {
    if (candidate.partner.empty())
      return Unreadable(kMsgCfxAmplificationMissing +
                        ("\"" + Utf8(ShownRunName(candidate.path)) + "\""));
    data.instrument = SelectInstrument(kInstrumentCfx96);
    return ReadGuarded(data, candidate, [&] { OpenResultItem(data, candidate.path); });
  }
  data.instrument = SelectInstrument(kInstrumentAb7500);
  return ReadGuarded(data, candidate, [&] {
    OpenResultItem(data, candidate.path);
    // The Results sheet tells which of the two instruments wrote it.
    data.instrument = data.runInstrument = AbInstrumentOf(data.gdGXls.Grid());
  });
}

}  // namespace veldra
