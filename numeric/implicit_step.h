#pragma once

// The implicit methods' step: a diagonally implicit tableau (aⱼₗ = 0 for l > j) whose stages
// with a diagonal entry aⱼⱼ ≠ 0 are solved for their ordinate by Newton's method, with the exact
// derivative ∂f/∂y (a system's Jacobian) that the right-hand side supplies as f.Jacobian(x, y).
//
// Stage j's equation and its iteration:
//     g(Y) = Y − Eⱼ − aⱼⱼ·h·f(xⱼ, Y),       Eⱼ = yᵢ + Σₗ₍ₗ<ⱼ₎ aⱼₗkₗ
//     (I − aⱼⱼ·h·J(xⱼ, Yⱼ⁽ᵖ⁾)) Δ⁽ᵐ⁾ = −g(Yⱼ⁽ᵐ⁾),   Yⱼ⁽ᵐ⁺¹⁾ = Yⱼ⁽ᵐ⁾ + Δ⁽ᵐ⁾
// J costs as much as f, so it is taken at Yⱼ⁽⁰⁾ and kept (p < m) while the iterates stay within
// kKeepJacobianPart of the point where it was taken; farther, it is taken anew (p = m). Near
// the root this is one J a stage and the same root. Yⱼ⁽⁰⁾ is Eⱼ, or, where the last step was
// not stiff, the explicit predictor Eⱼ + aⱼⱼ·k with the latest k (the stage before's, or the
// step before's last): off by order h² rather than h, one correction fewer.
// It stops at the first iterate whose correction has reached the level of rounding: in every
// component |Δ| ≤ 2·(ulp of Y + what an ulp of each aⱼⱼ·h·f, f being rounded to double, moves Δ
// through (I − aⱼⱼ·h·J)⁻¹), so that no iterate can do better. That iterate is the stage's
// ordinate, and its f, already formed, gives kⱼ. On a linear f the first correction lands on
// the solution and the second is rounding: two iterations. None within kMostNewtonIterations
// (or a singular I − aⱼⱼ·h·J) is the fault NewtonDiverges, naming the row.
//
// Rounding, as the explicit tableau rule rounds (step_methods.h): every sum and product is
// formed in checked extended and rounded to double once, at the same points —
//   xⱼ = xᵢ + cⱼ·h             rounded (rounded_ops.h's shortcut, the same bits, for cⱼ = 1)
//   Yⱼ⁽⁰⁾ = Eⱼ (+ aⱼⱼ·k), Yⱼ⁽ᵐ⁺¹⁾ = Yⱼ⁽ᵐ⁾ + Δ⁽ᵐ⁾   each rounded once; g and Δ stay extended (Δ is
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
#include <optional>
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
// An iterate within this part of each component of the one where J was taken keeps that J: the
// iteration then contracts by about this part times ah·J's own relative change, far below a
// correction's own size, while a J taken anew would cost as much as f.
inline constexpr double kKeepJacobianPart = 0x1p-10;
// The explicit predictor starts Newton only where the last ‖ah·J‖∞ was at most this: on a stiff
// step an explicit step lands farther from the root than Eⱼ does.
inline constexpr double kMostPredictedStiffness = 0.5;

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

// I − ah·J of one equation, its pivot alone, formed once and applied to each iterate's −g.
class FactoredPivot {
 public:
  // A zero pivot cannot give a correction: the fault names the row.
  FactoredPivot(Extended ah, double jacobian, int32_t row)
      : pivot_(Extended(1.0) - ah * jacobian) {
    if (pivot_ == Extended(0.0)) NoConvergence(row);
    inverse_size_ = std::fabs(1.0 / ToDouble(pivot_));
  }
  // Δ with (1 − ah·J) Δ = −g.
  Components Correction(const Components& g) const { return {-g[0] / pivot_}; }
  // How far errors of `noise` in g can move the correction.
  std::array<double, kMostComponents> Spread(
      const std::array<double, kMostComponents>& noise) const {
    return {inverse_size_ * noise[0]};
  }

 private:
  Extended pivot_;
  double inverse_size_;
};

