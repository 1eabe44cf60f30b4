// veldra-cli open --pdf: the printed report of a run as a PDF file, read back
// with poppler's pdftotext and pdftoppm.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <regex>
#include <sstream>

#include "Fixtures.h"
#include "ScratchFolder.h"
#include "core/navigation/ResultItem.h"
#include "core/views/RunSummary.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;

std::string Quote(const fs::path& p) {
  return "'" + p.string() + "'";
}

bool HaveTool(const char* name) {
  return std::system((std::string("command -v ") + name + " > /dev/null 2>&1").c_str()) == 0;
}

// Lines of a text file.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The rows of a grey image (PGM, P5, 8 bits) in which at least `share` of the
// pixels between columns x0 and x1 are dark: a full-width horizontal line.
std::vector<int> DarkRows(const std::string& pgm, int x0, int x1, double share) {
  std::istringstream in(pgm);
  std::string magic;
  int width = 0, height = 0, maxValue = 0;
  in >> magic >> width >> height >> maxValue;
  in.get();
  const std::string pixels = pgm.substr(static_cast<std::size_t>(in.tellg()));
  std::vector<int> rows;
  if (magic != "P5" || pixels.size() < static_cast<std::size_t>(width) * height) return rows;
  for (int y = 0; y < height; ++y) {
    int dark = 0;
    for (int x = x0; x < x1; ++x)
      if (static_cast<unsigned char>(pixels[static_cast<std::size_t>(y) * width + x]) < 160) ++dark;
    if (dark >= share * (x1 - x0)) rows.push_back(y);
  }
  return rows;
}

// Adjacent rows joined: one entry (the first row) per line.
std::vector<int> Runs(const std::vector<int>& rows) {
  std::vector<int> runs;
  for (std::size_t i = 0; i < rows.size(); ++i)
    if (i == 0 || rows[i] != rows[i - 1] + 1) runs.push_back(rows[i]);
  return runs;
}

