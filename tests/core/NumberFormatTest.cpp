// Number-format engine: table-driven checks against the spreadsheet-derived vectors in
// VELDRA_SHARED_DIR/numfmt (read at run time) plus hand-written cases for the formats the
// instrument exports use, the date systems and hostile codes.

#include <gtest/gtest.h>

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "core/workbook/NumberFormat.h"
#include "core/workbook/NumberFormatDigits.h"

namespace veldra {
namespace {

// Regression floors: the pass counts the engine reaches today. Cases flagged in the vector
// files as failures of the library the vectors come from have floors of their own.
constexpr int kGeneralThreshold = 496;         // of 496 rows
// Equals 24 * 28 + 7, the total the test demands, so a single mismatch fails it.
constexpr int kImpliedThreshold = 679;         // of 679 (value, id) cases
constexpr int kOdditiesThreshold = 271;        // of 271 cases with an expected text
// Up to six of the flagged cases may still differ from the expected text.
constexpr int kOdditiesFlaggedThreshold = 10;  // of 16 flagged cases
constexpr int kExpThreshold = 177;             // of 177 cells
// Together with the 177 above this makes the 180 cells, 45 rows of 4 formats, that the test
// counts.
constexpr int kExpFlaggedThreshold = 3;        // of 3 flagged cells
constexpr int kDateThreshold = 20;             // of 20 rows
constexpr int kIsDateThreshold = 445;          // of 445 rows

// ---- a small JSON reader: arrays, strings, numbers (IEEE doubles via strtod), literals ----

struct Json {
  // Objects have no type here: a "{" fits no branch of JsonReader::Value and fails the parse.
  enum class Type { Null, Bool, Number, String, Array };
  // The default matters, because the reader sets nothing for null. Only the field that belongs to
  // the type is filled; the others keep their defaults.
  Type type = Type::Null;
  bool boolean = false;
  double number = 0.0;
  std::string text;
  // Since C++17 a vector may be declared with the type that is still being defined.
  std::vector<Json> items;
};

// A recursive descent reader. Its methods start at pos_ and on success leave it just behind what
// they took; after a failure the position and the half-filled value are of no use. A reader serves
// one Read, since nothing sets pos_ back.
class JsonReader {
 public:
  // Keeps a view, not a copy, so the text must outlive the reader.
  explicit JsonReader(std::string_view s) : s_(s) {}

  // The text must hold exactly one value: anything but white space after it fails.
  bool Read(Json& out) {
    if (!Value(out, 0)) return false;
    SkipSpace();
    return pos_ == s_.size();
  }

 private:
  void SkipSpace() {
    while (pos_ < s_.size() &&
           (s_[pos_] == ' ' || s_[pos_] == '\t' || s_[pos_] == '\n' || s_[pos_] == '\r')) {
      ++pos_;
    }
  }

