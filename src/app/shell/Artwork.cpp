#include "app/shell/Artwork.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>
#include <iterator>

#include "app/shell/Fonts.h"
#include "app/views/CurveChart.h"
#include "core/views/Palette.h"
#include "qt/CoreQt.h"

namespace veldra::app {

namespace {

QPixmap Transparent(QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::transparent);
  return pixmap;
}

// A sigmoid amplification curve across rect.
QPainterPath AmplificationCurve(const QRectF& rect) {
  QPainterPath path;
  const int steps = 40;
  for (int i = 0; i <= steps; ++i) {
    const double t = static_cast<double>(i) / steps;
    const double y = 1.0 / (1.0 + std::exp(-12.0 * (t - 0.55)));
    const QPointF p(rect.left() + t * rect.width(), rect.bottom() - y * rect.height());
    if (i == 0)
      path.moveTo(p);
    else
      path.lineTo(p);
  }
  return path;
}

// A document page with a folded corner, filled with `fill`.
void DrawPage(QPainter& p, const QRectF& r, const QColor& fill) {
  const double fold = r.width() * 0.3;
  QPainterPath page;
  page.moveTo(r.topLeft());
  page.lineTo(r.right() - fold, r.top());
  page.lineTo(r.right(), r.top() + fold);
  page.lineTo(r.bottomRight());
  page.lineTo(r.bottomLeft());
  page.closeSubpath();
  p.setPen(QPen(fill.darker(150), 1));
  p.setBrush(fill);
  p.drawPath(page);
  QPainterPath corner;
  corner.moveTo(r.right() - fold, r.top());
  corner.lineTo(r.right() - fold, r.top() + fold);
  corner.lineTo(r.right(), r.top() + fold);
  corner.closeSubpath();
  p.setBrush(fill.lighter(150));
  p.drawPath(corner);
}

// A downward arrow in the lower right corner of a button picture.
void DrawDownArrow(QPainter& p, const QRectF& r) {
  QPainterPath arrow;
  const double w = r.width(), h = r.height();
  arrow.moveTo(r.left() + w * 0.3, r.top());
  arrow.lineTo(r.left() + w * 0.7, r.top());
  arrow.lineTo(r.left() + w * 0.7, r.top() + h * 0.5);
  arrow.lineTo(r.right(), r.top() + h * 0.5);
  arrow.lineTo(r.center().x(), r.bottom());
  arrow.lineTo(r.left(), r.top() + h * 0.5);
  arrow.lineTo(r.left() + w * 0.3, r.top() + h * 0.5);
  arrow.closeSubpath();
  p.setPen(QPen(QColor(20, 60, 120), 1));
  p.setBrush(QColor(40, 110, 220));
  p.drawPath(arrow);
}

void DrawLegendMark(QPainter& p, const QRectF& mark, const QColor& color, const QString& text,
                    const QString& inside = {}, int textPixels = 12) {
  p.setPen(QPen(color.darker(140), 1));
  p.setBrush(color);
  p.drawRect(mark);
  if (!inside.isEmpty()) {
    p.setPen(Qt::black);
    p.setFont(DesignFont(11, true));
    p.drawText(mark, Qt::AlignCenter, inside);
  }
  p.setPen(Qt::black);
  p.setFont(DesignFont(textPixels));
  p.drawText(QRectF(mark.right() + 6, mark.top() - 4, 100, mark.height() + 8),
             Qt::AlignLeft | Qt::AlignVCenter, text);
}

}  // namespace

