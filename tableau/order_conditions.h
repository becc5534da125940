#pragma once

// The order conditions of an explicit Runge–Kutta tableau up to order 5: one for each of the 17
// rooted trees with at most five vertices, in the form with c,
//
//   order 1  Σ bᵢ = 1
//   order 2  Σ bᵢcᵢ = 1/2
//   order 3  Σ bᵢcᵢ² = 1/3           Σ bᵢaᵢⱼcⱼ = 1/6
//   order 4  Σ bᵢcᵢ³ = 1/4           Σ bᵢcᵢaᵢⱼcⱼ = 1/8       Σ bᵢaᵢⱼcⱼ² = 1/12
//            Σ bᵢaᵢⱼaⱼₖcₖ = 1/24
//   order 5  Σ bᵢcᵢ⁴ = 1/5           Σ bᵢcᵢ²aᵢⱼcⱼ = 1/10     Σ bᵢaᵢⱼcⱼaᵢₖcₖ = 1/20
//            Σ bᵢcᵢaᵢⱼcⱼ² = 1/15     Σ bᵢcᵢaᵢⱼaⱼₖcₖ = 1/30   Σ bᵢaᵢⱼcⱼ³ = 1/20
//            Σ bᵢaᵢⱼcⱼaⱼₖcₖ = 1/40   Σ bᵢaᵢⱼaⱼₖcₖ² = 1/60    Σ bᵢaᵢⱼaⱼₖaₖₗcₗ = 1/120
//
// (the form with c stands for the trees' own conditions where each cᵢ = Σⱼ aᵢⱼ; the reader
// warns of a row where it is not). A rational tableau is checked exactly, any other in extended
// within the tolerance of tableau_values.h.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "extended/extended.h"
#include "numeric/tableau.h"
#include "tableau/tableau_values.h"

namespace odestep {

inline constexpr int32_t kHighestCheckedOrder = 5;

struct ConditionCheck {
  int32_t order = 0;
  std::string_view formula;               // "Σ bᵢcᵢ²"
  Rational required;                      // 1/3
  std::variant<Rational, Extended> value;  // exact where the tableau is rational
  bool met = false;
};

struct OrderCheck {
  std::vector<ConditionCheck> conditions;  // the 17, order by order, as listed above
  // The largest p ≤ 5 such that every condition of order ≤ p is met; 0 when Σ bᵢ ≠ 1.
  int32_t order = 0;
};

// Checks `exact` where it is given (it must hold the same tableau as `values`), `values`
// otherwise. A value beyond the extended range faults (Overflow).
OrderCheck CheckOrderConditions(const Tableau& values, const std::optional<ExactTableau>& exact);

// One line per condition, then the warnings, then the order:
//   次数 3: Σ bᵢcᵢ² = 1/3（満たす）
//   次数 3: Σ bᵢcᵢ² = 0.35（1/3 が必要）
//   2 行目: c₂ = 0.5 ですが、a の和は 1/4 です
//   この表の次数: 2
// Values are written by ValueText (tableau_values.h).
std::vector<std::string> OrderReport(const OrderCheck& check,
                                     const std::vector<std::string>& warnings = {});

// The conditions of the order above the tableau's that it fails, each with the value it needs:
// {"Σ bᵢcᵢ² = 1/3", "Σ bᵢaᵢⱼcⱼ = 1/6"}; none above order 5.
std::vector<std::string> FailingConditionsOfNextOrder(const OrderCheck& check);

}  // namespace odestep
