#pragma once

// Steps whose width the method chooses: an embedded pair (embedded_pair.h) steps by its weights
// b, estimates the step's error by b − b̂, and the controller of Hairer, Nørsett and Wanner
// (Solving ODEs I, II.4) accepts or rejects the step and picks the next width:
//
//   scᵢ  = atol + rtol·max(|yᵢ|, |y_newᵢ|)          for each component i
//   norm = sqrt(mean((errᵢ / scᵢ)²))               the root mean square over the components
//   norm < 1: accepted, h ← h·min(10, 0.9·norm^(−1/(q+1)))   (10 where norm = 0)
//   else:     rejected, h ← h·max(0.2, 0.9·norm^(−1/(q+1))), and the step is tried again
//
// with q the order of b̂. Right after a rejection an accepted step keeps h from growing. The
// first h is HNW's guess from f at the start and one more evaluation of f (FirstStep). The last
// step is cut to land exactly on b. These are the choices of the scientific solvers' RK23 and
// RK45, so that the evaluations of f counted here can be set beside theirs.
//
// The arithmetic. Unlike the fixed-step rules, whose every value is the checked extended
// computation rounded to double, a pair works in plain double, as those solvers do: each
// coefficient is its fraction divided once (the nearest double), a stage is y + h·Σ aⱼₗkₗ and
// the new value y + h·Σ bⱼkⱼ, each sum formed in double in the order l = 1, 2, …; f is called
// with doubles as for the fixed-step rules. What the listing and the CSV show is exactly what
// was computed. The checks that the extended arithmetic makes by itself are made here on the
// results: a value that is no longer finite raises the overflow fault, and f raises its own
// (a typed function's domain) as ever. A fault ends the run with every accepted step kept.
//
// Generic over the state as the fixed-step rules are: a double for one equation, a SystemState
// for a system.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>
#include <vector>

#include "fault/fault.h"
#include "numeric/embedded_pair.h"
#include "numeric/solution_table.h"
#include "numeric/step_methods.h"
#include "numeric/system_state.h"