QPixmap LogoPixmap(int size) {
  QPixmap pixmap = Transparent(QSize(size, size));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF r(0.5, 0.5, size - 1.0, size - 1.0);
  QLinearGradient sky(r.topLeft(), r.bottomRight());
  sky.setColorAt(0, QColor(89, 139, 191));
  sky.setColorAt(1, QColor(30, 70, 130));
  p.setPen(Qt::NoPen);
  p.setBrush(sky);
  p.drawRoundedRect(r, size * 0.18, size * 0.18);
  const QRectF plot = r.adjusted(size * 0.16, size * 0.2, -size * 0.14, -size * 0.2);
  if (size >= 32) {
    p.setPen(QPen(QColor(255, 255, 255, 70), 1));
    for (int i = 1; i <= 3; ++i) {
      const double y = plot.top() + plot.height() * i / 4.0;
      p.drawLine(QPointF(plot.left(), y), QPointF(plot.right(), y));
    }
    p.setPen(QPen(QColor(255, 200, 90), 1.5, Qt::DashLine));
    const double threshold = plot.top() + plot.height() * 0.6;
    p.drawLine(QPointF(plot.left(), threshold), QPointF(plot.right(), threshold));
  }
  p.setPen(QPen(Qt::white, std::max(1.5, size / 14.0), Qt::SolidLine, Qt::RoundCap));
  p.setBrush(Qt::NoBrush);
  p.drawPath(AmplificationCurve(plot));
  return pixmap;
}

QIcon AppIcon() {
  QIcon icon;
  icon.addPixmap(LogoPixmap(16));
  icon.addPixmap(LogoPixmap(48));
  return icon;
}

QPixmap BannerPixmap(QSize size) {
  QPixmap pixmap(size);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QLinearGradient shade(0, 0, size.width(), 0);
  shade.setColorAt(0, QColor(120, 120, 126));
  shade.setColorAt(1, QColor(176, 176, 182));
  p.fillRect(pixmap.rect(), shade);
  // Faint curves behind the name.
  for (int i = 0; i < 3; ++i) {
    p.setPen(QPen(QColor(255, 255, 255, 40 + 20 * i), 1.5));
    const QRectF band(size.width() * 0.45 + i * 22, 4, size.width() * 0.5, size.height() - 8);
    p.drawPath(AmplificationCurve(band));
  }
  const int logo = size.height() - 10;
  p.drawPixmap(8, 5, LogoPixmap(logo));
  QFont font = DesignFont(22, true);
  font.setLetterSpacing(QFont::AbsoluteSpacing, 1);
  p.setFont(font);
  p.setPen(QColor(40, 40, 48));
  const QRectF text(logo + 18, 0, size.width() - logo - 20, size.height());
  p.drawText(text.translated(1, 1), Qt::AlignLeft | Qt::AlignVCenter, "VELDRA Viewer");
  p.setPen(Qt::white);
  p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, "VELDRA Viewer");
  return pixmap;
}

QPixmap PlateLegendPixmap(QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double side = std::min(14, size.height() - 6);
  const double top = (size.height() - side) / 2.0;
  // The fills and marks of the plate map, from the same palette (docs/decisions.md,
  // "The plate legend uses the plate's colours"); a well without a Result has
  // its own mark ("Wells not interpreted are marked and counted").
  struct Mark {
    Color fill;
    const char* text;
    const char* inside;
  };
  const Mark marks[] = {{kPlateNegativeBrush, "Negative", ""},
                        {kPlatePositiveBrush, "Positive", ""},
                        {kPlateInconclusiveBrush, "Inconclusive", ""},
                        {kPlateOtherBrush, "Invalid", "!"},
                        {kPlateNotInterpretedBrush, "Not interpreted", "?"}};
  // Each mark as wide as its words need, in the largest of the design's text
  // sizes that lets all five fit, the gaps shared out evenly.
  const double minGap = 8;
  int pixels = 12;
  double used = 0;
  for (;; --pixels) {
    const QFontMetricsF metrics(DesignFont(pixels));
    used = 0;
    for (const Mark& m : marks) used += side + 6 + metrics.horizontalAdvance(m.text);
    if (pixels <= 9 || 8 + used + minGap * (std::size(marks) - 1) <= size.width() - 4) break;
  }
  const QFontMetricsF metrics(DesignFont(pixels));
  const double gap =
      std::max(minGap, (size.width() - 12 - used) / static_cast<double>(std::size(marks) - 1));
  double x = 8;
  for (const Mark& m : marks) {
    DrawLegendMark(p, QRectF(x, top, side, side), ToQColor(m.fill), m.text, m.inside, pixels);
    x += side + 6 + metrics.horizontalAdvance(m.text) + gap;
  }
  return pixmap;
}

