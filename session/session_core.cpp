/*
 * Carries out the steps both worksheets share: reading numbers, calculating, listing, and turning
 * failures into boxes. The steps write new texts and states to view_, which lasts, and copy them
 * to the Outcome, which tells the front end what this one action changed. A listing reads the
 * table and estimates that Calculate left, so a calculation has to come first; last_calculation_
 * then decides whether the table may be exported.
 */
#include "session/session_core.h"

#include <algorithm>
#include <utility>

#include "expression/expression.h"
#include "session/own_equation.h"
#include "tableau/tableau_text.h"
#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep {

Box PlainBox(Refusal refusal) { return {BoxKind::Plain, std::string(RefusalMessage(refusal))}; }

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  // The cast matters where char is signed: the last byte of "ー" is 0xBC, which would be negative
  // and so sort below "." (46), and the stop would be missing.
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

int32_t NormalisedStepCount(std::string_view n_text) {
  return std::clamp(text::ReadInteger(n_text), 1, kMaxDivisions);
}

std::string StepCountText(int32_t n) { return text::Format("%4d", {n}); }

double ReadNumber(std::string_view text) { return ToDouble(text::ReadFloat(text)); }

std::string EndValueText(double end_value) { return text::Format("%0.2f", {end_value}); }

// GuardedBox has already caught Fault. The pointer casts give null for another type, so each test
// falls through to the next and an unknown exception ends as an error box.
Box RefusalBox(const std::exception& failure) {
  if (const auto* refusal = dynamic_cast<const ExpressionError*>(&failure)) {
    return {BoxKind::Plain, refusal->message()};
  }
  if (const auto* refusal = dynamic_cast<const TableauError*>(&failure)) {
    return {BoxKind::Plain, refusal->message()};
  }
  if (const auto* refusal = dynamic_cast<const Refused*>(&failure)) {
    return PlainBox(refusal->refusal());
  }
  return {BoxKind::Error, ErrorBoxText(failure.what())};
}

std::optional<std::string> SessionCore::CalculationCsv() const {
  if (!last_calculation_) return std::nullopt;
  return TableCsv(table_, ColumnTitles(*last_calculation_), last_calculation_->n);
}

// A listing outlives a later calculation that faulted, so the handout needs both: the rows listed
// and a calculation that stands.
ResultsAvailable SessionCore::Results() const {
  const bool calculated = last_calculation_.has_value();
  return {.listing = static_cast<bool>(view_.listed),
          .table = calculated,
          .picture = PictureBitmap() != nullptr,
          .analysis = calculated,
          .step_work = calculated,
          .handout = calculated && static_cast<bool>(view_.listed)};
}

void SessionCore::SetButtons(Buttons buttons, Outcome& outcome) {
  view_.buttons = buttons;
  outcome.buttons = buttons;
}

void SessionCore::NormaliseStepCount(std::string_view n_text, Outcome& outcome) {
  division_count_ = NormalisedStepCount(n_text);
  view_.edit_n = StepCountText(division_count_);
  outcome.edit_n = view_.edit_n;
}

std::optional<CalculationResult> SessionCore::Calculate(const CalculationInputs& inputs,
                                                        Outcome& outcome) {
  // Tested before the reset below, so that a refusal leaves the previous calculation standing.
  if (!IntervalAllowed(inputs)) {
    outcome.box = PlainBox(Refusal::IntervalThroughZero);
    return std::nullopt;
  }
  // `inputs` must not refer to last_calculation_ itself, because the reset would destroy it before
  // the run.
  last_calculation_.reset();
  const CalculationResult result = odestep::Calculate(inputs, table_, &estimates_);
  last_calculation_ = inputs;
  view_.edit_yb = EndValueText(result.end_value);
  outcome.edit_yb = view_.edit_yb;
  return result;
}

void SessionCore::List(std::string_view m_text, const ListingOf& rows, Outcome& outcome) {
  ListRows(text::ReadInteger(m_text), rows, outcome);
}

void SessionCore::ListRows(int32_t row_step, const ListingOf& rows, Outcome& outcome) {
  // Refused before view_ is touched, so the earlier listing and its row step stay.
  if (!IsValidRowStep(row_step)) {
    outcome.box = PlainBox(Refusal::RowStepBelowOne);
    return;
  }
  // last_index must be 0 or more: the search below covers last_index + 1 estimates, 11 for rows 0
  // … 10, and leaves out entries past the last row.
  view_.listing = ListingLines(table_, rows.titles, rows.last_index, row_step);
  if (rows.against == Against::kReference) {
    // The reference is no closed form: how far it may be off is said under the rows.
    const double largest =
        *std::max_element(estimates_.begin(), estimates_.begin() + (rows.last_index + 1));
    view_.listing.emplace_back();
    view_.listing.push_back(text::Format(kReferenceEstimateFormat, {largest}));
  }
  if (!rows.notes.empty()) view_.listing.emplace_back();
  view_.listing.insert(view_.listing.end(), rows.notes.begin(), rows.notes.end());
  view_.listed = {rows.last_index, row_step};
  outcome.listing = view_.listing;
}

}  // namespace odestep