TEST(ReportPdf, CliWritesTheReportOfARun) {
#ifndef VELDRA_CLI_PDF
  GTEST_SKIP() << "veldra-cli is built without the report painter";
#endif
  VELDRA_REQUIRE_RUN_FIXTURES();
  if (!HaveTool("pdftotext") || !HaveTool("pdftoppm")) {
    if (std::getenv("VELDRA_REQUIRE_FIXTURES")) FAIL() << "pdftotext and pdftoppm are needed";
    GTEST_SKIP() << "poppler-utils missing";
  }
  const test::ScratchFolder out;
  const fs::path run = testing::RunFixtures() / "cfx-xlsx";
  const fs::path pdf = out.File("report.pdf"), csv = out.File("table.csv");
  // Without a display: the command sets up its own offscreen platform.
  const std::string cmd = "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM '" VELDRA_CLI
                          "' open --instrument cfx96 --summary --csv " +
                          Quote(csv) + " --pdf " + Quote(pdf) + " " + Quote(run) + " 2> " +
                          Quote(out.File("err.txt"));
  ASSERT_EQ(std::system(cmd.c_str()), 0) << testing::ReadFile(out.File("err.txt"));
  ASSERT_EQ(testing::ReadFile(pdf).substr(0, 5), "%PDF-");

  // The table as the CSV export wrote it: (No, Well) of every data row.
  std::vector<std::pair<std::string, std::string>> rows;
  for (const std::string& line : Lines(testing::ReadFile(csv))) {
    if (line.rfind("No,", 0) == 0) continue;
    std::vector<std::string> cells;
    std::stringstream ss(line);
    for (std::string cell; std::getline(ss, cell, ',');) cells.push_back(cell);
    ASSERT_GT(cells.size(), 4u) << line;
    rows.emplace_back(cells[0], cells[4]);
  }
  ASSERT_GT(rows.size(), 20u);
  const std::string err = testing::ReadFile(out.File("err.txt"));
  const auto at = err.find("File Name: ");
  ASSERT_NE(at, std::string::npos) << err;
  const std::string fileName = err.substr(at + 11, err.find('\n', at) - at - 11);
  ASSERT_FALSE(fileName.empty());
  // Nothing but the summary: the offscreen platform keeps its notes to itself.
  EXPECT_EQ(at, 0u) << err;

  ASSERT_EQ(
      std::system(("pdftotext -layout " + Quote(pdf) + " " + Quote(out.File("all.txt"))).c_str()),
      0);
  const std::vector<std::string> text = Lines(testing::ReadFile(out.File("all.txt")));
  const std::regex detail(R"(^\s*(\d+)\s+([A-H]\d{2})\b.*)");
  const std::regex header(
      R"(^\s*No\s+Well\s+Sample\s+RdRp\(FAM\)\s+E\(HEX\)\s+IC\(CY5\)\s+Result\s+Comment\s*$)");
  std::vector<std::pair<std::string, std::string>> printed;
  // The run's control sentence, as the core gives it for the same run.
  ViewerData viewer;
  viewer.instrument = SelectInstrument(kInstrumentCfx96);
  OpenResultItem(viewer, run.string());
  const std::string validity = SummarizeRun(viewer).validity;
  ASSERT_FALSE(validity.empty());
  int titles = 0, fileNames = 0, headers = 0, validities = 0;
  for (const std::string& line : text) {
    std::smatch m;
    if (std::regex_match(line, m, detail)) printed.emplace_back(m[1], m[2]);
    if (line.find(validity) != std::string::npos) ++validities;
    if (line.find("Result Report") != std::string::npos) ++titles;
    if (line.find("File Name :") != std::string::npos && line.find(fileName) != std::string::npos)
      ++fileNames;
    if (std::regex_match(line, header)) ++headers;
    // The table's header row is never a detail line.
    EXPECT_EQ(line.find("Cont/Task"), std::string::npos) << line;
  }
  // One line per row, in table order.
  EXPECT_EQ(printed, rows);
  // Title, file name and column header on every page, with "n / N" below.
  int pages = 0;
  for (const std::string& line : text) {
    std::smatch m;
    if (std::regex_search(line, m, std::regex(R"((\d+) / (\d+))"))) pages = std::stoi(m[2]);
  }
  EXPECT_GE(pages, 1);
  EXPECT_EQ(titles, pages);
  EXPECT_EQ(fileNames, pages);
  EXPECT_EQ(validities, pages) << validity;
  EXPECT_EQ(headers, pages);

  // Page 1 as a grey image at 150 dpi: the full-width lines are the column
  // header's frame (top and bottom) and the separator bars, under lines 1, 2,
  // 3, 8, 16, 24, ... of those the page holds.
  ASSERT_EQ(
      std::system(
          ("pdftotext -layout -f 1 -l 1 " + Quote(pdf) + " " + Quote(out.File("p1.txt"))).c_str()),
      0);
  int lastOnPage1 = 0;
  for (const std::string& line : Lines(testing::ReadFile(out.File("p1.txt")))) {
    std::smatch m;
    if (std::regex_match(line, m, detail)) lastOnPage1 = std::stoi(m[1]);
  }
  ASSERT_GT(lastOnPage1, 3);
  int bars = 0;
  for (int line = 1; line <= lastOnPage1; ++line)
    if (line <= 3 || line % 8 == 0) ++bars;
  ASSERT_EQ(std::system(("pdftoppm -r 150 -gray -f 1 -l 1 -singlefile " + Quote(pdf) + " " +
                         Quote(out.File("p1")))
                            .c_str()),
            0);
  const double px = 150 / 25.4;
  const std::vector<int> lines =
      Runs(DarkRows(testing::ReadFile(out.File("p1.pgm")), static_cast<int>(25 * px),
                    static_cast<int>(185 * px), 0.95));
  ASSERT_EQ(static_cast<int>(lines.size()), 2 + bars);
  // The frame's two edges 8.2 mm apart, then the bars below, the first two a
  // detail line apart at least.
  EXPECT_NEAR((lines[1] - lines[0]) / px, 8.2, 0.5);
  EXPECT_GE((lines[3] - lines[2]) / px, 6.9);

  // A report that cannot be written: status 3 and the file named.
  const std::string bad = "'" VELDRA_CLI "' open --instrument cfx96 --csv " + Quote(csv) +
                          " --pdf " + Quote(out.File("no-such-folder/r.pdf")) + " " + Quote(run) +
                          " 2> " + Quote(out.File("bad.txt"));
  EXPECT_EQ(WEXITSTATUS(std::system(bad.c_str())), 3);
  EXPECT_NE(testing::ReadFile(out.File("bad.txt")).find("r.pdf"), std::string::npos);
  EXPECT_FALSE(fs::exists(out.File("no-such-folder")));
}

}  // namespace
}  // namespace veldra
