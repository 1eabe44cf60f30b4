#pragma once

#include <QFont>
#include <QString>
#include <string>

#include "core/output/Report.h"

class QPagedPaintDevice;

namespace veldra::report {

// The Qt font that stands in for a report font, by name with a fallback:
// NanumGothicCoding (the installed Korean fixed-pitch font) or GulimChe for
// the fixed-pitch face, Liberation Sans (metric-compatible with Arial) or
// Arial for the report font.
QFont ReportQFont(const ReportFont& font);

// The date and time of a generation as the system writes them (short format).
std::string ReportGenerationTime();

// Generates the report and draws its pages on device (a printer, the preview's
// printer, a PDF writer), which is set to A4 portrait first. The Cq captions
// come from instrument, the footer's time from generatedAt. Needs a
// QGuiApplication (for the fonts).
void PaintReport(QPagedPaintDevice& device, const ReportData& data,
                 const SelectedInstrument& instrument, const std::string& generatedAt);

// The report as a PDF file at path (narrow encoding), written all or nothing
// like the exports. Throws Error naming the file when it cannot be written.
// Needs a QGuiApplication.
void WriteReportPdf(const ReportData& data, const SelectedInstrument& instrument,
                    const std::string& path);

// WriteReportPdf for a program without a window (veldra-cli): when no
// QGuiApplication exists, one is made for the call on the offscreen platform,
// so no display is needed.
void WriteReportPdfWithoutDisplay(const ReportData& data, const SelectedInstrument& instrument,
                                  const std::string& path);

}  // namespace veldra::report
