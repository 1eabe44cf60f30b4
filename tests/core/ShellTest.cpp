// The window's decisions that need no window: the show sequence's steps on
// data, the instrument change and the result-set list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RaisedError.h"
#include "ScratchFolder.h"
#include "core/data/ViewerData.h"
#include "core/navigation/ResultFileList.h"
#include "core/shell/InstrumentSelection.h"
#include "core/shell/ShowSequence.h"
#include "core/shell/WindowPlacement.h"
#include "core/views/PlateMap.h"
#include "platform/NarrowText.h"

namespace veldra {
namespace {

TEST(ShowSequence, InstCodeConversion) {
  // The lowest int is written as -2147483647 - 1 because 2147483648 does not fit an int before the
  // minus is applied.
  const std::pair<const char*, int> good[] = {{"0", 0},
                                              {"2", 2},
                                              {"-1", -1},
                                              {"+1", 1},
                                              {"007", 7},
                                              {"3", 3},
                                              {"2147483647", 2147483647},
                                              {"-2147483648", -2147483647 - 1}};
  for (const auto& [text, value] : good) EXPECT_EQ(InstCodeToIndex(text), value) << text;
  // Stricter than the integers of the settings file: " 1" and "0x1" would be read there, but here
  // blanks and hexadecimal are refused, and there is no default to fall back on.
  const char* const bad[] = {"",
                             "abc",
                             " 1",
                             "1 ",
                             "1.0",
                             "0x1",
                             "-",
                             "+",
                             "2147483648",
                             "-2147483649",
                             "99999999999999999999"};
  for (const char* text : bad) {
    const auto error = testing::RaisedError([&] { InstCodeToIndex(text); });
    ASSERT_TRUE(error) << "accepted '" << text << "'";
    EXPECT_EQ(error->Kind(), ErrorKind::kInvalidInteger);
    // The error carries the text as it came, blanks included, so a message can show what was
    // refused.
    EXPECT_EQ(error->Detail(), text);
  }
}

TEST(ShowSequence, RootFolderIsTheTrimmedListText) {
  EXPECT_EQ(RootFolderOf({}), "");
  EXPECT_EQ(RootFolderOf({"  /data/runs \t"}), "/data/runs");
  // Lines are joined with CR LF before the trim, so a second line stays in.
  EXPECT_EQ(RootFolderOf({"/a", "/b"}), "/a\r\n/b");
  EXPECT_EQ(PathPanelCaption(""), platform::NarrowFromUtf8("\xE2\x97\x88 Path : "));
}

// gdTemp as the import leaves it: sheet A1 at (1, 1), the header in row 1.
TextGrid ImportedSheet(int dataRows) {
  // Column 0 and row 0 stay empty, which is why there is one column more than the six filled and
  // two rows more than dataRows: the empty one and the header. A data cell holds its own place,
  // such as "3:2" for column 3, row 2, so a copy shifted by one cell shows up.
  TextGrid grid(7, dataRows + 2);
  for (int c = 1; c <= 6; ++c) grid.SetCell(c, 1, "H" + std::to_string(c));
  for (int r = 2; r < dataRows + 2; ++r)
    for (int c = 1; c <= 6; ++c) grid.SetCell(c, r, std::to_string(c) + ":" + std::to_string(r));
  return grid;
}

TEST(ShowSequence, ReferenceRowsCopy) {
  // Nine is the number of rows the design has, so the sizes lie below, at and above it. With 0, 1
  // and 9 rows the table keeps 10 rows with its header; with 12 it grows to 13.
  for (int dataRows : {0, 1, 9, 12}) {
    TextGrid refer = MakeReferenceTable();
    CopyReferenceRows(ImportedSheet(dataRows), refer);
    // At least the nine rows of the design; every row of a longer sheet.
    ASSERT_EQ(refer.RowCount(), std::max(10, dataRows + 1));
    ASSERT_EQ(refer.ColCount(), 6);
    // The header comes from MakeReferenceTable; the "H1" to "H6" of the sheet must not replace it.
    // Sheet cell (c + 1, r + 1) lands in (c, r), and rows past the data stay empty.
    EXPECT_EQ(refer.Cell(0, 0), "CASE");
    EXPECT_EQ(refer.Cell(5, 0), "Comment");
    for (int r = 1; r < refer.RowCount(); ++r)
      for (int c = 0; c < 6; ++c)
        EXPECT_EQ(refer.Cell(c, r),
                  r <= dataRows ? std::to_string(c + 1) + ":" + std::to_string(r + 1) : "")
            << dataRows << " rows, cell " << c << "," << r;
  }
}

TEST(InstrumentSelection, LookOfEachIndex) {
  using Marks = std::array<bool, 3>;
  // The three marks stand for the indexes 0, 1 and 2. An index outside them has no name but still
  // sets the third mark, as -1 shows.
  EXPECT_EQ(InstrumentLookOf(0), (InstrumentLook{"CFX 96", Marks{true, false, false}}));
  EXPECT_EQ(InstrumentLookOf(1), (InstrumentLook{"AB 7500", Marks{false, true, false}}));
  EXPECT_EQ(InstrumentLookOf(2), (InstrumentLook{"AB Fast 7500", Marks{false, false, true}}));
  EXPECT_EQ(InstrumentLookOf(-1), (InstrumentLook{"", Marks{false, false, true}}));
}

TEST(InstrumentSelection, ChangeClearsOnlyALoadedSet) {
  // One data row is kept and two are cleared, so the set counts as loaded from the second data row
  // on. Both sides of that limit run through the same checks.
  for (int dataRows : {1, 2}) {
    ViewerData viewer;
    TextGrid& gdIf = viewer.gdIf.Grid();
    gdIf.SetRowCount(dataRows + 1);
    for (int r = 1; r <= dataRows; ++r) {
      gdIf.SetCell(kColWell, r, "A" + std::to_string(r));
      gdIf.SetCell(kColResult, r, "Positive");
    }
    // Paints from the rows just filled, so that the plate map has a colour which the clearing can
    // take away.
    PaintPlateMap(viewer);
    viewer.chart.series[0] = {{1, 1}};
    viewer.gdRaw.grid.SetCell(0, 1, "A1");
    viewer.gdList.SetCell(0, 1, "summary.xls");
    viewer.messageLine = "Pleae check Other Equipment.";
    std::string instCode = "0";

    // Takes instCode by reference and writes the new index into it as text, checked below as "2".
    const InstrumentChange change = ChangeInstrument(viewer, instCode, 2);

    const bool cleared = dataRows == 2;
    // The clearing reports the views it changed, and row 2 as the current row.
    const Changes clearing =
        Change::ResultList | Change::ResultListCurrent | Change::PlateMap | Change::Curves;
    EXPECT_EQ(change.changes,
              (Change::Instrument | Change::MessageLine) | (cleared ? clearing : Changes()));
    // Looked at only after a clearing, since the other case does not report a new current row.
    if (cleared) EXPECT_EQ(viewer.gdIfState.currentRow, 2);
    EXPECT_EQ(instCode, "2");
    EXPECT_EQ(viewer.instrument.index, 2);
    EXPECT_EQ(viewer.instrument.family, InstrumentFamily::Ab7500);
    EXPECT_EQ(viewer.messageLine, "");
    // Clearing empties the cells but keeps the number of rows and the header.
    EXPECT_EQ(gdIf.RowCount(), dataRows + 1);
    EXPECT_EQ(gdIf.Cell(kColWell, 1), cleared ? "" : "A1");
    EXPECT_EQ(gdIf.Cell(kColWell, 0), "Well");
    EXPECT_EQ(viewer.gdHole.BrushColor(1, 1).has_value(), !cleared);
    EXPECT_EQ(viewer.chart.series[0].empty(), cleared);
    // The raw data grid and the result-set list are left alone in both cases, so the user can load
    // another set from the same list.
    EXPECT_EQ(viewer.gdRaw.grid.Cell(0, 1), "A1");
    EXPECT_EQ(viewer.gdList.Cell(0, 1), "summary.xls");
  }
}

TEST(WindowPlacement, TheWindowFitsInsideTheAvailableArea) {
  struct Case {
    ScreenRect area;
    FrameMargins frame;
    ScreenRect client;
  };
  // Full HD worked through: with the frame the window is 1 + 1562 + 1 = 1564 wide, so (1920 -
  // 1564) / 2 = 178 lies left of it and the client starts at 179. It is 30 + 860 + 1 = 891 high;
  // (1040 - 891) / 2 gives 74 in whole pixels, and the title bar brings the client to 104. On
  // 800x600 the frame is taken off first: 800 - 4 = 796 and 600 - 22 = 578.
  const Case cases[] = {
      // 1280x1024: narrower than the design, so the window takes the width.
      {{0, 0, 1280, 1024}, {}, {0, 82, 1280, 860}},
      // Full HD with a task bar and a title bar: the design size, centred.
      {{0, 0, 1920, 1040}, {1, 30, 1, 1}, {179, 104, 1562, 860}},
      // Smaller than the design both ways: the frame stays on the screen.
      {{0, 0, 800, 600}, {2, 20, 2, 2}, {2, 20, 796, 578}},
      // A second screen to the right of the first.
      {{1920, 0, 1280, 1024}, {}, {1920, 82, 1280, 860}},
  };
  for (const Case& c : cases) {
    const ScreenRect got = PlaceMainWindow(c.area, 1562, 860, c.frame);
    EXPECT_EQ(got, c.client) << c.area.width << "x" << c.area.height;
    // The client rectangle leaves out the frame, so the margins are added back on all four sides
    // before comparing with the area.
    EXPECT_GE(got.x - c.frame.left, c.area.x);
    EXPECT_LE(got.x + got.width + c.frame.right, c.area.x + c.area.width);
    EXPECT_GE(got.y - c.frame.top, c.area.y);
    EXPECT_LE(got.y + got.height + c.frame.bottom, c.area.y + c.area.height);
  }
}

class ResultFileListTest : public ::testing::Test {
 protected:
  // One byte is enough, as the tests here depend on file names and not on workbook content.
  void Touch(const std::string& name) { std::ofstream(folder_.File(name)).put('x'); }
  std::string Folder() const { return folder_.path().string(); }
  std::string Path(const std::string& name) const { return folder_.File(name).string(); }

