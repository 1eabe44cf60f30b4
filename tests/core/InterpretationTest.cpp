/*
 * Checks how the three Cq texts of a row become a verdict, from reading the numbers up to the
 * result cell and the counters of the table. Most tests are tables of inputs and expected outputs
 * and share nothing. The locale test changes the numeric locale and LOCPATH for the whole process,
 * so it resets both before it ends. The last test makes its calls on one row of one table, and
 * each step builds on what the step before left there.
 */
#include <gtest/gtest.h>

#include "TestNeeds.h"
#ifndef _WIN32
#include <unistd.h>
#endif

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>

#include "core/interpretation/Interpretation.h"
#include "core/table/ResultTable.h"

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
  // Both cut-offs include their limit. Targets of 36.00 and 36.00 are Positive, but 36.01 with
  // 36.00 is Inconclusive; a control of 32.00 still counts, while 32.01 with no target is Invalid.
  // Compared as text, "100.20" would sort below "36" and wrongly pass.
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
      {S, "36.01", "36.00", "30", "Inconclusive",
       "Sarbecovirus Positive / Near or below the LoD - Retest"},
      {S, "100.20", "100.20", "31", "Negative", ""},
      {S, "4.8", "N/A", "32.00", "Inconclusive", "Near or below the LoD - Retest"},
      {S, "N/A", "N/A", "32.01", "Invalid", "Retest"},
      {S, "NaN", "Inf", " 3.50 ", "Negative", ""},
      {S, "Undetermined", "40.12", "31.99", "Negative", ""},
      {S, "1e1", "2.5E+1", "30", "Positive", ""},
      {S, "25,4", "25.4", "30", "Inconclusive",
       "Sarbecovirus Positive / Near or below the LoD - Retest"},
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
    // The verdict is dereferenced below, so a missing one has to end the test here.
    ASSERT_TRUE(v.has_value());
    EXPECT_EQ(v->result, c.result) << c.rdrp << " / " << c.e << " / " << c.ic;
    EXPECT_EQ(v->comment, c.comment) << c.rdrp << " / " << c.e << " / " << c.ic;
  }
}

TEST(Interpretation, CqNumbers) {
  struct Case {
    const char* text;
    std::optional<double> value;
  };
  // The range is judged on the whole number, not on the exponent alone: "-0.001e312" is -1e309 and
  // has no value. Too large gives no value, too small gives zero.
  const Case cases[] = {
      {"25.43", 25.43},
      {" \t3.50 ", 3.5},
      {"+4.25", 4.25},
      {"-0.5", -0.5},
      {".5", 0.5},
      {"5.", 5.0},
      {"007", 7.0},
      {"1e1", 10.0},
      {"2.5E+1", 25.0},
      {"250e-1", 25.0},
      {"1.7976931348623157e308", 1.7976931348623157e308},
      {"4.9e-324", 4.9e-324},  // the smallest double
      {"1e-999", 0.0},         // nearer zero than any double
      {"0.0001e-400", 0.0},
      {"1e999", std::nullopt},  // beyond the largest double
      {"-0.001e312", std::nullopt},
      {"", std::nullopt},
      {"  ", std::nullopt},
      {"N/A", std::nullopt},
      {"Undetermined", std::nullopt},
      {"NaN", std::nullopt},
      {"nan", std::nullopt},
      {"Inf", std::nullopt},
      {"-infinity", std::nullopt},
      {"0x1A", std::nullopt},
      {"25,4", std::nullopt},
      {"1 000", std::nullopt},
      {".", std::nullopt},
      {"1e", std::nullopt},
      {"1e+", std::nullopt},
      {"+-1", std::nullopt},
      {"12a", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseCqNumber(c.text), c.value) << "'" << c.text << "'";
  // -0.0 == 0.0 holds, so the table above cannot see a lost sign; only signbit can.
  EXPECT_TRUE(std::signbit(*ParseCqNumber("-1e-999")));
}

#ifndef _WIN32  // localedef and LOCPATH are glibc's
// A locale whose decimal point is a comma, made for the test; the Cq texts
// keep reading with ".".
TEST(Interpretation, CqNumbersIgnoreTheLocale) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folder.
  const fs::path dir = fs::temp_directory_path() / ("veldra-locale-" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // The unnamed stream is destroyed at the end of the statement, which writes and closes the file
  // before localedef reads it.
  std::ofstream(dir / "comma.src") << "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                                      "grouping 3;3\nEND LC_NUMERIC\n";
  const std::string make = "localedef -c -i '" + (dir / "comma.src").string() + "' '" +
                           (dir / "comma").string() + "' > /dev/null 2>&1";
  // The exit status is not needed: whether setlocale finds the locale below decides.
  std::system(make.c_str());
  ::setenv("LOCPATH", dir.string().c_str(), 1);
  const bool comma = std::setlocale(LC_NUMERIC, "comma") != nullptr;
  if (comma) {
    // Shows that the comma locale is really in force: strtod stops at the "." and returns 3.
    // Without this the checks below would prove nothing.
    EXPECT_EQ(std::strtod("3.50", nullptr), 3.0);  // the locale binds the C library
    EXPECT_EQ(ParseCqNumber("3.50"), 3.5);
    EXPECT_EQ(ParseCqNumber(" 31.99 "), 31.99);
    EXPECT_EQ(ParseCqNumber("25,4"), std::nullopt);
    // A reader that stopped at the "." would take 32.50 for 32 and let it under the cut-off.
    EXPECT_FALSE(CqAtOrUnder("32.50", 32.0));
    EXPECT_TRUE(CqAtOrUnder("32.00", 32.0));
  }
  // Locale, variable and folder are cleaned up before the need is checked, so later tests are
  // unaffected even when no locale could be made.
  std::setlocale(LC_NUMERIC, "C");
  ::unsetenv("LOCPATH");
  fs::remove_all(dir);
  VELDRA_NEEDS(comma, "localedef cannot make a locale here");
}
#endif

TEST(Interpretation, RowClasses) {
  EXPECT_EQ(CfxRowClass("Unkn"), RowClass::Sample);
  EXPECT_EQ(CfxRowClass("Neg Ctrl"), RowClass::NegativeControl);
  EXPECT_EQ(CfxRowClass("Pos Ctrl"), RowClass::PositiveControl);
  for (const char* other : {"unkn", "Std", "Unkn-01", "NTC", ""})
    EXPECT_EQ(CfxRowClass(other), RowClass::Other) << other;

  // Here the start of the name decides, in capitals: "NTC" alone and "nc1" are samples, and unlike
  // the Cfx names an unknown one is a sample too, not Other.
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
  // The second Cq text is the empty one, so the earlier cell text has to survive.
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
  // Row 1 was Positive and turns Negative, so one count goes down as the other goes up, although
  // another method wrote the first verdict.
  t.InterpretAbRow(1, "S1", "N/A", "N/A", "30");
  EXPECT_EQ(t.PosCount(), 0);
  EXPECT_EQ(t.NegCount(), 1);
  EXPECT_EQ(t.Grid().Cell(kColResult, 1), "Negative");
}

}  // namespace
}  // namespace veldra
