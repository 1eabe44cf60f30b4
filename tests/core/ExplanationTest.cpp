/*
 * Checks how three Cq texts become a verdict with its reasons, and how the verdicts of a run are
 * summed up for the user. The first tests call Explain directly and hold it against Interpret over
 * a grid of texts. The others fill a ViewerData through BuildRun, then read the finished table
 * back through the row explanation, the tooltip, the run summary and the plate. BuildRun must
 * choose the instrument before it adds records, and must build the table before a row can be read.
 * No ViewerData is shared between tests.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/data/ViewerData.h"
#include "core/interpretation/Explanation.h"
#include "core/interpretation/Interpretation.h"
#include "core/shell/InstrumentSelection.h"
#include "core/table/InstrumentFamily.h"
#include "core/table/ResultColumns.h"
#include "core/views/PlateMap.h"
#include "core/views/RunSummary.h"
#include "platform/NarrowText.h"

namespace veldra {
namespace {

// The row class selects the group of rules: S1 to S7 for samples, N1 and N2 for negative controls,
// P1 and P2 for positive ones, and "other" for the rest. The short names keep the tables below
// readable.
constexpr auto S = RowClass::Sample;
constexpr auto NC = RowClass::NegativeControl;
constexpr auto PC = RowClass::PositiveControl;
constexpr auto OT = RowClass::Other;

// Every rule of the interpretation table, with the explanation's three target
// lines and the rule that decided.
TEST(Explanation, EveryRuleOfTheTable) {
  // A null result means that no verdict is given at all. That differs from the empty string, which
  // is the verdict of a row of class Other.
  struct Case {
    RowClass rowClass;
    const char *rdrp, *e, *ic;
    const char* rule;
    const char* result;
    const char *rdrpWords, *eWords, *icWords;
  };
  // Cut-offs are inclusive: 36 for RdRp and E, 32 for IC, so "36" is detected and "36.01" is not.
  // A sample with both targets detected is Positive even when IC fails, as "36", "36", "40.00"
  // shows; with one or none detected, a failed IC makes it Invalid. "N/A" is a reading that counts
  // as not detected, whereas an empty text is no reading and stops the interpretation. The words
  // repeat the Cq as it was given, so "40.00" keeps its zeros.
  const Case cases[] = {
      {S, "24.18", "25.02", "N/A", "S1", "Positive", "RdRp 24.18 \u2264 36: detected",
       "E 25.02 \u2264 36: detected", "IC N/A: not valid"},
      {S, "36", "36", "40.00", "S1", "Positive", "RdRp 36 \u2264 36: detected",
       "E 36 \u2264 36: detected", "IC 40.00 > 32: not valid"},
      {S, "N/A", "N/A", "27.43", "S2", "Negative", "RdRp N/A: not detected", "E N/A: not detected",
       "IC 27.43 \u2264 32: valid"},
      {S, "36.01", "Undetermined", "32", "S2", "Negative", "RdRp 36.01 > 36: not detected",
       "E Undetermined: not detected", "IC 32 \u2264 32: valid"},
      {S, "34.10", "N/A", "30.00", "S3", "Inconclusive", "RdRp 34.10 \u2264 36: detected",
       "E N/A: not detected", "IC 30.00 \u2264 32: valid"},
      {S, "N/A", "34.10", "30.00", "S4", "Inconclusive", "RdRp N/A: not detected",
       "E 34.10 \u2264 36: detected", "IC 30.00 \u2264 32: valid"},
      {S, "N/A", "N/A", "32.01", "S5", "Invalid", "RdRp N/A: not detected", "E N/A: not detected",
       "IC 32.01 > 32: not valid"},
      {S, "34.10", "N/A", "N/A", "S6", "Invalid", "RdRp 34.10 \u2264 36: detected",
       "E N/A: not detected", "IC N/A: not valid"},
      {S, "N/A", "30.00", "33.00", "S7", "Invalid", "RdRp N/A: not detected",
       "E 30.00 \u2264 36: detected", "IC 33.00 > 32: not valid"},
      {NC, "N/A", "N/A", "30.00", "N1", "Valid", "RdRp N/A: not detected", "E N/A: not detected",
       "IC 30.00 \u2264 32: valid"},
      {NC, "35.00", "N/A", "30.00", "N2", "Invalid", "RdRp 35.00 \u2264 36: detected",
       "E N/A: not detected", "IC 30.00 \u2264 32: valid"},
      {NC, "N/A", "N/A", "32.50", "N2", "Invalid", "RdRp N/A: not detected", "E N/A: not detected",
       "IC 32.50 > 32: not valid"},
      {PC, "25.00", "26.00", "30.00", "P1", "Valid", "RdRp 25.00 \u2264 36: detected",
       "E 26.00 \u2264 36: detected", "IC 30.00 \u2264 32: valid"},
      {PC, "25.00", "26.00", "N/A", "P2", "Invalid", "RdRp 25.00 \u2264 36: detected",
       "E 26.00 \u2264 36: detected", "IC N/A: not valid"},
      {OT, "25.00", "26.00", "30.00", "other", "", "RdRp 25.00 \u2264 36: detected",
       "E 26.00 \u2264 36: detected", "IC 30.00 \u2264 32: valid"},
      {S, "25.00", "", "30.00", "none", nullptr, "RdRp 25.00 \u2264 36: detected", "E: no Cq",
       "IC 30.00 \u2264 32: valid"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(RowClassWords(c.rowClass)) + " " + c.rdrp + " / " + c.e + " / " +
                 c.ic);
    const Explanation x = Explain(c.rowClass, c.rdrp, c.e, c.ic);
    EXPECT_STREQ(RuleName(x.rule), c.rule);
    if (c.result) {
      // ASSERT and not EXPECT, because the next line dereferences the optional and must not run
      // when it is empty.
      ASSERT_TRUE(x.verdict.has_value());
      EXPECT_EQ(x.verdict->result, c.result);
    } else {
      EXPECT_FALSE(x.verdict.has_value());
    }
    // The words are narrow texts (code page 949 on a Korean Windows).
    EXPECT_EQ(TargetWords(x.targets[0]), platform::NarrowFromUtf8(c.rdrpWords));
    EXPECT_EQ(TargetWords(x.targets[1]), platform::NarrowFromUtf8(c.eWords));
    EXPECT_EQ(TargetWords(x.targets[2]), platform::NarrowFromUtf8(c.icWords));
    // Only the row line and the rule line are searched for, so the layout of the text around them
    // can change without breaking this test.
    const std::string text = ExplanationText(x);
    EXPECT_NE(text.find(std::string("Row: ") + RowClassWords(c.rowClass)), std::string::npos);
    EXPECT_NE(text.find(std::string("Rule ") + c.rule + ": " + RuleWords(x.rule)),
              std::string::npos);
  }
}

// The explanation's rule and verdict never disagree with Interpret, for every
// class and every mix of texts around the cut-offs.
TEST(Explanation, AgreesWithInterpretEverywhere) {
  // Values lie on and just beside both cut-offs. "9.50" and "100.20" would fall on the wrong side
  // of 36 if compared as text, and the padded " 30 " and the exponent "1e1" must be read alike by
  // both functions. Sixteen texts in three places for four classes give 16,384 combinations.
  const char* texts[] = {"N/A",   "Undetermined", "",   "3.50",  "9.50",  "31.99",  "32",   "32.00",
                         "32.01", "35.99",        "36", "36.00", "36.01", "100.20", " 30 ", "1e1"};
  for (RowClass rc : {S, NC, PC, OT})
    for (const char* r : texts)
      for (const char* e : texts)
        for (const char* i : texts) {
          const Explanation x = Explain(rc, r, e, i);
          const auto v = Interpret(rc, r, e, i);
          // Both must agree on whether there is a verdict before either is dereferenced below.
          ASSERT_EQ(x.verdict.has_value(), v.has_value());
          if (!v) {
            EXPECT_EQ(x.rule, ExplainRule::NotInterpreted);
            continue;
          }
          EXPECT_EQ(x.verdict->result, v->result);
          EXPECT_EQ(x.verdict->comment, v->comment);
          // The rule's own verdict matches the one given.
          const std::string rule = RuleName(x.rule);
          // Works out the result from the rule's name alone, so a correct verdict explained by the
          // wrong group of rules is caught too. The last branch takes the rules that end in
          // Invalid: S5, S6, S7, N2 and P2.
          const char* expected = rule == "S1"                   ? kPositive
                                 : rule == "S2"                 ? kNegative
                                 : rule == "S3" || rule == "S4" ? kInconclusive
                                 : rule == "N1" || rule == "P1" ? kValid
                                 : rule == "other"              ? ""
                                                                : kInvalid;
          EXPECT_EQ(v->result, expected) << rule << " " << r << "/" << e << "/" << i;
        }
}

// --- rows of a result table, built as an import builds them ---

struct Well {
  // The texts are in the instrument's own spelling: the AB runs below use "UNKNOWN", "NTC" and
  // wells like "A1", the CFX96 runs "Unkn", "Neg Ctrl" and "A01".
  std::string sample, content, well, rdrp, e, ic;  // "" Cq: no record of that dye
};

// Turns a list of wells into a finished run. Each non-empty Cq becomes one record under its dye
// and target, and the build at the end joins a well's records into one row.
void BuildRun(ViewerData& v, int instrumentIndex, const std::vector<Well>& wells) {
  v.instrument = SelectInstrument(instrumentIndex);
  // Kept apart from the selected instrument, so the run still knows what it was read with after
  // the user picks another one.
  v.runInstrument = v.instrument;  // as the import records it
  v.ExperimentFileName = "run.xls";
  ResultTable& t = v.gdIf;
  t.ResetResultTable();
  const auto& table = FamilyTable(v.instrument.family);
  for (const Well& w : wells) {
    // The order must match the family's targets, because the index k picks both the Cq and its
    // dye; a swap here would file an E value under RdRp.
    const std::string* cqs[3] = {&w.rdrp, &w.e, &w.ic};
    for (int k = 0; k < 3; ++k)
      if (!cqs[k]->empty())
        t.AddInstrumentRecord(w.sample, table.targets[k].dye, table.targets[k].target, w.content,
                              w.well, *cqs[k]);
  }
  t.BuildResultTable(v.instrument.family);
}

// Starts at row 1 because row 0 is the header, and returns -1 when no well matches. The match is
// exact, so "A1" does not find "A01". Cell takes the column first, then the row.
int RowOfWell(const ViewerData& v, const std::string& well) {
  const TextGrid& g = v.gdIf.Grid();
  for (int r = 1; r < g.RowCount(); ++r)
    if (g.Cell(kColWell, r) == well) return r;
  return -1;
}

TEST(Explanation, RowsOfAResultTable) {
  ViewerData v;
  BuildRun(v, kInstrumentAb7500,
           {{"S1", "UNKNOWN", "A1", "Undetermined", "N/A", "28.10"},  // words shown as empty cells
            {"S2", "UNKNOWN", "A2", "25.00", "", "28.00"},            // no E record
            {"NC1", "NTC", "A3", "N/A", "N/A", "29.00"},              // AB class: sample + task
            {"S4", "UNKNOWN", "A4", "36.004", "36.004", "28.00"}});   // shown rounded to 36.00
  const TextGrid& g = v.gdIf.Grid();

  const int a1 = RowOfWell(v, "A1");
  // An undetermined reading is shown as an empty cell, yet its explanation below says "RdRp N/A:
  // not detected". Well A2, which has no E record, must instead say "E: no Cq" and get no verdict,
  // so the visible cell alone cannot decide.
  EXPECT_EQ(g.Cell(kColRdRp, a1), "");
  Explanation x = ExplainResultRow(g, v.instrument.family, a1);
  EXPECT_EQ(x.rule, ExplainRule::S2);
  EXPECT_EQ(TargetWords(x.targets[0]), "RdRp N/A: not detected");

  x = ExplainResultRow(g, v.instrument.family, RowOfWell(v, "A2"));
  EXPECT_EQ(x.rule, ExplainRule::NotInterpreted);
  EXPECT_EQ(TargetWords(x.targets[1]), "E: no Cq");

  x = ExplainResultRow(g, v.instrument.family, RowOfWell(v, "A3"));
  EXPECT_EQ(x.rowClass, NC);
  EXPECT_EQ(x.rule, ExplainRule::N1);

  // The tooltip says when the shown, rounded Cq would have decided otherwise.
  const int a4 = RowOfWell(v, "A4");
  // The Cq 36.004 is shown as "36.00" but judged unrounded: 36.004 > 36, so neither target is
  // detected, IC 28.00 is valid and the row is Negative. Judged by the shown values it would be
  // Positive, so the tooltip has to explain the mismatch.
  EXPECT_EQ(g.Cell(kColRdRp, a4), "36.00");
  EXPECT_EQ(g.Cell(kColResult, a4), kNegative);
  const std::string tip = ResultToolTip(v, a4);
  EXPECT_NE(tip.find(platform::NarrowFromUtf8("RdRp 36.00 \u2264 36: detected")), std::string::npos)
      << tip;
  EXPECT_NE(tip.find("before rounding"), std::string::npos) << tip;
  // The note must stay away where rounding changes nothing, as in this row without numeric RdRp
  // and E values.
  EXPECT_EQ(ResultToolTip(v, a1).find("before rounding"), std::string::npos);

  EXPECT_EQ(ResultToolTip(v, 0), "");   // the header
  EXPECT_EQ(ResultToolTip(v, 99), "");  // no such row
}

TEST(RunSummary, ControlValidity) {
  struct Case {
    const char* name;
    std::vector<Well> wells;
    const char* sentence;
    bool warns;
  };
  // The sample is an ordinary Negative, so only the controls decide the sentence. Each bad control
  // differs from the good one in a Cq: ncBad detects RdRp at 30.00, and pcBad lacks E. The
  // controls have no sample name, so their class comes from the content text.
  const Well sample{"S1", "Unkn", "A01", "N/A", "N/A", "28.00"};
  const Well ncOk{"", "Neg Ctrl", "H11", "N/A", "N/A", "28.00"};
  const Well ncBad{"", "Neg Ctrl", "A02", "30.00", "N/A", "28.00"};
  const Well pcOk{"", "Pos Ctrl", "H12", "25.00", "26.00", "28.00"};
  const Well pcBad{"", "Pos Ctrl", "G12", "25.00", "N/A", "28.00"};
  // A run passes only with at least one control of each sort and none failed. A valid NC does not
  // make up for a failed one, and a control without a verdict counts as failed, not as missing.
  // One failure reads "Control failed", two read "Controls failed".
  const Case cases[] = {
      {"all valid", {sample, ncOk, pcOk}, "Controls passed", false},
      {"NC invalid", {sample, ncBad, pcOk}, "Control failed: NC at A02", true},
      {"PC invalid", {sample, ncOk, pcBad}, "Control failed: PC at G12", true},
      {"both missing", {sample}, "No negative control. No positive control", true},
      {"NC missing", {sample, pcOk}, "No negative control", true},
      {"two NCs, one invalid", {sample, ncOk, ncBad, pcOk}, "Control failed: NC at A02", true},
      {"both invalid", {sample, ncBad, pcBad}, "Controls failed: NC at A02, PC at G12", true},
      {"a control not interpreted",
       {sample, {"", "Neg Ctrl", "B02", "N/A", "", ""}, pcOk},
       "Control failed: NC at B02",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ViewerData v;
    BuildRun(v, kInstrumentCfx96, c.wells);
    const RunSummary s = SummarizeRun(v);
    EXPECT_EQ(s.validity, c.sentence);
    EXPECT_EQ(RunStripWarns(s), c.warns);
    EXPECT_EQ(s.controlsPassed, !c.warns);
    EXPECT_NE(RunStripText(s).find(c.sentence), std::string::npos);
  }
}

TEST(RunSummary, CountsAndStrip) {
  ViewerData v;
  EXPECT_EQ(RunStripText(SummarizeRun(v)), "");  // nothing opened
  BuildRun(v, kInstrumentAb7500Fast,
           {{"S1", "UNKNOWN", "A1", "25.00", "26.00", "N/A"},  // Positive
            {"S2", "UNKNOWN", "A2", "N/A", "N/A", "28.00"},    // Negative
            {"S3", "UNKNOWN", "A3", "N/A", "N/A", "28.00"},    // Negative
            {"S4", "UNKNOWN", "A4", "30.00", "N/A", "28.00"},  // Inconclusive
            {"S5", "UNKNOWN", "A5", "N/A", "N/A", "N/A"},      // Invalid
            {"NC", "NTC", "A6", "30.00", "N/A", "28.00"},      // Invalid control: not a sample
            {"PC", "STANDARD", "A7", "25.00", "26.00", "28.00"}});
  const RunSummary s = SummarizeRun(v);
  // The well count includes the two controls, while the four result counts cover samples only: 1 +
  // 2 + 1 + 1 = 5 of the 7 wells.
  EXPECT_EQ(s.wells, 7);
  EXPECT_EQ(s.positive, 1);
  EXPECT_EQ(s.negative, 2);
  EXPECT_EQ(s.inconclusive, 1);
  EXPECT_EQ(s.invalid, 1);
  // The summary and the table keep their own counts of positives and negatives, and the two must
  // not drift apart.
  EXPECT_EQ(s.positive, v.gdIf.PosCount());
  EXPECT_EQ(s.negative, v.gdIf.NegCount());
  // The NC in A6 is Invalid because RdRp 30.00 is within 36. It is listed here by name and well
  // and leaves the invalid count at 1, which is sample S5.
  EXPECT_EQ(s.failedControls, (std::vector<FailedControl>{{"NC", "A6"}}));
  EXPECT_EQ(
      RunStripText(s),
      platform::NarrowFromUtf8(
          "run.xls \u00b7 AB Fast 7500 \u00b7 7 wells: 1 Positive, 2 Negative, 1 Inconclusive, "
          "1 Invalid \u00b7 Control failed: NC at A6"));

  v.gdIf.ResetResultTable();  // emptied with the table
  EXPECT_EQ(RunStripText(SummarizeRun(v)), "");
  EXPECT_EQ(SummarizeRun(v).validity, "");
}

TEST(RunSummary, TheRunIsShownWithTheInstrumentItWasReadWith) {
  // A one-well CFX96 run stays in the list when another instrument is chosen
  // (only a longer list is emptied).
  ViewerData v;
  BuildRun(v, kInstrumentCfx96, {{"S1", "Unkn", "A03", "25.00", "26.00", "28.00"}});
  std::string code;
  ChangeInstrument(v, code, kInstrumentAb7500);
  // The rest of the test needs the old row still in place, so it stops here if the change of
  // instrument emptied the list.
  ASSERT_EQ(v.gdIf.DataRowCount(), 1);
  EXPECT_EQ(v.instrument.index, kInstrumentAb7500);
  // While the list holds a run, the shown instrument is the one recorded with that run, although
  // the selected index has already moved on.
  EXPECT_EQ(ShownInstrument(v).index, kInstrumentCfx96);
  EXPECT_EQ(RunStripText(SummarizeRun(v)),
            platform::NarrowFromUtf8(
                "run.xls \u00b7 CFX 96 \u00b7 1 well: 1 Positive, 0 Negative, 0 Inconclusive, "
                "0 Invalid \u00b7 No negative control. No positive control"));
  // The plate names its wells as the CFX96 wrote them.
  EXPECT_EQ(WellOfCell(v, 3, 1), "A03");
  // Column 3, row 1 is the cell "A03". The click finds its table row by that name, so naming wells
  // by the newly selected instrument would look for "A3" and match nothing.
  EXPECT_TRUE(ClickPlateCell(v, 3, 1).Has(Change::ResultListCurrent));
  EXPECT_EQ(v.gdIfState.currentRow, 1);
  // With no run the selected instrument counts again.
  v.gdIf.ResetResultTable();
  EXPECT_EQ(ShownInstrument(v).index, kInstrumentAb7500);
  // The same cell is now named without the zero, because the naming follows the selected
  // instrument once no run is left.
  EXPECT_EQ(WellOfCell(v, 3, 1), "A3");
}

}  // namespace
}  // namespace veldra
