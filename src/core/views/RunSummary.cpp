#include "core/views/RunSummary.h"

#include "core/table/ResultColumns.h"
#include "core/views/CurveChecks.h"
#include "core/views/CurveView.h"
#include "platform/NarrowText.h"

namespace veldra {

namespace {
bool HasWell(const TextGrid& g, int row) {
  return row >= 1 && row < g.RowCount() &&
         (!g.Cell(kColWell, row).empty() || !g.Cell(kColNo, row).empty());
}

RowClass ClassOf(const TextGrid& g, InstrumentFamily family, int row) {
  return FamilyTable(family).rowClass(g.Cell(kColSample, row), g.Cell(kColContTask, row));
}

std::string Join(const std::vector<std::string>& parts, const char* sep) {
  std::string s;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    if (!s.empty()) s += sep;
    s += p;
  }
  return s;
}
}  // namespace

Explanation ExplainResultRow(const TextGrid& gdIf, InstrumentFamily family, int row) {
  const RowClass rc = ClassOf(gdIf, family, row);
  // The list shows a Cq only when it is a number: an empty cell of an
  // interpreted row held "N/A" or a word. A sample or control row without a
  // Result lacked a target's record and was not interpreted.
  const bool interpreted = !gdIf.Cell(kColResult, row).empty() || rc == RowClass::Other;
  auto cq = [&](int col) {
    const std::string& text = gdIf.Cell(col, row);
    return text.empty() && interpreted ? std::string(kCqNone) : text;
  };
  return Explain(rc, cq(kColRdRp), cq(kColE), cq(kColIc));
}

InstrumentFlagReader::InstrumentFlagReader(const ViewerData& data) {
  if (ShownInstrument(data).family != InstrumentFamily::Ab7500) return;
  grid_ = &data.gdGXls.Grid();
  headerRow_ = ResultsHeaderRow(*grid_);
  flags_ = FindFlagColumns(*grid_, headerRow_);
}

std::vector<std::string> InstrumentFlagReader::Of(const std::string& well) const {
  if (grid_ == nullptr || flags_.empty()) return {};
  const RecordColumns& cols = FamilyTable(InstrumentFamily::Ab7500).recordColumns;
  const int reporter = FindHeaderColumn(*grid_, headerRow_, "Reporter");
  return WellFlags(*grid_, headerRow_, flags_, cols.well, reporter >= 0 ? reporter : cols.dye,
                   well);
}

std::string ResultToolTip(const ViewerData& data, int row) {
  const TextGrid& g = data.gdIf.Grid();
  if (!HasWell(g, row)) return {};
  const Explanation x = ExplainResultRow(g, ShownInstrument(data).family, row);
  std::string text = ExplanationText(x);
  const std::string& shown = g.Cell(kColResult, row);
  const std::string computed = x.verdict ? x.verdict->result : std::string();
  if (shown != computed)
    text += "\nThe export's Cq before rounding to two decimals gave \"" + shown + "\"";
  const std::string& well = g.Cell(kColWell, row);
  // What the export holds for a well the rules could not read: its own
  // dyes and Cqs, which the three columns may not show.
  if (shown.empty()) {
    std::vector<std::string> records;
    for (const RawRow& raw : RawRowsOf(data, well)) {
      std::string record = raw[1].empty() ? std::string("(no dye)") : raw[1];
      if (!raw[2].empty()) record += " " + raw[2];
      record += ": " + (raw[5].empty() ? std::string("no Cq") : raw[5]);
      records.push_back(record);
    }
    if (!records.empty()) text += "\nThe export's rows of " + well + ": " + Join(records, "; ");
  }
  const std::vector<std::string> flags = InstrumentFlagReader(data).Of(well);
  if (!flags.empty()) text += "\nInstrument flags: " + Join(flags, ", ");
  if (!data.assay.Matches()) text = data.assay.Headline() + "\n" + text;
  // The curve check's flags follow; they do not change the verdict above.
  if (const std::string flags = RowCurveFlags(data, row); !flags.empty()) text += "\n" + flags;
  return text;
}

