/*
 * Checks the text helpers against fixed inputs and results, mostly where a position, count or
 * width falls outside the text. Positions and field numbers count from 1, and NthPos answers 0 for
 * not found. A table row that fails prints its inputs and the loop goes on, so one wrong row does
 * not hide the rest.
 */
#include <gtest/gtest.h>

#include "core/text/TextFunctions.h"

namespace veldra {
namespace {

TEST(TextFunctions, LimitLeftMid) {
  EXPECT_EQ(LimitToRange(0, 1, 6), 1);
  EXPECT_EQ(LimitToRange(9, 1, 6), 6);
  // When the bounds cross, the upper one wins: 1 limited to 1..0 gives 0.
  EXPECT_EQ(LimitToRange(1, 1, 0), 0);

  struct Case {
    std::string s;
    int p, n;
    std::string want;
  };
  // The start is pulled into the text, but a part that does not fit is empty, not shortened: start
  // 9 becomes 6, so one character gives "f" and two give nothing.
  for (const Case& c : std::initializer_list<Case>{{"abcdef", 2, 3, "bcd"},
                                                   {"abcdef", 0, 2, "ab"},
                                                   {"abcdef", 9, 1, "f"},
                                                   {"abcdef", 9, 2, ""},
                                                   {"abcdef", 5, 3, ""},
                                                   {"abcdef", 3, 0, ""},
                                                   {"", 1, 1, ""},
                                                   {"abcdef", 2, -1, ""}})
    EXPECT_EQ(MidPart(c.s, c.p, c.n), c.want) << c.s << " " << c.p << " " << c.n;
  EXPECT_EQ(LeftPart("abc", 2), "ab");
  EXPECT_EQ(LeftPart("abc", 5), "");
  EXPECT_EQ(LeftPart("abc", 0), "");
}

TEST(TextFunctions, SearchPadAndFields) {
  struct PosCase {
    std::string s, t;
    int n, want;
  };
  // Matches do not overlap here: in "aaaa" the second "aa" is at 3, not 2.
  for (const PosCase& c : std::initializer_list<PosCase>{{"a|b|c", "|", 2, 4},
                                                         {"a|b|c", "|", 3, 0},
                                                         {"aaaa", "aa", 2, 3},
                                                         {"aaa", "aa", 2, 0},
                                                         {"a|b", "|", 0, 0}})
    EXPECT_EQ(NthPos(c.s, c.t, c.n), c.want) << c.s << " " << c.t << " " << c.n;

  struct PadCase {
    std::string s, f;
    int w;
    std::string want;
  };
  // Only whole fillers go in front, so the result can fall short of the width: "xy" needs 3 more,
  // one "ab" fits, and 4 characters come back. A text that is too long loses its end.
  for (const PadCase& c : std::initializer_list<PadCase>{{"S1", "Z", 10, "ZZZZZZZZS1"},
                                                         {"", "Z", 10, "ZZZZZZZZZZ"},
                                                         {"SAMPLE-0001", "Z", 10, "SAMPLE-000"},
                                                         {"7", "0", 2, "07"},
                                                         {"12", "0", 2, "12"},
                                                         {"x", "ab", 5, "ababx"},
                                                         {"xy", "ab", 5, "abxy"},
                                                         {"abc", "Z", 0, ""}})
    EXPECT_EQ(PadLeft(c.s, c.f, c.w), c.want) << c.s << " " << c.f << " " << c.w;

  struct FieldCase {
    std::string s, d;
    int n;
    std::string want;
  };
  for (const FieldCase& c :
       std::initializer_list<FieldCase>{{"a|b|c", "|", 1, "a"},
                                        {"a|b|c", "|", 3, "c"},
                                        {"a|b|c", "|", 4, ""},
                                        {"abc", "|", 2, ""},
                                        {"a||c", "|", 2, ""},
                                        {"a|b|", "|", 3, ""},
                                        {"|a", "|", 1, ""},
                                        {"a::b", "::", 2, "b"},
                                        {"a|b", "|", 0, ""},
                                        {"C:\\Run\\plate1.pcrd", "\\", 3, "plate1.pcrd"}})
    EXPECT_EQ(GetField(c.s, c.d, c.n), c.want) << c.s << " " << c.d << " " << c.n;

  EXPECT_EQ(CountOccurrences("C:\\Run\\plate1.pcrd", "\\", 1), 2);
  // Unlike NthPos, this counts overlapping matches: "aa" starts at 1 and at 2 in "aaa".
  EXPECT_EQ(CountOccurrences("aaa", "aa", 1), 2);
  EXPECT_EQ(CountOccurrences("", "\\", 1), 0);

  int end = 0;
  EXPECT_TRUE(MatchAt("abcd", "bc", 2, &end));
  EXPECT_EQ(end, 4);
  // The end is set on failure too: b matches at 2, then c differs from d at 3, where it stays.
  EXPECT_FALSE(MatchAt("abcd", "bd", 2, &end));
  EXPECT_EQ(end, 3);
}

}  // namespace
}  // namespace veldra
