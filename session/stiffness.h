#pragma once

// Stiffness along a typed equation's calculation: h·λ with λ = ∂f/∂y at each row's value of the
// last column (the typed closed form, or the reference solution where there is none), against
// each chosen method's stability region (numeric/stability.h). What the faces show of it:
//   - each method's interval on the negative real axis, to 10 significant digits:
//       euler → "-2.000000000", kutta3 → "-2.512745327", backward-euler → "-inf";
//   - a line under the listing for each method that the run's h·λ takes out of its region
//     where the equation itself damps (h·λ < 0 and |R(h·λ)| > 1), at its first such row:
//       "行 3 から h·∂f/∂y = -2.50: Euler 法はこの刻み幅では不安定です";
//   - the picture of the regions with h·λ at the start and at every row (display/).
// An equation that grows (h·λ > 0) grows under every explicit method too; that is no warning.

#include <complex>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "display/stability_picture.h"
#include "numeric/methods.h"
#include "numeric/solution_table.h"
#include "numeric/system_state.h"
#include "session/own_system.h"
#include "session/problem.h"

namespace odestep {

// A method beside the picture and on the command line: where its region ends.
struct MethodReach {
  MethodId id;
  double end = 0.0;  // RealStabilityEnd: −∞ where the whole negative axis is stable
};
std::vector<MethodReach> ReachesOf(const MethodSet& methods);

// The end to 10 significant digits, or "-inf".
std::string EndText(double end);
// As the window shows it beside the method: "[-2.000000000, 0]", "(-∞, 0]（無限）".
std::string IntervalText(double end);

// h·λ at rows 0 … n of the last calculation (`table` holds its columns); none at a row where
// ∂f/∂y cannot be formed or faults. Empty for a built-in row.
std::vector<std::optional<double>> HLambdaAlong(const CalculationInputs& inputs,
                                                const SolutionTable& table);

// The least and greatest of the values there are; none without any.
struct HLambdaRange {
  double least = 0.0;
  double greatest = 0.0;
};
std::optional<HLambdaRange> RangeOf(const std::vector<std::optional<double>>& h_lambda);

// The lines under the listing (see above), in the methods' order; none where all stay.
std::vector<std::string> UnstableLines(const MethodSet& methods,
                                       const std::vector<std::optional<double>>& h_lambda);

// Beside the picture, one line per method in its colour: "Euler 法　[-2.000000000, 0]".
struct StabilityKeyLine {
  Rgb colour = 0;
  std::string text;
};
std::vector<StabilityKeyLine> StabilityKey(const MethodSet& methods);

// Under it: "h·∂f/∂y: 始点 -2.50、最小 -2.50、最大 -2.50", or why there are no marks.
std::string HLambdaNote(const std::vector<std::optional<double>>& h_lambda);

// The window's fixed texts, the same on every face; its menu entry is the title and "…".
struct StabilityWindowTexts {
  std::string_view title = "安定領域";
  std::string_view key_title = "負の実軸上の安定区間";
  std::string_view legend =
      "横軸 Re z、縦軸 Im z（z = h·λ）。色の付いた部分が |R(z)| ≤ 1 の安定領域、× が始点の "
      "h·∂f/∂y、点が各行の h·∂f/∂y（λ = ∂f/∂y は真の値か参照解での値）";
};
inline constexpr StabilityWindowTexts kStabilityWindowTexts{};

// What the window shows of a typed equation's calculation `inputs`, whose columns `table` holds:
// the equation as its heading, the picture, the key beside it and h·λ's note under it.
struct StabilityView {
  std::string heading;
  Bitmap picture;
  std::vector<StabilityKeyLine> key;
  std::string note;
};
StabilityView StabilityViewOf(const CalculationInputs& inputs, const SolutionTable& table);

// A system's h·λ: at each row, h times each eigenvalue of the Jacobian at the last columns'
// values (closed forms or the reference), none at a row where the Jacobian faults.
using SystemHLambda = std::vector<std::optional<std::vector<std::complex<double>>>>;
SystemHLambda HLambdaAlong(const SystemInputs& inputs, const SystemTable& table);
// Their real parts, row after row, for the least and greatest (RangeOf).
std::vector<std::optional<double>> RealParts(const SystemHLambda& h_lambda);
// As UnstableLines, a line naming the first eigenvalue that leaves the region:
//   "行 2 から h·λ = -2.50 + 1.00i: Euler 法はこの刻み幅では不安定です"
std::vector<std::string> UnstableLines(const MethodSet& methods, const SystemHLambda& h_lambda);

// The picture's request: the methods' regions in their colours, h·λ at the start and along.
StabilityRequest StabilityRequestOf(const MethodSet& methods,
                                    const std::vector<std::optional<double>>& h_lambda);

}  // namespace odestep