RunSummary SummarizeRun(const ViewerData& data) {
  RunSummary s;
  s.name = data.ExperimentFileName;
  const SelectedInstrument& instrument = ShownInstrument(data);
  const int index = instrument.index;
  s.instrument = index >= 0 && index < static_cast<int>(kInstrumentItems.size())
                     ? kInstrumentItems[index]
                     : kInstrumentItems[kInstrumentAb7500];
  const TextGrid& g = data.gdIf.Grid();
  for (int row = 1; row < g.RowCount(); ++row) {
    if (!HasWell(g, row)) continue;
    ++s.wells;
    const std::string& result = g.Cell(kColResult, row);
    if (result.empty()) ++s.notInterpreted;
    const RowClass rc = ClassOf(g, instrument.family, row);
    if (rc == RowClass::Sample) {
      if (result == kPositive) ++s.positive;
      if (result == kNegative) ++s.negative;
      if (result == kInconclusive) ++s.inconclusive;
      if (result == kInvalid) ++s.invalid;
    } else if (rc == RowClass::NegativeControl || rc == RowClass::PositiveControl) {
      const bool negative = rc == RowClass::NegativeControl;
      ++(negative ? s.negativeControls : s.positiveControls);
      if (result != kValid) {
        std::string name = g.Cell(kColSample, row);
        if (name.empty()) name = negative ? kSampleNc : kSamplePc;
        s.failedControls.push_back({name, g.Cell(kColWell, row)});
      }
    }
  }
  s.controlsPassed = s.failedControls.empty() && s.negativeControls > 0 && s.positiveControls > 0;
  s.validity = ControlValiditySentence(s);
  if (s.wells > 0) {
    s.assayMatches = data.assay.Matches();
    s.assayHeadline = data.assay.Headline();
  }
  return s;
}

std::string ControlValiditySentence(const RunSummary& s) {
  if (s.wells == 0) return {};
  if (s.controlsPassed) return "Controls passed";
  std::vector<std::string> parts;
  if (!s.failedControls.empty()) {
    std::string failed = s.failedControls.size() == 1 ? "Control failed: " : "Controls failed: ";
    for (std::size_t i = 0; i < s.failedControls.size(); ++i) {
      if (i > 0) failed += ", ";
      failed += s.failedControls[i].name + " at " + s.failedControls[i].well;
    }
    parts.push_back(failed);
  }
  if (s.negativeControls == 0) parts.push_back("No negative control");
  if (s.positiveControls == 0) parts.push_back("No positive control");
  return Join(parts, ". ");
}

std::string RunStripText(const RunSummary& s) {
  if (s.wells == 0) return {};
  const std::string counts =
      std::to_string(s.wells) + (s.wells == 1 ? " well: " : " wells: ") +
      std::to_string(s.positive) + " Positive, " + std::to_string(s.negative) + " Negative, " +
      std::to_string(s.inconclusive) + " Inconclusive, " + std::to_string(s.invalid) + " Invalid";
  // The middle dot in the narrow encoding (the strip is narrow text), or "-"
  // where the code page has none. See docs/decisions.md, "Texts of the program
  // in the narrow encoding".
  static const std::string separator = [] {
    const std::string dot = platform::NarrowFromUtf8("\u00b7");
    return platform::Utf8FromNarrow(dot) == "\u00b7" ? " " + dot + " " : std::string(" - ");
  }();
  return Join({s.assayHeadline, s.name, s.instrument, counts, NotInterpretedText(s.notInterpreted),
               s.validity},
              separator.c_str());
}

std::string NotInterpretedText(int wells) {
  if (wells <= 0) return {};
  return std::to_string(wells) + (wells == 1 ? " well" : " wells") + " not interpreted";
}

bool RunStripWarns(const RunSummary& s) {
  return s.wells > 0 && (!s.controlsPassed || !s.assayMatches || s.notInterpreted > 0);
}

}  // namespace veldra
