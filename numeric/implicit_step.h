#pragma once

// The implicit methods' step: a diagonally implicit tableau (aⱼₗ = 0 for l > j) whose stages
// with a diagonal entry aⱼⱼ ≠ 0 are solved for their ordinate by Newton's method, with the exact
// derivative ∂f/∂y (a system's Jacobian) that the right-hand side supplies as f.Jacobian(x, y).
//
// Stage j's equation and its iteration, from Yⱼ⁽⁰⁾ = Eⱼ:
//     g(Y) = Y − Eⱼ − aⱼⱼ·h·f(xⱼ, Y),       Eⱼ = yᵢ + Σₗ₍ₗ<ⱼ₎ aⱼₗkₗ
//     (I − aⱼⱼ·h·J(xⱼ, Yⱼ⁽ᵐ⁾)) Δ⁽ᵐ⁾ = −g(Yⱼ⁽ᵐ⁾),   Yⱼ⁽ᵐ⁺¹⁾ = Yⱼ⁽ᵐ⁾ + Δ⁽ᵐ⁾
// It stops at the first iterate whose correction has reached the level of rounding: in every
// component |Δ| ≤ 2 ulp of the largest of |Y|, |Eⱼ| and |aⱼⱼ·h·f| (each as a double), the terms
// of g, whose own roundings move g by about that much, so that no iterate can do better. That
// iterate is the stage's ordinate, and its f, already formed, gives kⱼ. On a linear f the first
// correction lands on the solution and the second is rounding: two iterations. None within
// kMostNewtonIterations (or a singular I − aⱼⱼ·h·J) is the fault NewtonDiverges, naming the row.
//
// Rounding, as the explicit tableau rule rounds (step_methods.h): every sum and product is
// formed in checked extended and rounded to double once, at the same points —
//   xⱼ = xᵢ + cⱼ·h             rounded (rounded_ops.h's shortcut, the same bits, for cⱼ = 1)
//   Yⱼ⁽⁰⁾ = Eⱼ, Yⱼ⁽ᵐ⁺¹⁾ = Yⱼ⁽ᵐ⁾ + Δ⁽ᵐ⁾   each rounded once; g and Δ stay extended (Δ is
//                              rounded only to be compared and shown)
//   kⱼ = h · f(xⱼ, Yⱼ)          rounded (likewise)
//   yᵢ₊₁ = Σⱼ bⱼ·kⱼ + yᵢ        the weighted sum first, then rounded once per component
// A stage without a diagonal entry is an explicit one (the trapezoid's first). Only checked
// extended operations and the shortcuts that equal them are used, so every route gives the same
// bits.

#include <algorithm>
#include <array>
#include <cmath>
#include <concepts>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <type_traits>

#include "extended/extended.h"
#include "fault/fault.h"
#include "numeric/step_methods.h"
#include "numeric/step_observer.h"
#include "numeric/system_state.h"
#include "numeric/tableau.h"
#include "text/number_text.h"

namespace odestep {

inline constexpr int32_t kMostNewtonIterations = 50;

// A right-hand side that can give its derivative: ∂f/∂y as a double for one equation, the
// Jacobian as a StateMatrix for a system.
template <class F, class State>
concept WithJacobian = requires(const F& f, double x, const State& y) {
  { f.Jacobian(x, y) };
};

namespace implicit_detail {

using Components = std::array<Extended, kMostComponents>;

inline size_t CountOf(double) { return 1; }
inline size_t CountOf(const SystemState& y) { return static_cast<size_t>(y.size); }
inline double& At(double& y, size_t) { return y; }
inline double At(const double& y, size_t) { return y; }
inline double& At(SystemState& y, size_t c) { return y.value[c]; }
inline double At(const SystemState& y, size_t c) { return y.value[c]; }

// A state shaped as `shape` holding each component rounded once.
template <class State>
State Rounded(const Components& values, const State& shape) {
  State state = shape;
  for (size_t c = 0; c < CountOf(shape); ++c) At(state, c) = ToDouble(values[c]);
  return state;
}

[[noreturn]] inline void NoConvergence(int32_t row) {
  RaiseFault(FaultKind::NewtonDiverges, text::Format("%d", {row}));
}

// Δ with (1 − ah·J) Δ = −g.
inline Components Correction(Extended ah, double jacobian, const Components& g, int32_t row) {
  const Extended pivot = Extended(1.0) - ah * jacobian;
  if (pivot == Extended(0.0)) NoConvergence(row);
  return {-g[0] / pivot};
}

// Δ with (I − ah·J) Δ = −g, by elimination with partial pivoting.
inline Components Correction(Extended ah, const StateMatrix& jacobian, const Components& g,
                             int32_t row) {
  const auto n = static_cast<size_t>(jacobian.size);
  std::array<std::array<Extended, kMostComponents + 1>, kMostComponents> m{};
  for (size_t i = 0; i < n; ++i) {
    for (size_t j = 0; j < n; ++j) {
      m[i][j] = Extended(i == j ? 1.0 : 0.0) - ah * jacobian.entry[i][j];
    }
    m[i][n] = -g[i];
  }
  const auto size = [](Extended v) { return v < Extended(0.0) ? -v : v; };
  for (size_t col = 0; col < n; ++col) {
    size_t pivot = col;
    for (size_t i = col + 1; i < n; ++i) {
      if (size(m[i][col]) > size(m[pivot][col])) pivot = i;
    }
    if (m[pivot][col] == Extended(0.0)) NoConvergence(row);
    std::swap(m[col], m[pivot]);
    for (size_t i = col + 1; i < n; ++i) {
      const Extended factor = m[i][col] / m[col][col];
      if (factor == Extended(0.0)) continue;
      for (size_t j = col; j <= n; ++j) m[i][j] = m[i][j] - factor * m[col][j];
    }
  }
  Components delta{};
  for (size_t i = n; i-- > 0;) {
    Extended v = m[i][n];
    for (size_t j = i + 1; j < n; ++j) v = v - m[i][j] * delta[j];
    delta[i] = v / m[i][i];
  }
  return delta;
}

// 2 ulp of the largest of the magnitudes.
inline double RoundingLevel(double a, double b, double c) {
  const double largest = std::max({std::fabs(a), std::fabs(b), std::fabs(c)});
  return 2.0 * (std::nextafter(largest, std::numeric_limits<double>::infinity()) - largest);
}

}  // namespace implicit_detail

class ImplicitRule {
 public:
  static constexpr EndAbscissa kEndAbscissa = EndAbscissa::kAfterOrdinate;
  // Its fault names the row, so the frame hands it over.
  static constexpr bool kTakesRow = true;

