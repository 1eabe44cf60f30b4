#include "core/output/Report.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "core/table/ResultColumns.h"
#include "core/views/CurveChecks.h"
#include "core/views/Palette.h"
#include "core/views/RunSummary.h"

namespace veldra {

namespace {

// One label of a band: element name, left and width in the band, alignment.
struct LabelPlace {
  const char* name;
  double left;
  double width;
  ReportAlign align;
};

constexpr double kTitleTopMm = 2.5;
constexpr double kTitleHeightMm = 8.9;
constexpr LabelPlace kFileNameCaption = {"QRLabel23", 78.1, 25.0, ReportAlign::kLeft};
constexpr double kFileNameCaptionTopMm = 19.7;
constexpr double kFileNameLeftMm = 103.3;
constexpr double kFileNameTopMm = 20.1;
constexpr double kFileNameHeightMm = 4.5;

constexpr double kColumnLabelTopMm = 1.6;
constexpr double kLabelHeightMm = 4.6;
constexpr std::array<LabelPlace, 8> kColumnLabels = {{
    {"QRLabel1", 2.65, 5.77, ReportAlign::kCentre},
    {"QRLabel2", 10.82, 12.03, ReportAlign::kCentre},
    {"QRLabel3", 25.62, 16.96, ReportAlign::kCentre},
    {"QRLabel6", 46.18, 20.20, ReportAlign::kCentre},
    {"QRLabel7", 66.99, 15.51, ReportAlign::kCentre},
    {"QRLabel5", 83.46, 15.75, ReportAlign::kCentre},
    {"QRLabel8", 102.47, 20.81, ReportAlign::kLeft},
    {"QRLabel9", 126.88, 20.81, ReportAlign::kLeft},
}};

constexpr double kDetailLabelTopMm = 1.1;
// Below the labels of a detail line: 7.0 - 1.1 - 4.6.
constexpr double kDetailBottomGapMm = kDetailHeightMm - kDetailLabelTopMm - kLabelHeightMm;
constexpr std::array<LabelPlace, 8> kDetailLabels = {{
    {"qrlvNO", 2.04, 6.73, ReportAlign::kCentre},
    {"qrlvWell", 10.82, 12.03, ReportAlign::kCentre},
    {"qrlvSample", 25.86, 16.96, ReportAlign::kCentre},
    {"qrlvRDRP", 48.59, 14.79, ReportAlign::kCentre},
    {"qrlvE", 68.91, 11.06, ReportAlign::kCentre},
    {"qrlvICA", 85.87, 10.82, ReportAlign::kCentre},
    {"qrlvCovRes", 102.83, 20.81, ReportAlign::kLeft},
    {"qrlvComment", 126.52, 42.93, ReportAlign::kLeft},
}};

// The separator bar qrlRltBar: 0.36 mm from the band's left, 170.05 mm wide,
// its top 6.37 mm down a 7.0 mm line, that is 0.63 mm above the line's bottom.
constexpr double kSeparatorLeftMm = 0.36;
constexpr double kSeparatorWidthMm = 170.05;
constexpr double kSeparatorAboveBottomMm = kDetailHeightMm - 6.37;

constexpr double kDateLeftMm = 148.7;
constexpr double kDateWidthMm = 30.4;

constexpr ReportFont kTitleFont{ReportFace::kFixedPitch, 22, true, true};
constexpr ReportFont kFileNameCaptionFont{ReportFace::kFixedPitch, 11, false, false};
constexpr ReportFont kFileNameFont{ReportFace::kFixedPitch, 10, false, false};
constexpr ReportFont kColumnFont{ReportFace::kFixedPitch, 10, true, false};
constexpr ReportFont kDetailFont{ReportFace::kReport, 10, false, false};
constexpr ReportFont kFooterFont{ReportFace::kFixedPitch, 9, false, false};
constexpr ReportFont kLegendFont{ReportFace::kReport, 9, false, false};
constexpr double kLegendGapMm = 2.0;

// Length of the character that starts at text[i] in the narrow encoding
// (UTF-8 here): a line is never broken inside a character.
std::size_t CharLength(std::string_view text, std::size_t i) {
  const auto lead = static_cast<unsigned char>(text[i]);
  std::size_t n = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
  return std::min(n, text.size() - i);
}

std::vector<std::string_view> Split(std::string_view text, char sep) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t at = text.find(sep, start);
    parts.push_back(text.substr(start, at == std::string_view::npos ? at : at - start));
    if (at == std::string_view::npos) return parts;
    start = at + 1;
  }
}

