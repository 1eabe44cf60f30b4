#pragma once

#include <QFont>
#include <QString>

namespace veldra::app {

// The window's fonts at fixed pixel sizes, so that they keep their design
// size whatever the screen's font scaling (8 pt at 96 dpi is 11 pixels).
QFont DesignFont(int pixelSize, bool bold = false);  // "MS Sans Serif"
QFont HangulFont(int pixelSize, bool bold = false);  // "맑은 고딕"

// The family DesignFont draws with: the first installed of MS Sans Serif,
// Microsoft Sans Serif (its TrueType twin), Tahoma, DejaVu Sans,
// NanumBarunGothic; else the application's default family. Chosen once.
QString DesignFamily();

// Keeps the application's default font, and the fonts the platform gives
// headers, tabs, menus and other kinds of widget, where each draws in its own
// family or in a sans family of DesignFamily's list or Segoe UI; else gives it
// DesignFamily at its size (under Wine without its fonts, Tahoma, the system
// font's face, is drawn as a serif). Called once the application exists.
void UseInstalledDefaultFont();

// The family HangulFont draws with: 맑은 고딕 where installed, else the
// first installed of Gulim, Dotum, NanumBarunGothic (whose period stays a
// period at small sizes), NanumGothic, else the first installed family that
// has Hangul, else the application's default family. Chosen once.
QString HangulFamily();

// On Windows, where 맑은 고딕 is expected, the line that says which family
// stands in for it ("맑은 고딕 is not installed: Hangul is shown in Gulim");
// empty where it is installed and on other systems.
QString HangulFontNotice();

}  // namespace veldra::app
