// The painter of the printed report: draws the pages the core lays out, in
// millimetres, on whatever paged device it is given. The preview, the printer
// and the PDF file all come from here.
#include "report/ReportPainter.h"

#include <QBuffer>
#include <QDateTime>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLocale>
#include <QPageLayout>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include <memory>

#include "core/workbook/WorkbookFileBytes.h"
#include "platform/NarrowText.h"
#include "qt/CoreQt.h"

namespace veldra::report {

namespace {

QString Text(std::string_view narrow) {
  return FromNarrow(narrow);
}
QColor ToColor(Color c) {
  return ToQColor(c);
}

// Millimetres on the paper to the device's pixels, whatever margins the
// device keeps.
class PageScale {
 public:
  explicit PageScale(const QPagedPaintDevice& device)
      : dpiX_(device.logicalDpiX()), dpiY_(device.logicalDpiY()) {
    // The painter's zero is the corner of the printable area, so the origin is the way back to the
    // paper's edge: a left margin of 100 pixels gives 0 - 100 = -100, and X(0) falls on the edge.
    // The page layout is read once, so size, orientation and margins must be set before.
    const QRect paint = device.pageLayout().paintRectPixels(dpiX_);
    const QRect full = device.pageLayout().fullRectPixels(dpiX_);
    originX_ = full.left() - paint.left();
    originY_ = full.top() - paint.top();
  }
  double X(double mm) const { return originX_ + mm * dpiX_ / 25.4; }
  double Y(double mm) const { return originY_ + mm * dpiY_ / 25.4; }
  QRectF Rect(const ReportRect& r) const {
    return QRectF(QPointF(X(r.left), Y(r.top)), QPointF(X(r.Right()), Y(r.Bottom())));
  }
  // For lengths, not positions: the origin is left out.
  double ToMmX(double px) const { return px * 25.4 / dpiX_; }
  double ToMmY(double px) const { return px * 25.4 / dpiY_; }

 private:
  int dpiX_, dpiY_;
  double originX_ = 0, originY_ = 0;
};

// Measures with the fonts as the device renders them.
class DeviceMetrics : public ReportMetrics {
 public:
  // Keeps references, so device and scale must outlive it, as they do in PaintReport.
  DeviceMetrics(QPaintDevice& device, const PageScale& scale) : device_(device), scale_(scale) {}
  double TextWidthMm(const ReportFont& font, std::string_view text) const override {
    // Uses the same device and font as DrawLine, so that the layout is fitted to the widths that
    // are drawn.
    return scale_.ToMmX(QFontMetricsF(ReportQFont(font), &device_).horizontalAdvance(Text(text)));
  }
  double LineHeightMm(const ReportFont& font) const override {
    return scale_.ToMmY(QFontMetricsF(ReportQFont(font), &device_).lineSpacing());
  }