  // Moves on only when the whole word matches, so callers can try one word after another. At the
  // end of the text substr gives an empty view, which matches no word.
  bool Literal(std::string_view word) {
    if (s_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }

  // Writes a code point as one to four bytes, the lead byte telling the length. For example 0x20AC
  // takes the three-byte branch and becomes E2 82 AC.
  static void AppendUtf8(std::string& out, unsigned cp) {
    if (cp < 0x80) {
      out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
      // Reached by code points joined from a surrogate pair: 0x1F600 becomes F0 9F 98 80.
      out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
  }

  bool Hex4(unsigned& cp) {
    // pos_ never passes the size, so the unsigned subtraction cannot wrap.
    if (s_.size() - pos_ < 4) return false;
    cp = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = s_[pos_++];
      // Makes room for the next digit: "20AC" grows through 0x2, 0x20 and 0x20A to 0x20AC.
      cp <<= 4;
      if (c >= '0' && c <= '9') {
        cp |= static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        cp |= static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        cp |= static_cast<unsigned>(c - 'A' + 10);
      } else {
        return false;
      }
    }
    return true;
  }

  // The caller has already seen the opening quote. The text is appended to out, and running out of
  // input before the closing quote is a failure.
  bool String(std::string& out) {
    ++pos_;  // opening quote
    while (pos_ < s_.size()) {
      const char c = s_[pos_++];
      if (c == '"') return true;
      // Bytes outside an escape are copied as they are, so UTF-8 in the file passes through
      // unchanged.
      if (c != '\\') {
        out.push_back(c);
        continue;
      }
      if (pos_ >= s_.size()) return false;
      const char e = s_[pos_++];
      switch (e) {
        case '"':
          out.push_back('"');
          break;
        case '\\':
          out.push_back('\\');
          break;
        case '/':
          out.push_back('/');
          break;
        case 'b':
          out.push_back('\b');
          break;
        case 'f':
          out.push_back('\f');
          break;
        case 'n':
          out.push_back('\n');
          break;
        case 'r':
          out.push_back('\r');
          break;
        case 't':
          out.push_back('\t');
          break;
        case 'u': {
          unsigned cp = 0;
          if (!Hex4(cp)) return false;
          if (cp >= 0xD800 && cp < 0xDC00 && Literal("\\u")) {
            unsigned low = 0;
            if (!Hex4(low)) return false;
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          }
          AppendUtf8(out, cp);
          break;
        }
        default:
          return false;
      }
    }
    return false;
  }

  // Chooses by the first character after white space. out must be freshly made, because null and
  // false rely on its defaults.
  bool Value(Json& out, int depth) {
    // Bounds the recursion, so deeply nested input fails instead of using up the stack. The
    // outermost value has depth 0.
    if (depth > 16) return false;
    SkipSpace();
    if (pos_ >= s_.size()) return false;
    const char c = s_[pos_];
    if (c == '[') {
      out.type = Json::Type::Array;
      ++pos_;
      SkipSpace();
      // The empty array is dealt with first, because the loop demands a value after each bracket
      // or comma. For the same reason "[1,]" fails.
      if (pos_ < s_.size() && s_[pos_] == ']') {
        ++pos_;
        return true;
      }
      while (true) {
        // The element is filled in place. The reference stays good during the recursion, which
        // only adds to the element's own items.
        out.items.emplace_back();
        if (!Value(out.items.back(), depth + 1)) return false;
        SkipSpace();
        if (pos_ >= s_.size()) return false;
        if (s_[pos_] == ',') {
          ++pos_;
          continue;
        }
        if (s_[pos_] == ']') {
          ++pos_;
          return true;
        }
        return false;
      }
    }
    if (c == '"') {
      out.type = Json::Type::String;
      return String(out.text);
    }
    if (Literal("true")) {
      out.type = Json::Type::Bool;
      out.boolean = true;
      return true;
    }
    if (Literal("false")) {
      out.type = Json::Type::Bool;
      return true;
    }
    if (Literal("null")) return true;
    // What is left must be a number: the longest run of number characters is taken, and strtod
    // then judges whether it is one.
    size_t end = pos_;
    while (end < s_.size() && std::string_view("+-.0123456789eE").find(s_[end]) != npos) ++end;
    if (end == pos_) return false;
    // strtod needs a terminated string, which a view into the middle of the text is not.
    const std::string token(s_.substr(pos_, end - pos_));
    char* stop = nullptr;
    out.type = Json::Type::Number;
    // strtod follows the numeric locale, so the process must be in one whose decimal point is ".".
    out.number = std::strtod(token.c_str(), &stop);
    pos_ = end;
    // The number must use up the whole run: for "1-2" strtod stops at the minus, and the parse
    // fails.
    return stop == token.c_str() + token.size();
  }

  static constexpr size_t npos = std::string_view::npos;
  std::string_view s_;
  size_t pos_ = 0;
};

// ---- shared helpers ----

std::string VectorPath(const char* name) {
  return std::string(VELDRA_SHARED_DIR) + "/numfmt/" + name;
}

// Binary mode keeps the line ends as they are in the file. Only a file that cannot be opened gives
// false.
bool ReadText(const std::string& path, std::string& out) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::ostringstream ss;
  // An empty file sets the fail bit of ss here, but str() still gives the empty text.
  ss << in.rdbuf();
  out = ss.str();
  return true;
}

// A macro and not a function, because GTEST_SKIP returns from the function it stands in and text
// must be declared in the test itself. It expands to two statements, so it needs a block around
// it.
#define LOAD_VECTOR_FILE(name, text) \
  std::string text;                  \
  if (!ReadText(VectorPath(name), text)) GTEST_SKIP() << "no " << VectorPath(name)

// EXPECT and not ASSERT, since a fatal assertion cannot be used in a function that returns a
// value. After a failed parse the caller goes on with what was read so far.
Json ParseVectorJson(const std::string& text) {
  Json root;
  JsonReader reader(text);
  EXPECT_TRUE(reader.Read(root)) << "the vector file does not parse";
  return root;
}

// Null, and an array too, becomes the empty cell.
CellValue ToCell(const Json& v) {
  switch (v.type) {
    case Json::Type::Number:
      return CellValue::Number(v.number);
    case Json::Type::Bool:
      return CellValue::Boolean(v.boolean);
    case Json::Type::String:
      return CellValue::Text(v.text);
    default:
      return CellValue{};
  }
}

std::string Describe(const Json& v) {
  if (v.type == Json::Type::String) return "\"" + v.text + "\"";
  if (v.type == Json::Type::Bool) return v.boolean ? "true" : "false";
  // 17 significant digits tell any two doubles apart; the longest such text has 24 characters and
  // fits. Null also ends up here and prints as 0.
  char buf[40];
  std::snprintf(buf, sizeof buf, "%.17g", v.number);
  return buf;
}

// Pass counts of one vector file; mismatches are listed (at most a few) but only a fall below
// the threshold fails the test.
struct Tally {
  const char* file;
  int pass = 0;
  int total = 0;
  int knownPass = 0;  // cases flagged as known failures of the source library
  int knownTotal = 0;
  int listed = 0;

