#pragma once

// An embedded pair: one tableau with two weight rows, b of order p that steps and b̂ of order
// p − 1 whose difference from it estimates the step's error, and the interpolant that gives the
// solution between the ends of a step (dense output). The pairs' own data stand in methods.h
// beside the other tableaux; numeric/adaptive.h steps them.

#include <array>
#include <cstdint>

#include "numeric/tableau.h"

namespace odestep {

// How a pair interpolates inside a step of width h from (x₀, y₀) to (x₀ + h, y₁), θ in [0, 1]:
enum class DenseKind : uint8_t {
  // y₀ + θh·f₀ + θ²(y₁ − y₀ − h·f₀): no evaluation beyond the step, the order of heun-euler.
  kQuadratic,
  // the cubic through y₀, y₁ with slopes f₀, f₁ (f₁ is the pair's last stage).
  kHermite,
  // Dormand–Prince's continuous extension of order 4 (its own weights, below).
  kDormandPrince,
};

struct EmbeddedPair {
  FractionTableau tableau;                // c, A and the stepping weights b
  std::array<Fraction, kMostStages> low;  // b̂
  int32_t low_order = 0;                  // p − 1: the error estimate is h^(p) small
  // The last stage is evaluated at (x + h, y₁): the next step's first slope, free.
  bool first_same_as_last = false;
  DenseKind dense = DenseKind::kQuadratic;
};

// Tolerances of the step control: a step is accepted where every component's error estimate,
// measured in units of atol + rtol·max(|y|, |y_new|), has a root mean square below 1.
struct Tolerances {
  double rtol = 1e-6;
  double atol = 1e-9;
  friend bool operator==(const Tolerances&, const Tolerances&) = default;
};

// The ranges a tolerance is read in: below 1e-14 the relative one asks for less than the
// rounding of a double can give; above 1 it asks for nothing. An absolute one may be 0 (pure
// relative control) as long as no component passes through 0.
inline constexpr double kLeastRtol = 1e-14;
inline constexpr double kMostRtol = 1.0;
inline constexpr double kMostAtol = 1e3;

}  // namespace odestep
