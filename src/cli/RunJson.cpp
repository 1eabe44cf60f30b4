#include "cli/RunJson.h"

#include <nlohmann/json.hpp>

#include "core/interpretation/Explanation.h"
#include "core/table/ResultColumns.h"
#include "core/views/CurveChecks.h"
#include "core/views/RunSummary.h"
#include "platform/NarrowText.h"

namespace veldra::cli {

namespace {

using nlohmann::ordered_json;

std::string Utf8(const std::string& narrow) {
  return platform::Utf8FromNarrow(narrow);
}

ordered_json Number(const std::optional<double>& v) {
  return v ? ordered_json(*v) : ordered_json(nullptr);
}

ordered_json RowNumber(const std::string& text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos || text.size() > 9)
    return nullptr;
  return std::stoi(text);
}

}  // namespace

std::string RunJson(const ViewerData& viewer, const std::string& openedPath) {
  const RunSummary summary = SummarizeRun(viewer);
  ordered_json doc;
  doc["format"] = "veldra-run";
  doc["version"] = 1;
  doc["run"] = {
      {"fileName", Utf8(viewer.ExperimentFileName)},
      {"instrument", summary.instrument},
      {"family", FamilyCommandName(viewer.instrument.family)},
      {"path", openedPath},
  };
  doc["counts"] = {
      {"wells", summary.wells},
      {"positive", summary.positive},
      {"negative", summary.negative},
      {"inconclusive", summary.inconclusive},
      {"invalid", summary.invalid},
      {"negativeControls", summary.negativeControls},
      {"positiveControls", summary.positiveControls},
  };
  ordered_json failed = ordered_json::array();
  for (const FailedControl& f : summary.failedControls)
    failed.push_back({{"sample", Utf8(f.name)}, {"well", Utf8(f.well)}});
  doc["controls"] = {
      {"passed", summary.controlsPassed},
      {"sentence", summary.validity},
      {"failed", failed},
  };

  // Fields added to version 1 (docs/json-format.md): how the run compares
  // with the assay, and the instrument's own flags of each row.
  ordered_json problems = ordered_json::array();
  for (const std::string& sentence : viewer.assay.Sentences()) problems.push_back(Utf8(sentence));
  doc["assay"] = {
      {"matches", viewer.assay.Matches()},
      {"problems", problems},
      {"wellsNotInterpreted", summary.notInterpreted},
  };

  const InstrumentFlagReader flagReader(viewer);
  const TextGrid& g = viewer.gdIf.Grid();
  ordered_json rows = ordered_json::array();
  for (int r = 1; r < g.RowCount(); ++r) {
    if (g.Cell(kColWell, r).empty() && g.Cell(kColNo, r).empty()) continue;
    const Explanation x = ExplainResultRow(g, viewer.instrument.family, r);
    ordered_json cq = ordered_json::object();
    ordered_json curves = ordered_json::object();
    const std::array<CurveCheck, 3>* checks = RowCurveChecks(viewer, r);
    ordered_json targets = ordered_json::array();
    const int columns[3] = {kColRdRp, kColE, kColIc};
    for (int t = 0; t < 3; ++t) {
      const std::string& text = g.Cell(columns[t], r);
      cq[x.targets[t].target] = {{"text", Utf8(text)}, {"number", Number(ParseCqNumber(text))}};
      if (checks) {
        const CurveCheck& check = (*checks)[static_cast<std::size_t>(t)];
        curves[x.targets[t].target] = {{"check", CurveWordName(check.word)},
                                       {"reason", Utf8(check.reason)}};
      }
      const TargetCheck& c = x.targets[t];
      targets.push_back({
          {"target", c.target},
          {"cq", Utf8(c.cq)},
          {"number", Number(c.number)},
          {"cutoff", c.cutoff},
          {"atOrUnder", c.atOrUnder},
          {"words", Utf8(TargetWords(c))},
      });
    }
    ordered_json flags = ordered_json::array();
    for (const std::string& flag : flagReader.Of(g.Cell(kColWell, r))) flags.push_back(Utf8(flag));
    rows.push_back({
        {"no", RowNumber(g.Cell(kColNo, r))},
        {"well", Utf8(g.Cell(kColWell, r))},
        {"sample", Utf8(g.Cell(kColSample, r))},
        {"contentTask", Utf8(g.Cell(kColContTask, r))},
        {"cq", cq},
        {"curves", curves},
        {"result", Utf8(g.Cell(kColResult, r))},
        {"comment", Utf8(g.Cell(kColComment, r))},
        {"rowClass", RowClassWords(x.rowClass)},
        {"instrumentFlags", flags},
        {"explanation",
         {{"targets", targets},
          {"rule", RuleName(x.rule)},
          {"ruleWords", RuleWords(x.rule)},
          {"text", Utf8(ResultToolTip(viewer, r))}}},
    });
  }
  doc["rows"] = rows;
  return doc.dump(2, ' ', false, ordered_json::error_handler_t::replace) + "\n";
}

}  // namespace veldra::cli
