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

#include <cstddef>
#include <cstdint>

#include "extended/extended.h"
#include "numeric/solution_table.h"
#include "numeric/step_methods.h"

namespace odestep {

inline constexpr int32_t kReferenceSubsteps = 4096;

inline int32_t ReferenceSubstepsPerRow(int32_t n) {
  return n >= kReferenceSubsteps ? 1 : (kReferenceSubsteps + n - 1) / n;
}

namespace reference {

template <class F>
Extended RungeStep(const F& f, Extended x, Extended y, Extended h) {
  const Extended half = h / 2.0;
  const Extended k1 = f(x, y);
  const Extended k2 = f(x + half, y + half * k1);
  const Extended k3 = f(x + half, y + half * k2);
  const Extended k4 = f(x + h, y + h * k3);
  return y + h * (((k1 + k2 * 2.0) + k3 * 2.0) + k4) / 6.0;
}

// From x_start to x_end in `substeps` equal steps; each substep's abscissa is formed afresh,
// so no rounding accumulates along them.
template <class F>
Extended AcrossRow(const F& f, Extended x_start, Extended x_end, Extended y, int32_t substeps) {
  const Extended h = (x_end - x_start) / substeps;
  for (int32_t s = 0; s < substeps; ++s) y = RungeStep(f, x_start + h * s, y, h);
  return y;
}

}  // namespace reference

// The reference solution walked row by row, as a closed form is: each call carries both runs
// from the last abscissa to the next and gives the value and its estimate there. Through a
// single row from a point of one's own it is the local reference solution.
template <class F>
class ReferenceWalk {
 public:
  struct Point {
    double value;
    double estimate;
  };

  // Substeps as for a grid of n rows, from ordinate `y` at `x`.
  ReferenceWalk(const F& f, int32_t n, double x, double y)
      : f_(f), substeps_(ReferenceSubstepsPerRow(n)), x_(x), coarse_(y), fine_(y) {}

  Point To(double x_next) {
    coarse_ = reference::AcrossRow(f_, x_, x_next, coarse_, substeps_);
    fine_ = reference::AcrossRow(f_, x_, x_next, fine_, 2 * substeps_);
    x_ = x_next;
    const Extended correction = (fine_ - coarse_) / 15.0;
    return {ToDouble(fine_ + correction),
            ToDouble(correction < 0.0 ? -correction : correction)};
  }

 private:
  const F& f_;
  int32_t substeps_;
  double x_;
  Extended coarse_;
  Extended fine_;
};

}  // namespace odestep
