#include "core/text/TextFunctions.h"

namespace veldra {

namespace {
std::int32_t Len(const std::string& s) {
  return static_cast<std::int32_t>(s.size());
}
}  // namespace

bool MatchAt(const std::string& s, const std::string& t, std::int32_t p, std::int32_t* endPos) {
  std::int32_t i = p;
  std::int32_t j = 1;
  while (i >= 1 && i <= Len(s) && j <= Len(t) && s[i - 1] == t[j - 1]) {
    ++i;
    ++j;
  }
  if (endPos) *endPos = p + (j - 1);
  return j == Len(t) + 1;
}

std::int32_t LimitToRange(std::int32_t v, std::int32_t a, std::int32_t b) {
  if (v < a) return a;
  if (v > b) return b;
  return v;
}

std::string LeftPart(const std::string& s, std::int32_t n) {
  if (n < 1 || Len(s) < n) return {};
  return s.substr(0, static_cast<std::size_t>(n));
}

std::string MidPart(const std::string& s, std::int32_t p, std::int32_t n) {
  const std::int32_t l = Len(s);
  p = LimitToRange(p, 1, l);
  if (n < 0 || p < 1 || static_cast<std::int64_t>(p) + n - 1 > l) return {};
  return s.substr(static_cast<std::size_t>(p - 1), static_cast<std::size_t>(n));
}

std::int32_t NthPos(const std::string& s, const std::string& t, std::int32_t n) {
  if (n <= 0 || t.empty()) return 0;
  std::int32_t pos = 1;
  std::int32_t found = 0;
  while (pos <= Len(s)) {
    std::int32_t end = pos;
    if (MatchAt(s, t, pos, &end)) {
      if (++found == n) return pos;
      pos = end;
    } else {
      ++pos;
    }
  }
  return 0;
}

std::string PadLeft(const std::string& s, const std::string& f, std::int32_t w) {
  if (w > Len(s)) {
    if (f.empty()) return s;
    std::string out = s;
    while (Len(out) + Len(f) <= w) out.insert(0, f);
    return out;
  }
  return LeftPart(s, w);
}

std::string GetField(const std::string& s, const std::string& d, std::int32_t n) {
  if (n < 1 || s.empty() || d.empty()) return {};
  std::int32_t start = 1;
  if (n > 1) {
    const std::int32_t prev = NthPos(s, d, n - 1);
    if (prev == 0) return {};
    start = prev + Len(d);
  }
  if (start > Len(s)) return {};
  const std::int32_t next = NthPos(s, d, n);
  const std::int32_t end = next == 0 ? Len(s) + 1 : next;
  return MidPart(s, start, end - start);
}

std::int32_t CountOccurrences(const std::string& s, const std::string& t, std::int32_t p) {
  if (t.empty() || p < 1) return 0;
  std::int32_t count = 0;
  std::size_t pos = static_cast<std::size_t>(p - 1);
  while (pos < s.size()) {
    const std::size_t hit = s.find(t, pos);
    if (hit == std::string::npos) break;
    ++count;
    pos = hit + 1;
  }
  return count;
}

}  // namespace veldra