ReportLabel MakeLabel(const char* name, ReportRect box, const ReportFont& font, ReportAlign align,
                      std::vector<std::string> lines, const ReportMetrics& metrics) {
  return {name, box, font, align, std::move(lines), metrics.LineHeightMm(font)};
}

// The page header: the title, "File Name :" and the file name, which wraps
// within the band and makes the band taller.
struct PageHeader {
  std::vector<ReportLabel> labels;
  double height;
};

PageHeader MakePageHeader(const ReportData& data, const ReportMetrics& metrics) {
  const double top = kMarginTopMm;
  PageHeader header;
  header.labels.push_back(
      MakeLabel("qrlTitle", {kMarginLeftMm, top + kTitleTopMm, kBandWidthMm, kTitleHeightMm},
                kTitleFont, ReportAlign::kCentre, {"Result Report"}, metrics));
  header.labels.push_back(
      MakeLabel(kFileNameCaption.name,
                {kMarginLeftMm + kFileNameCaption.left, top + kFileNameCaptionTopMm,
                 kFileNameCaption.width, kFileNameHeightMm},
                kFileNameCaptionFont, kFileNameCaption.align, {"File Name :"}, metrics));

  const double maxWidth = kBandWidthMm - kFileNameLeftMm;
  std::vector<std::string> lines = WrapReportText(data.FileName, maxWidth, kFileNameFont, metrics);
  double width = 0;
  for (const std::string& line : lines)
    width = std::max(width, metrics.TextWidthMm(kFileNameFont, line));
  const double lineHeight = metrics.LineHeightMm(kFileNameFont);
  const double height = std::max(kFileNameHeightMm, lineHeight * static_cast<double>(lines.size()));
  header.labels.push_back(MakeLabel(
      "qrlFileName",
      {kMarginLeftMm + kFileNameLeftMm, top + kFileNameTopMm, std::min(maxWidth, width), height},
      kFileNameFont, ReportAlign::kLeft, std::move(lines), metrics));
  double below = kFileNameTopMm + height;
  // Under the file name and as wide as the band leaves it: whether the run is
  // the assay's, then the run's control validity; the header grows by their
  // lines.
  const std::pair<const char*, const std::string*> notes[] = {{"qrlAssay", &data.Assay},
                                                              {"qrlValidity", &data.Validity}};
  for (const auto& [name, text] : notes) {
    if (text->empty()) continue;
    std::vector<std::string> lines = WrapReportText(*text, maxWidth, kFileNameFont, metrics);
    const double noteHeight =
        std::max(kFileNameHeightMm, lineHeight * static_cast<double>(lines.size()));
    header.labels.push_back(
        MakeLabel(name, {kMarginLeftMm + kFileNameLeftMm, top + below, maxWidth, noteHeight},
                  kFileNameFont, ReportAlign::kLeft, std::move(lines), metrics));
    below += noteHeight;
  }
  header.height = std::max(kPageHeaderHeightMm,
                           below + (kPageHeaderHeightMm - kFileNameTopMm - kFileNameHeightMm));
  return header;
}

// The columns of a report: the Sample column as wide as its longest text
// needs, within what the Comment column gives up. See docs/decisions.md,
// "A sample ID prints on one line".
struct ColumnPlan {
  double sampleExtra = 0;  // added to the Sample column, taken from the Comment column
  // The places of a header or detail label with the widened Sample column.
  LabelPlace Place(const LabelPlace& designed, std::size_t index) const {
    LabelPlace p = designed;
    if (index == kSampleIndex) p.width += sampleExtra;
    if (index > kSampleIndex) p.left += sampleExtra;
    if (index == kCommentIndex) p.width = std::max(0.0, p.width - sampleExtra);
    return p;
  }
  static constexpr std::size_t kSampleIndex = 2;
  static constexpr std::size_t kCommentIndex = 7;
};

