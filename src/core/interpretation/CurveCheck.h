#pragma once

#include <optional>
#include <string>
#include <vector>

namespace veldra {

// The curve check: whether one amplification curve bears out its Cq. It
// judges the curve alone (no other well, no other target), always the same
// way for the same points, and never changes a verdict. The method and its
// thresholds: docs/curve-check.md.

// The four words of the check, as the JSON writes them.
enum class CurveWord { Ok, CqWithoutRise, RiseWithoutCq, NoCurve };

// "ok", "cq-without-rise", "rise-without-cq", "no-curve".
const char* CurveWordName(CurveWord word);

// One point of a curve: its cycle and its value (RFU, ΔRn: any unit).
struct CurveSample {
  double cycle;
  double value;
};

// The exponential rise found in a curve: the cycles it runs between and its
// height over the baseline's drift, in baseline noise (standard deviations).
struct CurveRise {
  double fromCycle = 0;
  double toCycle = 0;
  double heightInNoise = 0;
  int steps = 0;
  // Whether the rise is clear enough to call a missing Cq a fault; a weaker
  // rise still bears out a Cq that lies on it.
  bool clear = false;
};

// The shape of a curve: its exponential rise, if it has one. A curve with
// fewer than kMinCurvePoints points has no shape (nullopt).
inline constexpr int kMinCurvePoints = 10;
struct CurveShape {
  std::optional<CurveRise> rise;
};
std::optional<CurveShape> ShapeOfCurve(const std::vector<CurveSample>& points);

struct CurveCheck {
  CurveWord word = CurveWord::NoCurve;
  // One sentence, e.g. "RdRp Cq 37.12 without an exponential rise: check the
  // curve"; narrow text, like the Cq it quotes.
  std::string reason;
  // Whether the result list marks the target's Cq cell: every word but ok,
  // except a missing curve of a target without a Cq (nothing to bear out).
  bool marked = false;
  bool operator==(const CurveCheck&) const = default;
};

// Checks a curve against its Cq. `target` names it in the reason ("RdRp");
// `cqText` is the Cq as the list shows it ("37.12"), `cq` that text read as
// a number (nullopt: the target has no Cq).
CurveCheck CheckCurve(const std::string& target, const std::string& cqText,
                      std::optional<double> cq, const std::vector<CurveSample>& points);

}  // namespace veldra
