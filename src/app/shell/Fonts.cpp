/*
 * Picks, from the installed families, one for the design text and one for Hangul, and builds fonts
 * of a fixed pixel size from them. Each choice tries names in order of preference and ends at the
 * application's default family. DesignFamily and HangulFamily keep their first answer in a static,
 * so the application must exist before the first call, and fonts installed later go unnoticed.
 */
#include "app/shell/Fonts.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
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

// Compares whole names, ignoring case. Segoe UI is accepted here although ChooseDesignFamily does
// not pick it by name.
bool IsSansStandIn(const QString& family) {
  for (const char* sans : {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "Segoe UI",
                           "DejaVu Sans", "NanumBarunGothic"})
    if (family.compare(sans, Qt::CaseInsensitive) == 0) return true;
  return false;
}

QString ChooseDesignFamily() {
  for (const char* family :
       {"MS Sans Serif", "Microsoft Sans Serif", "Tahoma", "DejaVu Sans", "NanumBarunGothic"})
    if (QFontDatabase::hasFamily(family)) return family;
  return QGuiApplication::font().family();
}

QString ChooseHangulFamily() {
  // The same font can be registered under its Korean or its English name, so both are tried.
  for (const QString& family : {kMalgunGothic, QString("Malgun Gothic")})
    if (QFontDatabase::hasFamily(family)) return family;
  // The name alone is not enough here: Qt must also list Korean among the family's writing
  // systems.
  for (const char* family : {"Gulim", "Dotum", "NanumBarunGothic", "NanumGothic"})
    if (QFontDatabase::hasFamily(family) && HasHangul(family)) return family;
  const QStringList korean = QFontDatabase::families(QFontDatabase::Korean);
  if (!korean.isEmpty()) return korean.front();
  return QGuiApplication::font().family();
}

}  // namespace

QString DesignFamily() {
  static const QString family = ChooseDesignFamily();
  return family;
}

void UseInstalledDefaultFont() {
  // The default font and the fonts the platform gives some kinds of widget
  // (headers, tabs, menus), each kept where it draws in itself or in one of the
  // sans families named here, else given DesignFamily at its size.
  static const char* const kClasses[] = {
      nullptr,          "QHeaderView", "QTabBar",      "QAbstractItemView", "QMenu",
      "QMenuBar",       "QMessageBox", "QStatusBar",   "QTipLabel",         "QPushButton",
      "QToolButton",    "QCheckBox",   "QRadioButton", "QComboBox",         "QComboMenuItem",
      "QComboLineEdit", "QLineEdit",   "QLabel",       "QListView",         "QTreeView"};
  for (const char* kind : kClasses) {
    // A null kind means the application's default font, here and in setFont below.
    QFont font = kind ? QApplication::font(kind) : QApplication::font();
    // font.family() is the family asked for, QFontInfo the one really drawn. Tahoma drawn as a
    // serif is replaced; Tahoma drawn as DejaVu Sans is kept.
    const QString drawn = QFontInfo(font).family();
    if (drawn.compare(font.family(), Qt::CaseInsensitive) == 0 || IsSansStandIn(drawn)) continue;
    // Only the family changes; size and weight stay as the platform set them.
    font.setFamilies({DesignFamily()});
    QApplication::setFont(font, kind);
  }
}

QFont DesignFont(int pixelSize, bool bold) {
  return FontOf({DesignFamily()}, pixelSize, bold);
}

QString HangulFamily() {
  static const QString family = ChooseHangulFamily();
  return family;
}

QFont HangulFont(int pixelSize, bool bold) {
  return FontOf({HangulFamily()}, pixelSize, bold);
}

// FormShow puts a non-empty result on the message line if that line is still empty.
QString HangulFontNotice() {
#ifdef _WIN32
  const QString family = HangulFamily();
  if (family != kMalgunGothic && family != "Malgun Gothic")
    return kMalgunGothic + " is not installed: Hangul is shown in " + family + ".";
#endif
  return {};
}

}  // namespace veldra::app
