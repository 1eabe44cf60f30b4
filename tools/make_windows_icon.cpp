// Renders packaging/veldra-viewer.svg into the Windows icon
// packaging/veldra-viewer.ico (16, 24, 32, 48, 64 and 256 pixels, each a PNG
// inside the icon file, as Windows Vista and later read them). Run by hand when
// the drawing changes; the build uses the committed icon.
//   g++ -std=c++20 -fPIC tools/make_windows_icon.cpp -o make_windows_icon \
//       $(pkg-config --cflags --libs Qt6Gui Qt6Svg)
//   QT_QPA_PLATFORM=offscreen ./make_windows_icon packaging/veldra-viewer.svg
//   packaging/veldra-viewer.ico
#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QtEndian>
#include <cstdio>
#include <vector>

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  if (argc != 3) {
    std::fprintf(stderr, "usage: make_windows_icon DRAWING.svg OUT.ico\n");
    return 2;
  }
  QSvgRenderer drawing(QString::fromLocal8Bit(argv[1]));
  if (!drawing.isValid()) {
    std::fprintf(stderr, "cannot read %s\n", argv[1]);
    return 1;
  }
  const std::vector<int> sizes = {16, 24, 32, 48, 64, 256};
  std::vector<QByteArray> pngs;
  for (int size : sizes) {
    QImage image(size, size, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    drawing.render(&painter);
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    pngs.push_back(png);
  }
  // ICONDIR, then one ICONDIRENTRY per image, then the images.
  QByteArray ico;
  auto u16 = [&](quint16 v) {
    v = qToLittleEndian(v);
    ico.append(reinterpret_cast<char*>(&v), 2);
  };
  auto u32 = [&](quint32 v) {
    v = qToLittleEndian(v);
    ico.append(reinterpret_cast<char*>(&v), 4);
  };
  u16(0);
  u16(1);
  u16(static_cast<quint16>(sizes.size()));
  quint32 offset = 6 + 16 * static_cast<quint32>(sizes.size());
  for (std::size_t i = 0; i < sizes.size(); ++i) {
    ico.append(static_cast<char>(sizes[i] >= 256 ? 0 : sizes[i]));
    ico.append(static_cast<char>(sizes[i] >= 256 ? 0 : sizes[i]));
    ico.append('\0');  // no palette
    ico.append('\0');
    u16(1);   // planes
    u16(32);  // bits per pixel
    u32(static_cast<quint32>(pngs[i].size()));
    u32(offset);
    offset += static_cast<quint32>(pngs[i].size());
  }
  for (const QByteArray& png : pngs) ico.append(png);
  QFile out(QString::fromLocal8Bit(argv[2]));
  if (!out.open(QIODevice::WriteOnly) || out.write(ico) != ico.size()) {
    std::fprintf(stderr, "cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