  explicit Tally(const char* f) : file(f) {}

  // Flagged cases are counted apart, so total and pass cover only the unflagged ones and each
  // group is held to its own floor.
  void Check(bool known, const std::string& got, const std::string& expected,
             const std::string& what) {
    const bool ok = got == expected;
    if (known) {
      ++knownTotal;
      knownPass += ok ? 1 : 0;
    } else {
      ++total;
      pass += ok ? 1 : 0;
    }
    // The limit holds for the listing alone, flagged and unflagged together; the counts above go
    // on.
    if (!ok && listed < 40) {
      ++listed;
      std::cout << "  [" << file << (known ? ", flagged" : "") << "] " << what << ": got \"" << got
                << "\", expected \"" << expected << "\"\n";
    }
  }

  void Report() const {
    std::cout << "[ numfmt   ] " << file << ": " << pass << "/" << total << " pass";
    if (knownTotal > 0) std::cout << "; flagged known failures: " << knownPass << "/" << knownTotal;
    std::cout << "\n";
  }
};

// ---- the vector files ----

TEST(NumberFormatVectors, GeneralFormat) {
  LOAD_VECTOR_FILE("general.json", text);
  const Json root = ParseVectorJson(text);
  Tally tally("general.json");
  for (const Json& row : root.items) {
    // A row is value, format id, expected text. The size is checked before the items are indexed.
    ASSERT_EQ(row.items.size(), 3u);
    const std::string code(BuiltinFormatCode(static_cast<int>(row.items[1].number)));
    tally.Check(false, FormatCellText(ToCell(row.items[0]), code, false), row.items[2].text,
                Describe(row.items[0]));
  }
  tally.Report();
  // The exact total also notices rows added to the file, which a floor on the passes would let by.
  EXPECT_EQ(tally.total, 496);
  EXPECT_GE(tally.pass, kGeneralThreshold);
}

TEST(NumberFormatVectors, BuiltinFormatIds) {
  LOAD_VECTOR_FILE("implied.json", text);
  const Json root = ParseVectorJson(text);
  Tally tally("implied.json");
  auto check = [&](const Json& value, const Json& id, const Json& expected) {
    const int n = static_cast<int>(id.number);
    const std::string code(BuiltinFormatCode(n));
    tally.Check(false, FormatCellText(ToCell(value), code, false), expected.text,
                Describe(value) + " id " + std::to_string(n));
  };
  for (const Json& row : root.items) {
    // Rows come in two shapes: a value with a list of (id, text) pairs, or a single value, id and
    // text.
    if (row.items.size() == 2) {
      for (const Json& pair : row.items[1].items) check(row.items[0], pair.items[0], pair.items[1]);
    } else {
      ASSERT_EQ(row.items.size(), 3u);
      check(row.items[0], row.items[1], row.items[2]);
    }
  }
  tally.Report();
  EXPECT_EQ(tally.total, 24 * 28 + 7);
  EXPECT_GE(tally.pass, kImpliedThreshold);
}

TEST(NumberFormatVectors, UnusualCodes) {
  LOAD_VECTOR_FILE("oddities.json", text);
  const Json root = ParseVectorJson(text);
  Tally tally("oddities.json");
  int rejected = 0;
  for (const Json& row : root.items) {
    ASSERT_GE(row.items.size(), 2u);
    const Json& format = row.items[0];
    // The first item is either a format code or the number of a built-in one. The remaining items
    // are the cases for it.
    const std::string code = format.type == Json::Type::String
                                 ? format.text
                                 : std::string(BuiltinFormatCode(static_cast<int>(format.number)));
    for (size_t i = 1; i < row.items.size(); ++i) {
      const Json& c = row.items[i];
      // Formatted before the size is looked at, so that codes without an expected text run as
      // well.
      const std::string got = FormatCellText(ToCell(c.items[0]), code, false);
      if (c.items.size() == 1) {
        ++rejected;  // a code the source library refuses: only "no crash" is checked
        continue;
      }
      // A third item "#" marks a flagged case.
      const bool known = c.items.size() == 3 && c.items[2].text == "#";
      tally.Check(known, got, c.items[1].text, "'" + code + "' " + Describe(c.items[0]));
    }
  }
  tally.Report();
  std::cout << "[ numfmt   ] oddities.json: " << rejected
            << " cases without an expected text ran\n";
  EXPECT_EQ(tally.total, 271);
  EXPECT_GE(tally.pass, kOdditiesThreshold);
  EXPECT_GE(tally.knownPass, kOdditiesFlaggedThreshold);
}

TEST(NumberFormatVectors, EngineeringExponents) {
  LOAD_VECTOR_FILE("exp.tsv", text);
  // The first line names the format codes from its second column on. Each further line starts with
  // the value, followed by its text in each format.
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.empty()) continue;
    std::vector<std::string> fields;
    // getline yields no field after a trailing tab, so a line that ends in an empty cell comes out
    // one field short and stops at the size check below.
    std::istringstream cells(line);
    std::string cell;
    while (std::getline(cells, cell, '\t')) fields.push_back(cell);
    rows.push_back(std::move(fields));
  }
  ASSERT_FALSE(rows.empty());
  const std::vector<std::string>& header = rows[0];
  Tally tally("exp.tsv");
  for (size_t r = 1; r < rows.size(); ++r) {
    ASSERT_EQ(rows[r].size(), header.size());
    const double value = std::strtod(rows[r][0].c_str(), nullptr);
    for (size_t c = 1; c < header.size(); ++c) {
      std::string expected = rows[r][c];
      // A leading "|" flags the cell. It is not part of the expected text and is removed before
      // the comparison.
      const bool known = !expected.empty() && expected[0] == '|';
      if (known) expected.erase(0, 1);
      tally.Check(known, FormatCellText(CellValue::Number(value), header[c], false), expected,
                  "'" + header[c] + "' " + rows[r][0]);
    }
  }
  tally.Report();
  EXPECT_EQ(tally.total + tally.knownTotal, 45 * 4);
  EXPECT_GE(tally.pass, kExpThreshold);
  EXPECT_GE(tally.knownPass, kExpFlaggedThreshold);
}

