#include "session/worksheet.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "display/listing_lines.h"
#include "fault/fault.h"
#include "numeric/calculation.h"
#include "extended/extended.h"
#include "session/interface_texts.h"
#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep {
namespace {

double ReadDouble(std::string_view text) { return ToDouble(text::ReadFloat(text)); }

Box PlainBox(Refusal refusal) { return {BoxKind::Plain, std::string(RefusalMessage(refusal))}; }

}  // namespace

std::string ErrorBoxText(std::string_view message) {
  std::string text(message);
  if (!text.empty() && static_cast<unsigned char>(text.back()) > '.') text += '.';
  return text;
}

int32_t NormalisedStepCount(std::string_view n_text) {
  return std::clamp(text::ReadInteger(n_text), 1, kMaxDivisions);
}

std::string StepCountText(int32_t n) { return text::Format("%4d", {n}); }

std::optional<int32_t> ReadRowStep(std::string_view m_text, Outcome& outcome) {
  const int32_t row_step = text::ReadInteger(m_text);
  if (IsValidRowStep(row_step)) return row_step;
  outcome.box = PlainBox(Refusal::RowStepBelowOne);
  return std::nullopt;
}

Worksheet::Worksheet() {
  view_.edit_n = kStartTexts.n;
  view_.edit_yb = kStartTexts.yb;
  view_.caption = kStartTexts.caption;
  picture_.SetAreaSize(image_width_, image_height_);
}

void Worksheet::SetImageSize(int32_t width, int32_t height) {
  image_width_ = width;
  image_height_ = height;
  picture_.SetAreaSize(width, height);
}

std::optional<std::string> Worksheet::CalculationCsv() const {
  if (!last_calculation_) return std::nullopt;
  return TableCsv(table_, last_calculation_->n);
}

// Every action runs in here: a fault ends it where it happened and becomes the error box;
// nothing done before it is undone. Nothing else may escape to the front end either.
template <typename Body>
Outcome Worksheet::Guarded(Body&& body) {
  Outcome outcome;
  try {
    body(outcome);
  } catch (const Fault& fault) {
    outcome.box = Box{BoxKind::Error, ErrorBoxText(fault.message())};
  } catch (const std::exception& failure) {
    outcome.box = Box{BoxKind::Error, ErrorBoxText(failure.what())};
  }
  return outcome;
}

void Worksheet::SetButtons(Buttons buttons, Outcome& outcome) {
  view_.buttons = buttons;
  outcome.buttons = buttons;
}

// Reads xa then ya; for a chosen row whose curve exists stores the constant and shows the
// curve's equation, where it does not exist empties the caption and keeps the constant.
void Worksheet::UpdateCurveLabel(std::string_view xa_text, std::string_view ya_text,
                                 Outcome& outcome) {
  const double xa = ReadDouble(xa_text);
  const double ya = ReadDouble(ya_text);
  if (equation_ == Equation::None) return;
  if (!CurveExists(equation_, xa, ya)) {
    view_.caption.clear();
    outcome.caption = view_.caption;
    return;
  }
  curve_const_ = CurveConstant(equation_, xa, ya);
  view_.caption = text::Format(CaptionFormat(equation_), {curve_const_});
  outcome.caption = view_.caption;
}

void Worksheet::NormaliseStepCount(std::string_view n_text, Outcome& outcome) {
  division_count_ = NormalisedStepCount(n_text);
  view_.edit_n = StepCountText(division_count_);
  outcome.edit_n = view_.edit_n;
}

void Worksheet::List(std::string_view m_text, Outcome& outcome) {
  const std::optional<int32_t> row_step = ReadRowStep(m_text, outcome);
  if (!row_step) return;
  view_.listing = ListingLines(table_, division_count_, *row_step);
  view_.listed = true;
  listed_ = {division_count_, *row_step};
  outcome.listing = view_.listing;
}

Outcome Worksheet::FormCreate(std::string_view n_text) {
  return Guarded([&](Outcome& outcome) {
    SetButtons({}, outcome);
    NormaliseStepCount(n_text, outcome);  // a fault here leaves the geometry at zero
    geometry_ = ComputePlotGeometry(image_width_, image_height_);
  });
}

Outcome Worksheet::ComboBoxEquationChange(int32_t equation_index, std::string_view xa_text,
                                          std::string_view ya_text) {
  // The list already shows the new choice, whatever happens next.
  equation_ = EquationAt(equation_index);
  return Guarded([&](Outcome& outcome) {
    UpdateCurveLabel(xa_text, ya_text, outcome);
    outcome.picture = true;
    ClearGraph(picture_, geometry_);
    SetButtons({.go = equation_ != Equation::None}, outcome);
  });
}

Outcome Worksheet::EditXAExit(std::string_view xa_text, std::string_view ya_text) {
  return Guarded([&](Outcome& outcome) {
    UpdateCurveLabel(xa_text, ya_text, outcome);
    outcome.picture = true;
    ClearGraph(picture_, geometry_);
  });
}

Outcome Worksheet::EditNExit(std::string_view n_text) {
  return Guarded([&](Outcome& outcome) { NormaliseStepCount(n_text, outcome); });
}

Outcome Worksheet::ButtonGoClick(const PointTexts& points, std::string_view m_text) {
  return Guarded([&](Outcome& outcome) {
    const double xa = ReadDouble(points.xa);
    const double ya = ReadDouble(points.ya);
    const double xb = ReadDouble(points.xb);
    // A fault part-way leaves the table holding no one calculation; a refusal leaves it as it was.
    const std::optional<CalculationInputs> previous =
        std::exchange(last_calculation_, std::nullopt);
    const CalculationResult result =
        RunCalculation(equation_, curve_const_, division_count_, xa, ya, xb, table_);
    if (result.refused) {
      last_calculation_ = previous;
      outcome.box = PlainBox(Refusal::IntervalThroughZero);
      return;
    }
    last_calculation_ =
        CalculationInputs{equation_, curve_const_, division_count_, xa, ya, xb, nullptr};
    view_.edit_yb = text::Format("%0.2f", {result.end_value});
    outcome.edit_yb = view_.edit_yb;
    List(m_text, outcome);
    if (outcome.box) return;
    // Only an enabled ButtonGo can be clicked; it stays so.
    SetButtons({.go = true, .write = true, .graph = true}, outcome);
  });
}

Outcome Worksheet::ButtonWriteClick(std::string_view m_text) {
  return Guarded([&](Outcome& outcome) { List(m_text, outcome); });
}

Outcome Worksheet::ButtonGraphClick() {
  return Guarded([&](Outcome& outcome) {
    outcome.picture = true;
    ClearGraph(picture_, geometry_);
    DrawSelected(picture_, geometry_, table_, division_count_, chosen_method_);
  });
}

Outcome Worksheet::RadioGroupHouClick(int32_t method_index) {
  if (method_index == chosen_method_) return {};
  chosen_method_ = method_index;
  return Guarded([&](Outcome& outcome) {
    outcome.picture = true;
    DrawSelected(picture_, geometry_, table_, division_count_, chosen_method_);
  });
}

}  // namespace odestep
