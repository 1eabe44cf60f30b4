#include "core/interpretation/CurveCheck.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace veldra {

namespace {

// The thresholds of docs/curve-check.md.
constexpr double kMadToSd = 1.4826;        // a normal distribution's MAD to its sd
constexpr double kNoiseFloorShare = 1e-3;  // the noise is taken as at least 0.1 % of the range
constexpr double kUpStepInNoise = 3.0;     // an up step rises > 3 sd of the steps over the drift
constexpr int kMinSteps = 3;               // a rise that bears out a Cq
constexpr double kMinHeightInNoise = 10.0;
constexpr double kMinGrowth = 1.15;  // per cycle, first up step to the largest
constexpr int kMinClearSteps = 4;    // a rise clear enough to miss its Cq
constexpr double kMinClearHeightInNoise = 20.0;
constexpr double kMinClearGrowth = 1.25;
constexpr double kHoldShare = 0.5;         // after the rise the curve keeps half its height
constexpr int kHoldPoints = 3;             // judged on the median of the next 3 points
constexpr double kCqMarginCycles = 3.0;    // a Cq lies on the rise within 3 cycles of it
constexpr std::size_t kMinDriftSteps = 5;  // steps before the largest that give the drift

double Median(std::vector<double> v) {
  const std::size_t mid = v.size() / 2;
  std::nth_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid), v.end());
  const double upper = v[mid];
  if (v.size() % 2 == 1) return upper;
  const double lower = *std::max_element(v.begin(), v.begin() + static_cast<std::ptrdiff_t>(mid));
  return (lower + upper) / 2;
}

std::string CycleText(double cycle) {
  char buf[32];
  const double rounded = std::round(cycle);
  const auto [end, ec] = std::abs(cycle - rounded) < 1e-9
                             ? std::to_chars(buf, buf + sizeof buf, static_cast<long long>(rounded))
                             : std::to_chars(buf, buf + sizeof buf, cycle);
  return ec == std::errc() ? std::string(buf, end) : std::string();
}

std::string CyclesText(const CurveRise& rise) {
  return "cycles " + CycleText(rise.fromCycle) + " to " + CycleText(rise.toCycle);
}

// A run of up steps, first and last step index.
struct Run {
  std::size_t first;
  std::size_t last;
};

}  // namespace

const char* CurveWordName(CurveWord word) {
  switch (word) {
    case CurveWord::Ok:
      return "ok";
    case CurveWord::CqWithoutRise:
      return "cq-without-rise";
    case CurveWord::RiseWithoutCq:
      return "rise-without-cq";
    case CurveWord::NoCurve:
      break;
  }
  return "no-curve";
}