// The serial of a calendar date, computed with the standard library's calendar.
double SerialOf(int year, int month, int day, bool date1904) {
  using namespace std::chrono;
  const sys_days d{std::chrono::year{year} / month / day};
  // Day 0 is 1 January 1904 itself, so 2 January 2000 is 35065.
  if (date1904) return static_cast<double>((d - sys_days{1904y / 1 / 1}).count());
  // Counting from 30 December 1899 gives 61 for 1 March 1900. Earlier dates then lose one: 28
  // February is 59 and 1 January is 1, which leaves 60 for the day that never was.
  double serial = static_cast<double>((d - sys_days{1899y / 12 / 30}).count());
  if (d < sys_days{1900y / 3 / 1}) serial -= 1;  // before the 29 February 1900 that never was
  return serial;
}

TEST(NumberFormatVectors, DateSystemsRoundTrip) {
  LOAD_VECTOR_FILE("date.json", text);
  const Json root = ParseVectorJson(text);
  Tally tally("date.json");
  for (const Json& row : root.items) {
    ASSERT_EQ(row.items.size(), 3u);
    int y = 0, m = 0, d = 0;
    // The date is written as a JavaScript constructor call, whose months count from 0; hence the m
    // + 1 below.
    ASSERT_EQ(std::sscanf(row.items[0].text.c_str(), "new Date(%d,%d,%d)", &y, &m, &d), 3);
    const bool date1904 = row.items[2].boolean;
    const double serial =
        SerialOf(y, static_cast<unsigned>(m + 1), static_cast<unsigned>(d), date1904);
    // The serials are whole days, so the time part has to come out as midnight.
    tally.Check(false, FormatCellText(CellValue::Number(serial), "yyyy-mm-dd HH:MM:SS", date1904),
                row.items[1].text, row.items[0].text + (date1904 ? " (1904)" : " (1900)"));
  }
  tally.Report();
  EXPECT_EQ(tally.total, 20);
  EXPECT_GE(tally.pass, kDateThreshold);
}

