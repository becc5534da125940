#include "tests/numeric/route_session.h"

#include <algorithm>
#include <bit>
#include <cstddef>

#include "display/listing_lines.h"
#include "numeric/calculation.h"
#include "numeric/extended.h"
#include "tests/numeric/fake_controls.h"
#include "text/number_text.h"

namespace route_check {
namespace {

using namespace odestep;

// What no run writes, so that the columns show which rows a session changed.
constexpr double kUntouched = -7.25;

ReadOutcome Read(std::string_view text) {
  ReadOutcome outcome;
  try {
    const Extended value = text::ReadFloat(text);
    const Float80Bits bits = value.Bits();
    outcome.significand = bits.significand;
    outcome.sign_exponent = bits.sign_exponent;
    outcome.rounded = ToDouble(value);
  } catch (const Fault& fault) {
    outcome.fault = fault.what();
  }
  return outcome;
}

// As the window: the label from the start texts, then the run, then the listing.
SessionOutcome Run(const SessionInput& input) {
  SessionOutcome outcome;
  SolutionTable table;
  for (SolutionColumn* column :
       {&table.XValues, &table.YEuler, &table.YHeun, &table.YRunge, &table.YTrue}) {
    column->fill(kUntouched);
  }
  odestep::testing::FakeControls controls =
      odestep::testing::FakeControls::With(input.row, input.xa, input.ya);
  controls.caption.clear();
  try {
    double curve_const = 0;
    UpdateCurveLabel(controls, curve_const);
    const double xa = ToDouble(text::ReadFloat(input.xa));
    const double ya = ToDouble(text::ReadFloat(input.ya));
    const double xb = ToDouble(text::ReadFloat(input.xb));
    const CalculationResult result =
        RunCalculation(controls, curve_const, input.n, xa, ya, xb, table);
    outcome.refused = result.refused;
    outcome.end_value = result.end_value;
    if (!result.refused) outcome.listing = ListingLines(table, input.n, input.row_step);
  } catch (const Fault& fault) {
    outcome.fault = fault.what();
  }
  outcome.caption = controls.caption;
  // The rows a run may write, and the one above them.
  const size_t rows = static_cast<size_t>(std::clamp(input.n + 2, 1, kMaxDivisions + 1));
  const SolutionColumn* columns[] = {&table.XValues, &table.YEuler, &table.YHeun, &table.YRunge,
                                     &table.YTrue};
  for (size_t c = 0; c < outcome.columns.size(); ++c) {
    for (size_t row = 0; row < rows; ++row) {
      outcome.columns[c].push_back(std::bit_cast<uint64_t>((*columns[c])[row]));
    }
  }
  return outcome;
}

}  // namespace

#ifdef ODESTEP_SOFT_EXTENDED
ReadOutcome ReadOnSoftware(std::string_view text) { return Read(text); }
SessionOutcome RunOnSoftware(const SessionInput& input) { return Run(input); }
#else
ReadOutcome ReadOnHardware(std::string_view text) { return Read(text); }
SessionOutcome RunOnHardware(const SessionInput& input) { return Run(input); }
#endif

}  // namespace route_check
