#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <optional>

#include "Fixtures.h"
#include "TestNeeds.h"
#include "core/error/Error.h"
#include "core/workbook/WorkbookLoader.h"

namespace veldra {
namespace {

// Workbooks with chosen sheet names and cells (the .xls fixtures "loader_*").
class WorkbookLoaderTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { ready_ = !testing::XlsFixtures().empty(); }
  void SetUp() override { VELDRA_NEEDS(ready_, "python3 with xlwt unavailable"); }
  // The fixture "loader_NAME" of the .xls fixtures.
  static std::string Path(const char* name) {
    return (testing::XlsFixtures() / (std::string("loader_") + name)).string();
  }

  static inline bool ready_ = false;
};

TEST_F(WorkbookLoaderTest, EverySheetWithHeadersAndTheLastSheetActive) {
  WorkbookFile file;
  WorkbookView view;
  LoadWorkbookIntoGrid(&file, view);  // nothing open: nothing happens
  EXPECT_EQ(view.SheetCount(), 0);

  file.Open(Path("two.xls"));
  LoadWorkbookIntoGrid(&file, view);
  ASSERT_EQ(view.SheetCount(), 2);
  EXPECT_EQ(view.SheetName(0), "Data");
  EXPECT_EQ(view.SheetName(1), "Run Information");
  EXPECT_EQ(view.ActiveSheet(), 1);
  EXPECT_EQ(file.ActiveSheet(), 2);

  view.SetActiveSheet(0);
  const TextGrid& g = view.Grid();
  EXPECT_EQ(g.RowCount(), 13);  // last used cell in row 12
  EXPECT_EQ(g.ColCount(), 28);  // ... and column AA
  EXPECT_EQ(g.Cell(6, 12), "25.43");
  EXPECT_EQ(g.Cell(1, 1), "x");
  EXPECT_EQ(g.Cell(27, 1), "aa");
  EXPECT_EQ(g.Cell(27, 0), "AA");
  EXPECT_EQ(g.Cell(6, 0), "F");
  EXPECT_EQ(g.Cell(0, 12), "12");
  EXPECT_EQ(g.Cell(2, 2), "");
  view.SetActiveSheet(5);  // outside the sheets: ignored
  EXPECT_EQ(view.ActiveSheet(), 0);

  // A second workbook replaces every sheet, also when it has fewer.
  file.Open(Path("one.xls"));
  LoadWorkbookIntoGrid(&file, view);
  ASSERT_EQ(view.SheetCount(), 1);
  EXPECT_EQ(view.SheetName(0), "Only");
  EXPECT_EQ(view.Grid().Cell(2, 2), "b2");

  // A file that cannot be read keeps the workbook held before.
  try {
    file.Open(Path("missing.xls"));
    ADD_FAILURE() << "no error";
  } catch (const Error& e) {
    EXPECT_EQ(e.Kind(), ErrorKind::kFileUnreadable);
    EXPECT_EQ(e.File(), Path("missing.xls"));
  }
  EXPECT_EQ(file.SheetName(1), "Only");
}

// Row numbers and column names are made when a view reads them: a sheet whose
// last cell lies at the last row holds that one cell, not a label a row.
TEST_F(WorkbookLoaderTest, LabelsAreMadeWhenRead) {
  WorkbookFile file;
  WorkbookView view;
  file.Open(Path("far.xls"));
  LoadWorkbookIntoGrid(&file, view);
  ASSERT_EQ(view.SheetCount(), 3);
  for (int s = 0; s < 3; ++s) EXPECT_EQ(view.SheetGrid(s).UsedCellCount(), 1u) << s;
  TextGrid& g = view.Grid();
  ASSERT_EQ(g.RowCount(), 65537);
  ASSERT_EQ(g.ColCount(), 3);
  EXPECT_EQ(g.Cell(2, 65536), "last");
  EXPECT_EQ(g.Cell(0, 65536), "65536");
  EXPECT_EQ(g.Cell(0, 1), "1");
  EXPECT_EQ(g.Cell(2, 0), "B");
  EXPECT_EQ(g.Cell(0, 0), "");
  EXPECT_EQ(g.Cell(3, 0), "");  // outside the grid
  EXPECT_EQ(g.UsedCellCount(), 1u);

  // A label is written over and emptied like a cell, and goes with its row.
  g.SetCell(0, 5, "five");
  EXPECT_EQ(g.Cell(0, 5), "five");
  g.SetCell(0, 5, "");
  g.SetCell(0, 6, "");
  EXPECT_EQ(g.Cell(0, 5), "");
  EXPECT_EQ(g.Cell(0, 6), "");
  EXPECT_EQ(g.Cell(0, 7), "7");
  g.ClearRowsFrom(100);
  EXPECT_EQ(g.Cell(0, 99), "99");
  EXPECT_EQ(g.Cell(0, 100), "");
  g.SetRowCount(50);
  g.SetRowCount(200);
  EXPECT_EQ(g.Cell(0, 49), "49");
  EXPECT_EQ(g.Cell(0, 60), "");
  g.ClearCells();
  EXPECT_EQ(g.Cell(1, 0), "");
  EXPECT_EQ(g.Cell(0, 1), "");
}

TEST_F(WorkbookLoaderTest, SheetImporterMatchesNamesWithoutCase) {
  TextGrid grid(40, 40);
  grid.SetCell(30, 30, "old");
  ImportSheet(Path("names.xls"), "Results", grid);
  EXPECT_EQ(grid.Cell(1, 1), "results");
  EXPECT_EQ(grid.Cell(30, 30), "");  // cleared first and sized to the sheet
  EXPECT_EQ(grid.RowCount(), 2);
  EXPECT_EQ(grid.Cell(0, 1), "");  // no header texts
  ImportSheet(Path("names.xls"), "Amplification Data", grid);
  EXPECT_EQ(grid.Cell(1, 1), "first");  // no match: the first sheet
  ImportSheet(Path("names.xls"), "other", grid);
  EXPECT_EQ(grid.Cell(1, 1), "other");
}

TEST(WorkbookLoader, ColumnNames) {
  EXPECT_EQ(ColumnName(1), "A");
  EXPECT_EQ(ColumnName(26), "Z");
  EXPECT_EQ(ColumnName(27), "AA");
  EXPECT_EQ(ColumnName(52), "AZ");
  EXPECT_EQ(ColumnName(16384), "XFD");
}

}  // namespace
}  // namespace veldra
