// The checks of what the instrument does not check: whether a run is this
// assay's, which instrument an export belongs to, the instrument's own flags
// and thresholds.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>

#include "Fixtures.h"
#include "ScratchFolder.h"
#include "core/data/ViewerData.h"
#include "core/import/ImportCommon.h"
#include "core/navigation/ResultItem.h"
#include "core/output/ExportTarget.h"
#include "core/output/Report.h"
#include "core/table/AssayCheck.h"
#include "core/table/InstrumentFlags.h"
#include "core/table/ResultColumns.h"
#include "core/views/CurveView.h"
#include "core/views/Palette.h"
#include "core/views/PlateMap.h"
#include "core/views/RunSummary.h"
#include "platform/NarrowText.h"

namespace veldra {
namespace {

namespace fs = std::filesystem;
using testing::RunFixtures;

// Builds the three records of one well, always with the target names RdRp, E and IC in that order.
// Only the dye names vary, so a case built from it can differ from the assay in dyes or well names
// but not in targets.
std::vector<AssayRecord> Whole(const std::string& well, const char* fam, const char* hex,
                               const char* cy5) {
  return {{well, fam, "RdRp"}, {well, hex, "E"}, {well, cy5, "IC"}};
}

TEST(AssayCheck, ComparesDyesTargetsAndPlate) {
  struct Case {
    const char* what;
    InstrumentFamily family;
    std::vector<AssayRecord> records;
    // The expected short problem texts, in the order CheckAssay reports them. An empty list means
    // the run must match.
    std::vector<std::string> briefs;
  };
  // The fourth dye comes with an empty target name, and neither the extra dye nor the missing name
  // may be reported.
  std::vector<AssayRecord> withRox = Whole("A01", "FAM", "HEX", "Cy5");
  withRox.push_back({"A01", "ROX", ""});
  // A02 gets no Cy5 record while A01 has one. Dyes are therefore judged over the whole run, not
  // well by well; a per-well check would wrongly report A02.
  std::vector<AssayRecord> twoWells = Whole("A01", "FAM", "HEX", "Cy5");
  twoWells.push_back({"A02", "FAM", "RdRp"});  // a well lacking dyes of an assay run
  twoWells.push_back({"A02", "HEX", "E"});
  // Dye names are compared by exact spelling: Cy5 under the AB family is reported because that
  // family expects CY5. Target names are looser, so "e gene" passes for E. A target is judged only
  // on a dye the assay reads, which is why the SYBR run gives one problem about its dye and none
  // about GAPDH or ACTB.
  const std::vector<Case> cases = {
      {"the assay", InstrumentFamily::Cfx96, Whole("A01", "FAM", "HEX", "Cy5"), {}},
      {"a fourth dye beside the three", InstrumentFamily::Cfx96, withRox, {}},
      {"a well lacking a dye of an assay run", InstrumentFamily::Cfx96, twoWells, {}},
      {"target names in words",
       InstrumentFamily::Cfx96,
       {{"A01", "FAM", "SARS-CoV-2 RdRp gene"},
        {"A01", "HEX", "e gene"},
        {"A01", "Cy5", "Internal control"},
        {"", "", "blank rows are left out"}},
       {}},
      {"the AB dyes", InstrumentFamily::Ab7500, Whole("A1", "FAM", "JOE", "CY5"), {}},
      {"a SYBR run",
       InstrumentFamily::Cfx96,
       {{"A01", "SYBR", "GAPDH"}, {"A02", "SYBR", "ACTB"}},
       {"dye SYBR; expected FAM, HEX, Cy5"}},
      {"CFX dyes read as AB",
       InstrumentFamily::Ab7500,
       Whole("A1", "FAM", "HEX", "Cy5"),
       {"dyes HEX, Cy5; expected FAM, JOE, CY5"}},
      {"a dye missing from the run",
       InstrumentFamily::Cfx96,
       {{"A01", "FAM", ""}, {"A01", "Cy5", ""}},
       {"no HEX records; expected FAM, HEX, Cy5"}},
      {"other targets on the assay's dyes",
       InstrumentFamily::Ab7500,
       {{"A1", "FAM", "N1"}, {"A1", "JOE", "E"}, {"A1", "CY5", "RP"}, {"A2", "FAM", "N1"}},
       {"targets N1 on FAM, RP on CY5"}},
      {"a 384-well plate",
       InstrumentFamily::Cfx96,
       [] {
         // Starts with a well that is on the plate, so the three added below are the only ones to
         // be named.
         auto r = Whole("A01", "FAM", "HEX", "Cy5");
         // I01 leaves the plate by its row, A13 by its column and P24 by both. Each well adds
         // three records, yet the expected text names it once, in order of first appearance.
         for (const char* well : {"I01", "P24", "A13"}) {
           const auto more = Whole(well, "FAM", "HEX", "Cy5");
           r.insert(r.end(), more.begin(), more.end());
         }
         return r;
       }(),
       {"wells I01, P24, A13 beyond H12"}},
  };
  for (const Case& c : cases) {
    // The family decides which dye names are expected, so the same records can match under one
    // family and fail under the other.
    const AssayCheck check = CheckAssay(c.family, c.records);
    // The flag says that the check ran, not that it passed, so it must be set for the mismatching
    // cases too.
    EXPECT_TRUE(check.checked);
    std::vector<std::string> briefs;
    for (const AssayProblem& p : check.problems) briefs.push_back(p.brief);
    // Comparing the whole list also catches an extra problem or a changed order, which a search
    // for one text would miss.
    EXPECT_EQ(briefs, c.briefs) << c.what;
    EXPECT_EQ(check.Matches(), c.briefs.empty()) << c.what;
  }

  // One run with two kinds of problem, to show how they are joined: the headline strings the brief
  // texts together with semicolons, and Sentences gives one full sentence for each. Z9 fails by
  // its row, and a single well takes the singular wording.
  const AssayCheck sybr =
      CheckAssay(InstrumentFamily::Cfx96, {{"A01", "SYBR", "GAPDH"}, {"Z9", "SYBR", "GAPDH"}});
  EXPECT_EQ(sybr.Headline(),
            "Not this assay: dye SYBR; expected FAM, HEX, Cy5; well Z9 beyond H12 - verdicts do "
            "not apply");
  EXPECT_EQ(sybr.Sentences(),
            (std::vector<std::string>{
                "The export's dye SYBR is not the assay's: the assay reads FAM, HEX and Cy5.",
                "1 well is not on the 96-well plate A1 to H12 (Z9)."}));
  // A default AssayCheck has checked nothing, so it must stay silent: no headline here, and no
  // question before an output below.
  EXPECT_EQ(AssayCheck{}.Headline(), "");
  EXPECT_FALSE(OutputQuestion(AssayCheck{}, "Export anyway?"));
  // The question lists each sentence as its own dash line and ends with the caller's text, so the
  // same function can serve different outputs.
  EXPECT_EQ(*OutputQuestion(sybr, "Export anyway?"),
            "This run is not the three-target assay the viewer interprets, so its verdicts do not "
            "apply:\n- The export's dye SYBR is not the assay's: the assay reads FAM, HEX and "
            "Cy5.\n- 1 well is not on the 96-well plate A1 to H12 (Z9).\n\nExport anyway?");
}

// A Results sheet with the header on row 8 as the 7500 software writes it
// (columns from A), and the given cells below it (one row each).
TextGrid ResultsSheet(const std::vector<std::string>& header,
                      const std::vector<std::vector<std::string>>& rows) {
  // Cells are addressed column first, then row, both from 0. Column 0 stays blank so that column 1
  // is the sheet's A, hence the extra column. Rows run up to 8 plus the number of data rows: three
  // data rows make a height of 12, with the last at index 11.
  TextGrid g(static_cast<int>(header.size()) + 1, 9 + static_cast<int>(rows.size()));
  // Text in column A above the header, which ResultsHeaderRow has to pass over to answer 8.
  g.SetCell(1, 3, "Experiment File Name");
  for (std::size_t c = 0; c < header.size(); ++c) g.SetCell(static_cast<int>(c) + 1, 8, header[c]);
  for (std::size_t r = 0; r < rows.size(); ++r)
    for (std::size_t c = 0; c < rows[r].size(); ++c)
      g.SetCell(static_cast<int>(c) + 1, 9 + static_cast<int>(r), rows[r][c]);
  return g;
}

TEST(AssayCheck, TheAbResultsLayoutIsTheOneTheImportReads) {
  // The second letter is Cyrillic, given as its two UTF-8 bytes so that the header text does not
  // depend on the encoding of this source. The layout check must accept it as the Ct heading.
  const std::string ct = "C\xD1\x82";  // Cт
  EXPECT_FALSE(CheckAbResultsLayout(
      ResultsSheet({"Well", "Sample Name", "Target Name", "Task", "Reporter", "Quencher", ct}, {}),
      8));
  // StepOne's relative-quantity layout puts RQ where the 7500 puts the Ct.
  const auto stepOne =
      CheckAbResultsLayout(ResultsSheet({"Well", "Sample Name", "Target Name", "Task", "Reporter",
                                         "Quencher", "RQ", "RQ Min", "RQ Max", ct},
                                        {}),
                           8);
  // The Ct heading is present here, but in column J. That does not help, because the import reads
  // by position and would take RQ values from column G as Ct values.
  ASSERT_TRUE(stepOne);
  EXPECT_EQ(stepOne->sentence,
            "The Results sheet is not laid out as the AB 7500 writes it: column G is \"RQ\", where "
            "the viewer reads the Ct.");
  // QuantStudio numbers its wells and puts their names in column B.
  const auto quantStudio = CheckAbResultsLayout(
      ResultsSheet({"Well", "Well Position", "Omit", "Sample Name", "Target Name"}, {}), 8);
  ASSERT_TRUE(quantStudio);
  EXPECT_EQ(quantStudio->brief, "columns not the AB 7500's");
  // Column C is displaced as well (it holds Omit), so only the part of the sentence about column B
  // is searched for.
  EXPECT_NE(quantStudio->sentence.find("column B is \"Well Position\", where the viewer reads the "
                                       "Sample Name"),
            std::string::npos);
  EXPECT_FALSE(CheckAbResultsLayout(TextGrid(3, 3), 0));  // no header row
}

TEST(InstrumentFlags, FlagColumnsFoundByHeaderAndTheirValues) {
  const TextGrid g = ResultsSheet(
      {"Well", "Sample Name", "Target Name", "Task", "Reporter", "Quencher", "CT", "Ct Threshold",
       "Comments", "AMPNC", "NOAMP", "EXPFAIL", "TM1X", "HIGHSD"},
      {{"A1", "S1", "N1", "UNKNOWN", "FAM", "None", "24.1", "0.15", "", "N", "Y", "N", "", ""},
       {"A1", "S1", "RP", "UNKNOWN", "VIC", "None", "27.2", "0.3", "", "N", "Y", "Y", "86.1", ""},
       {"A2", "S2", "N1", "UNKNOWN", "FAM", "None", "Undetermined", "0.15", "", "Y", "N", "N", "",
        ""}});
  // Every later call takes this row as the place of the headings, so a wrong answer ends the test
  // here.
  const int header = ResultsHeaderRow(g);
  ASSERT_EQ(header, 8);
  // CT holds numbers, TM1X a number, HIGHSD nothing: no flags.
  std::vector<std::string> names;
  // A column counts as a flag column by what it holds, not by its place or a known name: these
  // three hold Y or N, while Comments and HIGHSD are empty.
  for (const FlagColumn& f : FindFlagColumns(g, header)) names.push_back(f.name);
  EXPECT_EQ(names, (std::vector<std::string>{"AMPNC", "NOAMP", "EXPFAIL"}));
  const auto flags = FindFlagColumns(g, header);
  // Row 10 is the second data row, A1 on VIC, with N, Y, Y in the three flag columns. Only the
  // names of those set to Y are returned, in column order.
  EXPECT_EQ(RowFlags(g, 10, flags), (std::vector<std::string>{"NOAMP", "EXPFAIL"}));
  // The numbers 1 and 5 are the Well and Reporter columns. Flags are gathered over both rows of
  // A1, and each carries its row's dye, since NOAMP is set for FAM and VIC alike.
  EXPECT_EQ(WellFlags(g, header, flags, 1, 5, "A1"),
            (std::vector<std::string>{"NOAMP (FAM)", "NOAMP (VIC)", "EXPFAIL (VIC)"}));
  EXPECT_EQ(WellFlags(g, header, flags, 1, 5, "A3"), std::vector<std::string>{});

  // The answers follow the order of the names passed in, not that of the sheet. No row has target
  // E, so its place stays empty instead of shifting RP forward.
  const auto thresholds = TargetThresholds(g, header, {"N1", "E", "RP"});
  EXPECT_EQ(thresholds[0], 0.15);
  EXPECT_FALSE(thresholds[1]);
  EXPECT_EQ(thresholds[2], 0.3);
}

// Selects the instrument before opening, because the reading depends on it. The caller must keep
// the returned pointer as long as it uses a reference to the data.
std::unique_ptr<ViewerData> Opened(int instrument, const fs::path& path) {
  auto v = std::make_unique<ViewerData>();
  v->instrument = SelectInstrument(instrument);
  OpenResultItem(*v, path.string());
  return v;
}

// The fixture runs of the assay match, with no word; runs of other assays
// are read and interpreted as before and say on every output that they are
// not the assay's.
TEST(AssayCheck, FixtureRunsOfTheAssayMatchAndOthersSaySo) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  const fs::path fx = RunFixtures();
  for (const auto& [instrument, path] :
       std::vector<std::pair<int, fs::path>>{{kInstrumentCfx96, fx / "cfx-xlsx"},
                                             {kInstrumentCfx96, fx / "cfx-xls"},
                                             {kInstrumentAb7500, fx / "ab7500/run7500.xls"}}) {
    const auto opened = Opened(instrument, path);
    const ViewerData& v = *opened;
    EXPECT_TRUE(v.assay.checked) << path;
    EXPECT_TRUE(v.assay.Matches()) << path << ": " << v.assay.Headline();
    EXPECT_EQ(v.messageLine, "") << path;
    EXPECT_EQ(CopyReportData(v).Assay, "");
  }

