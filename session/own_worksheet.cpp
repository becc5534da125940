#include "session/own_worksheet.h"

#include <algorithm>
#include <exception>
#include <utility>

#include "fault/fault.h"
#include "session/interface_texts.h"
#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep {
namespace {

double ReadDouble(std::string_view text) { return ToDouble(text::ReadFloat(text)); }

struct ExampleText {
  std::string_view menu_text, f, exact, xa, ya, xb, n, m;
};
constexpr ExampleText kExampleTexts[kOwnExampleCount] = {
    {"y' = y", "y", "y0*exp(x - x0)", "0", "1", "2", "20", "2"},
    {"y' = x + y", "x + y", "(x0 + y0 + 1)*exp(x - x0) - x - 1", "0", "1", "1", "10", "1"},
    {"y' = y(1 − y)", "y*(1 - y)", "y0/(y0 + (1 - y0)*exp(x0 - x))", "0", "0.1", "8", "40",
     "4"},
    {"y' = −2xy", "-2*x*y", "y0*exp(x0^2 - x^2)", "-2", "0.02", "2", "40", "4"},
    {"y' = cos x − y", "cos(x) - y",
     "(cos(x) + sin(x))/2 + (y0 - (cos(x0) + sin(x0))/2)*exp(x0 - x)", "0", "1", "10", "50",
     "5"},
};

// The examples' numbers with the decimal separator the readers take now: a box holds what the
// student could have typed.
std::array<OwnExample, kOwnExampleCount> MakeExamples() {
  std::array<OwnExample, kOwnExampleCount> examples;
  for (size_t i = 0; i < examples.size(); ++i) {
    const ExampleText& e = kExampleTexts[i];
    examples[i] = {e.menu_text,
                   {std::string(e.f), std::string(e.exact), WithDecimalSeparator(e.xa),
                    WithDecimalSeparator(e.ya), WithDecimalSeparator(e.xb), std::string(e.n),
                    std::string(e.m)}};
  }
  return examples;
}

}  // namespace

// The main window's points, step count and row interval: the command line's defaults are the
// same for both.
OwnTexts OwnStartTexts() {
  const StartTexts& t = kStartTexts;
  return {"", "", std::string(t.xa), std::string(t.ya), std::string(t.xb), std::string(t.n),
          std::string(t.m)};
}

const std::array<OwnExample, kOwnExampleCount>& OwnExamples() {
  // Made again when the decimal separator has changed since.
  static std::string made_for;
  static std::array<OwnExample, kOwnExampleCount> examples;
  if (made_for != text::DecimalSeparator()) {
    examples = MakeExamples();
    made_for = text::DecimalSeparator();
  }
  return examples;
}

OwnWorksheet::OwnWorksheet() {
  division_count_ = NormalisedStepCount(OwnStartTexts().n);
  view_.edit_n = StepCountText(division_count_);
  view_.edit_yb = std::string(kStartTexts.yb);
  view_.buttons = {.go = true};
}

const Bitmap* OwnWorksheet::picture() const { return picture_ ? &*picture_ : nullptr; }

std::optional<std::string> OwnWorksheet::CalculationCsv() const {
  if (!last_calculation_) return std::nullopt;
  return TableCsv(table_, last_calculation_->n, last_calculation_->own->LastTitle());
}

ResultsAvailable OwnWorksheet::Results() const {
  const bool calculated = last_calculation_.has_value();
  return {.listing = static_cast<bool>(view_.listed),
          .table = calculated,
          .picture = picture() != nullptr,
          .analysis = calculated,
          .step_work = calculated};
}

void OwnWorksheet::SetImageSize(int32_t width, int32_t height) {
  image_width_ = width;
  image_height_ = height;
}

// As the main worksheet's, and a typed text the parser refuses is a plain box with its line.
template <typename Body>
Outcome OwnWorksheet::Guarded(Body&& body) {
  Outcome outcome;
  try {
    body(outcome);
  } catch (const ExpressionError& refusal) {
    outcome.box = Box{BoxKind::Plain, refusal.message()};
  } catch (const Fault& fault) {
    outcome.box = Box{BoxKind::Error, ErrorBoxText(fault.message())};
  } catch (const std::exception& failure) {
    outcome.box = Box{BoxKind::Error, ErrorBoxText(failure.what())};
  }
  return outcome;
}