QPixmap CurveLegendPixmap(QSize size) {
  QPixmap pixmap(size);
  pixmap.fill(Qt::white);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  static const char* const kNames[] = {"RdRp", "E", "IC"};
  const double step = size.width() / 3.0;
  for (int i = 0; i < 3; ++i) {
    const double x = 16 + i * step;
    const double y = size.height() / 2.0;
    p.setPen(QPen(CurveColor(i), 3, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(QPointF(x, y), QPointF(x + 26, y));
    p.setBrush(CurveColor(i));
    p.drawEllipse(QPointF(x + 13, y), 3.5, 3.5);
    p.setPen(Qt::black);
    p.setFont(DesignFont(12));
    p.drawText(QRectF(x + 32, 0, step - 40, size.height()), Qt::AlignLeft | Qt::AlignVCenter,
               kNames[i]);
  }
  return pixmap;
}

QPixmap CsvButtonPixmap(int size) {
  QPixmap pixmap = Transparent(QSize(size, size));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF page(2, 1, size * 0.68, size - 3);
  DrawPage(p, page, QColor(70, 160, 80));
  p.setPen(Qt::white);
  p.setFont(DesignFont(std::max(7, size / 4), true));
  p.drawText(QRectF(page.left(), page.top() + size * 0.3, page.width(), size * 0.3),
             Qt::AlignCenter, "CSV");
  DrawDownArrow(p, QRectF(size * 0.55, size * 0.5, size * 0.42, size * 0.48));
  return pixmap;
}

QPixmap ExcelButtonPixmap(int size) {
  QPixmap pixmap = Transparent(QSize(size, size));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const QRectF page(2, 1, size * 0.68, size - 3);
  DrawPage(p, page, QColor(40, 130, 70));
  // Spreadsheet lines.
  p.setPen(QPen(QColor(255, 255, 255, 110), 1));
  for (int i = 1; i < 4; ++i) {
    const double y = page.top() + page.height() * (0.35 + 0.15 * i);
    p.drawLine(QPointF(page.left() + 2, y), QPointF(page.right() - 2, y));
  }
  p.setPen(Qt::white);
  p.setFont(DesignFont(std::max(8, size / 3), true));
  p.drawText(QRectF(page.left(), page.top() + size * 0.12, page.width(), size * 0.4),
             Qt::AlignCenter, "X");
  DrawDownArrow(p, QRectF(size * 0.55, size * 0.5, size * 0.42, size * 0.48));
  return pixmap;
}

QPixmap PrinterButtonPixmap(int size) {
  QPixmap pixmap = Transparent(QSize(size, size));
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  const double s = size;
  p.setPen(QPen(QColor(60, 60, 60), 1));
  p.setBrush(Qt::white);
  p.drawRect(QRectF(s * 0.25, s * 0.08, s * 0.5, s * 0.3));  // paper in
  p.setBrush(QColor(120, 124, 132));
  p.drawRoundedRect(QRectF(s * 0.06, s * 0.34, s * 0.88, s * 0.38), 3, 3);  // body
  p.setBrush(QColor(90, 220, 90));
  p.drawEllipse(QPointF(s * 0.82, s * 0.45), s * 0.04, s * 0.04);
  p.setBrush(Qt::white);
  p.drawRect(QRectF(s * 0.25, s * 0.58, s * 0.5, s * 0.36));  // paper out
  p.setPen(QPen(QColor(150, 150, 150), 1));
  for (int i = 1; i <= 3; ++i) {
    const double y = s * 0.62 + i * s * 0.07;
    p.drawLine(QPointF(s * 0.3, y), QPointF(s * 0.7, y));
  }
  return pixmap;
}

}  // namespace veldra::app