// The Comment column keeps at least this share of its width.
constexpr double kCommentShareKept = 0.5;
// A sample text wider than the widest Sample column is printed smaller, down
// to this size; past it, it wraps.
constexpr double kSmallestSamplePoints = 6.0;

ColumnPlan PlanColumns(const ReportData& data, const ReportMetrics& metrics) {
  const double designed = kDetailLabels[ColumnPlan::kSampleIndex].width;
  const double limit = kDetailLabels[ColumnPlan::kCommentIndex].width * (1 - kCommentShareKept);
  double widest = 0;
  for (const std::string& sample : data.ReportSample)
    for (std::string_view line : Split(sample, '\n'))
      widest = std::max(widest, metrics.TextWidthMm(kDetailFont, line));
  ColumnPlan plan;
  plan.sampleExtra = std::clamp(widest - designed, 0.0, limit);
  return plan;
}

// The font of one Sample cell: the report font, or a smaller one where the
// text is wider than the column even at its widest.
ReportFont SampleFont(std::string_view text, double widthMm, const ReportMetrics& metrics) {
  ReportFont font = kDetailFont;
  const double width = metrics.TextWidthMm(font, text);
  if (width <= widthMm + 1e-9 || text.find('\n') != std::string_view::npos) return font;
  // Half points, from the size the ratio gives down to the first that fits.
  double size = std::floor(kDetailFont.pointSize * widthMm / width * 2) / 2;
  for (; size > kSmallestSamplePoints; size -= 0.5) {
    font.pointSize = size;
    if (metrics.TextWidthMm(font, text) <= widthMm + 1e-9) return font;
  }
  font.pointSize = kSmallestSamplePoints;
  return font;
}

void AddColumnHeader(ReportPage& page, double top, const std::array<std::string, 3>& cqCaptions,
                     const ColumnPlan& plan, const ReportMetrics& metrics) {
  page.shapes.push_back({ReportShapeKind::kColumnHeader,
                         {kMarginLeftMm, top, kBandWidthMm, kColumnHeaderHeightMm},
                         kReportHeaderFill,
                         true});
  const std::array<std::string, 8> captions = {
      "No", "Well", "Sample", cqCaptions[0], cqCaptions[1], cqCaptions[2], "Result", "Comment"};
  for (std::size_t i = 0; i < kColumnLabels.size(); ++i) {
    const LabelPlace p = plan.Place(kColumnLabels[i], i);
    page.labels.push_back(MakeLabel(
        p.name, {kMarginLeftMm + p.left, top + kColumnLabelTopMm, p.width, kLabelHeightMm},
        kColumnFont, p.align, {captions[i]}, metrics));
  }
}

// One detail line, placed at the top of its band; every label wraps and the
// tallest one sets the band's height. See docs/decisions.md, "Every text of a
// report line wraps and grows the line".
struct DetailLine {
  std::vector<ReportLabel> labels;
  double height;
};

// The detail labels of RdRp, E and IC start here.
constexpr std::size_t kFirstCqLabel = 3;

DetailLine FillDetailRow(const ReportData& data, int ReportIndex, const ColumnPlan& plan,
                         const ReportMetrics& metrics) {
  const std::array<const std::vector<std::string>*, 8> columns = {
      &data.ReportNo, &data.ReportWell, &data.ReportSample, &data.ReportRdRp,
      &data.ReportE,  &data.ReportIC,   &data.ReportResult, &data.ReportComment};
  DetailLine line;
  double tallest = kLabelHeightMm;
  for (std::size_t i = 0; i < kDetailLabels.size(); ++i) {
    const LabelPlace p = plan.Place(kDetailLabels[i], i);
    const std::vector<std::string>& column = *columns[i];
    std::string text =
        ReportIndex < static_cast<int>(column.size()) ? column[ReportIndex] : std::string();
    // A Cq the curve check flags carries its mark.
    if (i >= kFirstCqLabel && i < kFirstCqLabel + 3 &&
        ReportIndex < static_cast<int>(data.CurveFlags.size()) &&
        data.CurveFlags[static_cast<std::size_t>(ReportIndex)][i - kFirstCqLabel])
      text += text.empty() ? kReportCurveMark : std::string(" ") + kReportCurveMark;
    const ReportFont font =
        i == ColumnPlan::kSampleIndex ? SampleFont(text, p.width, metrics) : kDetailFont;
    std::vector<std::string> lines = WrapReportText(text, p.width, font, metrics);
    // A line of the smaller font still takes the report font's height.
    const double height = std::max(
        kLabelHeightMm, metrics.LineHeightMm(kDetailFont) * static_cast<double>(lines.size()));
    tallest = std::max(tallest, height);
    line.labels.push_back(MakeLabel(p.name,
                                    {kMarginLeftMm + p.left, kDetailLabelTopMm, p.width, height},
                                    font, p.align, std::move(lines), metrics));
  }
  line.height = kDetailLabelTopMm + tallest + kDetailBottomGapMm;
  return line;
}