TEST(NumberFormatVectors, DateDetection) {
  LOAD_VECTOR_FILE("is_date.json", text);
  const Json root = ParseVectorJson(text);
  Tally tally("is_date.json");
  for (const Json& row : root.items) {
    ASSERT_EQ(row.items.size(), 2u);
    // Both booleans are turned into words, because Tally compares texts.
    const bool got = IsDateFormat(row.items[0].text);
    tally.Check(false, got ? "true" : "false", row.items[1].boolean ? "true" : "false",
                "'" + row.items[0].text + "'");
  }
  tally.Report();
  EXPECT_EQ(tally.total, 445);
  EXPECT_GE(tally.pass, kIsDateThreshold);
}

// ---- hand-written cases ----

struct Case {
  double value;
  const char* code;
  const char* expected;
};

// The checks are not fatal, so one failing case does not hide the ones after it.
void ExpectAll(const std::vector<Case>& cases, bool date1904 = false) {
  for (const Case& c : cases) {
    EXPECT_EQ(FormatCellText(CellValue::Number(c.value), c.code, date1904), c.expected)
        << "value " << c.value << " code '" << c.code << "'";
  }
}

TEST(NumberFormat, InstrumentExportFormats) {
  // In a code with two sections the second gets the value without its sign and writes the minus
  // itself, so -16.5 shows one minus, not two. General turns to an exponent for the twelve digits
  // of 123456789123 but keeps ten digits of the Ct value.
  ExpectAll({
      {16.5034631593613, "###0.00;-###0.00", "16.50"},  // CFX Cq
      {-16.5034631593613, "###0.00;-###0.00", "-16.50"},
      {0.0, "###0.00;-###0.00", "0.00"},
      {0.004, "###0.00;-###0.00", "0.00"},
      {12345.675, "###0.00;-###0.00", "12345.68"},
      {12.0, "###0;-###0", "12"},  // CFX cycle number
      {-3.0, "###0;-###0", "-3"},
      {22.752840042114258, "General", "22.75284004"},  // 7500 Ct
      {1.0, "General", "1"},
      {1e-10, "General", "1E-10"},
      {123456789123.0, "General", "1.23457E+11"},
  });
}

