#pragma once

// The three one-step methods over the solution table. One frame computes the step width, sets
// row 0, walks the rows and accumulates the abscissae; a method only supplies its step rule.
// The right-hand side f(x, y) is any callable taking and returning doubles; every argument
// given to it is rounded to double first, as is every value stored.

#include <cstddef>
#include <cstdint>

#include "numeric/extended.h"
#include "numeric/solution_table.h"

namespace odestep {

// h = (xb - xa) / n, formed in extended and rounded once. n = 0 faults as a division.
inline double StepWidth(double xa, double xb, int32_t n) {
  return ToDouble((Extended(xb) - xa) / static_cast<double>(n));
}

// The abscissae grow by repeated addition of h, never as xa + i * h, so that every routine
// reproduces the same column: from 0 to 1 in 10 steps the last one is 0.9999999999999999.
inline double NextAbscissa(double x, double h) { return ToDouble(Extended(x) + h); }

// A column holds kMaxDivisions + 1 entries; a larger n would write past them.
inline void CheckDivisions(int32_t n) {
  if (n > kMaxDivisions) [[unlikely]] RaiseFault(FaultKind::RangeCheck);
}

struct EulerRule {
  // h * f stays extended and only the sum is rounded.
  template <class F>
  static double Next(const F& f, double x, double y, double h) {
    return ToDouble(Extended(y) + Extended(h) * f(x, y));
  }
};

struct HeunRule {
  template <class F>
  static double Next(const F& f, double x, double y, double h) {
    const double k1 = ToDouble(Extended(h) * f(x, y));
    const double x_end = ToDouble(Extended(x) + h);
    const double y_end = ToDouble(Extended(y) + k1);
    const double k2 = ToDouble(Extended(h) * f(x_end, y_end));
    return ToDouble((Extended(k1) + k2) / 2.0 + y);
  }
};

struct RungeRule {
  template <class F>
  static double Next(const F& f, double x, double y, double h) {
    const double k1 = ToDouble(Extended(h) * f(x, y));
    const double x_mid = ToDouble(Extended(x) + Extended(h) / 2.0);
    const double y_mid1 = ToDouble(Extended(y) + Extended(k1) / 2.0);
    const double k2 = ToDouble(Extended(h) * f(x_mid, y_mid1));
    const double y_mid2 = ToDouble(Extended(y) + Extended(k2) / 2.0);
    const double k3 = ToDouble(Extended(h) * f(x_mid, y_mid2));
    const double x_end = ToDouble(Extended(x) + h);
    const double y_end = ToDouble(Extended(y) + k3);
    const double k4 = ToDouble(Extended(h) * f(x_end, y_end));
    const Extended weighted = ((Extended(k2) * 2.0 + k1) + Extended(k3) * 2.0) + k4;
    return ToDouble(weighted / 6.0 + y);
  }
};

// Fills rows 0 … n of both columns; a fault leaves the rows written before it.
template <class Rule, class F>
void SolveWith(const F& f, int32_t n, SolutionColumn& x_values, double xa, double ya, double xb,
               SolutionColumn& y_values) {
  CheckDivisions(n);
  const double h = StepWidth(xa, xb, n);
  x_values[0] = xa;
  y_values[0] = ya;
  for (int32_t row = 0; row < n; ++row) {
    const auto i = static_cast<size_t>(row);
    y_values[i + 1] = Rule::Next(f, x_values[i], y_values[i], h);
    x_values[i + 1] = NextAbscissa(x_values[i], h);
  }
}

template <class F>
void SolveEuler(const F& f, int32_t n, SolutionColumn& x_values, double xa, double ya, double xb,
                SolutionColumn& y_euler) {
  SolveWith<EulerRule>(f, n, x_values, xa, ya, xb, y_euler);
}

template <class F>
void SolveHeun(const F& f, int32_t n, SolutionColumn& x_values, double xa, double ya, double xb,
               SolutionColumn& y_heun) {
  SolveWith<HeunRule>(f, n, x_values, xa, ya, xb, y_heun);
}

template <class F>
void SolveRunge(const F& f, int32_t n, SolutionColumn& x_values, double xa, double ya, double xb,
                SolutionColumn& y_runge) {
  SolveWith<RungeRule>(f, n, x_values, xa, ya, xb, y_runge);
}

}  // namespace odestep
