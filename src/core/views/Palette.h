#pragma once

#include <array>

#include "core/data/Color.h"

namespace veldra {

// Every colour the views, the exports and the window's pictures use, in one
// place. Colour numbers are as the Windows colour type stores them.

// Plate map: the fill of a well by its kind or verdict, and the outline of
// the marked well. The plate legend picture shows the same fills.
inline constexpr Color kPlateNegCtrlBrush = 10577731;      // RGB 67, 103, 161
inline constexpr Color kPlatePosCtrlBrush = 2565030;       // RGB 166, 35, 39
inline constexpr Color kPlateNegativeBrush = 12485215;     // RGB 95, 130, 190
inline constexpr Color kPlatePositiveBrush = 4936668;      // RGB 220, 83, 75
inline constexpr Color kPlateInconclusiveBrush = 9868950;  // RGB 150, 150, 150
inline constexpr Color kPlateOtherBrush = 9226490;         // RGB 250, 200, 140
// A well without a Result (not interpreted), marked "?": docs/decisions.md,
// "Wells not interpreted are marked and counted".
inline constexpr Color kPlateNotInterpretedBrush = RgbColor(222, 222, 228);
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
// The run strip above the result list: its text, and its text and fill when
// the run's controls did not pass.
inline constexpr Color kRunStripFont = RgbColor(40, 40, 40);
inline constexpr Color kRunStripWarningFont = RgbColor(160, 20, 20);
inline constexpr Color kRunStripWarningFill = RgbColor(255, 236, 200);
inline constexpr Color kResultHeaderFill = RgbColor(228, 234, 242);
// The printed report's column header.
inline constexpr Color kReportHeaderFill = 15987699;  // RGB 243, 243, 243

// Result list: the fill of the selected rows, the grid lines between normal
// and between header cells, and the header's vertical gradient, top to bottom.
inline constexpr Color kResultSelectionFill = 6210033;    // RGB 241, 193, 94
inline constexpr Color kResultGridLine = 15855083;        // RGB 235, 237, 241
inline constexpr Color kResultHeaderGridLine = 13745060;  // RGB 164, 187, 209
inline constexpr Color kResultHeaderTop = 16513526;       // RGB 246, 249, 251
inline constexpr Color kResultHeaderBottom = 15260626;    // RGB 210, 219, 232

// Raw-row grid: the band colour of every other row (the first row included).
inline constexpr Color kRawBand = 16641503;  // RGB 223, 237, 253

// The corner mark of a result-list Cq cell whose curve check is flagged: a
// colour no verdict, control or selection uses.
inline constexpr Color kCurveFlagMark = RgbColor(140, 60, 200);

// The three curves RdRp, E and IC, by chart series, and the curve legend.
inline constexpr std::array<Color, 3> kCurveColors = {255,       // RGB 255, 0, 0
                                                      16711680,  // RGB 0, 0, 255
                                                      32768};    // RGB 0, 128, 0

}  // namespace veldra