 private:
  QPaintDevice& device_;
  const PageScale& scale_;
};

// Draws one line of a label. Text in the fixed-pitch face is drawn word by
// word with its blanks as gaps: NanumGothicCoding shares its blank glyph with
// control characters, and a PDF would give a blank back as U+0001 to a reader
// that searches or copies the text.
void DrawLine(QPainter& painter, const QRectF& rect, const ReportLabel& label,
              const QString& text) {
  const QFont font = ReportQFont(label.font);
  const bool centre = label.align == ReportAlign::kCentre;
  if (label.font.face != ReportFace::kFixedPitch || !text.contains(' ')) {
    painter.setFont(font);
    painter.drawText(
        rect, Qt::AlignTop | Qt::TextDontClip | (centre ? Qt::AlignHCenter : Qt::AlignLeft), text);
    return;
  }
  QFont plain = font;
  // Underlined word by word, the blanks would stay bare; one line under the whole width is drawn
  // at the end instead.
  plain.setUnderline(false);
  painter.setFont(plain);
  const QFontMetricsF metrics(plain, painter.device());
  const double width = metrics.horizontalAdvance(text);
  const double x = centre ? rect.center().x() - width / 2 : rect.left();
  // drawText at a point takes the baseline, not the top of the line.
  const double baseline = rect.top() + metrics.ascent();
  for (qsizetype start = 0; start < text.size();) {
    const qsizetype blank = text.indexOf(' ', start);
    const qsizetype end = blank < 0 ? text.size() : blank;
    // A blank that follows another gives an empty word: in "AB  C" the words start at 0, 3 and 4,
    // the one at 3 is skipped, and C is placed after the width of "AB" and both blanks.
    if (end > start)
      painter.drawText(QPointF(x + metrics.horizontalAdvance(text.left(start)), baseline),
                       text.mid(start, end - start));
    start = end + 1;
  }
  if (label.font.underline) {
    QPen pen(Qt::black);
    pen.setWidthF(metrics.lineWidth());
    painter.setPen(pen);
    const double y = baseline + metrics.underlinePos();
    painter.drawLine(QPointF(x, y), QPointF(x + width, y));
    // The painter goes on to the next label, so the widened pen is taken back.
    painter.setPen(Qt::black);
  }
}

// Shapes are painted in their order, a later one over an earlier one, and the labels after them so
// that no fill covers a text.
void DrawPage(QPainter& painter, const PageScale& scale, const ReportPage& page) {
  for (const ReportShape& shape : page.shapes) {
    const QRectF box = scale.Rect(shape.box);
    painter.fillRect(box, ToColor(shape.fill));
    if (shape.framed) {
      QPen pen(Qt::black);
      // The difference drops the origin and leaves a length: 0.25 mm is about 11.8 pixels at 1200
      // dpi.
      pen.setWidthF(scale.X(0.25) - scale.X(0));
      pen.setJoinStyle(Qt::MiterJoin);
      painter.setPen(pen);
      painter.setBrush(Qt::NoBrush);
      painter.drawRect(box);
    }
  }
  painter.setPen(Qt::black);
  for (const ReportLabel& label : page.labels) {
    for (std::size_t i = 0; i < label.lines.size(); ++i) {
      ReportRect line = label.box;
      // Line i starts i line heights below the box's top: with a top of 10 mm and lines of 4 mm,
      // the third (i = 2) starts at 18 mm.
      line.top += label.lineHeightMm * static_cast<double>(i);
      line.height = label.lineHeightMm;
      DrawLine(painter, scale.Rect(line), label, Text(label.lines[i]));
    }
  }
}

}  // namespace

// Both DeviceMetrics and DrawLine take their fonts from here; a change moves the line widths and
// the drawing together.
QFont ReportQFont(const ReportFont& font) {
  QFont f;
  if (font.face == ReportFace::kFixedPitch) {
    f.setFamilies({"NanumGothicCoding", "GulimChe"});
    f.setStyleHint(QFont::Monospace);
  } else {
    f.setFamilies({"Liberation Sans", "Arial"});
    f.setStyleHint(QFont::SansSerif);
  }
  f.setPointSizeF(font.pointSize);
  f.setBold(font.bold);
  f.setUnderline(font.underline);
  return f;
}

std::string ReportGenerationTime() {
  const QString text =
      QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
  // Qt gives UTF-8, but Text reads the report's strings in the narrow encoding.
  return platform::NarrowFromUtf8(text.toStdString());
}

void PaintReport(QPagedPaintDevice& device, const ReportData& data,
                 const SelectedInstrument& instrument, const std::string& generatedAt) {
  // Comes before PageScale, which reads the page layout, and before the painter starts the first
  // page.
  device.setPageSize(QPageSize(QPageSize::A4));
  device.setPageOrientation(QPageLayout::Portrait);
  const PageScale scale(device);
  const DeviceMetrics metrics(device, scale);
  const ReportLayout layout = GenerateReport(data, instrument, generatedAt, metrics);
  QPainter painter(&device);
  painter.setRenderHint(QPainter::Antialiasing, false);
  for (std::size_t p = 0; p < layout.pages.size(); ++p) {
    // The painter begins on a page of its own, so three pages need two calls and no blank page
    // follows the last.
    if (p > 0) device.newPage();
    DrawPage(painter, scale, layout.pages[p]);
  }
}

void WriteReportPdf(const ReportData& data, const SelectedInstrument& instrument,
                    const std::string& path) {
  QByteArray bytes;
  {
    // The PDF is built in memory, so an exception while painting leaves path untouched. The block
    // ends the writer and the buffer, which points at bytes, before the bytes are handed on.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QPdfWriter writer(&buffer);
    writer.setResolution(1200);
    writer.setTitle("Result Report");
    writer.setCreator("VELDRA Viewer");
    // Without margins the printable area is the whole page, and PageScale's origin is 0.
    writer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    PaintReport(writer, data, instrument, ReportGenerationTime());
  }
  WriteFileOrThrow(path, {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                          static_cast<std::size_t>(bytes.size())});
}

void WriteReportPdfWithoutDisplay(const ReportData& data, const SelectedInstrument& instrument,
                                  const std::string& path) {
  // Declared before restore and so destroyed after it: the previous message handler is back before
  // the application goes. Stays null when the caller already has an application, which is then
  // used as it is.
  std::unique_ptr<QGuiApplication> app;
  QtMessageHandler previous = nullptr;
  if (QGuiApplication::instance() == nullptr) {
    // The platform's notes (no runtime folder, no display) are no concern of
    // a command that reports its own failures.
    previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    // Read when the application is constructed, so it must be set first; it stays set for the
    // process after the call.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // QGuiApplication keeps references to argc and argv, so they must live at least as long as it
    // does.
    static int argc = 1;
    static char name[] = "veldra-cli";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QGuiApplication>(argc, argv);
  }
  // A destructor, so that the handler is also put back when WriteReportPdf throws.
  struct RestoreHandler {
    bool installed;
    QtMessageHandler previous;
    ~RestoreHandler() {
      if (installed) qInstallMessageHandler(previous);
    }
  } restore{app != nullptr, previous};
  WriteReportPdf(data, instrument, path);
}

}  // namespace veldra::report
