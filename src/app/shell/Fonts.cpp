#include "app/shell/Fonts.h"

#include <QFontDatabase>
#include <QGuiApplication>
#include <QStringList>

namespace veldra::app {

namespace {

const QString kMalgunGothic =
    QString::fromUtf8("\xEB\xA7\x91\xEC\x9D\x80 \xEA\xB3\xA0\xEB\x94\x95");

QFont FontOf(const QStringList& families, int pixelSize, bool bold) {
  QFont font;
  font.setFamilies(families);
  font.setPixelSize(pixelSize);
  font.setBold(bold);
  return font;
}

bool HasHangul(const QString& family) {
  return QFontDatabase::writingSystems(family).contains(QFontDatabase::Korean);
}

QString ChooseHangulFamily() {
  for (const QString& family : {kMalgunGothic, QString("Malgun Gothic")})
    if (QFontDatabase::hasFamily(family)) return family;
  for (const char* family : {"Gulim", "Dotum", "NanumBarunGothic", "NanumGothic"})
    if (QFontDatabase::hasFamily(family) && HasHangul(family)) return family;
  const QStringList korean = QFontDatabase::families(QFontDatabase::Korean);
  if (!korean.isEmpty()) return korean.front();
  return QGuiApplication::font().family();
}

}  // namespace

QFont DesignFont(int pixelSize, bool bold) {
  return FontOf(
      {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "DejaVu Sans", "NanumBarunGothic"},
      pixelSize, bold);
}

QString HangulFamily() {
  static const QString family = ChooseHangulFamily();
  return family;
}

QFont HangulFont(int pixelSize, bool bold) {
  return FontOf({HangulFamily()}, pixelSize, bold);
}

QString HangulFontNotice() {
#ifdef _WIN32
  const QString family = HangulFamily();
  if (family != kMalgunGothic && family != "Malgun Gothic")
    return kMalgunGothic + " is not installed: Hangul is shown in " + family + ".";
#endif
  return {};
}

}  // namespace veldra::app