// I − ah·J of a system, factored once, then applied to each iterate's −g.
class FactoredMatrix {
 public:
  // Gaussian elimination with partial pivoting; the multipliers stay below the diagonal. A
  // singular matrix is the fault naming the row.
  FactoredMatrix(Extended ah, const StateMatrix& jacobian, int32_t row)
      : size_(static_cast<size_t>(jacobian.size)) {
    for (size_t i = 0; i < size_; ++i) {
      for (size_t j = 0; j < size_; ++j) {
        m_[i][j] = Extended(i == j ? 1.0 : 0.0) - ah * jacobian.entry[i][j];
      }
    }
    const auto magnitude = [](Extended v) { return v < Extended(0.0) ? -v : v; };
    for (size_t col = 0; col < size_; ++col) {
      size_t pivot = col;
      for (size_t i = col + 1; i < size_; ++i) {
        if (magnitude(m_[i][col]) > magnitude(m_[pivot][col])) pivot = i;
      }
      if (m_[pivot][col] == Extended(0.0)) NoConvergence(row);
      std::swap(m_[col], m_[pivot]);
      swapped_[col] = pivot;
      for (size_t i = col + 1; i < size_; ++i) {
        const Extended factor = m_[i][col] / m_[col][col];
        m_[i][col] = factor;
        if (factor == Extended(0.0)) continue;
        for (size_t j = col + 1; j < size_; ++j) m_[i][j] = m_[i][j] - factor * m_[col][j];
      }
    }
    KeepInverseSize();
  }

  // Δ with (I − ah·J) Δ = −g.
  Components Correction(const Components& g) const {
    Components v{};
    for (size_t i = 0; i < size_; ++i) v[i] = -g[i];
    for (size_t col = 0; col < size_; ++col) {
      std::swap(v[col], v[swapped_[col]]);
      for (size_t i = col + 1; i < size_; ++i) {
        if (m_[i][col] != Extended(0.0)) v[i] = v[i] - m_[i][col] * v[col];
      }
    }
    Components delta{};
    for (size_t i = size_; i-- > 0;) {
      Extended sum = v[i];
      for (size_t j = i + 1; j < size_; ++j) sum = sum - m_[i][j] * delta[j];
      delta[i] = sum / m_[i][i];
    }
    return delta;
  }

  // |M⁻¹|·noise: how far errors of `noise` in g can move each component of the correction.
  std::array<double, kMostComponents> Spread(
      const std::array<double, kMostComponents>& noise) const {
    std::array<double, kMostComponents> spread{};
    for (size_t i = 0; i < size_; ++i) {
      for (size_t j = 0; j < size_; ++j) spread[i] += inverse_size_[i][j] * noise[j];
    }
    return spread;
  }

 private:
  // |M⁻¹| entry by entry, column j the correction for g = −eⱼ.
  void KeepInverseSize() {
    for (size_t j = 0; j < size_; ++j) {
      Components unit{};
      unit[j] = Extended(-1.0);
      const Components column = Correction(unit);
      for (size_t i = 0; i < size_; ++i) inverse_size_[i][j] = std::fabs(ToDouble(column[i]));
    }
  }

  size_t size_;
  std::array<std::array<Extended, kMostComponents>, kMostComponents> m_{};
  std::array<size_t, kMostComponents> swapped_{};
  std::array<std::array<double, kMostComponents>, kMostComponents> inverse_size_{};
};

// The gap from |v| to the next double.
inline double Ulp(double v) {
  const double size = std::fabs(v);
  // The builtin, as WebAssembly's C++ library has no std::bit_cast.
  return __builtin_bit_cast(double, __builtin_bit_cast(uint64_t, size) + 1) - size;
}

// Whether an iterate has moved from `taken_at` by more than kKeepJacobianPart of a component's
// size there, so that J is taken again.
template <class State>
bool Moved(const State& taken_at, const State& y) {
  for (size_t c = 0; c < CountOf(y); ++c) {
    if (!(std::fabs(At(y, c) - At(taken_at, c)) <= kKeepJacobianPart * std::fabs(At(taken_at, c)))) {
      return true;
    }
  }
  return false;
}

