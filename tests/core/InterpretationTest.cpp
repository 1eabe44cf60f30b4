#include <gtest/gtest.h>

#include "core/table/ResultTable.h"
#include "core/interpretation/Interpretation.h"

namespace veldra {
namespace {

struct RuleCase {
  RowClass rowClass;
  const char* rdrp;
  const char* e;
  const char* ic;
  const char* result;
  const char* comment;
};

constexpr auto S = RowClass::Sample;
constexpr auto NC = RowClass::NegativeControl;
constexpr auto PC = RowClass::PositiveControl;

TEST(Interpretation, RuleTables) {
  const RuleCase cases[] = {
      // samples: S1..S7
      {S, "25.43", "27.10", "N/A", "Positive", ""},
      {S, "N/A", "N/A", "28.00", "Negative", ""},
      {S, "N/A", "N/A", "N/A", "Invalid", "Retest"},
      {S, "34.10", "N/A", "30.00", "Inconclusive", "Near or below the LoD - Retest"},
      {S, "N/A", "34.10", "30.00", "Inconclusive",
       "Sarbecovirus Positive / Near or below the LoD - Retest"},
      {S, "34.10", "N/A", "N/A", "Invalid", "Retest"},
      {S, "N/A", "30.00", "33.00", "Invalid", "Retest"},
      // cut-offs compare numbers
      {S, "9.50", "9.80", "25.00", "Positive", ""},
      {S, "36", "36", "Undetermined", "Positive", ""},
      {S, "36.00", "36.00", "30", "Positive", ""},
      {S, "36.01", "36.00", "30", "Inconclusive", "Sarbecovirus Positive / Near or below the LoD - Retest"},
      {S, "100.20", "100.20", "31", "Negative", ""},
      {S, "4.8", "N/A", "32.00", "Inconclusive", "Near or below the LoD - Retest"},
      {S, "N/A", "N/A", "32.01", "Invalid", "Retest"},
      {S, "NaN", "Inf", " 3.50 ", "Negative", ""},
      {S, "Undetermined", "40.12", "31.99", "Negative", ""},
      {S, "1e1", "2.5E+1", "30", "Positive", ""},
      {S, "25,4", "25.4", "30", "Inconclusive", "Sarbecovirus Positive / Near or below the LoD - Retest"},
      // negative controls
      {NC, "N/A", "N/A", "30.00", "Valid", ""},
      {NC, "N/A", "N/A", "32.50", "Invalid", ""},
      {NC, "35.00", "N/A", "30.00", "Invalid", ""},
      {NC, "Undetermined", "37.2", "32.00", "Valid", ""},
      // positive controls
      {PC, "25.00", "26.00", "30.00", "Valid", ""},
      {PC, "25.00", "26.00", "N/A", "Invalid", ""},
      {PC, "36.00", "26.00", "32", "Valid", ""},
  };
  for (const auto& c : cases) {
    const auto v = Interpret(c.rowClass, c.rdrp, c.e, c.ic);
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->result, c.result) << c.rdrp << " / " << c.e << " / " << c.ic;
    EXPECT_EQ(v->comment, c.comment) << c.rdrp << " / " << c.e << " / " << c.ic;
  }
}

TEST(Interpretation, RowClasses) {
  EXPECT_EQ(CfxRowClass("Unkn"), RowClass::Sample);
  EXPECT_EQ(CfxRowClass("Neg Ctrl"), RowClass::NegativeControl);
  EXPECT_EQ(CfxRowClass("Pos Ctrl"), RowClass::PositiveControl);
  for (const char* other : {"unkn", "Std", "Unkn-01", "NTC", ""})
    EXPECT_EQ(CfxRowClass(other), RowClass::Other) << other;

  EXPECT_EQ(AbRowClass("NC1NTC"), RowClass::NegativeControl);
  EXPECT_EQ(AbRowClass("NCNTC"), RowClass::NegativeControl);
  EXPECT_EQ(AbRowClass("PC2"), RowClass::PositiveControl);
  for (const char* sample : {"NTC", "N", "", "nc1", "S1UNKNOWN"})
    EXPECT_EQ(AbRowClass(sample), RowClass::Sample) << sample;
}

TEST(Interpretation, RowWritesAndCounters) {
  ResultTable t;

  // An empty Cq text changes nothing.
  t.Grid().SetCell(kColResult, 1, "before");
  t.InterpretCfxRow(1, "Unkn", "25", "", "30");
  EXPECT_EQ(t.Grid().Cell(kColResult, 1), "before");

  // Other class: cells written empty.
  t.Grid().SetCell(kColResult, 1, "stale");
  t.InterpretCfxRow(1, "Std", "25", "25", "30");
  EXPECT_EQ(t.Grid().Cell(kColResult, 1), "");

  // Interpreting the same row again counts it once; a changed verdict moves
  // the count.
  t.InterpretCfxRow(1, "Unkn", "25", "25", "30");
  t.InterpretCfxRow(1, "Unkn", "25", "25", "30");
  EXPECT_EQ(t.PosCount(), 1);
  t.InterpretAbRow(1, "S1", "N/A", "N/A", "30");
  EXPECT_EQ(t.PosCount(), 0);
  EXPECT_EQ(t.NegCount(), 1);
  EXPECT_EQ(t.Grid().Cell(kColResult, 1), "Negative");
}

}  // namespace
}  // namespace veldra
