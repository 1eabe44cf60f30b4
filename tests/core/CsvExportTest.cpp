#include <gtest/gtest.h>

#include "core/output/CsvExport.h"
#include "core/output/ResultExport.h"
#include "core/table/ResultTable.h"

namespace veldra {
namespace {

TEST(CsvExport, Values) {
  struct Case {
    std::string text, want;
  };
  for (const Case& c : std::initializer_list<Case>{{"Positive", "Positive"},
                                                   {"", "\"\""},
                                                   {"a,b", "\"a,b\""},
                                                   {"say \"hi\"", "\"say \"\"hi\"\"\""},
                                                   {"a,\"b\"", "\"a,\"\"b\"\"\""},
                                                   {"line1\r\nline2", "\"line1\x0bline2\""},
                                                   {"\"q\"\r\nx", "\"\"\"q\"\"\nx\""},
                                                   {"a\nb", "\"a\nb\""},
                                                   {"N/A", "N/A"}})
    EXPECT_EQ(CsvValue(c.text), c.want) << c.text;
}

TEST(CsvExport, EmptyTableGivesHeaderAndTwelveEmptyValues) {
  ResultTable t;
  EXPECT_EQ(CsvText(t.Grid()),
            "No,Barcode,ID,Name,Well,Sample,Cont/Task,RdRp,E,IC,Result,Comment\r\n"
            "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
}

TEST(CsvExport, ProposedNames) {
  struct Case {
    std::string experiment, ext, want;
  };
  for (const Case& c : std::initializer_list<Case>{{"plate7.eds", "csv", "plate7.csv"},
                                                   {"plate7.eds", "xls", "plate7.xls"},
                                                   {"Run.EDS.eds", "csv", "Run.csv"},
                                                   {"plate7", "xls", "plate7.xls"},
                                                   {"", "csv", ".csv"},
                                                   {"C:\\runs\\plate12.pcrd", "xls", "plate12.xls"},
                                                   {"D:plate7.eds", "csv", "plate7.csv"}})
    EXPECT_EQ(ProposedFileName(c.experiment, c.ext), c.want) << c.experiment;
}

TEST(CsvExport, ExportPathAddsTheExtensionOnlyToANameWithoutOne) {
  struct Case {
    std::string chosen, ext, want;
  };
  for (const Case& c :
       std::initializer_list<Case>{{"/data/out", "csv", "/data/out.csv"},
                                   {"/data/out.txt", "csv", "/data/out.txt"},
                                   {"/data/out.CSV", "csv", "/data/out.CSV"},
                                   {"/data/plate7.xls", "xls", "/data/plate7.xls"},
                                   // A dot in a folder's name is no extension of the file.
                                   {"/data/run.2024/out", "xls", "/data/run.2024/out.xls"},
                                   {"C:\\runs.d\\out", "csv", "C:\\runs.d\\out.csv"}})
    EXPECT_EQ(ExportPath(c.chosen, c.ext), c.want) << c.chosen;
}

}  // namespace
}  // namespace veldra

namespace veldra {
namespace {

TEST(ExcelExport, ColumnWidthsAreTheListsAtTheMomentOfTheExport) {
  ResultTable t;
  // What the list shows now: the user widened Well and the Comment column
  // stretches over the rest of the window; Barcode, ID and Name are hidden.
  const std::vector<int> shown = {42, 0, 0, 0, 90, 81, 77, 66, 64, 62, 100, 517};
  const TextGrid grid = ResultTableForExport(t.Grid(), shown);
  for (int c = 0; c < kResultColumnCount; ++c) EXPECT_EQ(grid.ColWidth(c), shown[c]) << c;
  EXPECT_EQ(grid.RowHeight(0), 25);
  EXPECT_EQ(grid.RowHeight(1), 21);
  // Without a list (the command line): the widths the list is designed with.
  const TextGrid designed = ResultTableForExport(t.Grid());
  const std::vector<int> expected = {42, 0, 0, 0, 48, 81, 77, 66, 64, 62, 100, 300};
  for (int c = 0; c < kResultColumnCount; ++c) EXPECT_EQ(designed.ColWidth(c), expected[c]) << c;
}

}  // namespace
}  // namespace veldra
