#pragma once

// A Runge–Kutta method as its Butcher tableau: s stages, the nodes c, the matrix A and the
// weights b. An explicit method's A is strictly lower triangular,
//
//     c₁ |
//     c₂ | a₂₁
//     …  | …
//     cₛ | aₛ₁ … aₛ,ₛ₋₁
//     ---+--------------
//        | b₁  …  bₛ
//
// an implicit one's has a diagonal too (backward Euler: 1 | 1 over | 1).
//
// The built-in methods state theirs as fractions of integers (constant data, exact); a tableau
// typed by the student arrives with its coefficients in extended, each rounded once from the
// value typed. A step uses only the extended coefficients (step_methods.h says how it rounds).

#include <array>
#include <cstdint>

#include "extended/extended.h"

namespace odestep {

inline constexpr int32_t kMostStages = 8;

// numerator / denominator, the denominator positive.
struct Fraction {
  int64_t numerator = 0;
  int64_t denominator = 1;
};

// A tableau as exact constant data: a[i][j] where stated, zeros elsewhere.
struct FractionTableau {
  int32_t stages = 0;
  std::array<Fraction, kMostStages> c{};
  std::array<std::array<Fraction, kMostStages>, kMostStages> a{};
  std::array<Fraction, kMostStages> b{};
};

// The coefficients a step uses, each in extended.
struct Tableau {
  int32_t stages = 0;
  std::array<Extended, kMostStages> c{};
  std::array<std::array<Extended, kMostStages>, kMostStages> a{};
  std::array<Extended, kMostStages> b{};
};

// Each fraction divided once in extended: exact for the halves and quarters, the nearest
// extended value for a third.
inline Extended ValueOf(Fraction f) { return Extended(static_cast<double>(f.numerator)) /
                                             Extended(static_cast<double>(f.denominator)); }

inline Tableau TableauOf(const FractionTableau& exact) {
  Tableau t;
  t.stages = exact.stages;
  for (int32_t i = 0; i < exact.stages; ++i) {
    const auto row = static_cast<size_t>(i);
    t.c[row] = ValueOf(exact.c[row]);
    t.b[row] = ValueOf(exact.b[row]);
    for (int32_t j = 0; j < exact.stages; ++j) {
      t.a[row][static_cast<size_t>(j)] = ValueOf(exact.a[row][static_cast<size_t>(j)]);
    }
  }
  return t;
}

}  // namespace odestep