  test::ScratchFolder folder_;
};

TEST_F(ResultFileListTest, PairsByPositionAndIgnoresOtherCases) {
  Touch("Run1 - Quantification Summary.xls");
  Touch("Run1 - Quantification Amplification Results.xls");
  Touch("Run2 - Quantification Summary.xlsx");  // "*.xls" reaches .xlsx too
  Touch("run3 - quantification summary.xls");   // wrong case: not listed
  ViewerData viewer;
  int busy = 0;
  // Adds one for on and takes one off for off, so the 0 expected below means that the calls
  // balance.
  viewer.onBusy = [&](bool on) { busy += on ? 1 : -1; };
  // A row past the new list, so the test can see it set back to the first entry.
  viewer.gdListRow = 3;
  EXPECT_EQ(FillResultFileList(viewer, {Folder()}), Changes(Change::ResultSetList));
  EXPECT_EQ(busy, 0);
  // The header and two sets; the lower-case run3 is not among them.
  ASSERT_EQ(viewer.gdList.RowCount(), 3);
  EXPECT_EQ(viewer.gdListRow, 1);
  EXPECT_EQ(viewer.gdList.Cell(0, 0), "Summary");
  EXPECT_EQ(viewer.gdList.Cell(0, 1), Path("Run1 - Quantification Summary.xls"));
  EXPECT_EQ(viewer.gdList.Cell(1, 1), Path("Run1 - Quantification Amplification Results.xls"));
  EXPECT_EQ(viewer.gdList.Cell(0, 2), Path("Run2 - Quantification Summary.xlsx"));
  EXPECT_EQ(viewer.gdList.Cell(1, 2), "");  // no partner: nothing invented
}

// Both parts of a set share the text before " - Quantification", and that text decides the pair. A
// set without a partner keeps an empty second cell, so curves of run B cannot appear under run A.
TEST_F(ResultFileListTest, PairsByRunNameNotByPosition) {
  // Run A has no Amplification workbook: by position it would get B's.
  Touch("A - Quantification Summary.xls");
  Touch("B - Quantification Summary.xls");
  Touch("B - Quantification Amplification Results.xls");
  ViewerData viewer;
  FillResultFileList(viewer, {Folder()});
  ASSERT_EQ(viewer.gdList.RowCount(), 3);
  EXPECT_EQ(viewer.gdList.Cell(0, 1), Path("A - Quantification Summary.xls"));
  EXPECT_EQ(viewer.gdList.Cell(1, 1), "");
  EXPECT_EQ(viewer.gdList.Cell(0, 2), Path("B - Quantification Summary.xls"));
  EXPECT_EQ(viewer.gdList.Cell(1, 2), Path("B - Quantification Amplification Results.xls"));
}

TEST_F(ResultFileListTest, WithoutSummaryTheListStays) {
  Touch("Run1 - Quantification Amplification Results.xls");
  ViewerData viewer;
  // An entry from an earlier fill, which must outlast a search that finds no summary.
  viewer.gdList.SetCell(0, 1, "earlier.xls");
  // One folder has only an amplification file and the other does not exist. Neither is an error;
  // the empty result tells the caller that no view needs repainting.
  EXPECT_TRUE(FillResultFileList(viewer, {Folder(), Path("missing")}).Empty());
  EXPECT_EQ(viewer.gdList.RowCount(), 2);
  EXPECT_EQ(viewer.gdList.Cell(0, 1), "earlier.xls");
}

}  // namespace
}  // namespace veldra