// ‖ah·J‖∞, in double: only its size matters.
inline double Scaled(double ah, double jacobian) { return std::fabs(ah * jacobian); }
inline double Scaled(double ah, const StateMatrix& jacobian) {
  double largest = 0.0;
  for (size_t i = 0; i < static_cast<size_t>(jacobian.size); ++i) {
    double row = 0.0;
    for (size_t j = 0; j < static_cast<size_t>(jacobian.size); ++j) {
      row += std::fabs(ah * jacobian.entry[i][j]);
    }
    largest = std::max(largest, row);
  }
  return largest;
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

  // Not const: the step's last k stays for the next step's predictor.
  template <class F, class State, class Observer = NoObserver>
    requires WithJacobian<F, State>
  StepResult<State> Next(const F& f, double x, const State& y, double h, Observer&& watch,
                         int32_t row) {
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
      const Extended diagonal = t_.a[stage][stage];
      if (diagonal == Extended(0.0)) {
        slope = f(x_stage, y_stage);
      } else {
        const std::optional<State> earlier =
            stage > 0 ? std::optional<State>(k[stage - 1]) : LastK(y);
        std::optional<State> predicted;
        if (earlier && mild_) predicted = Predicted(start, diagonal, *earlier, y);
        slope = Solve(f, x_stage, start, diagonal * h, predicted, y_stage, watch, row);
      }
      watch.Take(StepQuantity::kStageOrdinate, y_stage);
      k[stage] = Each([h](double v) { return MulRounded(h, v); }, slope);
      watch.Take(StepQuantity::kStageK, k[stage]);
    }
    const auto last = static_cast<size_t>(t_.stages - 1);
    for (size_t c = 0; c < count; ++c) last_k_[c] = At(k[last], c);
    has_last_k_ = true;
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
  // The step before's last k, shaped as `shape`; none on a column's first step.
  template <class State>
  std::optional<State> LastK(const State& shape) const {
    if (!has_last_k_) return std::nullopt;
    State k = shape;
    for (size_t c = 0; c < implicit_detail::CountOf(shape); ++c) {
      implicit_detail::At(k, c) = last_k_[c];
    }
    return k;
  }

  // The explicit predictor Eⱼ + aⱼⱼ·k, rounded once.
  template <class State>
  static State Predicted(const implicit_detail::Components& start, Extended diagonal,
                         const State& k, const State& shape) {
    implicit_detail::Components predicted{};
    for (size_t c = 0; c < implicit_detail::CountOf(shape); ++c) {
      predicted[c] = start[c] + diagonal * implicit_detail::At(k, c);
    }
    return implicit_detail::Rounded(predicted, shape);
  }

  // Newton's iteration for the stage whose explicit part is `start` and whose diagonal entry
  // times h is `ah`, from the `predicted` start if J is mild there too, else from `y_stage` = Eⱼ;
  // leaves the accepted iterate in `y_stage` and returns its f. J is taken after f at the same
  // point, whose domain J does not repeat.
  template <class F, class State, class Observer>
  State Solve(const F& f, double x_stage, const implicit_detail::Components& start, Extended ah,
              const std::optional<State>& predicted, State& y_stage, Observer&& watch,
              int32_t row) {
    using namespace implicit_detail;
    const size_t count = CountOf(y_stage);
    const double ah_rounded = ToDouble(ah);
    using Factored =
        std::conditional_t<std::is_same_v<State, double>, FactoredPivot, FactoredMatrix>;
    std::optional<Factored> matrix;
    State taken_at = y_stage;  // the iterate whose J `matrix` holds
    State slope = y_stage;
    // f at y_stage, and J there when `fresh`.
    const auto evaluate = [&](bool fresh) {
      slope = f(x_stage, y_stage);
      if (!fresh) return;
      const auto jacobian = f.Jacobian(x_stage, y_stage);
      matrix.emplace(ah, jacobian, row);
      mild_ = Scaled(ah_rounded, jacobian) <= kMostPredictedStiffness;
      taken_at = y_stage;
    };
    // A predictor that lands where the step is stiff is farther from the root than Eⱼ: the
    // step leaves a mild stretch there.
    bool evaluated = false;
    if (predicted) {
      const State unpredicted = y_stage;
      y_stage = *predicted;
      evaluate(true);
      evaluated = mild_;
      if (!evaluated) y_stage = unpredicted;
    }
    for (int32_t m = 0; m < kMostNewtonIterations; ++m) {
      const bool fresh = !matrix || Moved(taken_at, y_stage) || (m == 0 && !evaluated);
      watch.Take(fresh ? StepQuantity::kNewtonIterate : StepQuantity::kNewtonIterateKeepsJacobian,
                 y_stage);
      if (!(m == 0 && evaluated)) evaluate(fresh);
      Components g{};
      std::array<double, kMostComponents> noise{};  // of g: a·h·f's, f being rounded to double
      for (size_t c = 0; c < count; ++c) {
        g[c] = (Extended(At(y_stage, c)) - start[c]) - ah * At(slope, c);
        noise[c] = Ulp(ah_rounded * At(slope, c));
      }
      const Components delta = matrix->Correction(g);
      const State shown = Rounded(delta, y_stage);
      watch.Take(StepQuantity::kNewtonCorrection, shown);
      const std::array<double, kMostComponents> spread = matrix->Spread(noise);
      bool settled = true;
      for (size_t c = 0; c < count; ++c) {
        settled &= std::fabs(At(shown, c)) <= 2.0 * (Ulp(At(y_stage, c)) + spread[c]);
      }
      if (settled) return slope;
      for (size_t c = 0; c < count; ++c) {
        At(y_stage, c) = ToDouble(Extended(At(y_stage, c)) + delta[c]);
      }
    }
    NoConvergence(row);
  }

  Tableau t_;
  // What a step leaves the next: its last stage's k, and whether the last J taken was mild
  // (‖ah·J‖∞ ≤ kMostPredictedStiffness), for the predictor.
  std::array<double, kMostComponents> last_k_{};
  bool has_last_k_ = false;
  bool mild_ = false;
};

}  // namespace odestep
