/*
 * Measures how far a typed quantity moves from its starting value along each method's computed
 * solution. ParseInvariant makes the expression, DriftOf evaluates it over the table, and the last
 * two functions write the result as CSV and as one line per method. A slot means the same method
 * in the inputs, the table and the drift, so all three must come from one calculation.
 */
#include "session/invariant.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep {

Expression ParseInvariant(std::string_view text, const TypedSystem& system) {
  try {
    return ParseSystemQuantity(text, system);
  } catch (const ExpressionError& error) {
    throw ExpressionError(kInvariantBox, error);
  }
}

InvariantDrift DriftOf(const Expression& e, const SystemInputs& inputs, const SystemTable& table) {
  InvariantDrift result;
  // Both ends of the interval count: n = 80 gives 81 rows, 0 to 80.
  const auto rows = static_cast<size_t>(inputs.n) + 1;
  const auto size = static_cast<size_t>(inputs.system.size());
  result.drift.resize(static_cast<size_t>(inputs.methods.size()));
  for (size_t slot = 0; slot < result.drift.size(); ++slot) {
    const ComponentColumns& y = table.Y[slot];
    // Argument 0 is x and component c goes to argument c + 1; the places left over stay zero.
    const auto at = [&](size_t row) {
      std::array<Extended, kSystemArgumentCount> arguments{};
      arguments[0] = table.XValues[row];
      for (size_t c = 0; c < size; ++c) arguments[c + 1] = y[c][row];
      return e.EvaluateArguments(arguments.data());
    };
    const Extended start = at(0);
    double largest = 0.0;
    for (size_t row = 0; row < rows; ++row) {
      // The difference is taken in Extended and only then rounded to double, so a small drift is
      // not lost in rounding two large values. Values 1, 0.98 and 1.01 give drifts 0, -0.02 and
      // 0.01: the column keeps the sign, and the largest is 0.02.
      const double drift = ToDouble(at(row) - start);
      result.drift[slot][row] = drift;
      largest = std::max(largest, std::fabs(drift));
    }
    result.largest.push_back(largest);
  }
  return result;
}

std::string DriftCsv(const InvariantDrift& drift, const SystemInputs& inputs,
                     const SystemTable& table) {
  std::vector<const SolutionColumn*> columns;
  std::vector<std::string> titles;
  for (int32_t slot = 0; slot < inputs.methods.size(); ++slot) {
    columns.push_back(&drift.drift[static_cast<size_t>(slot)]);
    titles.emplace_back(inputs.methods.at(slot).name);
  }
  return ColumnsCsv(table.XValues, columns, titles, inputs.n);
}

std::vector<std::string> LargestDriftLines(const InvariantDrift& drift, const SystemInputs& inputs) {
  std::vector<std::string> lines;
  for (int32_t slot = 0; slot < inputs.methods.size(); ++slot) {
    lines.push_back(text::Format("%s\t%.6e", {inputs.methods.at(slot).name,
                                             drift.largest[static_cast<size_t>(slot)]}));
  }
  return lines;
}

}  // namespace odestep