// Places a detail line at top on the page; lines that would run past limit
// (only a line taller than a whole page does) are left out.
void PlaceDetailLine(ReportPage& page, DetailLine line, int index, double top, double limit) {
  const double height = std::min(line.height, limit - top);
  for (ReportLabel& label : line.labels) {
    label.box.top += top;
    if (label.box.Bottom() > top + height - kDetailBottomGapMm) {
      const double room = std::max(0.0, top + height - kDetailBottomGapMm - label.box.top);
      const auto keep =
          static_cast<std::size_t>(label.lineHeightMm > 0 ? room / label.lineHeightMm : 0);
      if (keep < label.lines.size()) label.lines.resize(std::max<std::size_t>(keep, 1));
      label.box.height = std::max(0.0, room);
    }
    page.labels.push_back(std::move(label));
  }
  // The bar runs along the bottom of the line, however tall the line grew.
  if (SeparatorUnderLine(index))
    page.shapes.push_back(
        {ReportShapeKind::kSeparator,
         {kMarginLeftMm + kSeparatorLeftMm, top + height - kSeparatorAboveBottomMm,
          kSeparatorWidthMm, kSeparatorHeightMm},
         kBlack,
         false});
  page.entries.push_back(index);
}

}  // namespace

ReportData CopyReportData(const ViewerData& viewer) {
  const TextGrid& table = viewer.gdIf.Grid();
  ReportData data;
  data.FileName = viewer.ExperimentFileName;
  data.Validity = SummarizeRun(viewer).validity;
  data.Assay = viewer.assay.Headline();
  data.Instrument = ShownInstrument(viewer);
  data.ReportRowCount = std::max(0, table.RowCount() - 1);
  const std::array<std::pair<std::vector<std::string>*, int>, 8> columns = {{
      {&data.ReportNo, kColNo},
      {&data.ReportWell, kColWell},
      {&data.ReportSample, kColSample},
      {&data.ReportRdRp, kColRdRp},
      {&data.ReportE, kColE},
      {&data.ReportIC, kColIc},
      {&data.ReportResult, kColResult},
      {&data.ReportComment, kColComment},
  }};
  for (const auto& [column, col] : columns) {
    column->reserve(data.ReportRowCount);
    for (int row = 1; row <= data.ReportRowCount; ++row) column->push_back(table.Cell(col, row));
  }
  for (int row = 1; row <= data.ReportRowCount; ++row)
    data.CurveFlags.push_back({CqCellMarked(viewer, kColRdRp, row),
                               CqCellMarked(viewer, kColE, row),
                               CqCellMarked(viewer, kColIc, row)});
  return data;
}

std::array<std::string, 3> PrepareHeaderCaptions(const SelectedInstrument& instrument) {
  const auto& captions = FamilyTable(instrument.family).reportCaptions;
  return {captions[0], captions[1], captions[2]};
}

bool SeparatorUnderLine(int index) {
  return index <= 2 || (index + 1) % 8 == 0;
}

