#include "session/own_worksheet.h"

#include <algorithm>
#include <utility>

#include "fault/fault.h"
#include "session/interface_texts.h"
#include "session/own_tableau.h"
#include "session/stiffness.h"
#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep {
namespace {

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

constexpr ExampleText kStiffExampleTexts[kStiffExampleCount] = {
    {"y' = −50(y − cos x)", "-50*(y - cos(x))",
     "(2500*cos(x) + 50*sin(x))/2501 + (y0 - (2500*cos(x0) + 50*sin(x0))/2501)*exp(-50*(x - x0))",
     "0", "0", "1", "20", "1"},
    {"y' = −10(y − cos x) − sin x", "-10*(y - cos(x)) - sin(x)",
     "cos(x) + (y0 - cos(x0))*exp(-10*(x - x0))", "0", "1", "1", "20", "2"},
    {"y' = −2100(y − cos x) − sin x", "-2100*(y - cos(x)) - sin(x)",
     "cos(x) + (y0 - cos(x0))*exp(-2100*(x - x0))", "0", "1", "1", "20", "2"},
    {"速い成分と遅い成分（連立）", "-(y1 - cos(x)) - sin(x); -1000*(y2 - cos(x)) - sin(x)",
     "cos(x) + (y0 - cos(x0))*exp(x0 - x); cos(x) + (y0 - cos(x0))*exp(-1000*(x - x0))", "0",
     "2; 0", "2", "20", "2"},
};

// The examples' numbers with the decimal separator the readers take now: a box holds what the
// student could have typed.
template <size_t kCount>
std::array<OwnExample, kCount> MakeExamples(const ExampleText (&texts)[kCount]) {
  std::array<OwnExample, kCount> examples;
  for (size_t i = 0; i < examples.size(); ++i) {
    const ExampleText& e = texts[i];
    examples[i] = {e.menu_text,
                   {std::string(e.f), std::string(e.exact), WithDecimalSeparator(e.xa),
                    WithDecimalSeparator(e.ya), WithDecimalSeparator(e.xb), std::string(e.n),
                    std::string(e.m)}};
  }
  return examples;
}

// Made again when the decimal separator has changed since.
template <size_t kCount>
const std::array<OwnExample, kCount>& ExamplesFor(const ExampleText (&texts)[kCount]) {
  static std::string made_for;
  static std::array<OwnExample, kCount> examples;
  if (made_for != text::DecimalSeparator()) {
    examples = MakeExamples(texts);
    made_for = text::DecimalSeparator();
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
  return ExamplesFor(kExampleTexts);
}

const std::array<OwnExample, kStiffExampleCount>& StiffExamples() {
  return ExamplesFor(kStiffExampleTexts);
}

MethodSet OwnStartMethods() { return MethodSet(); }

namespace {

constexpr std::string_view kTooManyMethods = "一度に選べる解法は 6 つまでです";
constexpr std::string_view kNoMethod = "解法を一つ以上選んでください";
static_assert(kMostMethods == 6);

}  // namespace

std::optional<Box> RefusedChoice(const std::vector<MethodId>& methods) {
  if (methods.size() > static_cast<size_t>(kMostMethods)) {
    return Box{BoxKind::Plain, std::string(kTooManyMethods)};
  }
  if (methods.empty()) return Box{BoxKind::Plain, std::string(kNoMethod)};
  return std::nullopt;
}

MethodSet ReadMethodSet(std::vector<MethodId> ids, std::string_view tableau_text,
                        std::vector<std::string>& report) {
  MethodSet methods{.ids = std::move(ids)};
  if (std::find(methods.ids.begin(), methods.ids.end(), MethodId::kOwn) != methods.ids.end()) {
    OwnTableau own = ReadOwnTableau(tableau_text);
    report = std::move(own.report);
    methods.own = std::move(own.tableau);
  }
  return methods;
}

OwnWorksheet::OwnWorksheet() : chosen_(OwnStartMethods().ids) {
  division_count_ = NormalisedStepCount(OwnStartTexts().n);
  view_.edit_n = StepCountText(division_count_);
  view_.edit_yb = std::string(kStartTexts.yb);
  view_.buttons = {.go = true};
}

void OwnWorksheet::SetImageSize(int32_t width, int32_t height) {
  image_width_ = width;
  image_height_ = height;
}

void OwnWorksheet::Redraw(Outcome& outcome) {
  if (!last_calculation_) return;
  const CalculationInputs& last = *last_calculation_;
  const OwnEquation& own = *last.own;
  // Where f faults the field has no segment; the calculation's own faults were its own.
  const SlopeAt slope = [&own](double x, double y) -> std::optional<double> {
    try {
      return own.f(x, y);
    } catch (const Fault&) {
      return std::nullopt;
    }
  };
  OwnGraphRequest request{.table = &table_,
                          .n = last.n,
                          .direction_field = direction_field_,
                          .width = image_width_,
                          .height = image_height_};
  for (int32_t slot = 0; slot < last.methods.size(); ++slot) {
    const Method& method = last.methods.at(slot);
    request.drawn.push_back({&table_.Y[static_cast<size_t>(slot)], method.colour,
                             method.pen_width});
  }
  const GraphColumn truth{&table_.YTrue, kTruthColour, kTruthPenWidth};
  request.framed = request.drawn;
  request.framed.push_back(truth);
  if (truth_shown_) request.drawn.push_back(truth);
  if (!request.drawn.empty()) request.framed = request.drawn;
  frame_ = OwnGraphFrame(table_, request.n, request.framed, image_width_, image_height_);
  picture_ = DrawOwnGraph(request, slope, &sketch_);
  outcome.picture = true;
}

ColourKey OwnWorksheet::PictureKey() const {
  if (!picture_ || !last_calculation_) return {};
  const CalculationInputs& last = *last_calculation_;
  ColourKey key;
  for (int32_t slot = 0; slot < last.methods.size(); ++slot) {
    key.emplace_back(last.methods.at(slot).colour, std::string(last.methods.at(slot).legend));
  }
  if (truth_shown_) key.emplace_back(kTruthColour, std::string(TruthTitle(last)));
  return key;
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
  return Guarded([&](Outcome&) { ReadNumber(text); });
}

Outcome OwnWorksheet::EditNExit(std::string_view n_text) {
  return Guarded([&](Outcome& outcome) { NormaliseStepCount(n_text, outcome); });
}

MethodSet OwnWorksheet::MethodsFor(std::vector<MethodId> ids, std::string_view tableau_text) {
  tableau_text_ = tableau_text;
  return ReadMethodSet(std::move(ids), tableau_text, tableau_report_);
}

void OwnWorksheet::CalculateAndShow(const CalculationInputs& inputs, int32_t row_step,
                                    Outcome& outcome) {
  Calculate(inputs, outcome);  // a typed equation's interval is never refused
  Redraw(outcome);
  ListRows(row_step, ListingOfLast(), outcome);
  if (outcome.box) return;
  SetButtons({.go = true, .write = true, .graph = true}, outcome);
}

// The last calculation's rows, whatever N the box says since.
SessionCore::ListingOf OwnWorksheet::ListingOfLast() const {
  const CalculationInputs& last = *last_calculation_;
  return {last.n, ColumnTitles(last), AgainstOf(last),
          UnstableLines(last.methods, HLambdaAlong(last, table_))};
}

Outcome OwnWorksheet::ButtonGoClick(const OwnTexts& texts) {
  return Guarded([&](Outcome& outcome) {
    auto own = std::make_shared<const OwnEquation>(ParseOwnEquation(texts.f, texts.exact));
    MethodSet methods = MethodsFor(chosen_, texts.tableau);
    const double xa = ReadNumber(texts.xa);
    const double ya = ReadNumber(texts.ya);
    const double xb = ReadNumber(texts.xb);
    NormaliseStepCount(texts.n, outcome);
    CalculateAndShow({.n = division_count_, .xa = xa, .ya = ya, .xb = xb, .own = std::move(own),
                      .methods = std::move(methods)},
                     text::ReadInteger(texts.m), outcome);
  });
}

Outcome OwnWorksheet::ButtonWriteClick(std::string_view m_text) {
  return Guarded([&](Outcome& outcome) {
    if (last_calculation_) List(m_text, ListingOfLast(), outcome);
  });
}

Outcome OwnWorksheet::Rechoose(std::vector<MethodId> methods) {
  if (std::optional<Box> box = RefusedChoice(methods)) {
    Outcome refused;
    refused.box = std::move(box);
    return refused;
  }
  if (!last_calculation_) {
    chosen_ = std::move(methods);
    return {};
  }
  return Guarded([&](Outcome& outcome) {
    CalculationInputs inputs = *last_calculation_;
    // Read before the choice is taken: a tableau that cannot be read leaves it as it was.
    inputs.methods = MethodsFor(std::move(methods), tableau_text_);
    chosen_ = inputs.methods.ids;
    CalculateAndShow(inputs, view_.listed.row_step, outcome);
  });
}

Outcome OwnWorksheet::ChooseMethod(MethodId method, bool chosen,
                                   std::optional<std::string_view> tableau) {
  if (tableau) tableau_text_ = *tableau;
  std::vector<MethodId> methods = chosen_;
  std::erase(methods, method);
  if (chosen) methods.push_back(method);
  return Rechoose(InTableOrder(methods));
}

Outcome OwnWorksheet::ChooseMethods(const std::vector<MethodId>& methods) {
  return Rechoose(methods);
}

Outcome OwnWorksheet::ShowTruth(bool shown) {
  truth_shown_ = shown;
  return Guarded([&](Outcome& outcome) { Redraw(outcome); });
}

Outcome OwnWorksheet::ShowDirectionField(bool shown) {
  direction_field_ = shown;
  return Guarded([&](Outcome& outcome) { Redraw(outcome); });
}

}  // namespace odestep