  const auto sybrRun = Opened(kInstrumentCfx96, fx / "other-assay/cfx-sybr");
  ViewerData& sybr = *sybrRun;
  EXPECT_EQ(sybr.messageLine,
            "Not this assay: dye SYBR; expected FAM, HEX, Cy5 - verdicts do not apply");
  EXPECT_EQ(sybr.gdIf.DataRowCount(), 6);  // every well listed, none interpreted
  const RunSummary summary = SummarizeRun(sybr);
  EXPECT_EQ(summary.notInterpreted, 6);
  EXPECT_FALSE(summary.assayMatches);
  EXPECT_TRUE(RunStripWarns(summary));
  // Searching backwards from position 0 can only match at the start, so this tests that the strip
  // begins with the warning, followed by the run's file name. The separator is converted from
  // UTF-8 to the narrow encoding the strip text uses.
  EXPECT_EQ(
      RunStripText(summary).rfind(
          sybr.messageLine + platform::NarrowFromUtf8(" \u00b7 ") + "SYBR GAPDH ACTB.pcrd", 0),
      0u)
      << RunStripText(summary);
  EXPECT_NE(RunStripText(summary).find("6 wells not interpreted"), std::string::npos);
  // The report takes over the same text as the window, so the two cannot disagree about the run.
  EXPECT_EQ(CopyReportData(sybr).Assay, sybr.messageLine);
  // The plate marks them for what they are, and the tooltip shows what the
  // export holds.
  EXPECT_EQ(sybr.gdHole.grid.Cell(1, 1), "?");
  EXPECT_EQ(sybr.gdHole.BrushColor(1, 1), kPlateNotInterpretedBrush);
  const std::string tip = ResultToolTip(sybr, 1);
  EXPECT_EQ(tip.rfind(sybr.messageLine + "\n", 0), 0u) << tip;
  EXPECT_NE(tip.find("The export's rows of A01: SYBR GAPDH: 16.50"), std::string::npos) << tip;

