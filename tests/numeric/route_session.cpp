/*
 * Reduces a number's text, or a whole worksheet session, to plain bits and strings that two builds
 * can compare with ==. Read and Run do the work, and the macro at the end picks the public names
 * they get. A Fault while reading and an error box in a session both become fields of the outcome.
 */
#include "tests/numeric/route_session.h"

#include <bit>
#include <cstddef>

#include <string>

#include "extended/extended.h"
#include "session/worksheet.h"
#include "text/number_text.h"

namespace route_check {
namespace {

using namespace odestep;

ReadOutcome Read(std::string_view text) {
  ReadOutcome outcome;
  try {
    const Extended value = text::ReadFloat(text);
    const Float80Bits bits = value.Bits();
    outcome.significand = bits.significand;
    outcome.sign_exponent = bits.sign_exponent;
    outcome.rounded = ToDouble(value);
  } catch (const Fault& fault) {
    outcome.fault = fault.message();
  }
  return outcome;
}

// As a user in the window: the step count left, the equation chosen (the label from the
// start texts), the calculation with its listing.
SessionOutcome Run(const SessionInput& input) {
  SessionOutcome outcome;
  Worksheet sheet;
  sheet.FormCreate(std::to_string(input.n));
  Outcome step = sheet.ComboBoxEquationChange(input.row, input.xa, input.ya);
  // A box here skips the calculation, but the sheet's state is still recorded below.
  if (!step.box) {
    step = sheet.ButtonGoClick({input.xa, input.ya, input.xb}, std::to_string(input.row_step));
  }
  if (step.box) {
    // A Plain box sets only the flag; its text is not kept.
    outcome.refused = step.box->kind == BoxKind::Plain;
    if (!outcome.refused) outcome.fault = step.box->text;
  }
  outcome.caption = sheet.view().caption;
  outcome.end_value = sheet.view().edit_yb;
  outcome.listing = sheet.view().listing;
  const SolutionTable& table = sheet.table();
  const SolutionColumn* columns[] = {&table.XValues, &table.Y[0], &table.Y[1], &table.Y[2],
                                     &table.YTrue};
  for (size_t c = 0; c < outcome.columns.size(); ++c) {
    // As bits, 0.0 and -0.0 differ and identical NaNs match.
    for (const double value : *columns[c]) outcome.columns[c].push_back(std::bit_cast<uint64_t>(value));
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
