#pragma once

// The reference solution (参照解) of an equation without a typed closed form: the same grid
// solved far more finely, in extended arithmetic throughout, with an estimate of its own error.
//
// Between two abscissae of the grid the classical Runge–Kutta method takes S equal substeps,
// and in a second run 2S; neither rounds to double on the way. With e_S ≈ c h^4 the difference
// of the runs is 15/16 of the coarse run's error, so
//   value    = fine + (fine − coarse) / 15   (Richardson: the h^4 terms cancel)
//   estimate = |fine − coarse| / 15          (the fine run's error; the value's is smaller)
// S is chosen so that the whole interval takes at least kReferenceSubsteps substeps (S = 5 at
// N = 1000, 410 at N = 10): on a smooth solution over an interval of length 1 the fine run's
// error is then near 10^-16 and the value's far below it. The right-hand side is any callable f(Extended x, Extended y) -> Extended,
// a typed expression's Evaluate for instance. A fault of f stops the run, leaving the rows
// written before it.
//
// It lives here, beside the step methods, because it needs only the grid and the extended
// arithmetic; it knows nothing of where f comes from.

#include <array>
#include <cstddef>
#include <cstdint>
#include <utility>

#include "extended/extended.h"
#include "numeric/solution_table.h"
#include "numeric/step_methods.h"
#include "numeric/system_state.h"

namespace odestep {

inline constexpr int32_t kReferenceSubsteps = 4096;

inline int32_t ReferenceSubstepsPerRow(int32_t n) {
  return n >= kReferenceSubsteps ? 1 : (kReferenceSubsteps + n - 1) / n;
}

// A system's state in extended: the reference rounds nothing to double between its rows.
struct ExtendedState {
  int32_t size = 1;
  std::array<Extended, kMostComponents> value{};
};

namespace reference {

// op(a, b, …) for one equation, and component by component for a system, as Each does for the
// step rules.
template <class Op, class... Rest>
Extended Map(const Op& op, Extended first, Rest... rest) {
  return op(first, rest...);
}
template <class Op, class... Rest>
ExtendedState Map(const Op& op, const ExtendedState& first, const Rest&... rest) {
  ExtendedState result{first.size, {}};
  for (size_t c = 0; c < static_cast<size_t>(first.size); ++c) {
    result.value[c] = op(first.value[c], rest.value[c]...);
  }
  return result;
}

// y + t·k, for each component.
inline auto Along(Extended t) {
  return [t](Extended y, Extended k) { return y + t * k; };
}

template <class F, class State>
State RungeStep(const F& f, Extended x, const State& y, Extended h) {
  const Extended half = h / 2.0;
  const State k1 = f(x, y);
  const State k2 = f(x + half, Map(Along(half), y, k1));
  const State k3 = f(x + half, Map(Along(half), y, k2));
  const State k4 = f(x + h, Map(Along(h), y, k3));
  const auto combined = [h](Extended y, Extended k1, Extended k2, Extended k3, Extended k4) {
    return y + h * (((k1 + k2 * 2.0) + k3 * 2.0) + k4) / 6.0;
  };
  return Map(combined, y, k1, k2, k3, k4);
}

// From x_start to x_end in `substeps` equal steps; each substep's abscissa is formed afresh,
// so no rounding accumulates along them.
template <class F, class State>
State AcrossRow(const F& f, Extended x_start, Extended x_end, State y, int32_t substeps) {
  const Extended h = (x_end - x_start) / substeps;
  for (int32_t s = 0; s < substeps; ++s) y = RungeStep(f, x_start + h * s, y, h);
  return y;
}

inline Extended Carried(double y) { return y; }
inline ExtendedState Carried(const SystemState& y) {
  ExtendedState carried{y.size, {}};
  for (size_t c = 0; c < static_cast<size_t>(y.size); ++c) carried.value[c] = y.value[c];
  return carried;
}
inline double Rounded(Extended y) { return ToDouble(y); }
inline SystemState Rounded(const ExtendedState& y) {
  SystemState rounded{y.size, {}};
  for (size_t c = 0; c < static_cast<size_t>(y.size); ++c) rounded.value[c] = ToDouble(y.value[c]);
  return rounded;
}

}  // namespace reference

// The reference solution walked row by row, as a closed form is: each call carries both runs
// from the last abscissa to the next and gives the value and its estimate there. Through a
// single row from a point of one's own it is the local reference solution. `Start` is a double
// for one equation, whose f takes and gives an Extended, or a SystemState for a system, whose f
// takes and gives an ExtendedState; each component is corrected and estimated on its own.
template <class F, class Start = double>
class ReferenceWalk {
 public:
  struct Point {
    Start value;
    Start estimate;
  };

  // Substeps as for a grid of n rows, from ordinate `y` at `x`.
  ReferenceWalk(const F& f, int32_t n, double x, const Start& y)
      : f_(f),
        substeps_(ReferenceSubstepsPerRow(n)),
        x_(x),
        coarse_(reference::Carried(y)),
        fine_(reference::Carried(y)) {}

  Point To(double x_next) {
    coarse_ = reference::AcrossRow(f_, x_, x_next, coarse_, substeps_);
    fine_ = reference::AcrossRow(f_, x_, x_next, fine_, 2 * substeps_);
    x_ = x_next;
    const Carried correction = reference::Map(
        [](Extended fine, Extended coarse) { return (fine - coarse) / 15.0; }, fine_, coarse_);
    const auto corrected = [](Extended fine, Extended c) { return fine + c; };
    const auto size = [](Extended c) { return c < 0.0 ? -c : c; };
    return {reference::Rounded(reference::Map(corrected, fine_, correction)),
            reference::Rounded(reference::Map(size, correction))};
  }

 private:
  using Carried = decltype(reference::Carried(std::declval<Start>()));

  const F& f_;
  int32_t substeps_;
  double x_;
  Carried coarse_;
  Carried fine_;
};

}  // namespace odestep
