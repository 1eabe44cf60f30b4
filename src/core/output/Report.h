#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "core/data/Color.h"
#include "core/data/ViewerData.h"
#include "core/table/InstrumentFamily.h"

namespace veldra {

// The printed report: A4 portrait pages listing the result table under a
// title, the experiment's file name and a shaded column header. Everything it
// decides is here, in millimetres: which rows, the captions, where the
// separator bars go, the band heights and the wrapping. A painter only draws
// the pages (src/app/output/ReportPainter.cpp), for the preview, the printer
// and the PDF file alike.

// The report's own copy of the result table, made by the print command
// (btnPrintClick) and read by every generation of the report, so a later
// import does not change a report already in the preview.
struct ReportData {
  // The caption of qrlFileName: ExperimentFileName at the print command.
  std::string FileName;
  // The run's control validity ("Controls passed", "Control failed: NC at
  // A01", ...), printed under the file name; empty prints nothing.
  std::string Validity;
  // For a run that is not the assay's, why ("Not this assay: dye SYBR;
  // expected FAM, HEX, Cy5 - verdicts do not apply"), printed under the file
  // name before the validity; empty prints nothing.
  std::string Assay;
  // Parallel columns of the table's data rows 1 to n - 1, in table order:
  // "No", "Well", "Sample", "RdRp", "E", "IC", "Result" and "Comment".
  std::vector<std::string> ReportNo, ReportWell, ReportSample, ReportRdRp, ReportE, ReportIC,
      ReportResult, ReportComment;
  // The detail lines to print: the table's row count minus 1 (its header).
  std::int32_t ReportRowCount = 0;
  // The instrument the run was read with, for the Cq captions.
  SelectedInstrument Instrument;
  // Per entry, whether the curve check marks its RdRp, E and IC Cq: such a Cq
  // is printed with kReportCurveMark beside it, and the report ends with
  // kReportCurveLegend. Missing entries are unmarked.
  std::vector<std::array<bool, 3>> CurveFlags;
};

// The mark beside a Cq whose curve check is flagged, and the legend line
// printed after the last detail line of a report that holds such a mark.
inline constexpr const char* kReportCurveMark = "*";
inline constexpr const char* kReportCurveLegend =
    "* Curve check: the curve does not bear out the Cq (or rises without one); the verdict stands.";

// The print command's copy: the file name, the assay check's headline, the
// control validity, the run's instrument, the eight printed columns of every
// data row and the curve check's marks of its Cqs. The header row is not copied, nor Barcode, ID,
// Name and Cont/Task. The empty table (a header and one empty row) gives one empty line.
ReportData CopyReportData(const ViewerData& viewer);

// The three Cq captions of the column header ("RdRp(FAM)", "E(HEX)",
// "IC(CY5)" for the CFX96, "RdRp", "E", "IC" for the AB 7500 family), decided
// at every generation from the instrument selected then.
std::array<std::string, 3> PrepareHeaderCaptions(const SelectedInstrument& instrument);

// Whether the separator bar is printed under the detail line of entry index
// (0-based): under lines 1, 2 and 3, then under every line whose number is a
// multiple of 8 (8, 16, 24, ...).
bool SeparatorUnderLine(int index);

// --- geometry ---

inline constexpr double kPageWidthMm = 210.0;  // A4 portrait
inline constexpr double kPageHeightMm = 297.0;
inline constexpr double kMarginTopMm = 15.0;
inline constexpr double kMarginBottomMm = 15.0;
inline constexpr double kMarginLeftMm = 20.0;
inline constexpr double kMarginRightMm = 20.0;
inline constexpr double kBandWidthMm = kPageWidthMm - kMarginLeftMm - kMarginRightMm;  // 170

// The two typefaces: GulimChe, the Korean fixed-pitch font of the title, the
// captions and the footer, and Arial, the report font of the detail lines.
// The painter chooses the installed font that stands in for each.
enum class ReportFace { kFixedPitch, kReport };

struct ReportFont {
  ReportFace face = ReportFace::kReport;
  double pointSize = 10;
  bool bold = false;
  bool underline = false;
  bool operator==(const ReportFont&) const = default;
};

// What the layout needs to know of the fonts: the width of a text and the
// height of one line, in millimetres. The painter measures with the fonts of
// its device; the tests use fixed numbers.
class ReportMetrics {
 public:
  virtual ~ReportMetrics() = default;
  virtual double TextWidthMm(const ReportFont& font, std::string_view text) const = 0;
  virtual double LineHeightMm(const ReportFont& font) const = 0;
};

// The lines of text as a label with word wrap shows it within widthMm: broken
// at spaces and at line breaks; a word wider than the label is broken between
// characters. An empty text is one empty line.
std::vector<std::string> WrapReportText(std::string_view text, double widthMm,
                                        const ReportFont& font, const ReportMetrics& metrics);

// A rectangle on the page, in millimetres from the paper's top left corner.
struct ReportRect {
  double left = 0, top = 0, width = 0, height = 0;
  double Bottom() const { return top + height; }
  double Right() const { return left + width; }
};

enum class ReportAlign { kLeft, kCentre };

// One label: its element name (qrlTitle, QRLabel1, qrlvNO, ...), its box,
// font, alignment and the lines it shows, one under the other from the top of
// the box, lineHeightMm apart.
struct ReportLabel {
  std::string name;
  ReportRect box;
  ReportFont font;
  ReportAlign align = ReportAlign::kLeft;
  std::vector<std::string> lines;
  double lineHeightMm = 0;
};

// A filled rectangle: the column header's shading with its black frame, or a
// separator bar (black, unframed).
enum class ReportShapeKind { kColumnHeader, kSeparator };
struct ReportShape {
  ReportShapeKind kind;
  ReportRect box;
  Color fill;
  bool framed;
};

struct ReportPage {
  std::vector<ReportShape> shapes;  // drawn first
  std::vector<ReportLabel> labels;  // drawn over the shapes
  // The entries (ReportData index) whose detail lines this page holds.
  std::vector<int> entries;
};

struct ReportLayout {
  std::vector<ReportPage> pages;
};

// Band heights and the places inside them (mm).
inline constexpr double kPageHeaderHeightMm = 25.5;
inline constexpr double kColumnHeaderHeightMm = 8.2;
inline constexpr double kDetailHeightMm = 7.0;
inline constexpr double kPageFooterHeightMm = 4.3;
inline constexpr double kSeparatorHeightMm = 0.24;

// Generates the report: one page header (title, file name and, under it, the
// control validity when there is one) and column
// header at the top of every page, one detail line per entry in order, and the
// page footer at the bottom of every page with generatedAt (the date and time
// of this generation, as the system writes them) and the page's number and
// the page count ("1 / 3"). When a Cq carries the curve check's mark, the
// legend line (qrlCurveLegend) follows the last detail line. The report has
// at least one page.
ReportLayout GenerateReport(const ReportData& data, const SelectedInstrument& instrument,
                            const std::string& generatedAt, const ReportMetrics& metrics);

}  // namespace veldra