  explicit ImplicitRule(const Tableau& tableau) : t_(tableau) {}

  // xᵢ + cⱼ·h rounded, by the shortcuts of rounded_ops.h (the same bits) where cⱼ is 0 or 1.
  double NodeOf(size_t stage, double x, double h) const {
    if (t_.c[stage] == Extended(0.0)) return x;
    if (t_.c[stage] == Extended(1.0)) return AddRounded(x, h);
    return ToDouble(Extended(x) + t_.c[stage] * h);
  }

  template <class F, class State, class Observer = NoObserver>
    requires WithJacobian<F, State>
  StepResult<State> Next(const F& f, double x, const State& y, double h, Observer&& watch,
                         int32_t row) const {
    using namespace implicit_detail;
    const size_t count = CountOf(y);
    std::array<State, kMostStages> k{};
    for (int32_t j = 0; j < t_.stages; ++j) {
      const auto stage = static_cast<size_t>(j);
      watch.BeginStage(j);
      const double x_stage = NodeOf(stage, x, h);
      watch.Take(StepQuantity::kStageAbscissa, x_stage);
      Components start{};  // Eⱼ
      for (size_t c = 0; c < count; ++c) {
        start[c] = Extended(At(y, c));
        for (size_t l = 0; l < stage; ++l) {
          if (t_.a[stage][l] != Extended(0.0)) start[c] = start[c] + t_.a[stage][l] * At(k[l], c);
        }
      }
      State y_stage = Rounded(start, y);
      State slope = y_stage;
      if (t_.a[stage][stage] == Extended(0.0)) {
        slope = f(x_stage, y_stage);
      } else {
        slope = Solve(f, x_stage, start, t_.a[stage][stage] * h, y_stage, watch, row);
      }
      watch.Take(StepQuantity::kStageOrdinate, y_stage);
      k[stage] = Each([h](double v) { return MulRounded(h, v); }, slope);
      watch.Take(StepQuantity::kStageK, k[stage]);
    }
    Components sum{};
    for (size_t c = 0; c < count; ++c) {
      for (size_t j = 0; j < static_cast<size_t>(t_.stages); ++j) {
        if (t_.b[j] != Extended(0.0)) sum[c] = sum[c] + t_.b[j] * At(k[j], c);
      }
    }
    if constexpr (kWatched<Observer>) watch.Take(StepQuantity::kWeightedSum, Rounded(sum, y));
    for (size_t c = 0; c < count; ++c) sum[c] = sum[c] + At(y, c);
    return {Rounded(sum, y)};
  }

 private:
  // Newton's iteration for the stage whose explicit part is `start` and whose diagonal entry
  // times h is `ah`, from `y_stage` = Eⱼ rounded; leaves the accepted iterate in `y_stage` and
  // returns its f.
  template <class F, class State, class Observer>
  static State Solve(const F& f, double x_stage, const implicit_detail::Components& start,
                     Extended ah, State& y_stage, Observer&& watch, int32_t row) {
    using namespace implicit_detail;
    const size_t count = CountOf(y_stage);
    const State start_rounded = y_stage;  // Eⱼ rounded, for the level of rounding
    const double ah_rounded = ToDouble(ah);
    for (int32_t m = 0; m < kMostNewtonIterations; ++m) {
      watch.Take(StepQuantity::kNewtonIterate, y_stage);
      const State slope = f(x_stage, y_stage);
      Components part{};  // aⱼⱼ·h·f
      Components g{};
      for (size_t c = 0; c < count; ++c) {
        part[c] = ah * At(slope, c);
        g[c] = (Extended(At(y_stage, c)) - start[c]) - part[c];
      }
      const Components delta = Correction(ah, f.Jacobian(x_stage, y_stage), g, row);
      const State shown = Rounded(delta, y_stage);
      watch.Take(StepQuantity::kNewtonCorrection, shown);
      bool settled = true;
      for (size_t c = 0; c < count; ++c) {
        // Only the magnitudes matter here: a·h·f in double is near enough.
        settled &= std::fabs(At(shown, c)) <=
                   RoundingLevel(At(y_stage, c), At(start_rounded, c), ah_rounded * At(slope, c));
      }
      if (settled) return slope;
      for (size_t c = 0; c < count; ++c) {
        At(y_stage, c) = ToDouble(Extended(At(y_stage, c)) + delta[c]);
      }
    }
    NoConvergence(row);
  }

  Tableau t_;
};

}  // namespace odestep
