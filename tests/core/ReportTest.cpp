// The printed report's layout: which rows, the captions, the separator bars,
// the band heights, the wrapping and the pages.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "Fixtures.h"
#include "core/navigation/ResultItem.h"
#include "core/output/Report.h"
#include "core/table/ResultColumns.h"

namespace veldra {
namespace {

// Every byte 2 mm wide, every line 4 mm high, whatever the font: a detail
// line of one text line is then the designed 7.0 mm.
class FixedMetrics : public ReportMetrics {
 public:
  double TextWidthMm(const ReportFont&, std::string_view text) const override {
    return 2.0 * static_cast<double>(text.size());
  }
  double LineHeightMm(const ReportFont&) const override { return 4.0; }
};

const FixedMetrics kMetrics;
constexpr double kBodyTop = kMarginTopMm + kPageHeaderHeightMm + kColumnHeaderHeightMm;  // 48.7

// A report of `rows` data rows numbered 1 to rows, without importing anything.
ReportData Rows(int rows) {
  ReportData data;
  data.FileName = "plate7.eds";
  data.ReportRowCount = rows;
  for (int i = 1; i <= rows; ++i) {
    data.ReportNo.push_back(std::to_string(i));
    data.ReportWell.push_back("A" + std::to_string(i));
    data.ReportSample.push_back("S" + std::to_string(i));
    data.ReportRdRp.push_back("25.00");
    data.ReportE.push_back("26.00");
    data.ReportIC.push_back("28.00");
    data.ReportResult.push_back("Positive");
    data.ReportComment.push_back("");
  }
  return data;
}

std::vector<const ReportLabel*> Labels(const ReportPage& page, const std::string& name) {
  std::vector<const ReportLabel*> found;
  for (const ReportLabel& label : page.labels)
    if (label.name == name) found.push_back(&label);
  return found;
}

const ReportLabel& Label(const ReportPage& page, const std::string& name) {
  const auto found = Labels(page, name);
  EXPECT_EQ(found.size(), 1u) << name;
  return *found.at(0);
}

std::vector<const ReportShape*> Shapes(const ReportPage& page, ReportShapeKind kind) {
  std::vector<const ReportShape*> found;
  for (const ReportShape& shape : page.shapes)
    if (shape.kind == kind) found.push_back(&shape);
  return found;
}

// The 1-based numbers of the detail lines with a bar along their bottom.
std::vector<int> LinesWithBars(const ReportPage& page) {
  const auto numbers = Labels(page, "qrlvNO");
  std::vector<int> lines;
  for (const ReportShape* bar : Shapes(page, ReportShapeKind::kSeparator)) {
    // The line whose band holds the bar: the last one that starts above it.
    int line = 0;
    for (const ReportLabel* no : numbers)
      if (no->box.top < bar->box.top) line = std::stoi(no->lines.at(0));
    lines.push_back(line);
  }
  return lines;
}

TEST(Report, SeparatorBarsUnderLinesOneTwoThreeAndEveryEighth) {
  struct Case {
    int rows;
    std::vector<int> lines;
  };
  for (const Case& c : std::vector<Case>{{3, {1, 2, 3}},
                                         {10, {1, 2, 3, 8}},
                                         {17, {1, 2, 3, 8, 16}},
                                         {25, {1, 2, 3, 8, 16, 24}}}) {
    const ReportLayout layout = GenerateReport(Rows(c.rows), SelectInstrument(0), "now", kMetrics);
    ASSERT_EQ(layout.pages.size(), 1u);
    EXPECT_EQ(LinesWithBars(layout.pages[0]), c.lines) << c.rows << " rows";
    EXPECT_EQ(static_cast<int>(layout.pages[0].entries.size()), c.rows);
  }
  // The bar lies along the bottom of its 7.0 mm line: 6.37 mm down, 0.24 high.
  const ReportLayout three = GenerateReport(Rows(3), SelectInstrument(0), "now", kMetrics);
  const ReportShape& second = *Shapes(three.pages[0], ReportShapeKind::kSeparator).at(1);
  EXPECT_NEAR(second.box.top, kBodyTop + kDetailHeightMm + 6.37, 1e-9);
  EXPECT_NEAR(second.box.height, 0.24, 1e-9);
  EXPECT_NEAR(second.box.left, kMarginLeftMm + 0.36, 1e-9);
  EXPECT_NEAR(second.box.width, 170.05, 1e-9);
  EXPECT_EQ(second.fill, kBlack);
}

TEST(Report, CqCaptionsFollowTheInstrumentOfEachGeneration) {
  struct Case {
    int index;
    std::vector<std::string> captions;
  };
  for (const Case& c : std::vector<Case>{{kInstrumentCfx96, {"RdRp(FAM)", "E(HEX)", "IC(CY5)"}},
                                         {kInstrumentAb7500, {"RdRp", "E", "IC"}},
                                         {kInstrumentAb7500Fast, {"RdRp", "E", "IC"}},
                                         {kInstrumentNone, {"RdRp", "E", "IC"}}}) {
    // The same copy generated again under another instrument.
    const ReportLayout layout = GenerateReport(Rows(2), SelectInstrument(c.index), "now", kMetrics);
    const ReportPage& page = layout.pages[0];
    std::vector<std::string> shown;
    for (const char* name : {"QRLabel6", "QRLabel7", "QRLabel5"})
      shown.push_back(Label(page, name).lines.at(0));
    EXPECT_EQ(shown, c.captions) << c.index;
    EXPECT_EQ(Label(page, "QRLabel1").lines.at(0), "No");
    EXPECT_EQ(Label(page, "QRLabel9").lines.at(0), "Comment");
  }
}

TEST(Report, TheCopyIsTheTableAtThePrintCommandAndSurvivesALaterImport) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  ViewerData viewer;
  viewer.instrument = SelectInstrument(kInstrumentCfx96);
  OpenResultItem(viewer, (testing::RunFixtures() / "cfx-xlsx").string());
  const TextGrid table = viewer.gdIf.Grid();
  ASSERT_GT(table.RowCount(), 3);
  const ReportData data = CopyReportData(viewer);
  EXPECT_EQ(data.FileName, viewer.ExperimentFileName);
  EXPECT_FALSE(data.FileName.empty());

