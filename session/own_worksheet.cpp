#include "session/own_worksheet.h"

#include <algorithm>
#include <utility>

#include "fault/fault.h"
#include "session/interface_texts.h"
#include "session/own_tableau.h"
#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep {
namespace {

struct ExampleText {
  std::string_view menu_text, f, exact, xa, ya, xb, n, m;
  std::string_view invariant{};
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

// Ten periods of the pendulum swinging to ±π/3: 10 · 4K(1/2).
constexpr ExampleText kSystemExampleTexts[kSystemExampleCount] = {
    {"y'' = −y", "y'' = -y", "", "0", "1; 0", "6.283185307179586", "100", "10",
     "y^2/2 + y'^2/2"},
    {"y'' = −y'/2 − y", "y'' = -y'/2 - y", "", "0", "1; 0", "20", "200", "20"},
    {"y'' = −sin y", "y'' = -sin(y)", "", "0", "0; 1", "67.43001419250385", "1000", "100",
     "y'^2/2 - cos(y)"},
    {"ロトカ・ヴォルテラ", "2/3*y1 - 4/3*y1*y2; y1*y2 - y2", "", "0", "1; 1", "20", "400", "40",
     "y1 - ln(y1) + 4/3*y2 - 2/3*ln(y2)"},
    {"ファン・デル・ポール μ = 1", "y'' = (1 - y^2)*y' - y", "", "0", "2; 0", "20", "400", "40"},
};

// The examples' numbers with the decimal separator the readers take now: a box holds what the
// student could have typed.
OwnExample MakeExample(const ExampleText& e) {
  return {e.menu_text,
          {std::string(e.f), std::string(e.exact), WithDecimalSeparator(e.xa), WithDecimalSeparator(e.ya),
           WithDecimalSeparator(e.xb), std::string(e.n), std::string(e.m)}};
}

std::array<OwnExample, kOwnExampleCount> MakeExamples() {
  std::array<OwnExample, kOwnExampleCount> examples;
  for (size_t i = 0; i < examples.size(); ++i) examples[i] = MakeExample(kExampleTexts[i]);
  return examples;
}

std::array<SystemExample, kSystemExampleCount> MakeSystemExamples() {
  std::array<SystemExample, kSystemExampleCount> examples;
  for (size_t i = 0; i < examples.size(); ++i) {
    examples[i] = {MakeExample(kSystemExampleTexts[i]), kSystemExampleTexts[i].invariant};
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

const std::array<SystemExample, kSystemExampleCount>& SystemExamples() {
  static std::string made_for;
  static std::array<SystemExample, kSystemExampleCount> examples;
  if (made_for != text::DecimalSeparator()) {
    examples = MakeSystemExamples();
    made_for = text::DecimalSeparator();
  }
  return examples;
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
  return {last.n, ColumnTitles(last), AgainstOf(last)};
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
