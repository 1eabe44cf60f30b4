#include "core/table/ResultTable.h"

#include <algorithm>
#include <charconv>

#include "core/interpretation/Interpretation.h"
#include "core/text/TextFunctions.h"
#include "platform/Collation.h"

namespace veldra {

namespace {

// Stable, so records that differ only in case keep their export order; see
// docs/decisions.md, "A stable, deterministic record sort".
void SortRecords(std::vector<InstrumentRecord>& list) {
  std::stable_sort(list.begin(), list.end(),
                   [](const InstrumentRecord& a, const InstrumentRecord& b) {
                     return platform::CompareLocaleIgnoreCase(a.sortKey, b.sortKey) < 0;
                   });
}

}  // namespace

const std::vector<std::string>& ResultHeaders() {
  static const std::vector<std::string> headers = [] {
    std::vector<std::string> h;
    for (const ResultColumnInfo& c : kResultColumns) h.emplace_back(c.header);
    return h;
  }();
  return headers;
}

// See docs/decisions.md, "Numbers read and written whatever the locale".
std::string FormatCq(double value) {
  // Fixed notation with two decimals writes every digit of the integer part;
  // a double's integer part has at most 309 of them.
  char buf[400];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, 2);
  return std::string(buf, res.ec == std::errc() ? res.ptr : buf);
}

ResultTable::ResultTable() {
  ResetResultTable();
}

int ResultTable::DataRowCount() const {
  int n = 0;
  for (int r = 1; r < gdIf_.RowCount(); ++r)
    if (!gdIf_.Cell(kColWell, r).empty() || !gdIf_.Cell(kColNo, r).empty()) ++n;
  return n;
}

void ResultTable::ResetResultTable() {
  gdIf_.SetSize(kResultColumnCount, 2);
  gdIf_.ClearRowsFrom(1);
  gdIf_.SetFixedRows(1);
  const auto& headers = ResultHeaders();
  for (int c = 0; c < kResultColumnCount; ++c) gdIf_.SetCell(c, 0, headers[c]);
  posCount_ = 0;
  negCount_ = 0;
  samples_.clear();
  controls_.clear();
}

std::string ResultTable::MakeRecord(const std::string& sample, const std::string& dye,
                                    const std::string& target, const std::string& content,
                                    const std::string& well, const std::string& cq) {
  std::string key = PadLeft(sample, "Z", 10);
  if (well.size() > 1) key += well.substr(1);
  if (!well.empty()) key += well.substr(0, 1);
  return key + "|" + sample + "|" + dye + "|" + target + "|" + content + "|" + well + "|" + cq;
}

void ResultTable::AddInstrumentRecord(const std::string& sample, const std::string& dye,
                                      const std::string& target, const std::string& content,
                                      const std::string& well, const std::string& cq) {
  InstrumentRecord record{
      MakeRecord(sample, dye, target, content, well, cq), sample, dye, target, content, well, cq};
  if (sample == kSampleNc || sample == kSamplePc)
    controls_.push_back(std::move(record));
  else
    samples_.push_back(std::move(record));
}

void ResultTable::BuildResultTable(InstrumentFamily family) {
  const InstrumentFamilyTable& table = FamilyTable(family);
  SortRecords(samples_);
  SortRecords(controls_);

  std::vector<InstrumentRecord> records;
  records.reserve(samples_.size() + controls_.size());
  records.insert(records.end(), samples_.begin(), samples_.end());
  records.insert(records.end(), controls_.begin(), controls_.end());
  samples_.clear();
  controls_.clear();

  std::string previousWell;
  int row = 0;
  std::string rdrp, e, ic;
  for (const InstrumentRecord& record : records) {
    const std::string& well = record.well;
    // A record without a well (a blank row of the export) makes no row and
    // is not interpreted, wherever it sorts; see docs/decisions.md, "Blank
    // export rows make no result row".
    if (well.empty()) continue;
    // The fields as the export gave them: a "|" in a sample name stays in
    // the name (docs/decisions.md, "Record fields carried, not re-split").
    const std::string& dye = record.dye;
    const std::string& sample = record.sample;
    const std::string& content = record.content;
    const std::string& cq = record.cq;

    if (well != previousWell) {
      previousWell = well;
      ++row;
      if (row > 1) {
        gdIf_.SetRowCount(gdIf_.RowCount() + 1);
        row = gdIf_.RowCount() - 1;
      }
      rdrp.clear();
      e.clear();
      ic.clear();
    }
    gdIf_.SetCell(kColNo, row, std::to_string(row));
    gdIf_.SetCell(kColWell, row, well);
    gdIf_.SetCell(kColSample, row, sample);
    gdIf_.SetCell(kColContTask, row, content);
    if (table.controlSampleFromContent && sample.empty()) {
      if (content == kContentNegCtrl)
        gdIf_.SetCell(kColSample, row, kSampleNc);
      else if (content == kContentPosCtrl)
        gdIf_.SetCell(kColSample, row, kSamplePc);
    }

    std::string* const slots[3] = {&rdrp, &e, &ic};
    for (int t = 0; t < 3; ++t) {
      if (dye != table.targets[t].dye) continue;
      std::string* slot = slots[t];
      *slot = cq;
      if (const auto v = ParseCqNumber(cq))
        gdIf_.SetCell(table.targets[t].column, row, FormatCq(*v));
      else if (slot->empty())
        *slot = kCqNone;
      break;
    }

    InterpretRow(table, row, sample, content, rdrp, e, ic);
  }
}

void ResultTable::InterpretRow(const InstrumentFamilyTable& table, int row,
                               const std::string& sample, const std::string& content,
                               const std::string& rdrp, const std::string& e,
                               const std::string& ic) {
  const auto verdict = Interpret(table.rowClass(sample, content), rdrp, e, ic);
  if (verdict) WriteVerdict(row, verdict->result, verdict->comment);
}

void ResultTable::InterpretCfxRow(int row, const std::string& type, const std::string& rdrp,
                                  const std::string& e, const std::string& ic) {
  const auto verdict = Interpret(CfxRowClass(type), rdrp, e, ic);
  if (verdict) WriteVerdict(row, verdict->result, verdict->comment);
}

void ResultTable::InterpretAbRow(int row, const std::string& type, const std::string& rdrp,
                                 const std::string& e, const std::string& ic) {
  const auto verdict = Interpret(AbRowClass(type), rdrp, e, ic);
  if (verdict) WriteVerdict(row, verdict->result, verdict->comment);
}

void ResultTable::WriteVerdict(int row, const std::string& result, const std::string& comment) {
  // A row interpreted again gives back the verdict it had before, so each row
  // is counted once (docs/decisions.md, "Each row counted once").
  const std::string& before = gdIf_.Cell(kColResult, row);
  if (before == kPositive) --posCount_;
  if (before == kNegative) --negCount_;
  if (result == kPositive) ++posCount_;
  if (result == kNegative) ++negCount_;
  gdIf_.SetCell(kColResult, row, result);
  gdIf_.SetCell(kColComment, row, comment);
}

}  // namespace veldra