// The currency and accounting ids (5-8, 41-44) are not in implied.json.
TEST(NumberFormat, BuiltinCurrencyAndAccountingIds) {
  // Holds a CellValue and not a double, because id 44 is also tried with a text.
  struct IdCase {
    int id;
    CellValue value;
    const char* expected;
  };
  // The space after "$1,235" takes the place of the closing parenthesis of a negative amount, so
  // the digits line up. The accounting ids show zero as a dash.
  const IdCase cases[] = {
      {5, CellValue::Number(1234.5), "$1,235 "},
      {5, CellValue::Number(-5), "($5)"},
      {8, CellValue::Number(-1234.5), "($1,234.50)"},
      {41, CellValue::Number(-1234), " (1,234)"},
      {42, CellValue::Number(0), " $- "},
      {43, CellValue::Number(1234.5), " 1,234.50 "},
      {44, CellValue::Number(0), " $-   "},
      {44, CellValue::Text("n/a"), " n/a "},
  };
  for (const IdCase& c : cases) {
    EXPECT_EQ(FormatCellText(c.value, BuiltinFormatCode(c.id), false), c.expected) << c.id;
  }
  // Runs through the ids without a code as well; those must not count as dates.
  for (int id = 0; id < 50; ++id) {
    const bool date = (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
    EXPECT_EQ(IsDateFormat(BuiltinFormatCode(id)), date) << id;
  }
  // An id below zero, one without a code and 164, where a workbook's own formats begin, all give
  // the empty code.
  EXPECT_EQ(BuiltinFormatCode(-1), "");
  EXPECT_EQ(BuiltinFormatCode(30), "");
  EXPECT_EQ(BuiltinFormatCode(164), "");
}

TEST(NumberFormat, DecimalRoundingUsesFifteenDigits) {
  // Rounding starts from 15 decimal digits, not from the binary value: 1.005 is first
  // 1.00500000000000 and then 1.01, and 0.1 + 0.2 loses its trailing 4. 999.96 rounds up to
  // 1000.0, so its exponent has to move on to the next multiple of three.
  ExpectAll({
      {1.005, "0.00", "1.01"},  // binary 1.00499999999999989...
      {2.5, "0", "3"},
      {-2.5, "0", "-3"},
      {0.1 + 0.2, "0.00000000000000000", "0.30000000000000000"},
      {-0.4, "0", "-0"},
      {1e20, "#,##0", "100,000,000,000,000,000,000"},
      {999.96, "##0.0E+0", "1.0E+3"},
      {0.5, "#.##", ".5"},
      {1234.5, "#,##0.00", "1,234.50"},
  });
}

TEST(NumberFormat, DateSystemsAndLimits) {
  // A time is rounded to what the code shows, and that can carry: 0.99999999 becomes midnight, and
  // the last day of 9999 passes the limit and shows nothing. Bracketed units do not wrap, so 1.75
  // days are 42 hours. A negative serial shows only through a section of its own, which gets 0.25,
  // that is 6 hours.
  ExpectAll({
      {0.0, "m/d/yyyy", "1/0/1900"},
      {1.0, "m/d/yyyy dddd", "1/1/1900 Sunday"},
      {59.0, "m/d/yyyy", "2/28/1900"},
      {60.0, "m/d/yyyy", "2/29/1900"},  // the leap day 1900 never had
      {61.0, "m/d/yyyy ddd", "3/1/1900 Thu"},
      {45000.0, "yyyy-mm-dd", "2023-03-15"},
      {2958465.0, "m/d/yyyy", "12/31/9999"},
      {2958465.99999999, "m/d/yyyy h:mm", ""},  // rounds into the year 10000
      {2958466.0, "m/d/yyyy", ""},
      {-1.0, "m/d/yyyy", ""},
      {0.99999999, "h:mm:ss", "0:00:00"},
      {1.75, "[h]:mm", "42:00"},
      {0.5, "[mm]:ss", "720:00"},
      {-0.25, "h:mm;[h]:mm\\ \"ago\"", "6:00 ago"},
  });
  // Both systems end on the same day, so this limit is lower by 1462, the distance between the two
  // starting points: 2958465 - 1462 = 2957003.
  ExpectAll(
      {
          {0.0, "m/d/yyyy dddd", "1/1/1904 Friday"},
          {2957003.0, "m/d/yyyy", "12/31/9999"},
          {2957004.0, "m/d/yyyy", ""},
          {35065.0, "yyyy-mm-dd", "2000-01-02"},
      },
      true);
}

TEST(NumberFormat, NonNumericValues) {
  // Booleans and errors ignore the code, even one with a text section. A text goes through the "@"
  // section and is shown unchanged if the code has none.
  EXPECT_EQ(FormatCellText(CellValue::Boolean(true), "0.00", false), "TRUE");
  EXPECT_EQ(FormatCellText(CellValue::Boolean(false), "\"x\";\"y\";\"z\";@", false), "FALSE");
  EXPECT_EQ(FormatCellText(CellValue::Error("#DIV/0!"), "0.00", false), "#DIV/0!");
  EXPECT_EQ(FormatCellText(CellValue{}, "0.00", false), "");
  EXPECT_EQ(FormatCellText(CellValue::Text("Undetermined"), "###0.00;-###0.00", false),
            "Undetermined");
  EXPECT_EQ(FormatCellText(CellValue::Text("Cq"), "\"[\"@\"]\"", false), "[Cq]");
  EXPECT_EQ(FormatCellText(CellValue::Number(std::nan("")), "0.00", false), "#NUM!");
}

TEST(NumberFormat, UnusableCodesShowGeneral) {
  // One bad section spoils the whole code. With "0.00;[Red" the value would use the good first
  // section and read 1.50; 1.5 shows that General took over. A fifth section is too many as well.
  ExpectAll({
      {1.5, "", "1.5"},
      {1.5, "[", "1.5"},
      {1.5, "0.00;[Red", "1.5"},
      {1.5, "[<abc]0.00", "1.5"},
      {1.5, "0;0;0;@;0", "1.5"},
      {-1.5, "@", "-1.5"},
  });
  // The year letters do not count, because the bracket is never closed.
  EXPECT_FALSE(IsDateFormat("[yyyy"));
}

// Codes shaped to break a parser: every one must return (no throw, no hang) with a bounded text.
TEST(NumberFormat, HostileCodesReturn) {
  std::vector<std::string> codes = {
      "\"",
      "\\",
      "_",
      "*",
      "[$",
      "[<",
      "[<=]",
      "[>1e999]0",
      "[=nan]0",
      "E+",
      "0E+",
      ".E-0",
      "/",
      "0/",
      "?/0",
      "0/0000000000000000000000000",
      "# ?/?????????????????????????????",
      "%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%0",
      ",,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,0,",
      "0,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,,",
      "yyyyyyyyyyyyyyyyyyyyyyyyyyyyyyy",
      "[hhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhhh]",
      "ss.00000000000000000000",
      "a/p",
      "AM/P",
      "\xff\xfe\xc3",
      "_\xe2\x82",
      "B2",
      "B2yyyy",
      "[$\xe2\x82\xac-407]#,##0.00",
      ";;;",
      "@;@;@;@",
      "0.0E+0.0E+0",
      "#,###,###.##,,,%",
      "0 0/0 0/0",
      std::string(5000, '0') + "." + std::string(5000, '#'),
      std::string(3000, '[') + std::string(3000, ']'),
  };
  // Both zeros, the smallest and the largest double, and a serial close to the end of the last
  // day, to reach the edges of the digit, fraction and date paths.
  const double values[] = {0.0,          -0.0,      1.0,    -1.0,     0.5,
                           1e-300,       1e300,     -1e300, 4.9e-324, 1.7976931348623157e308,
                           2958465.9999, 123456.789};
  for (const std::string& code : codes) {
    for (double v : values) {
      std::string out;
      EXPECT_NO_THROW(out = FormatCellText(CellValue::Number(v), code, false)) << code;
      // The 400 leaves room for a short code that writes out the largest double with its 309
      // digits; the rest grows with the code.
      EXPECT_LT(out.size(), 4 * code.size() + 400) << code;
    }
    EXPECT_NO_THROW(FormatCellText(CellValue::Text("x"), code, true)) << code;
    EXPECT_NO_THROW(IsDateFormat(code)) << code;
  }
}

}  // namespace
}  // namespace veldra