namespace odestep {

// Attempts (accepted and rejected) a run may make before it gives up: a tolerance that asks for
// more is refused by a fault rather than left to run for minutes.
inline constexpr int32_t kMostAdaptiveAttempts = 100000;

namespace adaptive {

inline constexpr double kSafety = 0.9;
inline constexpr double kLeastFactor = 0.2;
inline constexpr double kMostFactor = 10.0;

// x^(1/k) for a whole k ≥ 1, by the four operations alone, which round alike everywhere:
// std::pow's last bit differs between libraries, and glibc's even between processors with and
// without FMA, and every width, count and value of a run after it followed, so that the page's
// runs were not the command line's. x = m·2^(k·whole + rest) exactly, then Newton's steps on the
// k-th root of m·2^rest from above, where they fall until they stand. 0, ∞ and NaN are returned.
//   RootOf(32, 5) == 2, RootOf(0.25, 2) == 0.5
inline double RootOf(double x, int32_t k) {
  if (!(x > 0.0) || !(x < HUGE_VAL) || k == 1) return x;
  int exponent = 0;
  const double mantissa = std::frexp(x, &exponent);  // in [0.5, 1)
  int whole = exponent / k;
  int rest = exponent % k;
  if (rest < 0) {
    rest += k;
    --whole;
  }
  const double y = std::ldexp(mantissa, rest);  // in [0.5, 2^k): its root below 2
  double root = 2.0;
  for (;;) {
    double power = 1.0;
    for (int32_t i = 1; i < k; ++i) power *= root;  // root^(k − 1)
    const double next = root - (power * root - y) / (k * power);
    if (!(next < root)) break;
    root = next;
  }
  return std::ldexp(root, whole);
}

// The controller's factor for the next width from a step's error norm: 0.9·norm^(−1/(q + 1)).
inline double GrowthFactor(double norm, int32_t error_root) {
  if (norm == 0.0) return kMostFactor;
  return std::min(kMostFactor, kSafety / RootOf(norm, error_root));
}

inline size_t SizeOf(double) { return 1; }
inline size_t SizeOf(const SystemState& y) { return static_cast<size_t>(y.size); }
inline double& Part(double& y, size_t) { return y; }
inline double Part(const double& y, size_t) { return y; }
inline double& Part(SystemState& y, size_t c) { return y.value[c]; }
inline double Part(const SystemState& y, size_t c) { return y.value[c]; }

// A pair's coefficients in double.
struct Coefficients {
  int32_t stages = 0;
  std::array<double, kMostStages> c{};
  std::array<std::array<double, kMostStages>, kMostStages> a{};
  std::array<double, kMostStages> b{};
  std::array<double, kMostStages> e{};  // b − b̂, subtracted as fractions, then divided
  int32_t error_root = 1;               // q + 1: the error estimate goes as h^(q + 1)
  bool first_same_as_last = false;
  DenseKind dense = DenseKind::kQuadratic;
};

inline double Nearest(Fraction f) {
  return static_cast<double>(f.numerator) / static_cast<double>(f.denominator);
}

inline Coefficients CoefficientsOf(const EmbeddedPair& pair) {
  Coefficients k;
  const FractionTableau& t = pair.tableau;
  k.stages = t.stages;
  for (size_t i = 0; i < static_cast<size_t>(t.stages); ++i) {
    k.c[i] = Nearest(t.c[i]);
    k.b[i] = Nearest(t.b[i]);
    for (size_t j = 0; j < i; ++j) k.a[i][j] = Nearest(t.a[i][j]);
    const Fraction b = t.b[i];
    const Fraction low = pair.low[i];
    k.e[i] = Nearest({b.numerator * low.denominator - low.numerator * b.denominator,
                      b.denominator * low.denominator});
  }
  k.error_root = pair.low_order + 1;
  k.first_same_as_last = pair.first_same_as_last;
  k.dense = pair.dense;
  return k;
}

// Dormand–Prince's weights for the continuous extension's last term (HNW I, II.6).
inline constexpr std::array<Fraction, 7> kDormandPrinceDense = {{{-12715105075, 11282082432},
                                                                 {0, 1},
                                                                 {87487479700, 32700410799},
                                                                 {-10690763975, 1880347072},
                                                                 {701980252875, 199316789632},
                                                                 {-1453857185, 822651844},
                                                                 {69997945, 29380423}}};

template <class State>
void RequireFinite(const State& y) {
  for (size_t c = 0; c < SizeOf(y); ++c) {
    if (!std::isfinite(Part(y, c))) RaiseFault(FaultKind::Overflow);
  }
}

// y + h·Σ w[l]·k[l] over l < count, zero weights skipped.
template <class State>
State Along(const State& y, double h, const std::array<double, kMostStages>& w,
            const std::array<State, kMostStages>& k, size_t count) {
  State result = y;
  for (size_t c = 0; c < SizeOf(y); ++c) {
    double sum = 0.0;
    for (size_t l = 0; l < count; ++l) {
      if (w[l] != 0.0) sum += w[l] * Part(k[l], c);
    }
    Part(result, c) = Part(y, c) + h * sum;
  }
  RequireFinite(result);
  return result;
}

// v / s, where a zero scale measures any error as too large and none as none.
inline double Ratio(double v, double scale) {
  if (v == 0.0) return 0.0;
  return scale == 0.0 ? std::numeric_limits<double>::infinity() : v / scale;
}

// The root mean square of v / scale over the components.
template <class State>
double Norm(const State& v, const State& scale) {
  double sum = 0.0;
  for (size_t c = 0; c < SizeOf(v); ++c) {
    const double r = Ratio(Part(v, c), Part(scale, c));
    sum += r * r;
  }
  return std::sqrt(sum / static_cast<double>(SizeOf(v)));
}

// atol + rtol·max(|y|, |y_new|) for each component.
template <class State>
State StepScale(const State& y, const State& y_new, Tolerances tolerances) {
  State scale = y;
  for (size_t c = 0; c < SizeOf(y); ++c) {
    Part(scale, c) = tolerances.atol +
                     std::max(std::fabs(Part(y, c)), std::fabs(Part(y_new, c))) * tolerances.rtol;
  }
  return scale;
}

// One attempt from (x, y) to x_new = x + h, k[0] = f(x, y) given: the other stages into k (for a
// pair whose last stage is f at the new point, that one too), the new value and the error
// estimate h·Σ (bⱼ − b̂ⱼ)kⱼ. Returns the largest |errᵢ|.
template <class State, class Eval>
double Attempt(const Coefficients& pair, const Eval& eval, double x, double x_new, const State& y,
               double h, std::array<State, kMostStages>& k, State& y_new, State& error) {
  const auto stages = static_cast<size_t>(pair.stages);
  const size_t inner = pair.first_same_as_last ? stages - 1 : stages;
  for (size_t j = 1; j < inner; ++j) {
    k[j] = eval(x + pair.c[j] * h, Along(y, h, pair.a[j], k, j));
  }
  y_new = Along(y, h, pair.b, k, inner);
  if (pair.first_same_as_last) k[stages - 1] = eval(x_new, y_new);
  error = y_new;
  double largest = 0.0;
  for (size_t c = 0; c < SizeOf(y); ++c) {
    double sum = 0.0;
    for (size_t l = 0; l < stages; ++l) {
      if (pair.e[l] != 0.0) sum += pair.e[l] * Part(k[l], c);
    }
    Part(error, c) = h * sum;
    largest = std::max(largest, std::fabs(h * sum));
  }
  return largest;
}

}  // namespace adaptive

// An accepted step, ending at x; the start of the run is a step of width 0.
template <class State>
struct AcceptedStep {
  double x = 0.0;
  double h = 0.0;
  State y{};
  double error = 0.0;  // the error estimate: the largest |errᵢ| over the components
  friend bool operator==(const AcceptedStep&, const AcceptedStep&) = default;
};

// A rejected attempt from x with width h and its error norm (≥ 1).
struct RejectedStep {
  double x = 0.0;
  double h = 0.0;
  double norm = 0.0;
  friend bool operator==(const RejectedStep&, const RejectedStep&) = default;
};

template <class State>
struct AdaptiveRun {
  std::vector<AcceptedStep<State>> steps;  // the start first
  std::vector<RejectedStep> rejected;
  int32_t evaluations = 0;  // of f, the faulting one included