std::optional<CurveShape> ShapeOfCurve(const std::vector<CurveSample>& points) {
  const std::size_t n = points.size();
  if (n < static_cast<std::size_t>(kMinCurvePoints)) return std::nullopt;
  CurveShape shape;

  // The steps from point to point and the changes of those steps. A smooth
  // curve's steps change little except where it bends, so the spread of the
  // changes (their median absolute deviation) measures the noise wherever
  // the rise lies; for white noise their variance is 6 times the values'.
  std::vector<double> steps(n - 1);
  double low = points[0].value, high = points[0].value;
  for (std::size_t i = 0; i + 1 < n; ++i) {
    steps[i] = points[i + 1].value - points[i].value;
    low = std::min(low, points[i + 1].value);
    high = std::max(high, points[i + 1].value);
  }
  std::vector<double> bends(steps.size() - 1);
  for (std::size_t i = 0; i + 1 < steps.size(); ++i) bends[i] = steps[i + 1] - steps[i];
  const double bendCentre = Median(bends);
  for (double& b : bends) b = std::abs(b - bendCentre);
  const double valueNoise =
      std::max({kMadToSd * Median(bends) / std::sqrt(6.0), kNoiseFloorShare * (high - low), 1e-12});
  const double stepNoise = valueNoise * std::sqrt(2.0);

  // The baseline's drift: the median step before the largest one (a rise's
  // steepest step lies past its baseline); 0 when fewer than kMinDriftSteps
  // steps come before it, as for a curve that rises from its first points.
  const auto largestStep =
      static_cast<std::size_t>(std::max_element(steps.begin(), steps.end()) - steps.begin());
  const double drift =
      largestStep >= kMinDriftSteps
          ? Median(std::vector<double>(steps.begin(),
                                       steps.begin() + static_cast<std::ptrdiff_t>(largestStep)))
          : 0.0;

  std::vector<double> excess(steps.size());
  for (std::size_t i = 0; i < steps.size(); ++i) excess[i] = steps[i] - drift;

  // Every run of consecutive up steps is a candidate; the highest one that
  // passes is the curve's rise.
  std::optional<CurveRise> best;
  double bestHeight = 0;
  auto judge = [&](Run run) {
    const int count = static_cast<int>(run.last - run.first + 1);
    double sum = 0;
    std::size_t largest = run.first;
    for (std::size_t i = run.first; i <= run.last; ++i) {
      sum += excess[i];
      if (excess[i] > excess[largest]) largest = i;
    }
    // Growth per cycle from the first up step to the largest: an exponential
    // rise's steps grow, a drift's or a jump's do not.
    double growth = 1;
    if (largest > run.first)
      growth = std::pow(excess[largest] / excess[run.first],
                        1.0 / static_cast<double>(largest - run.first));
    // The curve holds its height after the rise (a spike falls back).
    const std::size_t top = run.last + 1;
    std::vector<double> after;
    for (std::size_t j = top + 1; j < n && j <= top + kHoldPoints; ++j)
      after.push_back(points[j].value - drift * static_cast<double>(j - top));
    const bool holds = after.empty() || Median(after) >= points[top].value - kHoldShare * sum;
    const double height = sum / valueNoise;
    if (!holds || count < kMinSteps || height < kMinHeightInNoise || growth < kMinGrowth) return;
    if (best && height <= bestHeight) return;
    CurveRise rise;
    rise.fromCycle = points[run.first].cycle;
    rise.toCycle = points[top].cycle;
    rise.heightInNoise = height;
    rise.steps = count;
    rise.clear =
        count >= kMinClearSteps && height >= kMinClearHeightInNoise && growth >= kMinClearGrowth;
    best = rise;
    bestHeight = height;
  };
  const double upStep = kUpStepInNoise * stepNoise;
  std::optional<std::size_t> start;
  for (std::size_t i = 0; i <= excess.size(); ++i) {
    const bool up = i < excess.size() && excess[i] > upStep;
    if (up && !start) start = i;
    if (!up && start) {
      judge({*start, i - 1});
      start.reset();
    }
  }
  shape.rise = best;
  return shape;
}

CurveCheck CheckCurve(const std::string& target, const std::string& cqText,
                      std::optional<double> cq, const std::vector<CurveSample>& points) {
  CurveCheck check;
  const std::string named = cq ? target + " Cq " + cqText : target;
  const std::optional<CurveShape> shape = ShapeOfCurve(points);
  if (!shape) {
    check.word = CurveWord::NoCurve;
    check.marked = cq.has_value();
    check.reason = points.empty() ? named + " without a curve: the export holds no points for it"
                                  : named + ": only " + std::to_string(points.size()) +
                                        " points, too few to judge the curve";
    return check;
  }
  const std::optional<CurveRise>& rise = shape->rise;
  if (cq) {
    if (!rise) {
      check.word = CurveWord::CqWithoutRise;
      check.reason = named + " without an exponential rise: check the curve";
    } else if (*cq < rise->fromCycle - kCqMarginCycles || *cq > rise->toCycle + kCqMarginCycles) {
      check.word = CurveWord::CqWithoutRise;
      check.reason = named + " does not lie on the exponential rise (" + CyclesText(*rise) +
                     "): check the curve";
    } else {
      check.word = CurveWord::Ok;
      check.reason = named + " on an exponential rise (" + CyclesText(*rise) + ")";
    }
  } else if (rise && rise->clear) {
    check.word = CurveWord::RiseWithoutCq;
    check.reason =
        target + " rises exponentially (" + CyclesText(*rise) + ") without a Cq: check the curve";
  } else {
    check.word = CurveWord::Ok;
    check.reason = target + ": no Cq and no clear exponential rise";
  }
  check.marked = check.word != CurveWord::Ok;
  return check;
}

}  // namespace veldra