  const auto abRun = Opened(kInstrumentAb7500, fx / "other-assay/ab-other/n1-rp.xls");
  ViewerData& ab = *abRun;
  EXPECT_FALSE(ab.assay.Matches());
  EXPECT_EQ(ab.messageLine,
            "Not this assay: dye VIC; expected FAM, JOE, CY5; target N1 on FAM - verdicts do not "
            "apply");
  // One sentence for the dye VIC and one for the target N1. RP on VIC adds none, as its dye is
  // already reported.
  EXPECT_EQ(ab.assay.Sentences().size(), 2u);
  // A3's N1 row carries EXPFAIL, A2's and A4's undetermined rows NOAMP.
  const InstrumentFlagReader flags(ab);
  EXPECT_EQ(flags.Of("A3"), std::vector<std::string>{"EXPFAIL (FAM)"});
  EXPECT_EQ(flags.Of("A4"), (std::vector<std::string>{"NOAMP (FAM)", "NOAMP (VIC)"}));
  EXPECT_EQ(flags.Of("A1"), std::vector<std::string>{});
  // A3 has one raw row for each of its two targets. The flag stands at index 6 of the row it
  // belongs to, without a dye suffix, and the other row stays blank.
  const auto raw = RawRowsOf(ab, "A3");
  ASSERT_EQ(raw.size(), 2u);
  EXPECT_EQ(raw[0][6], "EXPFAIL");
  EXPECT_EQ(raw[1][6], "");
  // The tooltip is asked for by list row, not by well name, so the row of A3 is looked up first.
  // Data rows start at 1.
  int a3 = 0;
  for (int r = 1; r < ab.gdIf.Grid().RowCount(); ++r)
    if (ab.gdIf.Grid().Cell(kColWell, r) == "A3") a3 = r;
  EXPECT_NE(ResultToolTip(ab, a3).find("\nInstrument flags: EXPFAIL (FAM)"), std::string::npos);
}

// The AB fixture's thresholds are drawn with its curves; a CFX96 export
// gives none.
TEST(InstrumentFlags, AbThresholdsGoWithTheirCurves) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  const auto abRun = Opened(kInstrumentAb7500, RunFixtures() / "ab7500/run7500.xls");
  ViewerData& ab = *abRun;
  DrawCurves(ab, "A1");
  // Index t is the target's place in the order RdRp, E, IC, shared by series and thresholds. A
  // missing threshold would fail the comparison as well.
  for (int t = 0; t < 3; ++t) {
    EXPECT_FALSE(ab.chart.series[t].empty());
    EXPECT_EQ(ab.chart.thresholds[t], 0.2) << t;
  }
  // B4 has no IC row: no IC curve, no IC threshold.
  DrawCurves(ab, "B4");
  // A1 was drawn just before with all three curves, so this also shows that drawing a well removes
  // what the previous one left.
  EXPECT_TRUE(ab.chart.series[2].empty());
  EXPECT_FALSE(ab.chart.thresholds[2]);
  // Thresholds must go together with the curves, or their lines would remain on an empty chart.
  ClearChartSeries(ab);
  EXPECT_FALSE(ab.chart.thresholds[0]);

