#pragma once

// The phase plane of a system of two components: the rectangle it plots, and the equilibria
// of an autonomous field in a rectangle, each named by the eigenvalues of its Jacobian.
//
// Equilibria are found by Newton's method on the exact Jacobian (expression/derivative.h) from
// the seeds of a grid over the rectangle; the points a seed reaches inside the rectangle are
// kept once (two within a millionth of the rectangle's size are one). For Lotka–Volterra
// y1' = 2/3·y1 − 4/3·y1·y2, y2' = y1·y2 − y2 over [−0.5, 2] × [−0.5, 1.5]:
//   (0, 0)    鞍点     (eigenvalues 2/3 and −1)
//   (1, 0.5)  渦心点   (eigenvalues ±i·√(2/3))

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/phase_plane.h"
#include "expression/expression.h"
#include "session/own_system.h"

namespace odestep {

struct PlaneRegion {
  double y1_min, y1_max;  // across: component 1
  double y2_min, y2_max;  // up: component 2
};

// The rectangle the phase plane of components 1 and 2 plots for a calculation with its last
// columns shown: PlaneExtent of every method's columns and the last columns in rows 0 … n.
// A system of one component has no plane: Refused EquilibriaNeedTwoComponents.
PlaneRegion PlottedRegion(const SystemInputs& inputs, const SystemTable& table);

enum class EquilibriumClass : uint8_t {
  kStableNode,
  kUnstableNode,
  kSaddle,
  kCentre,
  kStableFocus,
  kUnstableFocus,
  kDegenerate,  // a zero eigenvalue: the linearisation does not decide
};

// 安定結節点, 不安定結節点, 鞍点, 渦心点, 安定渦状点, 不安定渦状点, and for kDegenerate
// "退化（行列式 0、線形化では分類できません）".
std::string_view EquilibriumName(EquilibriumClass kind);

struct Equilibrium {
  double y1, y2;
  EquilibriumClass kind;
  double trace, determinant;  // of the Jacobian there
};

// The Jacobian's trace and determinant as an equilibrium's class. A centre of the
// linearisation is a trace of exactly 0, which rounding never leaves exact: a trace within
// kCentreUlps of the rounding level of the Jacobian's entries counts as 0 (see the .cpp).
EquilibriumClass ClassOf(double trace, double determinant, double entries_size);

// The equilibria of `system` in `region`, ordered by y1 then y2. Refused
// EquilibriaNeedTwoComponents for a system of another size, EquilibriaNeedAutonomous for one
// whose sides name x.
std::vector<Equilibrium> FindEquilibria(const TypedSystem& system, const PlaneRegion& region);

// The equilibria as the marks of the phase plane of components `first` and `second` (from 0)
// over `rect`, each named by its class (SystemViews' PlaneMarksFinder). Only a system of two
// components whose sides do not name x has them; any other has none.
std::vector<PlaneMark> EquilibriumMarks(const SystemInputs& inputs, int32_t first, int32_t second,
                                        const PlaneRect& rect);

// One line of a list of equilibria, through the program's formatter: "(1.0000000, 0.5000000)\t渦心点".
std::string EquilibriumLine(const Equilibrium& equilibrium);

}  // namespace odestep
