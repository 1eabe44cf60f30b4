#include "core/workbook/NumberFormatDigits.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace veldra::numfmt {

namespace {

void StripTrailingZeros(DecimalDigits& d) {
  while (d.count > 0 && d.digits[d.count - 1] == '0') --d.count;
  if (d.count == 0) d.exponent = 0;
}

// Cuts d to `keep` digits and rounds half up on the first dropped digit. keep may be 0 or
// negative (everything is dropped).
DecimalDigits RoundAt(const DecimalDigits& d, int keep) {
  DecimalDigits r = d;
  if (d.count == 0 || keep >= d.count) return r;
  if (keep < 0) return DecimalDigits{};
  if (keep == 0) {
    if (d.digits[0] < '5') return DecimalDigits{};
    r.digits[0] = '1';
    r.count = 1;
    r.exponent = d.exponent + 1;
    return r;
  }
  const bool up = d.digits[keep] >= '5';
  r.count = keep;
  if (up) {
    int i = keep - 1;
    while (i >= 0 && r.digits[i] == '9') {
      r.digits[i] = '0';
      --i;
    }
    if (i >= 0) {
      ++r.digits[i];
    } else {
      r.digits[0] = '1';
      r.count = 1;
      ++r.exponent;
    }
  }
  StripTrailingZeros(r);
  return r;
}

}  // namespace

namespace {

// Reads the digits and exponent of "d.ddd...e[+-]xx" into d.
void ReadScientific(const char* p, const char* end, DecimalDigits& d) {
  int count = 0;
  for (; p != end && *p != 'e'; ++p)
    if (*p >= '0' && *p <= '9' && count < 15) d.digits[count++] = *p;
  d.count = count;
  d.exponent = 0;
  if (p != end) std::from_chars(p + (p[1] == '+' ? 2 : 1), end, d.exponent);
}

constexpr std::uint64_t kPow10[] = {1ULL,
                                    10ULL,
                                    100ULL,
                                    1000ULL,
                                    10000ULL,
                                    100000ULL,
                                    1000000ULL,
                                    10000000ULL,
                                    100000000ULL,
                                    1000000000ULL,
                                    10000000000ULL,
                                    100000000000ULL,
                                    1000000000000ULL,
                                    10000000000000ULL,
                                    100000000000000ULL,
                                    1000000000000000ULL,
                                    10000000000000000ULL,
                                    100000000000000000ULL,
                                    1000000000000000000ULL,
                                    10000000000000000000ULL};

// The 15 digits of value in [1e-4, 1e15) exactly as the general conversion
// rounds them (half to even), by integer arithmetic: value = m * 2^e, and
// value * 10^p is split into its integer part and the bits below it. The
// digits come as the integer n in [1e14, 1e15): value ~ n * 10^(exponent - 14).
bool Fifteen(double value, std::uint64_t& digits, int& decimalExponent) {
  if (!(value >= 1e-4 && value < 1e15)) return false;
  std::uint64_t bits;
  std::memcpy(&bits, &value, sizeof bits);
  const int biased = static_cast<int>((bits >> 52) & 0x7ff);
  const std::uint64_t m = (bits & ((std::uint64_t{1} << 52) - 1)) | (std::uint64_t{1} << 52);
  const int shift = 1075 - biased;  // value = m / 2^shift, shift in [3, 67]
  // log10(2^(biased - 1023)) rounded down: the decimal exponent or one less.
  int exponent = static_cast<int>(std::floor((biased - 1023) * 0.30102999566398120));
  for (int attempt = 0; attempt < 2; ++attempt, ++exponent) {
    const int p = 14 - exponent;
    if (p < 0 || p > 19) return false;
    const unsigned __int128 x = static_cast<unsigned __int128>(m) * kPow10[p];
    std::uint64_t n = static_cast<std::uint64_t>(x >> shift);
    if (n >= kPow10[15]) continue;  // the exponent is one more
    if (n < kPow10[14]) return false;
    const unsigned __int128 below = x & ((static_cast<unsigned __int128>(1) << shift) - 1);
    const unsigned __int128 half = static_cast<unsigned __int128>(1) << (shift - 1);
    if (below > half || (below == half && (n & 1) != 0)) ++n;
    int e = exponent;
    if (n == kPow10[15]) {
      n = kPow10[14];
      ++e;
    }
    digits = n;
    decimalExponent = e;
    return true;
  }
  return false;
}

// The first count digits of n (which has exactly count digits) as DecimalDigits.
DecimalDigits DigitsOf(std::uint64_t n, int count, int exponent) {
  DecimalDigits d;
  std::to_chars(d.digits, d.digits + count, n);
  d.count = count;
  d.exponent = exponent;
  StripTrailingZeros(d);
  return d;
}

// RoundAt on Fifteen's digits, on the integer.
DecimalDigits RoundFifteen(std::uint64_t n, int exponent, int keep) {
  if (keep >= 15) return DigitsOf(n, 15, exponent);
  if (keep < 1) return RoundAt(DigitsOf(n, 15, exponent), keep);
  const std::uint64_t unit = kPow10[15 - keep];
  std::uint64_t q = n / unit;
  if (n % unit >= unit / 2) ++q;  // half up on the first digit dropped
  if (q == kPow10[keep]) return DigitsOf(1, 1, exponent + 1);
  return DigitsOf(q, keep, exponent);
}

}  // namespace