namespace veldra {
namespace {

// The 15 significant digits every number format starts from are made by
// integer arithmetic for everyday values; they must be the library's correctly
// rounded digits (ties to even), at the range's edges, on ties and on a spread
// of values.
TEST(NumberFormat, FifteenDigitsAreTheCorrectlyRoundedOnes) {
  // Precision 14 means one digit before the point and 14 after it. The point and the trailing
  // zeros are then dropped: 25.4 gives 2.54000000000000e+01 and ends as "254e1". The sign is left
  // out on both sides.
  const auto reference = [](double v) {
    char buf[40];
    const auto res =
        std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific, 14);
    std::string text(buf, res.ptr);
    const std::size_t e = text.find('e');
    std::string digits;
    for (std::size_t i = 0; i < e; ++i)
      if (text[i] != '.') digits += text[i];
    while (digits.size() > 1 && digits.back() == '0') digits.pop_back();
    return digits + "e" + std::to_string(std::stoi(text.substr(e + 1)));
  };
  const auto ours = [](double v) {
    // The text is built from count, so the digits need no terminator. The exponent is that of the
    // first digit, as in the reference.
    const numfmt::DecimalDigits d = numfmt::ToDecimalDigits(v);
    return std::string(d.digits, static_cast<std::size_t>(d.count)) + "e" +
           std::to_string(d.exponent);
  };
  // 123456789012345.5 and 123456789012344.5 are exact ties at 15 digits. Ties to even sends the
  // first up to ...346 and the second down to ...344, so plain rounding half up would fail on the
  // second.
  std::vector<double> values = {1e-4,
                                1e15,
                                0.1 + 0.2,
                                25.4,
                                1.005,
                                2.675,
                                99999999999999.99,
                                999999999999999.9,
                                123456789012345.5,
                                123456789012344.5,
                                100000000000000.5,
                                4.35,
                                -7.125e-3,
                                5e-324,
                                1.7976931348623157e308};
  // Loops over a copy, because push_back may move the vector's storage and break the loop's
  // iterators.
  for (const double v : std::vector<double>(values)) {
    values.push_back(std::nextafter(v, 0.0));
    // Aiming at 1e308 and not at infinity makes the largest double step down, so no infinity gets
    // into the list.
    values.push_back(std::nextafter(v, 1e308));
  }
  // The state must not be zero, since xorshift would then give nothing but zeros.
  std::uint64_t state = 88172645463325252ULL;  // xorshift: the same spread on every run
  const auto next = [&] {
    state ^= state << 13;
    state ^= state >> 7;
    state ^= state << 17;
    return state;
  };
  for (int i = 0; i < 100000; ++i) {
    // 53 random bits fit a double exactly. The scale runs from 2^-70 to 2^9, so the values fall
    // inside the everyday range and on both sides of it.
    values.push_back(
        std::ldexp(static_cast<double>(next() >> 11), static_cast<int>(next() % 80) - 70));
    // A whole number of 15 digits plus one half is a tie each time. Below 2^50 doubles are at most
    // an eighth apart, so the half is stored exactly.
    values.push_back(static_cast<double>(100000000000000ULL + next() % 900000000000000ULL) + 0.5);
    // At most eight digits divided by a power of ten, much like typed decimals.
    values.push_back(static_cast<double>(next() % 100000000) /
                     std::pow(10.0, static_cast<double>(next() % 12)));
  }
  int differ = 0;
  // Zero is left out; the neighbour of 5e-324 brings it in. The counter sits last in the
  // condition, so it counts each mismatch, though only the first five are printed.
  for (const double v : values)
    if (v != 0.0 && ours(v) != reference(v) && ++differ <= 5)
      ADD_FAILURE() << v << ": " << ours(v) << " vs " << reference(v);
  EXPECT_EQ(differ, 0);
}

}  // namespace
}  // namespace veldra
