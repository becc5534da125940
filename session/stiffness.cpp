/*
 * Judges where a method's step amplifies a solution that the equation itself damps, and words and
 * draws the result. HLambdaAlong scales the derivative, or a system's eigenvalues, by the step
 * width along the last column's values; UnstableLines puts these through each method's stability
 * function, and StabilityRequestOf hands them to the picture with the tableaux. An empty entry
 * means that no derivative could be had in that row, and the functions that read the rows skip it.
 * Methods without a region are passed over, so results may be shorter than the method set.
 */
#include "session/stiffness.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>

#include "numeric/stability.h"
#include "numeric/step_methods.h"
#include "session/own_equation.h"
#include "text/number_text.h"

namespace odestep {
namespace {

// These bound EndText: decimals = 9 − exponent, so exponents from −8 (17 decimals) to 9 (none)
// print in plain form and others keep the exponent form.
constexpr int kSignificantDigits = 10;
constexpr int kMostDecimals = 17;

// The tableau R is read from: the table's own for every method (the classic rules' stated in
// stability.cpp), the student's for 自分の表.
// Whether a method has an R(z) to draw and test: every one but the rules of y'' = f(x, y).
bool HasRegion(MethodId id) {
  return id == MethodId::kOwn || StabilityTableauOf(id) != nullptr;
}

// The conversions run once, on the first call, and stay in static storage, so StabilityRequestOf
// can keep pointers to them. An entry without a stability tableau stays default-made; callers test
// HasRegion first and so never ask for it.
const Tableau& RegionTableau(MethodId id, const Tableau* own) {
  static const auto tableaux = [] {
    std::array<Tableau, kMethods.size()> all{};
    for (size_t i = 0; i < kMethods.size(); ++i) {
      if (const FractionTableau* exact = StabilityTableauOf(kMethods[i].id)) {
        all[i] = TableauOf(*exact);
      }
    }
    return all;
  }();
  if (id == MethodId::kOwn) return TableauFor(id, own);
  for (size_t i = 0; i < kMethods.size(); ++i) {
    if (kMethods[i].id == id) return tableaux[i];
  }
  return tableaux[0];
}

// Whether the step multiplies a mode the equation damps by more than 1 in size.
bool Unstable(const Tableau& tableau, std::complex<double> h_lambda) {
  // Written as a negation so that NaN leaves here too. Growing and undamped modes are not the
  // method's fault and give no warning.
  if (!(h_lambda.real() < 0.0)) return false;
  const std::optional<std::complex<double>> r = StabilityFunction(tableau, h_lambda);
  // For Euler's R(z) = 1 + z, z = −2.5 gives size 1.5 and is unstable, while z = −2 gives exactly
  // 1 and is not. An R without a value counts as unstable.
  return !r || std::abs(*r) > 1.0;
}

// "-2.50", or "-2.50 + 1.00i" off the real axis.
std::string ComplexText(std::complex<double> z) {
  if (z.imag() == 0.0) return text::Format("%0.2f", {z.real()});
  // The sign is printed as a text of its own, hence the absolute value: −2.5 − i becomes "-2.50 −
  // 1.00i".
  return text::Format("%0.2f %s %0.2fi",
                      {z.real(), z.imag() < 0.0 ? "−" : "+", std::fabs(z.imag())});
}

// Takes the row, the quantity's name, its value as text and the method's title; both forms of
// UnstableLines fill it in that order.
constexpr std::string_view kUnstableFormat = "行 %d から %s = %s: %sはこの刻み幅では不安定です";

}  // namespace

std::vector<MethodReach> ReachesOf(const MethodSet& methods) {
  std::vector<MethodReach> reaches;
  for (const MethodId id : methods.ids) {
    if (!HasRegion(id)) continue;
    reaches.push_back({id, RealStabilityEnd(RegionTableau(id, methods.own.get()))});
  }
  return reaches;
}

std::string EndText(double end) {
  // An infinite end has no exponent to read, so it leaves before the digits are counted.
  if (std::isinf(end)) return "-inf";
  // The exponent form first, which carries a rounding up into the next power (9.9999999996
  // gives 1.000000000E1), then as many decimals as leave ten digits.
  const std::string exponent_form = text::Format("%.9e", {end});
  const int exponent = text::ReadInteger(exponent_form.substr(exponent_form.find('E') + 1));
  // An end of −2 has exponent 0 and gets 9 decimals, −12.5 has exponent 1 and gets 8: ten digits
  // either way.
  const int decimals = kSignificantDigits - 1 - exponent;
  if (decimals < 0 || decimals > kMostDecimals) return exponent_form;
  return text::Format("%." + text::Format("%d", {decimals}) + "f", {end});
}

std::string IntervalText(double end) {
  if (std::isinf(end)) return "(-∞, 0]（無限）";
  return "[" + EndText(end) + ", 0]";
}

// The result is empty for a built-in row, else it has n + 1 entries whose index is the row number.
// Each pass adds exactly one entry, whether the derivative succeeds or fails, and UnstableLines
// relies on that to name the row.
std::vector<std::optional<double>> HLambdaAlong(const CalculationInputs& inputs,
                                                const SolutionTable& table) {
  std::vector<std::optional<double>> along;
  if (!inputs.own) return along;
  const double h = StepWidth(inputs.xa, inputs.xb, inputs.n);
  for (int32_t row = 0; row <= inputs.n; ++row) {
    try {
      const double lambda =
          PartialYAt(*inputs.own, At(table.XValues, row), At(table.YTrue, row));
      along.push_back(ToDouble(Extended(h) * lambda));
    } catch (const std::exception&) {
      along.emplace_back();  // no derivative here: no mark, no warning
    }
  }
  return along;
}

std::vector<std::string> UnstableLines(const MethodSet& methods,
                                       const std::vector<std::optional<double>>& h_lambda) {
  std::vector<std::string> lines;
  for (const MethodId id : methods.ids) {
    if (!HasRegion(id)) continue;
    const Tableau& tableau = RegionTableau(id, methods.own.get());
    for (size_t row = 0; row < h_lambda.size(); ++row) {
      if (!h_lambda[row] || !Unstable(tableau, *h_lambda[row])) continue;
      lines.push_back(text::Format(kUnstableFormat,
                                   {static_cast<int32_t>(row), "h·∂f/∂y",
                                    std::string_view(text::Format("%0.2f", {*h_lambda[row]})),
                                    MethodOf(id).step_title}));
      // Only the first unstable row is reported per method: with Euler and values −1.5, −2.5, −3
      // the one line names row 1.
      break;
    }
  }
  return lines;
}

SystemHLambda HLambdaAlong(const SystemInputs& inputs, const SystemTable& table) {
  SystemHLambda along;
  const double h = StepWidth(inputs.xa, inputs.xb, inputs.n);
  for (int32_t row = 0; row <= inputs.n; ++row) {
    // The state is gathered across the columns, one component from each, because the Jacobian
    // needs all components at the same x.
    SystemState y{inputs.system.size(), {}};
    for (size_t c = 0; c < static_cast<size_t>(y.size); ++c) y.value[c] = At(table.YTrue[c], row);
    try {
      std::vector<std::complex<double>> scaled;
      for (const std::complex<double> lambda :
           Eigenvalues(inputs.system.Jacobian(At(table.XValues, row), y))) {
        scaled.push_back(h * lambda);
      }
      // The row is added only once all its eigenvalues are scaled, so a failure part-way leaves no
      // half-filled entry.
      along.emplace_back(std::move(scaled));
    } catch (const std::exception&) {
      along.emplace_back();  // no Jacobian here: no warning
    }
  }
  return along;
}

// Flattens the rows: three rows of two eigenvalues give six entries, and rows without a Jacobian
// vanish. An index here is no longer a row number, so the result suits RangeOf but not
// UnstableLines.
std::vector<std::optional<double>> RealParts(const SystemHLambda& h_lambda) {
  std::vector<std::optional<double>> parts;
  for (const auto& row : h_lambda) {
    if (!row) continue;
    for (const std::complex<double> z : *row) parts.emplace_back(z.real());
  }
  return parts;
}

std::vector<std::string> UnstableLines(const MethodSet& methods, const SystemHLambda& h_lambda) {
  std::vector<std::string> lines;
  for (const MethodId id : methods.ids) {
    if (!HasRegion(id)) continue;
    const Tableau& tableau = RegionTableau(id, methods.own.get());
    std::optional<std::string> line;
    // The break below leaves only the inner loop; testing `line` here ends the search over the
    // rows.
    for (size_t row = 0; row < h_lambda.size() && !line; ++row) {
      if (!h_lambda[row]) continue;
      for (const std::complex<double> z : *h_lambda[row]) {
        // The whole complex value is tested, not its real part: for Euler z = −0.5 + 2i gives |0.5
        // + 2i| ≈ 2.06, unstable although −0.5 alone would be stable.
        if (!Unstable(tableau, z)) continue;
        line = text::Format(kUnstableFormat, {static_cast<int32_t>(row), "h·λ",
                                              std::string_view(ComplexText(z)),
                                              MethodOf(id).step_title});
        break;
      }
    }
    if (line) lines.push_back(*line);
  }
  return lines;
}

std::vector<StabilityKeyLine> StabilityKey(const MethodSet& methods) {
  std::vector<StabilityKeyLine> key;
  for (const MethodReach& reach : ReachesOf(methods)) {
    const Method& method = MethodOf(reach.id);
    key.push_back({method.colour, std::string(method.step_title) + "　" + IntervalText(reach.end)});
  }
  return key;
}

std::optional<HLambdaRange> RangeOf(const std::vector<std::optional<double>>& h_lambda) {
  std::optional<HLambdaRange> range;
  for (const std::optional<double>& value : h_lambda) {
    if (!value) continue;
    // The first value found sets both ends, so no made-up starting bound can enter the range;
    // without any value the result stays empty.
    if (!range) range = HLambdaRange{*value, *value};
    range->least = std::min(range->least, *value);
    range->greatest = std::max(range->greatest, *value);
  }
  return range;
}

std::string HLambdaNote(const std::vector<std::optional<double>>& h_lambda) {
  const std::optional<HLambdaRange> range = RangeOf(h_lambda);
  if (!range) return "∂f/∂y を求められないので、h·λ の印はありません";
  // A range exists only if some entry does, so front() is valid here. The first row may still lack
  // a derivative while later ones have it, and then reads "なし".
  const std::string start = h_lambda.front() ? text::Format("%0.2f", {*h_lambda.front()}) : "なし";
  return text::Format("h·∂f/∂y: 始点 %s、最小 %0.2f、最大 %0.2f",
                      {std::string_view(start), range->least, range->greatest});
}

StabilityRequest StabilityRequestOf(const MethodSet& methods,
                                    const std::vector<std::optional<double>>& h_lambda) {
  StabilityRequest request;
  for (const MethodId id : methods.ids) {
    if (!HasRegion(id)) continue;
    // The request holds a pointer to the tableau, not a copy, so it must not outlive the student's
    // tableau in `methods`.
    request.regions.push_back({&RegionTableau(id, methods.own.get()), MethodOf(id).colour});
  }
  for (size_t row = 0; row < h_lambda.size(); ++row) {
    if (!h_lambda[row]) continue;
    // Row 0 goes into both lists; if it has no value, `start` stays empty and no later row takes
    // its place.
    if (row == 0) request.start.emplace_back(*h_lambda[row]);
    request.along.emplace_back(*h_lambda[row]);
  }
  return request;
}

StabilityView StabilityViewOf(const CalculationInputs& inputs, const SolutionTable& table) {
  // Worked out once, so that the picture's marks and the note's figures come from the same values.
  const std::vector<std::optional<double>> along = HLambdaAlong(inputs, table);
  return {EquationText(inputs), DrawStabilityPicture(StabilityRequestOf(inputs.methods, along)),
          StabilityKey(inputs.methods), HLambdaNote(along)};
}

}  // namespace odestep
