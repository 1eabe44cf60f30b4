// The result list's header sort, row choice and selection, and the plate
// map's click and tooltip that choose rows of it.
#include <gtest/gtest.h>

#include "core/data/ViewerData.h"
#include "core/table/ResultColumns.h"
#include "core/views/CurveView.h"
#include "core/views/Palette.h"
#include "core/views/PlateMap.h"
#include "core/views/ResultList.h"

namespace veldra {
namespace {

struct Row {
  std::string no, well, sample, content, rdrp, e, ic, result;
};

// A result table of the given rows (No, Well, Sample, Cont/Task, Cqs, Result).
void FillTable(ViewerData& v, const std::vector<Row>& rows) {
  TextGrid& g = v.gdIf.Grid();
  g.SetRowCount(static_cast<int>(rows.size()) + 1);
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const int r = static_cast<int>(i) + 1;
    const Row& row = rows[i];
    g.SetCell(kColNo, r, row.no);
    g.SetCell(kColWell, r, row.well);
    g.SetCell(kColSample, r, row.sample);
    g.SetCell(kColContTask, r, row.content);
    g.SetCell(kColRdRp, r, row.rdrp);
    g.SetCell(kColE, r, row.e);
    g.SetCell(kColIc, r, row.ic);
    g.SetCell(kColResult, r, row.result);
  }
}

std::vector<std::string> Column(const ViewerData& v, int col) {
  std::vector<std::string> out;
  const TextGrid& g = v.gdIf.Grid();
  for (int r = 1; r < g.RowCount(); ++r) out.push_back(g.Cell(col, r));
  return out;
}

const std::vector<Row> kRows = {
    {"1", "A01", "S9", "Unkn", "21.37", "22.81", "27.52", "Positive"},
    {"2", "A02", "S10", "Unkn", "", "", "28.14", "Negative"},
    {"10", "A10", "NC", "Neg Ctrl", "", "", "28.31", "Valid"},
    {"9", "A09", "S2", "Unkn", "9.50", "9.81", "", "Positive"},
    {"3", "B01", "", "Unkn", "", "", "", ""},
};

TEST(ResultList, OneSortDirectionForTheWholeList) {
  ViewerData v;
  FillTable(v, kRows);
  // First click: descending; every further click, on any column, the other way.
  EXPECT_TRUE(ClickResultCell(v, 0, kColNo).Has(Change::ResultList));
  EXPECT_EQ(Column(v, kColNo), (std::vector<std::string>{"10", "9", "3", "2", "1"}));
  EXPECT_EQ(v.gdIfState.sortDirection, SortDirection::Descending);
  ClickResultCell(v, 0, kColRdRp);
  // Numbers as numbers, blanks last.
  EXPECT_EQ(Column(v, kColRdRp), (std::vector<std::string>{"9.50", "21.37", "", "", ""}));
  EXPECT_EQ(v.gdIfState.sortDirection, SortDirection::Ascending);
  EXPECT_EQ(v.gdIfState.sortColumn, kColRdRp);
  ClickResultCell(v, 0, kColSample);
  // Descending: texts before numbers... here all texts, byte order; the blank last.
  EXPECT_EQ(Column(v, kColSample), (std::vector<std::string>{"S9", "S2", "S10", "NC", ""}));
  // Equal cells keep their order: the two Unkn rows of the last sort stay in it.
  ClickResultCell(v, 0, kColContTask);
  EXPECT_EQ(Column(v, kColSample), (std::vector<std::string>{"NC", "S9", "S2", "S10", ""}));
}

TEST(ResultList, TheWellHeaderSortsByNo) {
  ViewerData v;
  FillTable(v, kRows);
  ClickResultCell(v, 0, kColNo);    // descending
  ClickResultCell(v, 0, kColWell);  // ascending, by No
  EXPECT_EQ(Column(v, kColNo), (std::vector<std::string>{"1", "2", "3", "9", "10"}));
  EXPECT_EQ(Column(v, kColWell), (std::vector<std::string>{"A01", "A02", "B01", "A09", "A10"}));
  EXPECT_EQ(v.gdIfState.sortColumn, kColNo);
}

TEST(ResultList, TheChosenRowFollowsItsWellThroughASort) {
  ViewerData v;
  FillTable(v, kRows);
  v.gdIfState.currentRow = 4;  // A09
  v.gdIfState.selectionTop = 2;
  v.gdIfState.selectionBottom = 4;
  const Changes changes = ClickResultCell(v, 0, kColNo);  // descending: A09 becomes row 2
  EXPECT_TRUE(changes.Has(Change::ResultListCurrent));
  EXPECT_EQ(v.gdIfState.currentRow, 2);
  EXPECT_EQ(v.gdIfState.selectionTop, 2);
  EXPECT_EQ(v.gdIfState.selectionBottom, 2);
  EXPECT_EQ(v.gdIf.Grid().Cell(kColWell, 2), "A09");
}

TEST(ResultList, ASortOfTheEmptyListChangesNoCell) {
  ViewerData v;
  ClickResultCell(v, 0, kColResult);
  EXPECT_EQ(v.gdIf.Grid().RowCount(), 2);
  EXPECT_EQ(v.gdIfState.sortDirection, SortDirection::Descending);
  EXPECT_TRUE(ClickResultCell(v, 0, 99).Empty());
  EXPECT_TRUE(ClickResultCell(v, -1, -1).Empty());
}

TEST(ResultList, ADataRowShowsItsWellEverywhere_AnEmptyRowClearsAndMarksNothing) {
  ViewerData v;
  v.instrument = SelectInstrument(kInstrumentAb7500);
  FillTable(v, {{"1", "B7", "S1", "UNKNOWN", "", "", "28", "Negative"}});
  TextGrid& results = v.gdGXls.Grid();
  results.SetSize(8, 10);
  results.SetCell(1, 9, "B7");
  results.SetCell(5, 9, "FAM");
  const Changes changes = ClickResultCell(v, 1, kColSample);
  EXPECT_TRUE(changes.Has(Change::RawRows) && changes.Has(Change::Curves) &&
              changes.Has(Change::PlateMap));
  EXPECT_EQ(v.gdRaw.grid.Cell(1, 1), "FAM");
  EXPECT_EQ(v.gdHole.BrushColor(7, 2), kPlateNegativeBrush);
  EXPECT_TRUE(v.gdHole.selectionRectangle);
  EXPECT_EQ(v.gdHole.selectionColor, kPlateMarkColor);
  EXPECT_EQ(std::make_pair(v.gdHole.currentCol, v.gdHole.currentRow), std::make_pair(7, 2));

  // The empty list: raw rows emptied, axes hidden, plate repainted empty, the
  // outline left where it was.
  v.gdIf.ResetResultTable();
  ClickResultCell(v, 1, kColNo);
  EXPECT_EQ(v.gdRaw.grid.RowCount(), 2);
  EXPECT_EQ(v.gdRaw.grid.Cell(0, 1), "");
  EXPECT_FALSE(v.chart.axesVisible);
  EXPECT_FALSE(v.gdHole.BrushColor(7, 2).has_value());
  EXPECT_EQ(std::make_pair(v.gdHole.currentCol, v.gdHole.currentRow), std::make_pair(7, 2));
}

TEST(ResultList, TheLastSelectedRowsWellIsOutlined) {
  ViewerData v;
  FillTable(v, {{"1", "A01"},
                {"2", "A02"},
                {"3", "A03"},
                {"4", "B04"},
                {"5", "C05"},
                {"6", "D06"},
                {"7", ""},
                {"8", "E08"}});
  v.gdIfState.currentRow = 6;
  ResultSelectionChanged(v, 3, 6);
  EXPECT_EQ(std::make_pair(v.gdHole.currentCol, v.gdHole.currentRow), std::make_pair(6, 4));
  // A last row without a well leaves the one before it outlined.
  ResultSelectionChanged(v, 3, 7);
  EXPECT_EQ(std::make_pair(v.gdHole.currentCol, v.gdHole.currentRow), std::make_pair(6, 4));
  EXPECT_EQ(v.gdIfState.selectionBottom, 7);
  // With the current row at 1 the handler does nothing by itself.
  v.gdIfState.currentRow = 1;
  EXPECT_TRUE(ResultSelectionChanged(v, 1, 8).Empty());
  EXPECT_EQ(std::make_pair(v.gdHole.currentCol, v.gdHole.currentRow), std::make_pair(6, 4));
}

TEST(ResultList, PlateClicksChooseTheRowAsTheInstrumentWritesWells) {
  struct Case {
    int instrument;
    int col, row;
    int chosen;  // 0: nothing changes
  };
  // CFX96 wells are padded (B07), AB 7500 wells are not (B7); a well listed
  // twice is found at its first row.
  const std::vector<Row> rows = {{"1", "B07"}, {"2", "B7"}, {"3", "B07"}, {"4", "A1"}};
  for (const Case& c : {Case{kInstrumentCfx96, 7, 2, 1}, Case{kInstrumentAb7500, 7, 2, 2},
                        Case{kInstrumentAb7500Fast, 7, 2, 2}, Case{kInstrumentNone, 1, 1, 4},
                        Case{kInstrumentCfx96, 1, 1, 0}, Case{kInstrumentCfx96, 7, 0, 0},
                        Case{kInstrumentCfx96, 0, 2, 0}, Case{kInstrumentAb7500, 0, 1, 0},
                        Case{kInstrumentAb7500, 12, 8, 0}}) {
    ViewerData v;
    v.instrument = SelectInstrument(c.instrument);
    v.runInstrument = v.instrument;  // as the import records it
    FillTable(v, rows);
    v.gdIfState.currentRow = 3;
    const Changes changes = ClickPlateCell(v, c.col, c.row);
    if (c.chosen == 0) {
      EXPECT_TRUE(changes.Empty()) << c.instrument << " " << c.col << "," << c.row;
      EXPECT_EQ(v.gdIfState.currentRow, 3);
      continue;
    }
    EXPECT_TRUE(changes.Has(Change::ResultListCurrent));
    EXPECT_EQ(v.gdIfState.currentRow, c.chosen) << c.instrument;
    EXPECT_EQ(v.gdIfState.selectionTop, c.chosen);
    EXPECT_EQ(v.gdIfState.selectionBottom, c.chosen);
    EXPECT_TRUE(v.gdHole.selectionRectangle);
    EXPECT_EQ(std::make_pair(v.gdHole.currentCol, v.gdHole.currentRow),
              std::make_pair(c.col, c.row));
  }
}

TEST(ResultList, CellLooks) {
  for (int col = 0; col < kResultColumnCount; ++col) EXPECT_TRUE(ResultCellCentred(col));
  EXPECT_FALSE(ResultCellCentred(-1));
  EXPECT_FALSE(ResultCellCentred(kResultColumnCount));
}

TEST(ResultList, SelectedRowsCopyAsTabSeparatedLinesWithTheHeader) {
  ViewerData v;
  FillTable(v, kRows);
  v.gdIf.Grid().SetCell(kColComment, 2, "two\tparts");
  v.gdIfState.selectionTop = 2;
  v.gdIfState.selectionBottom = 3;
  EXPECT_EQ(SelectedRowsText(v),
            "No\tWell\tSample\tCont/Task\tRdRp\tE\tIC\tResult\tComment\n"
            "2\tA02\tS10\tUnkn\t\t\t28.14\tNegative\ttwo parts\n"
            "10\tA10\tNC\tNeg Ctrl\t\t\t28.31\tValid\t\n");
}

TEST(PlateMap, AWellsTooltipSaysItsSampleCqsAndVerdict) {
  ViewerData v;
  FillTable(v, kRows);
  EXPECT_EQ(PlateWellToolTip(v, 1, 1), "A01  S9\nRdRp 21.37   E 22.81   IC 27.52\nPositive");
  EXPECT_EQ(PlateWellToolTip(v, 1, 2), "B01  \nRdRp -   E -   IC -\nNo verdict");
  EXPECT_EQ(PlateWellToolTip(v, 5, 5), "");
  EXPECT_EQ(PlateWellToolTip(v, 0, 0), "");
}

}  // namespace
}  // namespace veldra