void OwnWorksheet::Redraw(Outcome& outcome) {
  if (!last_calculation_) return;
  const OwnEquation& own = *last_calculation_->own;
  // Where f faults the field has no segment; the calculation's own faults were its own.
  const SlopeAt slope = [&own](double x, double y) -> std::optional<double> {
    try {
      return own.f(x, y);
    } catch (const Fault&) {
      return std::nullopt;
    }
  };
  const OwnGraphRequest request{.table = &table_,
                                .n = last_calculation_->n,
                                .shown = shown_,
                                .direction_field = direction_field_,
                                .width = image_width_,
                                .height = image_height_};
  frame_ = OwnGraphFrame(table_, request.n, shown_, image_width_, image_height_);
  picture_ = DrawOwnGraph(request, slope);
  outcome.picture = true;
}

Outcome OwnWorksheet::EditFExit(std::string_view f_text) {
  // A box not yet filled in is no refusal: leaving it for 教科書の例 must not raise a box. 計算
  // still refuses it.
  if (IsBlankText(f_text)) return {};
  return Guarded([&](Outcome&) { ParseExpression(f_text, ExpressionKind::Derivative); });
}

Outcome OwnWorksheet::EditExactExit(std::string_view exact_text) {
  return Guarded([&](Outcome&) { ParseOwnEquation("y", exact_text); });
}

Outcome OwnWorksheet::EditPointExit(std::string_view text) {
  return Guarded([&](Outcome&) { ReadDouble(text); });
}

Outcome OwnWorksheet::EditNExit(std::string_view n_text) {
  return Guarded([&](Outcome& outcome) {
    NormaliseStepCount(n_text, outcome);
  });
}

void OwnWorksheet::NormaliseStepCount(std::string_view n_text, Outcome& outcome) {
  division_count_ = NormalisedStepCount(n_text);
  view_.edit_n = StepCountText(division_count_);
  outcome.edit_n = view_.edit_n;
}

void OwnWorksheet::List(std::string_view m_text, Outcome& outcome) {
  const std::optional<int32_t> row_step = ReadRowStep(m_text, outcome);
  if (!row_step) return;
  const CalculationInputs& last = *last_calculation_;
  view_.listing = ListingLines(table_, last.n, *row_step, last.own->LastTitle());
  if (!last.own->HasClosedForm()) {
    // The reference is no closed form: how far it may be off is said under the rows.
    const double largest = *std::max_element(estimates_.begin(),
                                             estimates_.begin() + (last.n + 1));
    view_.listing.emplace_back();
    view_.listing.push_back(text::Format(kReferenceEstimateFormat, {largest}));
  }
  view_.listed = {last.n, *row_step};
  outcome.listing = view_.listing;
}

Outcome OwnWorksheet::ButtonGoClick(const OwnTexts& texts) {
  return Guarded([&](Outcome& outcome) {
    auto own = std::make_shared<const OwnEquation>(ParseOwnEquation(texts.f, texts.exact));
    const double xa = ReadDouble(texts.xa);
    const double ya = ReadDouble(texts.ya);
    const double xb = ReadDouble(texts.xb);
    NormaliseStepCount(texts.n, outcome);
    // A fault part-way leaves the table holding no one calculation.
    last_calculation_.reset();
    const CalculationResult result =
        RunOwnCalculation(*own, division_count_, xa, ya, xb, table_, &estimates_);
    last_calculation_ = CalculationInputs{.n = division_count_, .xa = xa, .ya = ya, .xb = xb,
                                          .own = std::move(own)};
    view_.edit_yb = text::Format("%0.2f", {result.end_value});
    outcome.edit_yb = view_.edit_yb;
    Redraw(outcome);
    List(texts.m, outcome);
    if (outcome.box) return;
    view_.buttons = {.go = true, .write = true, .graph = true};
    outcome.buttons = view_.buttons;
  });
}

Outcome OwnWorksheet::ButtonWriteClick(std::string_view m_text) {
  return Guarded([&](Outcome& outcome) {
    if (last_calculation_) List(m_text, outcome);
  });
}

Outcome OwnWorksheet::ShowColumn(int32_t method_index, bool shown) {
  shown_.at(static_cast<size_t>(method_index)) = shown;
  return Guarded([&](Outcome& outcome) { Redraw(outcome); });
}

Outcome OwnWorksheet::ShowDirectionField(bool shown) {
  direction_field_ = shown;
  return Guarded([&](Outcome& outcome) { Redraw(outcome); });
}

}  // namespace odestep