  const auto otherRun = Opened(kInstrumentAb7500, RunFixtures() / "other-assay/ab-other/n1-rp.xls");
  ViewerData& other = *otherRun;
  DrawCurves(other, "A1");  // N1 and RP are not the assay's targets: no curves
  EXPECT_FALSE(other.chart.thresholds[0]);

  const auto cfxRun = Opened(kInstrumentCfx96, RunFixtures() / "cfx-xlsx");
  ViewerData& cfx = *cfxRun;
  DrawCurves(cfx, "A01");
  // The curve is there, so the missing threshold below comes from the export and not from a well
  // that failed to draw.
  EXPECT_FALSE(cfx.chart.series[0].empty());
  EXPECT_FALSE(cfx.chart.thresholds[0]);
}

// A path that holds the other family's export is named; nothing switches.
TEST(AssayCheck, TheMessageLineNamesTheInstrumentOfTheExport) {
  VELDRA_REQUIRE_RUN_FIXTURES();
  const fs::path fx = RunFixtures();
  struct Case {
    int instrument;
    fs::path path;
    const char* message;
  };
  // The message depends on the family found and on whether the path is a folder or a file. The
  // last path is the parent of all fixture runs; neither family is recognised there, so the
  // general format message appears.
  const std::vector<Case> cases = {
      {kInstrumentAb7500, fx / "cfx-xlsx", kMsgChooseCfxFolder},
      {kInstrumentAb7500Fast, fx / "cfx-xls", kMsgChooseCfxFolder},
      {kInstrumentAb7500, fx / "cfx-xls" / "Run 1 -  Quantification Summary.xls",
       kMsgChooseCfxFile},
      {kInstrumentAb7500, fx / "cfx-xlsx" / "Run 1 -  Quantification Amplification Results.xlsx",
       kMsgChooseCfxFile},
      {kInstrumentCfx96, fx / "ab7500" / "run7500.xls", kMsgChooseAbFile},
      {kInstrumentCfx96, fx / "ab7500", kMsgChooseAbFolder},
      {kInstrumentCfx96, fx, "Please check the CFX96 format"},
  };
  for (const Case& c : cases) {
    // Fresh data for each case, so a message from the case before cannot make this one pass.
    ViewerData v;
    v.instrument = SelectInstrument(c.instrument);
    v.gdIf.Grid().SetCell(kColWell, 1, "A1");  // the run on screen stays
    OpenResultItem(v, c.path.string());
    EXPECT_EQ(v.messageLine, c.message) << c.path;
    // The message only advises: the user's choice of instrument must survive, and so must the
    // marker cell, which a table reset would wipe.
    EXPECT_EQ(v.instrument.index, c.instrument);
    EXPECT_EQ(v.gdIf.Grid().Cell(kColWell, 1), "A1") << c.path;
  }
}