DecimalDigits ToDecimalDigits(double value) {
  DecimalDigits d;
  value = std::fabs(value);
  if (!(value > 0.0) || !std::isfinite(value)) return d;
  std::uint64_t n = 0;
  int exponent = 0;
  if (Fifteen(value, n, exponent)) return DigitsOf(n, 15, exponent);
  // "d.dddddddddddddde[+-]xx", independent of the C locale
  char buf[40];
  const auto res = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::scientific, 14);
  if (res.ec != std::errc()) return d;
  ReadScientific(buf, res.ptr, d);
  StripTrailingZeros(d);
  return d;
}

void RoundFixed(const DecimalDigits& d, int decimals, std::string& intPart, std::string& fracPart) {
  intPart.clear();
  fracPart.clear();
  if (decimals < 0) decimals = 0;
  const DecimalDigits r = RoundAt(d, d.exponent + 1 + decimals);
  if (r.count > 0 && r.exponent >= 0) {
    intPart.reserve(static_cast<size_t>(r.exponent) + 1);
    for (int i = 0; i <= r.exponent; ++i) intPart.push_back(i < r.count ? r.digits[i] : '0');
  }
  fracPart.reserve(static_cast<size_t>(decimals));
  for (int j = 1; j <= decimals; ++j) {
    // place value 10^-j is digit index exponent + j
    const long index = static_cast<long>(r.exponent) + j;
    fracPart.push_back(r.count > 0 && index >= 0 && index < r.count ? r.digits[index] : '0');
  }
}

DecimalDigits RoundToPlaces(const DecimalDigits& d, int decimals) {
  return RoundAt(d, d.exponent + 1 + decimals);
}

DecimalDigits RoundValueToPlaces(double value, int decimals) {
  std::uint64_t n = 0;
  int exponent = 0;
  if (Fifteen(std::fabs(value), n, exponent))
    return RoundFifteen(n, exponent, exponent + 1 + decimals);
  return RoundToPlaces(ToDecimalDigits(value), decimals);
}

DecimalDigits RoundSignificant(const DecimalDigits& d, int significant) {
  return RoundAt(d, std::max(1, significant));
}

void AppendIntegerDigits(std::string& out, double value) {
  std::string ip;
  std::string fp;
  RoundFixed(ToDecimalDigits(value), 0, ip, fp);
  out += ip.empty() ? std::string("0") : ip;
}

std::string FormatGeneral(double value) {
  std::string out;
  AppendGeneral(out, value);
  return out;
}

void AppendGeneral(std::string& text, double value) {
  if (std::isnan(value) || std::isinf(value)) {
    text += "#NUM!";
    return;
  }
  if (value == 0.0) {
    text += '0';
    return;
  }
  char out[48];
  char* o = out;
  if (value < 0) *o++ = '-';
  const double a = std::fabs(value);
  // Whole numbers of up to 11 digits show as they are.
  if (a < 1e11 && a == std::floor(a)) {
    const auto res = std::to_chars(o, out + sizeof out, static_cast<long long>(a));
    text.append(out, res.ptr);
    return;
  }
  // The 15 digits, as an integer where that is quick, and rounding on them.
  std::uint64_t n = 0;
  int exponent = 0;
  const bool quick = Fifteen(a, n, exponent);
  const DecimalDigits d = quick ? DecimalDigits{} : ToDecimalDigits(value);
  if (!quick) exponent = d.exponent;
  const auto round = [&](int keep) {
    return quick ? RoundFifteen(n, exponent, keep) : RoundAt(d, keep);
  };

  // Plain decimal form, rounded to the places the 11 characters leave, if the
  // integer part fits them. Its significant digits are r's digits.
  DecimalDigits r;
  if (exponent <= 10) {
    const int decimals = exponent >= 0 ? std::max(0, 9 - exponent) : 9;
    r = round(exponent + 1 + decimals);
    if (r.exponent > 10) r = DecimalDigits{};  // a carry made the integer part 12 digits
  }

  // Scientific form: d.ddddE+xx in 11 characters; the plain form wins when it
  // shows at least as many significant digits (the scientific one has at most 6).
  DecimalDigits s;
  if (r.count < 6) {
    s = round(6);
    if (std::abs(s.exponent) >= 100) s = round(5);
  }
  if (r.count > 0 && (r.count >= 6 || r.count >= s.count)) {
    if (r.exponent < 0) {
      *o++ = '0';
      *o++ = '.';
      for (int i = r.exponent + 1; i < 0; ++i) *o++ = '0';
      for (int i = 0; i < r.count; ++i) *o++ = r.digits[i];
    } else {
      for (int i = 0; i <= r.exponent; ++i) *o++ = i < r.count ? r.digits[i] : '0';
      if (r.count > r.exponent + 1) {
        *o++ = '.';
        for (int i = r.exponent + 1; i < r.count; ++i) *o++ = r.digits[i];
      }
    }
    text.append(out, o);
    return;
  }

  *o++ = s.digits[0];
  if (s.count > 1) {
    *o++ = '.';
    for (int i = 1; i < s.count; ++i) *o++ = s.digits[i];
  }
  const int shownExponent = std::abs(s.exponent);
  *o++ = 'E';
  *o++ = s.exponent < 0 ? '-' : '+';
  if (shownExponent < 10) *o++ = '0';
  const auto res = std::to_chars(o, out + sizeof out, shownExponent);
  text.append(out, res.ptr);
}

}  // namespace veldra::numfmt
