#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <vector>

#include "core/workbook/TextGrid.h"

namespace veldra {
namespace {

std::vector<std::string> Cells(const TextGrid& g) {
  std::vector<std::string> out;
  g.ForEachCell([&](int c, int r, const std::string& t) {
    out.push_back(std::to_string(c) + "," + std::to_string(r) + "=" + t);
  });
  return out;
}

TEST(TextGrid, WritesEmptiesShrinksAndWalksRowsFirst) {
  TextGrid g(5, 5);
  for (int i = 0; i < 2000; ++i) g.SetCell(i % 5, (i / 5) % 5, "v" + std::to_string(i));
  EXPECT_EQ(g.UsedCellCount(), 25u);  // later writes replace earlier ones
  EXPECT_EQ(g.Cell(4, 4), "v1999");
  g.SetCell(4, 4, "");
  g.SetCell(4, 4, "");
  EXPECT_EQ(g.UsedCellCount(), 24u);
  EXPECT_EQ(g.Cell(4, 4), "");
  g.SetCell(4, 4, "back");
  EXPECT_EQ(g.Cell(4, 4), "back");

  g.SetSize(3, 2);  // cells outside are dropped, also when the grid grows again
  g.SetSize(5, 5);
  EXPECT_EQ(g.UsedCellCount(), 6u);
  EXPECT_EQ(g.Cell(4, 4), "");
  EXPECT_EQ(Cells(g).front(), "0,0=v1975");
  EXPECT_EQ(Cells(g).back(), "2,1=v1982");

  g.ClearRowsFrom(1);
  EXPECT_EQ(Cells(g), (std::vector<std::string>{"0,0=v1975", "1,0=v1976", "2,0=v1977"}));
  EXPECT_EQ(g.Cell(-1, 0), "");
  EXPECT_EQ(g.Cell(9, 0), "");
  EXPECT_THROW(g.SetCell(5, 0, "x"), std::out_of_range);
}

TEST(TextGrid, FarCellsCostOnlyTheirText) {
  TextGrid g(16385, 1048577);
  g.SetCell(16384, 1048576, "XFD1048576");
  g.SetCell(1, 1, "A1");
  EXPECT_EQ(g.UsedCellCount(), 2u);
  EXPECT_EQ(Cells(g), (std::vector<std::string>{"1,1=A1", "16384,1048576=XFD1048576"}));
}

}  // namespace
}  // namespace veldra

namespace veldra {
namespace {

// Heights set together may come in any order: of two for a row the later
// wins, over a height set before; rows outside the grid are skipped.
TEST(TextGrid, RowHeightsSetTogetherInAnyOrder) {
  TextGrid g(2, 10);
  g.SetRowHeight(3, 30);
  g.SetRowHeight(8, 80);
  g.SetRowHeights({{9, 9}, {5, 5}, {3, 33}, {5, 55}, {12, 1}, {-1, 1}, {0, 7}});
  EXPECT_EQ(g.RowHeight(0), 7);
  EXPECT_EQ(g.RowHeight(3), 33);
  EXPECT_EQ(g.RowHeight(4), -1);
  EXPECT_EQ(g.RowHeight(5), 55);
  EXPECT_EQ(g.RowHeight(8), 80);
  EXPECT_EQ(g.RowHeight(9), 9);
  g.SetRowCount(20);
  EXPECT_EQ(g.RowHeight(12), -1);
}

// Cells read from a workbook: shared texts and numbers shown in their format
// only when read, and written over like any other cell.
TEST(TextGrid, SharedTextsAndNumbersShowAsTheirTextAndCanBeWrittenOver) {
  TextGrid g(6, 4);
  g.ShareWorkbookTables(
      std::make_shared<const std::vector<std::string>>(std::vector<std::string>{"Well", "FAM"}),
      std::make_shared<const CellFormats>(
          std::vector<std::string>{"General", "0.00", "#,##0", "0%", "#"}, false));
  EXPECT_TRUE(g.Cell(1, 1).empty());
  g.SetSharedText(1, 1, 0);
  g.SetSharedText(2, 1, 1);
  g.SetNumber(1, 2, 25.4, 1);
  g.SetNumber(2, 2, 1234567.0, 2);
  g.SetNumber(3, 2, 0.1 + 0.2, 0);
  EXPECT_EQ(g.UsedCellCount(), 5u);
  EXPECT_EQ(Cells(g), (std::vector<std::string>{"1,1=Well", "2,1=FAM", "1,2=25.40", "2,2=1,234,567",
                                                "3,2=0.3"}));

  // Only formats that show every number are kept as numbers.
  EXPECT_THROW(g.SetNumber(4, 2, 0.5, 3), std::out_of_range);
  EXPECT_THROW(g.SetNumber(4, 2, 0.0, 4), std::out_of_range);
  EXPECT_THROW(g.SetSharedText(4, 2, 2), std::out_of_range);

  const std::string& shown = g.Cell(1, 2);
  EXPECT_EQ(&shown, &g.Cell(1, 2));  // kept once read
  std::vector<std::string> found;
  g.ForEachCellShowing(
      "25.40", [&](int c, int r) { found.push_back(std::to_string(c) + "," + std::to_string(r)); });
  g.ForEachCellShowing(
      "Well", [&](int c, int r) { found.push_back(std::to_string(c) + "," + std::to_string(r)); });
  EXPECT_EQ(found, (std::vector<std::string>{"1,2", "1,1"}));

  g.SetCell(1, 2, "own");
  g.SetCell(1, 1, "");
  g.SetNumber(2, 1, 7.0, 0);
  EXPECT_EQ(g.Cell(1, 2), "own");
  EXPECT_EQ(g.Cell(1, 1), "");
  EXPECT_EQ(g.Cell(2, 1), "7");
  EXPECT_EQ(g.UsedCellCount(), 4u);

  TextGrid copy = g;  // a copy shares the tables
  g.ClearRowsFrom(2);
  EXPECT_EQ(Cells(g), (std::vector<std::string>{"2,1=7"}));
  EXPECT_EQ(Cells(copy),
            (std::vector<std::string>{"2,1=7", "1,2=own", "2,2=1,234,567", "3,2=0.3"}));
}

}  // namespace
}  // namespace veldra