// Every real export at hand is another assay's: each says so, and none is
// mistaken for a CFX96 run.
TEST(AssayCheck, RealExportsAreNotTheAssay) {
  const fs::path dir = VELDRA_SHARED_DIR "/realdata";
  if (!fs::is_directory(dir)) GTEST_SKIP() << "real exports absent";
  // Counted so that the loop cannot pass by finding nothing; the total is compared after it.
  int files = 0;
  for (const auto& entry : fs::recursive_directory_iterator(dir)) {
    if (entry.path().extension() != ".xls") continue;
    ++files;
    const auto opened = Opened(kInstrumentAb7500, entry.path());
    const ViewerData& v = *opened;
    ASSERT_TRUE(v.assay.checked) << entry.path();
    EXPECT_FALSE(v.assay.Matches()) << entry.path();
    // Only the start is compared, because the dyes and targets named after it differ from file to
    // file.
    EXPECT_EQ(v.messageLine.rfind(kMsgNotThisAssay, 0), 0u) << entry.path();
    // Every real AB-layout export carries the instrument's flag columns.
    EXPECT_FALSE(FindFlagColumns(v.gdGXls.Grid(), ResultsHeaderRow(v.gdGXls.Grid())).empty())
        << entry.path();
    // The same file under the CFX96 instrument must be turned away with the hint to choose the AB
    // one, not read as a CFX96 run.
    EXPECT_EQ(Opened(kInstrumentCfx96, entry.path())->messageLine, kMsgChooseAbFile);
  }
  // Adding or removing an .xls file anywhere below the folder means changing this number.
  EXPECT_EQ(files, 5);
  const fs::path cfx = dir / "cfx-maestro-amplification";
  EXPECT_EQ(Opened(kInstrumentAb7500, cfx)->messageLine, kMsgChooseCfxFolder);
  // The folder is recognisable as a CFX export, as the line above shows, yet it does not open as a
  // CFX96 run, so the format message is given even under the right instrument.
  EXPECT_EQ(Opened(kInstrumentCfx96, cfx)->messageLine, "Please check the CFX96 format");
}

}  // namespace
}  // namespace veldra
