/*
 * Checks ResultTable from the outside: records go in, the table is built for one instrument
 * family, and chosen grid columns and the counters are compared with expected text. Add hands over
 * one record per dye, BuildResultTable sorts the records and gathers those of a well into one grid
 * row, and Rows reads the result back. Cells are addressed as column, then row, with the header in
 * row 0. Records must be added before the build, as rows and counters are checked only after it.
 */
#include <gtest/gtest.h>

#include "core/table/ResultTable.h"

namespace veldra {
namespace {

struct Rec {
  std::string sample, dye, content, well, cq;
};

void Add(ResultTable& t, const std::vector<Rec>& recs) {
  for (const auto& r : recs) t.AddInstrumentRecord(r.sample, r.dye, "", r.content, r.well, r.cq);
}

// Column values of the data rows, one "|"-joined text per row.
std::vector<std::string> Rows(const ResultTable& t, std::initializer_list<int> cols) {
  std::vector<std::string> rows;
  for (int r = 1; r < t.Grid().RowCount(); ++r) {
    std::string line;
    // The bar is left out only before the first column, so an empty cell keeps its place: A1, two
    // empty cells and Negative give A1|||Negative.
    for (int c : cols)
      line += (line.empty() && c == *cols.begin() ? "" : "|") + t.Grid().Cell(c, r);
    rows.push_back(line);
  }
  return rows;
}

std::vector<Rec> Well3(const std::string& sample, const std::string& content,
                       const std::string& well, const std::string& fam, const std::string& hex,
                       const std::string& cy5) {
  return {{sample, "FAM", content, well, fam},
          {sample, "HEX", content, well, hex},
          {sample, "Cy5", content, well, cy5}};
}

TEST(ResultTable, EmptyTableHasHeaderAndOneEmptyRow) {
  ResultTable t;
  ASSERT_EQ(t.Grid().RowCount(), 2);
  ASSERT_EQ(t.Grid().ColCount(), 12);
  EXPECT_EQ(t.Grid().Cell(0, 0), "No");
  EXPECT_EQ(t.Grid().Cell(6, 0), "Cont/Task");
  EXPECT_EQ(t.Grid().Cell(11, 0), "Comment");
  EXPECT_EQ(t.Grid().UsedCellCount(), 12u);
  EXPECT_FALSE(t.HasRecords());
}

// The line starts with its sort key: the sample padded on the left with Z to ten characters, then
// the well's column and its row letter. S1 in A01 gives eight Z, S1, 01A; with neither sample nor
// well the key is ten Z. The fields themselves follow, joined by bars.
TEST(ResultTable, RecordLine) {
  EXPECT_EQ(ResultTable::MakeRecord("S1", "FAM", "", "Unkn", "A01", "25.4312"),
            "ZZZZZZZZS101A|S1|FAM||Unkn|A01|25.4312");
  EXPECT_EQ(ResultTable::MakeRecord("", "Cy5", "", "Neg Ctrl", "", ""),
            "ZZZZZZZZZZ||Cy5||Neg Ctrl||");
}

TEST(ResultTable, SortOrder) {
  {
    ResultTable t;
    for (auto [s, w] : {std::pair{"S1", "A01"}, {"S9", "B01"}, {"S10", "C01"}})
      Add(t, Well3(s, "Unkn", w, "20", "20", "20"));
    t.BuildResultTable(InstrumentFamily::Cfx96);
    // Text order, not number order: S10 takes seven Z and S1 takes eight, so at the eighth
    // character S meets Z and S10 comes first.
    EXPECT_EQ(Rows(t, {0, 5, 4}), (std::vector<std::string>{"1|S10|C01", "2|S1|A01", "3|S9|B01"}));
  }
  {
    ResultTable t;
    for (const char* w : {"A02", "B01", "A01"}) Add(t, Well3("Pt", "Unkn", w, "20", "20", "20"));
    t.BuildResultTable(InstrumentFamily::Cfx96);
    // The column outranks the row letter: 01A, 01B, 02A.
    EXPECT_EQ(Rows(t, {4}), (std::vector<std::string>{"A01", "B01", "A02"}));
  }
  {
    ResultTable t;
    for (const char* w : {"A1", "A2", "A10"})
      Add(t, {{"Pt", "FAM", "", w, "20"}, {"Pt", "JOE", "", w, "20"}, {"Pt", "CY5", "", w, "20"}});
    t.BuildResultTable(InstrumentFamily::Ab7500);
    // Columns without a leading zero sort as text: 10A comes before 1A because 0 sorts before A.
    EXPECT_EQ(Rows(t, {4}), (std::vector<std::string>{"A10", "A1", "A2"}));
  }
  {
    // Controls named NC / PC go last, NC before PC; an unnamed Neg Ctrl sorts
    // after named samples and shows NC; sample names compare without case.
    ResultTable t;
    Add(t, Well3("PC", "Pos Ctrl", "H12", "20", "21", "25"));
    Add(t, Well3("NC", "Neg Ctrl", "G12", "N/A", "N/A", "25"));
    Add(t, Well3("", "Neg Ctrl", "A01", "N/A", "N/A", "25"));
    Add(t, Well3("", "Pos Ctrl", "B01", "20", "20", "25"));
    // Lower case matters here: as a byte, b lies above Z, so without case folding this row would
    // fall behind the unnamed controls, whose keys start with ten Z.
    Add(t, Well3("b2", "Unkn", "C01", "N/A", "N/A", "25"));
    Add(t, Well3("A2", "Unkn", "D01", "N/A", "N/A", "25"));
    t.BuildResultTable(InstrumentFamily::Cfx96);
    EXPECT_EQ(Rows(t, {4, 5, 10}),
              (std::vector<std::string>{"D01|A2|Negative", "C01|b2|Negative", "A01|NC|Valid",
                                        "B01|PC|Valid", "G12|NC|Valid", "H12|PC|Valid"}));
  }
}

TEST(ResultTable, BlankRecordsMakeNoRowWhereverTheySort) {
  // Blank summary rows (no well, often no sample either) sort first, between
  // wells, or last; none opens a row, and the counters see only real wells.
  for (const char* blankSample : {"", "S15", "ZZZ", "NC"}) {
    SCOPED_TRACE(blankSample);
    ResultTable t;
    Add(t, Well3("S1", "Unkn", "A01", "20", "21", "25"));
    // The second record has a dye and a Cq of 30 but no well; a Cq alone must not open a row or
    // use up a number.
    Add(t, {{blankSample, "", "", "", ""}, {blankSample, "FAM", "Unkn", "", "30"}});
    Add(t, Well3("S2", "Unkn", "A02", "N/A", "N/A", "25"));
    t.BuildResultTable(InstrumentFamily::Cfx96);
    EXPECT_EQ(Rows(t, {0, 4, 10}), (std::vector<std::string>{"1|A01|Positive", "2|A02|Negative"}));
    EXPECT_EQ(t.PosCount(), 1);
    EXPECT_EQ(t.NegCount(), 1);
  }
}

// A "|" in a sample name once shifted the fields read back from the record:
// the well became the content and the Cq the well.
TEST(ResultTable, BarInSampleNameKeepsEveryField) {
  ResultTable t;
  Add(t, Well3("S|1", "Unkn", "A01", "20.5", "21.5", "25"));
  t.BuildResultTable(InstrumentFamily::Cfx96);
  EXPECT_EQ(Rows(t, {0, 4, 5, 7, 8, 9, 10}),
            (std::vector<std::string>{"1|A01|S|1|20.50|21.50|25.00|Positive"}));
}

TEST(ResultTable, CqColumnsAndSlots) {
  ResultTable t;
  Add(t, Well3("S1", "Unkn", "A01", "25.4312", "27.1", "30.02"));
  Add(t, Well3("S2", "Unkn", "A02", "N/A", "", "29.5"));
  Add(t, Well3("S3", "Unkn", "A03", "8", "123.456", "NaN"));
  Add(t, {{"S4", "FAM", "Unkn", "A04", "25"}, {"S4", "Cy5", "Unkn", "A04", "25"}});
  t.BuildResultTable(InstrumentFamily::Cfx96);
  // Cqs show two decimals, so 123.456 becomes 123.46, while NaN leaves the cell empty.
  EXPECT_EQ(Rows(t, {5, 7, 8, 9, 10, 11}),
            (std::vector<std::string>{
                "S1|25.43|27.10|30.02|Positive|",
                "S2|||29.50|Negative|",  // N/A text and an empty text both read as N/A
                "S3|8.00|123.46||Invalid|Retest",
                "S4|25.00||25.00||",  // a missing dye: no interpretation
            }));
  EXPECT_EQ(t.PosCount(), 1);
  EXPECT_EQ(t.NegCount(), 1);
}

TEST(ResultTable, FourthDyeAndRepeatedDyeCountOnce) {
  ResultTable t;
  auto recs = Well3("S1", "Unkn", "A01", "20", "21", "25");
  recs.push_back({"S1", "ROX", "Unkn", "A01", "30"});
  Add(t, recs);
  Add(t, Well3("S2", "Unkn", "A02", "N/A", "N/A", "25"));
  Add(t, {{"S2", "HEX", "Unkn", "A02", "N/A"}});  // a repeated dye
  t.BuildResultTable(InstrumentFamily::Cfx96);
  // S1 has four records and S2 has a repeat, yet each well counts once; counting again at every
  // record past the third would give 2.
  EXPECT_EQ(t.PosCount(), 1);
  EXPECT_EQ(t.NegCount(), 1);
  EXPECT_EQ(t.Grid().RowCount(), 3);
}

TEST(ResultTable, AbVariantUsesJoeAndSamplePlusTask) {
  ResultTable t;
  auto ab = [&](const std::string& s, const std::string& task, const std::string& w,
                const std::string& f, const std::string& j, const std::string& c) {
    Add(t, {{s, "FAM", task, w, f}, {s, "JOE", task, w, j}, {s, "CY5", task, w, c}});
  };
  ab("", "NTC", "A1", "Undetermined", "Undetermined", "28");
  ab("NC1", "", "B1", "Undetermined", "Undetermined", "28");
  ab("P1", "UNKNOWN", "C1", "22", "23", "28");
  Add(t, {{"P2", "HEX", "UNKNOWN", "D1", "22"}});  // HEX is no AB dye
  t.BuildResultTable(InstrumentFamily::Ab7500);
  // NC1 is judged as a control by its name but is not moved to the end as plain NC is. The unnamed
  // NTC well sorts last on its ten Z and reads Negative, not Valid.
  EXPECT_EQ(Rows(t, {4, 5, 7, 10}),
            (std::vector<std::string>{"B1|NC1||Valid", "C1|P1|22.00|Positive", "D1|P2||",
                                      "A1|||Negative"}));
}

TEST(ResultTable, ResetAfterBuild) {
  ResultTable t;
  Add(t, Well3("S1", "Unkn", "A01", "20", "21", "25"));
  Add(t, Well3("S2", "Unkn", "A02", "20", "21", "25"));
  t.BuildResultTable(InstrumentFamily::Cfx96);
  ASSERT_EQ(t.Grid().RowCount(), 3);
  t.ResetResultTable();
  EXPECT_EQ(t.Grid().RowCount(), 2);
  // Back to the header's 12 cells: nothing of the two built wells may stay.
  EXPECT_EQ(t.Grid().UsedCellCount(), 12u);
  EXPECT_EQ(t.PosCount(), 0);
}

}  // namespace
}  // namespace veldra
