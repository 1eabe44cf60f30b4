// The window's decisions that need no window: the show sequence's steps on
// data, the instrument change and the result-set list.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "RaisedError.h"
#include "core/Viewer.h"
#include "core/shell/InstrumentSelection.h"
#include "core/shell/ResultFileList.h"
#include "core/shell/ShowSequence.h"

namespace veldra {
namespace {

TEST(ShowSequence, InstCodeConversion) {
  const std::pair<const char*, int> good[] = {{"0", 0},
                                              {"2", 2},
                                              {"-1", -1},
                                              {"+1", 1},
                                              {"007", 7},
                                              {"3", 3},
                                              {"2147483647", 2147483647},
                                              {"-2147483648", -2147483647 - 1}};
  for (const auto& [text, value] : good) EXPECT_EQ(InstCodeToIndex(text), value) << text;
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
    EXPECT_EQ(error->Detail(), text);
  }
}

TEST(ShowSequence, RootFolderIsTheTrimmedListText) {
  EXPECT_EQ(RootFolderOf({}), "");
  EXPECT_EQ(RootFolderOf({"  /data/runs \t"}), "/data/runs");
  // Lines are joined with CR LF before the trim, so a second line stays in.
  EXPECT_EQ(RootFolderOf({"/a", "/b"}), "/a\r\n/b");
  EXPECT_EQ(PathPanelCaption(""), "\xE2\x97\x88 Path : ");
}

// gdTemp as the import leaves it: sheet A1 at (1, 1), the header in row 1.
TextGrid ImportedSheet(int dataRows) {
  TextGrid grid(7, dataRows + 2);
  for (int c = 1; c <= 6; ++c) grid.SetCell(c, 1, "H" + std::to_string(c));
  for (int r = 2; r < dataRows + 2; ++r)
    for (int c = 1; c <= 6; ++c) grid.SetCell(c, r, std::to_string(c) + ":" + std::to_string(r));
  return grid;
}

TEST(ShowSequence, ReferenceRowsCopy) {
  for (int dataRows : {0, 1, 9, 12}) {
    TextGrid refer = MakeReferenceTable();
    CopyReferenceRows(ImportedSheet(dataRows), refer);
    ASSERT_EQ(refer.RowCount(), 10);
    ASSERT_EQ(refer.ColCount(), 6);
    EXPECT_EQ(refer.Cell(0, 0), "CASE");
    EXPECT_EQ(refer.Cell(5, 0), "Comment");
    for (int r = 1; r < 10; ++r)
      for (int c = 0; c < 6; ++c)
        EXPECT_EQ(refer.Cell(c, r),
                  r <= dataRows ? std::to_string(c + 1) + ":" + std::to_string(r + 1) : "")
            << dataRows << " rows, cell " << c << "," << r;
  }
}

TEST(InstrumentSelection, LookOfEachIndex) {
  using Marks = std::array<bool, 3>;
  EXPECT_EQ(InstrumentLookOf(0), (InstrumentLook{"CFX 96", Marks{true, false, false}}));
  EXPECT_EQ(InstrumentLookOf(1), (InstrumentLook{"AB 7500", Marks{false, true, false}}));
  EXPECT_EQ(InstrumentLookOf(2), (InstrumentLook{"AB Fast 7500", Marks{false, false, true}}));
  EXPECT_EQ(InstrumentLookOf(-1), (InstrumentLook{"", Marks{false, false, true}}));
}

TEST(InstrumentSelection, ChangeClearsOnlyALoadedSet) {
  for (int dataRows : {1, 2}) {
    Viewer viewer;
    TextGrid& gdIf = viewer.gdIf.Grid();
    gdIf.SetRowCount(dataRows + 1);
    for (int r = 1; r <= dataRows; ++r) {
      gdIf.SetCell(kColWell, r, "A" + std::to_string(r));
      gdIf.SetCell(kColResult, r, "Positive");
    }
    viewer.PaintPlateMap();
    viewer.chart.series[0] = {{1, 1}};
    viewer.gdRaw.Grid().SetCell(0, 1, "A1");
    viewer.gdList.SetCell(0, 1, "summary.xls");
    viewer.messageLine = "Pleae check Other Equipment.";
    std::string instCode = "0";

    const InstrumentChange change = ChangeInstrument(viewer, instCode, 2);

    const bool cleared = dataRows == 2;
    EXPECT_EQ(change.viewsCleared, cleared);
    EXPECT_EQ(change.resultListCurrentRow, cleared ? std::optional<int>(2) : std::nullopt);
    EXPECT_EQ(instCode, "2");
    EXPECT_EQ(viewer.instrumentIndex, 2);
    EXPECT_EQ(viewer.messageLine, "");
    EXPECT_EQ(gdIf.RowCount(), dataRows + 1);
    EXPECT_EQ(gdIf.Cell(kColWell, 1), cleared ? "" : "A1");
    EXPECT_EQ(gdIf.Cell(kColWell, 0), "Well");
    EXPECT_EQ(viewer.gdHole.BrushColor(1, 1).has_value(), !cleared);
    EXPECT_EQ(viewer.chart.series[0].empty(), cleared);
    EXPECT_EQ(viewer.gdRaw.Grid().Cell(0, 1), "A1");
    EXPECT_EQ(viewer.gdList.Cell(0, 1), "summary.xls");
  }
}

class ResultFileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::temp_directory_path() /
              ("veldra-list-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
               "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
  }
  void TearDown() override { std::filesystem::remove_all(folder_); }
  void Touch(const std::string& name) { std::ofstream(folder_ / name).put('x'); }
  std::string Folder() const { return folder_.string(); }
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }

  std::filesystem::path folder_;
};

TEST_F(ResultFileListTest, PairsByPositionAndIgnoresOtherCases) {
  Touch("Run1 - Quantification Summary.xls");
  Touch("Run1 - Quantification Amplification Results.xls");
  Touch("Run2 - Quantification Summary.xlsx");  // "*.xls" reaches .xlsx too
  Touch("run3 - quantification summary.xls");   // wrong case: not listed
  Viewer viewer;
  int busy = 0;
  viewer.onBusy = [&](bool on) { busy += on ? 1 : -1; };
  viewer.resultSetListRow = 3;
  FillResultFileList(viewer, {Folder()});
  EXPECT_EQ(busy, 0);
  ASSERT_EQ(viewer.gdList.RowCount(), 3);
  EXPECT_EQ(viewer.resultSetListRow, 1);
  EXPECT_EQ(viewer.gdList.Cell(0, 0), "Summary");
  EXPECT_EQ(viewer.gdList.Cell(0, 1), Path("Run1 - Quantification Summary.xls"));
  EXPECT_EQ(viewer.gdList.Cell(1, 1), Path("Run1 - Quantification Amplification Results.xls"));
  EXPECT_EQ(viewer.gdList.Cell(0, 2), Path("Run2 - Quantification Summary.xlsx"));
  EXPECT_EQ(viewer.gdList.Cell(1, 2), "");  // no partner: nothing invented
}

TEST_F(ResultFileListTest, WithoutSummaryTheListStays) {
  Touch("Run1 - Quantification Amplification Results.xls");
  Viewer viewer;
  viewer.gdList.SetCell(0, 1, "earlier.xls");
  FillResultFileList(viewer, {Folder(), Path("missing")});
  EXPECT_EQ(viewer.gdList.RowCount(), 2);
  EXPECT_EQ(viewer.gdList.Cell(0, 1), "earlier.xls");
}

}  // namespace
}  // namespace veldra
