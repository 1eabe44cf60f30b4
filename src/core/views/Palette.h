#pragma once

#include <array>

#include "core/data/Color.h"

namespace veldra {

// Every colour the views, the exports and the window's pictures use, in one
// place. Colour numbers are as the Windows colour type stores them.

// Plate map: the fill of a well by its kind or verdict, and the outline of
// the marked well. The plate legend picture shows the same fills.
inline constexpr Color kPlateNegCtrlBrush = 10577731;        // RGB 67, 103, 161
inline constexpr Color kPlatePosCtrlBrush = 2565030;         // RGB 166, 35, 39
inline constexpr Color kPlateNegativeBrush = 12485215;       // RGB 95, 130, 190
inline constexpr Color kPlatePositiveBrush = 4936668;        // RGB 220, 83, 75
inline constexpr Color kPlateInconclusiveBrush = 9868950;    // RGB 150, 150, 150
inline constexpr Color kPlateOtherBrush = 9226490;           // RGB 250, 200, 140
inline constexpr Color kPlateControlFont = kWhite;
inline constexpr Color kPlateMarkColor = RgbColor(44, 252, 164);

// Result list: the font colour of a verdict and of a control's Cont/Task.
// The counter marks of the window show the Positive and Negative colours.
inline constexpr Color kResultPositiveFont = 6711039;      // RGB 255, 102, 102
inline constexpr Color kResultNegativeFont = 16734039;     // RGB 87, 87, 255
inline constexpr Color kResultInconclusiveFont = 8421504;  // RGB 128, 128, 128
inline constexpr Color kResultInvalidFont = 32896;         // RGB 128, 128, 0
inline constexpr Color kContentNegFont = 16711680;         // RGB 0, 0, 255
inline constexpr Color kContentPosFont = 255;              // RGB 255, 0, 0
inline constexpr Color kResultHeaderFill = RgbColor(228, 234, 242);
// The printed report's column header.
inline constexpr Color kReportHeaderFill = 15987699;  // RGB 243, 243, 243

// The three curves RdRp, E and IC, by chart series, and the curve legend.
inline constexpr std::array<Color, 3> kCurveColors = {RgbColor(255, 110, 110),
                                                      RgbColor(40, 80, 230),
                                                      RgbColor(30, 160, 60)};

}  // namespace veldra