std::vector<std::string> WrapReportText(std::string_view text, double widthMm,
                                        const ReportFont& font, const ReportMetrics& metrics) {
  auto fits = [&](std::string_view s) { return metrics.TextWidthMm(font, s) <= widthMm + 1e-9; };
  std::vector<std::string> lines;
  std::string flat(text);
  // CR LF and a lone CR break a line as LF does.
  for (std::size_t at; (at = flat.find("\r\n")) != std::string::npos;) flat.erase(at, 1);
  std::replace(flat.begin(), flat.end(), '\r', '\n');
  for (std::string_view paragraph : Split(flat, '\n')) {
    std::string line;
    bool started = false;
    for (std::string_view word : Split(paragraph, ' ')) {
      const std::string candidate = started ? line + " " + std::string(word) : std::string(word);
      if (fits(candidate)) {
        line = candidate;
        started = true;
        continue;
      }
      if (started) lines.push_back(line);
      // A word wider than the label is broken between characters.
      while (!fits(word)) {
        std::size_t cut = CharLength(word, 0);
        for (std::size_t next = cut;
             next < word.size() && fits(word.substr(0, next + CharLength(word, next)));)
          cut = next = next + CharLength(word, next);
        if (cut >= word.size()) break;
        lines.emplace_back(word.substr(0, cut));
        word.remove_prefix(cut);
      }
      line = std::string(word);
      started = true;
    }
    lines.push_back(line);
  }
  return lines;
}

// The footer lies inside the page; see docs/decisions.md, "The report's footer
// lies on the page, with the page number".
ReportLayout GenerateReport(const ReportData& data, const SelectedInstrument& instrument,
                            const std::string& generatedAt, const ReportMetrics& metrics) {
  const std::array<std::string, 3> cqCaptions = PrepareHeaderCaptions(instrument);
  const PageHeader header = MakePageHeader(data, metrics);
  const ColumnPlan plan = PlanColumns(data, metrics);
  const double footerTop = kPageHeightMm - kMarginBottomMm - kPageFooterHeightMm;
  const double bodyTop = kMarginTopMm + header.height + kColumnHeaderHeightMm;

  ReportLayout layout;
  auto newPage = [&] {
    ReportPage& page = layout.pages.emplace_back();
    page.labels = header.labels;
    AddColumnHeader(page, kMarginTopMm + header.height, cqCaptions, plan, metrics);
  };
  newPage();
  double y = bodyTop;
  for (int index = 0; index < data.ReportRowCount; ++index) {
    DetailLine line = FillDetailRow(data, index, plan, metrics);
    if (y + line.height > footerTop && !layout.pages.back().entries.empty()) {
      newPage();
      y = bodyTop;
    }
    const double top = y;
    y += std::min(line.height, footerTop - top);
    PlaceDetailLine(layout.pages.back(), std::move(line), index, top, footerTop);
  }
  // The legend of the curve check's mark, under the last line.
  const bool marked =
      std::any_of(data.CurveFlags.begin(), data.CurveFlags.end(),
                  [](const std::array<bool, 3>& f) { return f[0] || f[1] || f[2]; });
  if (marked) {
    std::vector<std::string> lines =
        WrapReportText(kReportCurveLegend, kBandWidthMm, kLegendFont, metrics);
    const double height = metrics.LineHeightMm(kLegendFont) * static_cast<double>(lines.size());
    if (y + kLegendGapMm + height > footerTop) {
      newPage();
      y = bodyTop;
    }
    layout.pages.back().labels.push_back(
        MakeLabel("qrlCurveLegend", {kMarginLeftMm, y + kLegendGapMm, kBandWidthMm, height},
                  kLegendFont, ReportAlign::kLeft, std::move(lines), metrics));
  }

  const int count = static_cast<int>(layout.pages.size());
  for (int number = 1; number <= count; ++number) {
    ReportPage& page = layout.pages[number - 1];
    // Sized to its text; a long date format moves left rather than off the paper.
    const double dateWidth = std::max(kDateWidthMm, metrics.TextWidthMm(kFooterFont, generatedAt));
    const double dateLeft =
        std::min(kMarginLeftMm + kDateLeftMm, kPageWidthMm - kMarginRightMm / 2 - dateWidth);
    page.labels.push_back(MakeLabel("QRSysData1",
                                    {dateLeft, footerTop, dateWidth, kPageFooterHeightMm},
                                    kFooterFont, ReportAlign::kLeft, {generatedAt}, metrics));
    page.labels.push_back(MakeLabel(
        "qrlPageNumber", {kMarginLeftMm, footerTop, kBandWidthMm, kPageFooterHeightMm}, kFooterFont,
        ReportAlign::kCentre, {std::to_string(number) + " / " + std::to_string(count)}, metrics));
  }
  return layout;
}

}  // namespace veldra