  int32_t Accepted() const { return static_cast<int32_t>(steps.size()) - 1; }
  int32_t Rejected() const { return static_cast<int32_t>(rejected.size()); }
  friend bool operator==(const AdaptiveRun&, const AdaptiveRun&) = default;
};

// The interpolant of one accepted step from (x0, y0) to (x0 + h, y1).
template <class State>
struct DenseStep {
  const adaptive::Coefficients* pair;
  double x0;
  double x1;  // x0 + h as the step formed it
  double h;
  const State* y0;
  const State* y1;
  const std::array<State, kMostStages>* k;  // the stages' slopes; k[0] = f(x0, y0)
  const State* f1;                           // f(x1, y1) where the pair has it, else null

  State At(double x) const {
    if (x == x1) return *y1;
    const double theta = (x - x0) / h;
    const double rest = 1.0 - theta;
    State y = *y0;
    for (size_t c = 0; c < adaptive::SizeOf(y); ++c) {
      const double start = adaptive::Part(*y0, c);
      const double change = adaptive::Part(*y1, c) - start;
      const double h_f0 = h * adaptive::Part((*k)[0], c);
      double value = 0.0;
      switch (pair->dense) {
        case DenseKind::kQuadratic:
          value = start + theta * (h_f0 + theta * (change - h_f0));
          break;
        case DenseKind::kHermite: {
          const double h_f1 = h * adaptive::Part(*f1, c);
          value = start + theta * change -
                  theta * rest * ((1.0 - 2.0 * theta) * change - rest * h_f0 + theta * h_f1);
          break;
        }
        case DenseKind::kDormandPrince: {
          const double h_f1 = h * adaptive::Part(*f1, c);
          double last = 0.0;
          for (size_t j = 0; j < adaptive::kDormandPrinceDense.size(); ++j) {
            const double d = adaptive::Nearest(adaptive::kDormandPrinceDense[j]);
            if (d != 0.0) last += d * adaptive::Part((*k)[j], c);
          }
          const double spline = h_f0 - change;
          value = start + theta * (change + rest * (spline + theta * ((change - h_f1 - spline) +
                                                                      rest * h * last)));
          break;
        }
      }
      adaptive::Part(y, c) = value;
    }
    return y;
  }
};

// HNW's first width from f0 = f(x, y): one more evaluation of f, at most |b − a|.
template <class State, class Eval>
double FirstStep(const Eval& eval, double x, const State& y, const State& f0, double direction,
                 double interval, const adaptive::Coefficients& pair, Tolerances tolerances) {
  const State scale = adaptive::StepScale(y, y, tolerances);
  const double d0 = adaptive::Norm(y, scale);
  const double d1 = adaptive::Norm(f0, scale);
  double h0 = d0 < 1e-5 || d1 < 1e-5 ? 1e-6 : 0.01 * d0 / d1;
  if (!(h0 <= interval)) h0 = interval;  // NaN too, from infinite ratios
  std::array<State, kMostStages> slope{};
  slope[0] = f0;
  std::array<double, kMostStages> one{};
  one[0] = 1.0;
  const State y1 = adaptive::Along(y, h0 * direction, one, slope, 1);
  const State f1 = eval(x + h0 * direction, y1);
  State change = f1;
  for (size_t c = 0; c < adaptive::SizeOf(y); ++c) {
    adaptive::Part(change, c) = adaptive::Part(f1, c) - adaptive::Part(f0, c);
  }
  const double d2 = adaptive::Norm(change, scale) / h0;
  const double h1 = d1 <= 1e-15 && d2 <= 1e-15
                        ? std::max(1e-6, h0 * 1e-3)
                        : adaptive::RootOf(0.01 / std::max(d1, d2), pair.error_root);
  const double h = std::min({100 * h0, h1, interval});
  return h > 0.0 ? h : interval;
}

// From (xa, ya) to xb by `pair` within `tolerances`, every accepted step into run.steps and
// handed to `on_step` as a DenseStep. A fault (of f, of a value grown beyond the double range,
// of a width too small to advance x, of too many attempts) propagates with the run holding what
// was accepted before it.
template <class F, class State, class OnStep>
void SolveAdaptive(const EmbeddedPair& pair_data, const F& f, double xa, const State& ya,
                   double xb, Tolerances tolerances, AdaptiveRun<State>& run, OnStep&& on_step) {
  const adaptive::Coefficients pair = adaptive::CoefficientsOf(pair_data);
  const auto eval = [&](double x, const State& y) {
    ++run.evaluations;
    const State slope = f(x, y);
    adaptive::RequireFinite(slope);
    return slope;
  };
  run.steps.push_back({xa, 0.0, ya, 0.0});
  if (xa == xb) return;
  const double direction = xb > xa ? 1.0 : -1.0;
  const auto stages = static_cast<size_t>(pair.stages);
  double x = xa;
  State y = ya;
  std::array<State, kMostStages> k{};
  k[0] = eval(x, y);
  double h_abs = FirstStep(eval, x, y, k[0], direction, std::fabs(xb - xa), pair, tolerances);
  bool slope_known = true;
  int32_t attempts = 0;
  while (direction * (x - xb) < 0) {
    if (!slope_known) k[0] = eval(x, y);
    const double least = 10 * std::fabs(std::nextafter(x, direction * HUGE_VAL) - x);
    h_abs = std::max(h_abs, least);
    bool rejected = false;
    for (;;) {
      if (h_abs < least) RaiseFault(FaultKind::StepTooSmall);
      if (++attempts > kMostAdaptiveAttempts) RaiseFault(FaultKind::TooManySteps);
      double x_new = x + h_abs * direction;
      if (direction * (x_new - xb) > 0) x_new = xb;
      const double h = x_new - x;
      h_abs = std::fabs(h);
      State y_new;
      State error;
      const double largest = adaptive::Attempt(pair, eval, x, x_new, y, h, k, y_new, error);
      const State scale = adaptive::StepScale(y, y_new, tolerances);
      const double norm = adaptive::Norm(error, scale);
      const double factor = adaptive::GrowthFactor(norm, pair.error_root);
      if (norm < 1.0) {
        h_abs *= rejected ? std::min(1.0, factor) : factor;
        run.steps.push_back({x_new, h, y_new, largest});
        const State* f1 = pair.first_same_as_last ? &k[stages - 1] : nullptr;
        on_step(DenseStep<State>{&pair, x, x_new, h, &y, &y_new, &k, f1});
        x = x_new;
        y = y_new;
        if (pair.first_same_as_last) k[0] = k[stages - 1];
        slope_known = pair.first_same_as_last;
        break;
      }
      run.rejected.push_back({x, h, norm});
      h_abs *= std::max(adaptive::kLeastFactor, factor);  // a norm ≥ 1 never grows h
      rejected = true;
    }
  }
}

// Rows 0 … n of a column on the fixed-step grid (the abscissae as the fixed-step rules form
// them), each row the pair's interpolant at its x: the value of the step that holds it. Rows
// past b by the abscissae's rounding take the last step's interpolant. A fault leaves the rows
// of the steps accepted before it.
template <class F, class Start, class Columns>
void FillDenseColumn(const EmbeddedPair& pair, Tolerances tolerances, const F& f, int32_t n,
                     double xa, const Start& start, double xb, SolutionColumn& x_values,
                     Columns& y_values) {
  using State = StateOf<Start>;
  const State ya = start;
  const double width = BeginColumn(n, xa, ya, xb, x_values, y_values);
  size_t row = 1;
  const auto rows = static_cast<size_t>(n);
  const double direction = xb >= xa ? 1.0 : -1.0;
  AdaptiveRun<State> run;
  SolveAdaptive(pair, f, xa, ya, xb, tolerances, run, [&](const DenseStep<State>& step) {
    const bool last = step.x1 == xb;
    while (row <= rows) {
      const double x = NextAbscissa(x_values[row - 1], width);
      if (!last && direction * (x - step.x1) > 0) break;
      x_values[row] = x;
      StoreRow(y_values, row, step.At(x));
      ++row;
    }
  });
  for (; row <= rows; ++row) {  // a ≡ b: no step at all
    x_values[row] = NextAbscissa(x_values[row - 1], width);
    StoreRow(y_values, row, ya);
  }
}

}  // namespace odestep
