/*
 * Puts a worksheet through one action at a time and checks that its state moved only as the rules
 * allow. Apply copies what the worksheet shows and holds, performs the action, then compares the
 * two sides and returns the first broken rule as text, or an empty string. The worksheet and the
 * last chosen method live on between calls, so each step starts from where the one before it ended
 * and a sequence of actions tests the transitions.
 */
#include "tests/session/worksheet_model.h"

#include <cstring>

#include "fault/fault.h"
#include "session/interface_texts.h"
#include "tests/numeric/table_columns.h"

namespace odestep::testing {
namespace {

// The size test has to come first: for a text shorter than the ending the unsigned subtraction
// would wrap and substr would throw.
bool EndsWith(std::string_view text, std::string_view end) {
  return text.size() >= end.size() && text.substr(text.size() - end.size()) == end;
}

enum class State { NoEquation, EquationChosen, Calculated, Other };

// Three of the eight flag combinations are states of the dialogue; go and write without graph, for
// example, gives Other, which Apply reports.
State StateOf(const Buttons& b) {
  if (!b.go && !b.write && !b.graph) return State::NoEquation;
  if (b.go && !b.write && !b.graph) return State::EquationChosen;
  if (b.go && b.write && b.graph) return State::Calculated;
  return State::Other;
}

// Compares rows from `from` to the end of each column as bytes, so a NaN equals an identical NaN
// and 0.0 differs from -0.0. `from` may not exceed a column's size, or the unsigned length would
// wrap.
bool SameColumns(const SolutionTable& a, const SolutionTable& b, size_t from) {
  for (const Column column : kAllColumns) {
    if (std::memcmp(ColumnIn(a, column).data() + from, ColumnIn(b, column).data() + from,
                    (ColumnIn(a, column).size() - from) * sizeof(double)) != 0) {
      return false;
    }
  }
  return true;
}

bool SameBits(double a, double b) { return std::memcmp(&a, &b, sizeof a) == 0; }

}  // namespace

// A plain box has to match one of two refusals in full. Any other kind is an error box, whose text
// is a fault or conversion message followed by a full stop.
bool IsKnownBox(const Box& box) {
  if (box.kind == BoxKind::Plain) {
    return box.text == RefusalMessage(Refusal::IntervalThroughZero) ||
           box.text == RefusalMessage(Refusal::RowStepBelowOne);
  }
  if (!EndsWith(box.text, ".")) return false;
  // The full stop was found just above, so the text is not empty and size() - 1 cannot wrap. The
  // view borrows the box's text.
  const std::string_view message(box.text.data(), box.text.size() - 1);
  for (FaultKind kind : {FaultKind::DivisionByZero, FaultKind::InvalidOperation,
                         FaultKind::Overflow, FaultKind::RangeCheck, FaultKind::IntegerOverflow}) {
    if (message == FaultMessage(kind)) return true;
  }
  // Only the two ends are compared, because the quoted part varies: '1,5' and '1e3' would both
  // fit.
  return message.starts_with("'") && (EndsWith(message, "' は整数ではありません") ||
                                       EndsWith(message, "' は浮動小数点数ではありません"));
}

WorksheetModel::WorksheetModel(int32_t image_width, int32_t image_height,
                               std::string_view n_text) {
  sheet_.SetImageSize(image_width, image_height);
  sheet_.FormCreate(n_text);
}

// `argument` is the equation's index for ChooseEquation and the method's for ChooseMethod; the
// other actions ignore it.
std::string WorksheetModel::Apply(Action action, int32_t argument, const BoxTexts& texts) {
  const Buttons buttons_before = sheet_.view().buttons;
  const SolutionTable table_before = sheet_.table();
  const int32_t count_before = sheet_.DivisionCount();
  const double constant_before = sheet_.CurveConst();
  // The listing is only ever replaced whole, so its buffer tells whether it was written.
  const WorksheetView& view = sheet_.view();
  // The strings are copied because `view` is a reference and shows the new state once the action
  // has run.
  const std::string edit_n_before = view.edit_n;
  const std::string edit_yb_before = view.edit_yb;
  const std::string caption_before = view.caption;
  // Compared as an address only and never read through, since the buffer may be gone after the
  // action.
  const std::string* const listing_before = view.listing.data();

  Outcome outcome;
  bool chose_equation = false;
  bool chose_none = false;
  switch (action) {
    case Action::ChooseEquation:
    case Action::TypeEquation: {
      const int32_t index =
          action == Action::ChooseEquation ? argument : EquationIndexOfText(texts.equation);
      chose_equation = true;
      chose_none = EquationAt(index) == Equation::None;
      outcome = sheet_.ComboBoxEquationChange(index, texts.xa, texts.ya);
      break;
    }
    case Action::LeaveStartPoint: outcome = sheet_.EditXAExit(texts.xa, texts.ya); break;
    case Action::LeaveStepCount: outcome = sheet_.EditNExit(texts.n); break;
    case Action::Go:
      // A button that is off cannot be clicked, so the worksheet is not called and the step
      // passes.
      if (!buttons_before.go) return {};
      outcome = sheet_.ButtonGoClick({texts.xa, texts.ya, texts.xb}, texts.m);
      break;
    case Action::Write:
      if (!buttons_before.write) return {};
      outcome = sheet_.ButtonWriteClick(texts.m);
      break;
    case Action::Graph:
      if (!buttons_before.graph) return {};
      outcome = sheet_.ButtonGraphClick();
      break;
    case Action::ChooseMethod:
      outcome = sheet_.RadioGroupHouClick(argument);
      // The radio group reports a change of choice only.
      if (argument == method_ && (outcome.picture || outcome.box)) return "the chosen method drawn again";
      // Updated after the test above, which needs the previous choice.
      method_ = argument;
      break;
  }
  // A box does not undo the choice: method_ has moved by now whatever the outcome was.
  if (sheet_.ChosenMethod() != method_) return "the chosen method is not the last one chosen";

  if (outcome.box && !IsKnownBox(*outcome.box)) return "unknown box: " + outcome.box->text;
  if (outcome.box && outcome.box->kind == BoxKind::Plain && action != Action::Go &&
      action != Action::Write) {
    return "a refusal outside the listing and the calculation";
  }

  // The dialogue's state.
  const State before = StateOf(buttons_before);
  const State after = StateOf(view.buttons);
  if (after == State::Other) return "buttons in no state";
  State expected = before;
  // An action that ends in a box must leave the state as it was: a refused equation after a
  // calculation stays Calculated, an accepted one goes back to EquationChosen.
  if (chose_equation && !outcome.box) expected = chose_none ? State::NoEquation : State::EquationChosen;
  if (action == Action::Go && !outcome.box) expected = State::Calculated;
  if (after != expected) return "state transition not in the table";

  // Each piece of state has its writers.
  const bool labels = chose_equation || action == Action::LeaveStartPoint;
  if (!labels && !SameBits(sheet_.CurveConst(), constant_before)) return "CurveConst changed";
  if (!labels && view.caption != caption_before) return "caption changed";
  if (action != Action::LeaveStepCount && sheet_.DivisionCount() != count_before) {
    return "DivisionCount changed";
  }
  // Zero only while no step count has ever been read (a start-up that faulted).
  const bool never_set = sheet_.DivisionCount() == 0 && count_before == 0;
  // Zero passes only if it was zero before too; a count falling from 10 to 0 is reported.
  if (!never_set && (sheet_.DivisionCount() < 1 || sheet_.DivisionCount() > kMaxDivisions)) {
    return "DivisionCount out of range";
  }
  if (action != Action::Go && view.edit_yb != edit_yb_before) return "EditYB changed";
  if (action != Action::Go && action != Action::Write && view.listing.data() != listing_before) {
    return "listing changed";
  }
  // The columns change only in a calculation, and only in rows 0 … N of it.
  const size_t untouched_from = action == Action::Go ? static_cast<size_t>(count_before) + 1 : 0;
  // With N = 10, a calculation may write rows 0 to 10 and the comparison starts at row 11; other
  // actions are compared from row 0. The count from before the action serves because Go was shown
  // above not to change it.
  if (!SameColumns(sheet_.table(), table_before, untouched_from)) return "columns changed";
  // This refusal has to come before any row is written. Other boxes are not held to that, so a
  // fault may leave rows 0 to N partly rewritten.
  if (action == Action::Go && outcome.box && outcome.box->kind == BoxKind::Plain &&
      outcome.box->text == RefusalMessage(Refusal::IntervalThroughZero) &&
      !SameColumns(sheet_.table(), table_before, 0)) {
    return "a refused run changed the columns";
  }
  // What the outcome says was written is what changed.
  if (!outcome.edit_yb && view.edit_yb != edit_yb_before) return "EditYB written unsaid";
  if (!outcome.caption && view.caption != caption_before) return "caption written unsaid";
  if (!outcome.listing && view.listing.data() != listing_before) return "listing written unsaid";
  // A rewrite with the same text passes unannounced here, as only a difference counts.
  if (!outcome.edit_n && view.edit_n != edit_n_before) return "EditN written unsaid";
  // And what it says is what the worksheet now shows.
  if ((outcome.edit_yb && *outcome.edit_yb != view.edit_yb) ||
      (outcome.caption && *outcome.caption != view.caption) ||
      (outcome.listing && *outcome.listing != view.listing) ||
      (outcome.edit_n && *outcome.edit_n != view.edit_n) ||
      (outcome.buttons && *outcome.buttons != view.buttons)) {
    return "an outcome that differs from the view";
  }
  return {};
}

}  // namespace odestep::testing