  // Another run imported while the preview is open.
  viewer.instrument = SelectInstrument(kInstrumentAb7500);
  OpenResultItem(viewer, (testing::RunFixtures() / "ab7500/run7500.xls").string());
  ASSERT_NE(viewer.gdIf.Grid().Cell(kColWell, 1), table.Cell(kColWell, 1));

  const ReportLayout layout = GenerateReport(data, viewer.instrument, "now", kMetrics);
  std::vector<std::string> wells, comments;
  for (const ReportPage& page : layout.pages)
    for (const ReportLabel& label : page.labels) {
      if (label.name == "qrlvWell") wells.push_back(label.lines.at(0));
      if (label.name == "qrlFileName") {
        EXPECT_EQ(label.lines.at(0), data.FileName);
      }
    }
  // Rows 1 to n - 1 of the table at the print command, in table order; the
  // header row is no detail line.
  ASSERT_EQ(static_cast<int>(wells.size()), table.RowCount() - 1);
  for (int row = 1; row < table.RowCount(); ++row)
    EXPECT_EQ(wells[row - 1], table.Cell(kColWell, row));
  EXPECT_EQ(std::count(wells.begin(), wells.end(), "Well"), 0);
  // The AB captions of the instrument selected now, over the CFX96 rows.
  EXPECT_EQ(Label(layout.pages[0], "QRLabel6").lines.at(0), "RdRp");
}

TEST(Report, TheEmptyTablePrintsOneEmptyLineUnderTheHeaders) {
  const ViewerData viewer;
  const ReportData data = CopyReportData(viewer);
  EXPECT_EQ(data.ReportRowCount, 1);
  const ReportLayout layout = GenerateReport(data, viewer.instrument, "now", kMetrics);
  ASSERT_EQ(layout.pages.size(), 1u);
  const ReportPage& page = layout.pages[0];
  EXPECT_EQ(page.entries, std::vector<int>{0});
  for (const char* name : {"qrlvNO", "qrlvWell", "qrlvSample", "qrlvRDRP", "qrlvE", "qrlvICA",
                           "qrlvCovRes", "qrlvComment"})
    EXPECT_EQ(Label(page, name).lines, std::vector<std::string>{""}) << name;
  EXPECT_EQ(Label(page, "qrlTitle").lines.at(0), "Result Report");
  EXPECT_EQ(Label(page, "QRLabel23").lines.at(0), "File Name :");
  EXPECT_EQ(Shapes(page, ReportShapeKind::kColumnHeader).size(), 1u);
  EXPECT_EQ(Shapes(page, ReportShapeKind::kSeparator).size(), 1u);
  // A report of no lines at all (a table without rows) still has its page.
  EXPECT_EQ(GenerateReport(ReportData{}, viewer.instrument, "now", kMetrics).pages.size(), 1u);
}

TEST(Report, ALongTextMakesItsLineTallerAndTheBarFollows) {
  ReportData data = Rows(3);
  // 42.93 mm hold 21 characters of 2 mm: three lines of comment.
  data.ReportComment[1] = "Retest the sample tomorrow morning with a fresh kit";
  // Two lines of comment on line 3.
  data.ReportComment[2] = "Retest the sample tomorrow";
  const ReportLayout layout = GenerateReport(data, SelectInstrument(0), "now", kMetrics);
  const ReportPage& page = layout.pages[0];
  const auto comments = Labels(page, "qrlvComment");
  ASSERT_EQ(comments.size(), 3u);
  EXPECT_EQ(comments[1]->lines, (std::vector<std::string>{"Retest the sample",
                                                          "tomorrow morning with", "a fresh kit"}));
  EXPECT_EQ(comments[2]->lines, (std::vector<std::string>{"Retest the sample", "tomorrow"}));

  // Line 2 is 1.1 + 3 x 4 + 1.3 mm tall; line 3 starts below it and has two lines.
  const auto numbers = Labels(page, "qrlvNO");
  const double line2 = 1.1 + 3 * 4.0 + 1.3, line3 = 1.1 + 2 * 4.0 + 1.3;
  EXPECT_NEAR(numbers[1]->box.top, kBodyTop + kDetailHeightMm + 1.1, 1e-9);
  EXPECT_NEAR(numbers[2]->box.top, kBodyTop + kDetailHeightMm + line2 + 1.1, 1e-9);
  // Each bar runs along the bottom of its grown line, not across its text.
  const auto bars = Shapes(page, ReportShapeKind::kSeparator);
  ASSERT_EQ(bars.size(), 3u);
  EXPECT_NEAR(bars[1]->box.top, kBodyTop + kDetailHeightMm + line2 - 0.63, 1e-9);
  EXPECT_NEAR(bars[2]->box.top, kBodyTop + kDetailHeightMm + line2 + line3 - 0.63, 1e-9);
  EXPECT_GE(bars[1]->box.top, comments[1]->box.Bottom());
}

// 2 mm a byte at 10 points, in proportion to the size: a smaller font fits
// more text.
class ScaledMetrics : public ReportMetrics {
 public:
  double TextWidthMm(const ReportFont& font, std::string_view text) const override {
    return 0.2 * font.pointSize * static_cast<double>(text.size());
  }
  double LineHeightMm(const ReportFont&) const override { return 4.0; }
};

TEST(Report, ASampleIdPrintsOnOneLineInAColumnAsWideAsItNeeds) {
  const ScaledMetrics metrics;
  const double sampleWidth = 16.96, commentWidth = 42.93, rdrpLeft = kMarginLeftMm + 48.59;
  struct Case {
    std::string longest;
    double extra;  // what the Sample column gains from the Comment column
  };
  // Short names keep the designed columns; a 10-digit barcode and a date take
  // what they need; past half the Comment column the column stops growing.
  for (const Case& c : std::vector<Case>{{"S1", 0.0},
                                         {"2405200009", 20.0 - sampleWidth},
                                         {"2024-03-15", 20.0 - sampleWidth},
                                         {std::string(30, '7'), commentWidth / 2}}) {
    ReportData data = Rows(3);
    data.ReportSample[1] = c.longest;
    data.ReportComment[0] = "Retest the sample tomorrow morning with a fresh kit";
    const ReportPage page = GenerateReport(data, SelectInstrument(0), "now", metrics).pages.at(0);
    const auto samples = Labels(page, "qrlvSample");
    ASSERT_EQ(samples.size(), 3u);
    EXPECT_NEAR(samples[1]->box.width, sampleWidth + c.extra, 1e-9) << c.longest;
    EXPECT_EQ(samples[1]->lines, std::vector<std::string>{c.longest});
    EXPECT_NEAR(Label(page, "QRLabel3").box.width, samples[1]->box.width, 0.01) << c.longest;
    // The columns right of it move over; the Comment column gives the room.
    EXPECT_NEAR(Labels(page, "qrlvRDRP")[1]->box.left, rdrpLeft + c.extra, 1e-9);
    const auto comments = Labels(page, "qrlvComment");
    EXPECT_NEAR(comments[0]->box.width, commentWidth - c.extra, 1e-9);
    EXPECT_NEAR(comments[0]->box.Right(), kMarginLeftMm + 126.52 + commentWidth, 1e-9);
    EXPECT_GT(comments[0]->lines.size(), 1u);  // the comment's words still wrap
    // Only the cell past the widest column prints smaller, and on one line.
    const bool shrunk = c.longest.size() == 30;
    EXPECT_EQ(samples[1]->font.pointSize < 10.0, shrunk) << c.longest;
    EXPECT_EQ(samples[0]->font.pointSize, 10.0);
    EXPECT_LE(metrics.TextWidthMm(samples[1]->font, c.longest), samples[1]->box.width + 1e-9);
    EXPECT_NEAR(Labels(page, "qrlvNO")[2]->box.top - Labels(page, "qrlvNO")[1]->box.top,
                kDetailHeightMm, 1e-9);
  }

  // A 96-well run of barcodes takes the pages of one of short names.
  ReportData barcodes = Rows(96), names = Rows(96);
  for (int i = 0; i < 96; ++i) barcodes.ReportSample[i] = std::to_string(2405200000LL + i);
  EXPECT_EQ(GenerateReport(barcodes, SelectInstrument(0), "now", metrics).pages.size(),
            GenerateReport(names, SelectInstrument(0), "now", metrics).pages.size());
}

TEST(Report, WrapsAtBlanksAndLineBreaksAndBreaksLongWords) {
  struct Case {
    std::string text;
    double width;
    std::vector<std::string> lines;
  };
  for (const Case& c : std::vector<Case>{
           {"", 10, {""}},
           {"Positive", 20, {"Positive"}},
           {"a bc def", 10, {"a bc", "def"}},
           {"abcdefghij", 6, {"abc", "def", "ghi", "j"}},
           {"one\r\ntwo\nthree", 40, {"one", "two", "three"}},
           {"x  y", 40, {"x  y"}},
           // A three-byte character is 6 mm here, and never split.
           {"\xea\xb0\x80\xea\xb0\x80\xea\xb0\x80",
            12,
            {"\xea\xb0\x80\xea\xb0\x80", "\xea\xb0\x80"}},
       }) {
    EXPECT_EQ(WrapReportText(c.text, c.width, ReportFont{}, kMetrics), c.lines) << c.text;
  }
}

TEST(Report, PagesRepeatTheHeadersAndEndWithTheFooterOnThePage) {
  // 229 mm between the column header and the footer hold 32 lines of 7 mm.
  const ReportData data = Rows(70);
  const ReportLayout layout = GenerateReport(data, SelectInstrument(0), "24-05-20 14:33", kMetrics);
  ASSERT_EQ(layout.pages.size(), 3u);
  std::vector<int> entries;
  for (std::size_t p = 0; p < layout.pages.size(); ++p) {
    const ReportPage& page = layout.pages[p];
    entries.insert(entries.end(), page.entries.begin(), page.entries.end());
    EXPECT_EQ(Label(page, "qrlTitle").lines.at(0), "Result Report");
    EXPECT_EQ(Label(page, "qrlFileName").lines.at(0), "plate7.eds");
    EXPECT_EQ(Label(page, "QRLabel6").lines.at(0), "RdRp(FAM)");
    const ReportLabel& date = Label(page, "QRSysData1");
    EXPECT_EQ(date.lines.at(0), "24-05-20 14:33");
    EXPECT_EQ(Label(page, "qrlPageNumber").lines.at(0), std::to_string(p + 1) + " / 3");
    // Footer inside the printable area; every label and bar above it.
    EXPECT_NEAR(date.box.Bottom(), kPageHeightMm - kMarginBottomMm, 1e-9);
    EXPECT_NEAR(date.box.left, kMarginLeftMm + 148.7, 1e-9);
    EXPECT_LE(date.box.Right(), kPageWidthMm);
    for (const ReportLabel& label : page.labels)
      if (label.name.rfind("qrlv", 0) == 0) {
        EXPECT_LE(label.box.Bottom(), date.box.top) << label.name;
      }
    for (const ReportShape& shape : page.shapes) EXPECT_LE(shape.box.Bottom(), date.box.top);
  }
  EXPECT_EQ(layout.pages[0].entries.size(), 32u);
  std::vector<int> all(70);
  for (int i = 0; i < 70; ++i) all[i] = i;
  EXPECT_EQ(entries, all);
  // A long date format is moved left rather than off the paper.
  const std::string longDate = "Monday, 20 May 2024 14:33:07";
  const ReportLayout longLayout = GenerateReport(data, SelectInstrument(0), longDate, kMetrics);
  const ReportLabel& moved = Label(longLayout.pages[0], "QRSysData1");
  EXPECT_NEAR(moved.box.width, 2.0 * longDate.size(), 1e-9);
  EXPECT_LE(moved.box.Right(), kPageWidthMm - kMarginRightMm / 2 + 1e-9);
  // The bar rule counts on across pages.
  EXPECT_EQ(LinesWithBars(layout.pages[1]), (std::vector<int>{40, 48, 56, 64}));
}

TEST(Report, ALongFileNameWrapsAndPushesTheColumnHeaderDown) {
  ReportData data = Rows(1);
  // 66.7 mm beside "File Name :" hold 33 characters of 2 mm.
  data.FileName = std::string(70, 'x') + ".eds";
  const ReportLayout layout = GenerateReport(data, SelectInstrument(0), "now", kMetrics);
  const ReportPage& page = layout.pages[0];
  const ReportLabel& name = Label(page, "qrlFileName");
  ASSERT_EQ(name.lines.size(), 3u);
  EXPECT_EQ(name.lines[0] + name.lines[1] + name.lines[2], data.FileName);
  EXPECT_LE(name.box.Right(), kMarginLeftMm + kBandWidthMm + 1e-9);
  const ReportShape& header = *Shapes(page, ReportShapeKind::kColumnHeader).at(0);
  EXPECT_NEAR(header.box.top, kMarginTopMm + 20.1 + 3 * 4.0 + 0.9, 1e-9);
  EXPECT_GE(header.box.top, name.box.Bottom());
  EXPECT_EQ(header.fill, RgbColor(243, 243, 243));
  EXPECT_TRUE(header.framed);
}

TEST(Report, TheControlValidityStandsUnderTheFileName) {
  ReportData data = Rows(1);
  EXPECT_TRUE(
      Labels(GenerateReport(data, SelectInstrument(0), "now", kMetrics).pages[0], "qrlValidity")
          .empty());
  data.Validity = "Control failed: NC at A01";
  const ReportPage page = GenerateReport(data, SelectInstrument(0), "now", kMetrics).pages[0];
  const ReportLabel& name = Label(page, "qrlFileName");
  const ReportLabel& validity = Label(page, "qrlValidity");
  EXPECT_EQ(validity.lines, std::vector<std::string>{data.Validity});
  EXPECT_NEAR(validity.box.top, name.box.Bottom(), 1e-9);
  EXPECT_NEAR(validity.box.left, name.box.left, 1e-9);
  EXPECT_LE(validity.box.Right(), kMarginLeftMm + kBandWidthMm + 1e-9);
  const ReportShape& header = *Shapes(page, ReportShapeKind::kColumnHeader).at(0);
  EXPECT_GE(header.box.top, validity.box.Bottom());

  // The print command copies the sentence of the run it prints.
  VELDRA_REQUIRE_RUN_FIXTURES();
  ViewerData viewer;
  viewer.instrument = SelectInstrument(kInstrumentAb7500);
  OpenResultItem(viewer, (testing::RunFixtures() / "ab7500/run7500.xls").string());
  EXPECT_EQ(CopyReportData(viewer).Validity, "Controls passed");
}

}  // namespace
}  // namespace veldra
