#pragma once

// Decimal digits of a double as the spreadsheet program sees them (15 significant digits),
// decimal rounding on those digits, and the General format.

#include <string>

namespace veldra::numfmt {

// A positive finite value as digits d[0].d[1]d[2]... times 10^exponent, at most 15 significant
// digits, without trailing zeros. count == 0 means the value is zero.
struct DecimalDigits {
  char digits[16] = {};
  int count = 0;
  int exponent = 0;
};

// The 15-significant-digit decimal form of |value| (value finite).
DecimalDigits ToDecimalDigits(double value);

// Rounds half away from zero to `decimals` places after the point. intPart receives the integer
// digits without leading zeros (empty when the integer part is zero); fracPart receives exactly
// `decimals` digits.
void RoundFixed(const DecimalDigits& d, int decimals, std::string& intPart, std::string& fracPart);

// Rounds half away from zero to `decimals` places after the point (decimals >= 0).
DecimalDigits RoundToPlaces(const DecimalDigits& d, int decimals);
// The same on the 15-digit form of |value|: RoundToPlaces(ToDecimalDigits(value), decimals).
DecimalDigits RoundValueToPlaces(double value, int decimals);

// Keeps `significant` digits (>= 1), rounding half away from zero; a carry may raise the exponent.
DecimalDigits RoundSignificant(const DecimalDigits& d, int significant);

// The General format as a cell of the default width shows it: at most 11 characters
// (not counting the sign), switching to scientific notation when that shows more digits.
std::string FormatGeneral(double value);
// The same, appended to text.
void AppendGeneral(std::string& text, double value);

// Appends the decimal digits of a non-negative integer held in a double (exact up to 2^53,
// 15 significant digits beyond).
void AppendIntegerDigits(std::string& out, double value);

}  // namespace veldra::numfmt
