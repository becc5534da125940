/*
 * Runs the worksheet on which a typed equation or system is calculated, listed and drawn, and
 * supplies the ready-made examples. ButtonGoClick sorts the text: a single equation goes through
 * ReadOwnInputs and CalculateAndShow, a system through CalculateSystem into the SystemViews. The
 * flag system_on_show_ records which of the two the window shows, and the picture, colour key, CSV
 * and results consult it. The last inputs and the texts behind the methods are kept, so a new
 * choice of methods can recalculate without reading all the boxes again. Work that can be refused
 * runs inside Guarded and reaches the caller as an Outcome.
 */
#include "session/own_worksheet.h"

#include <algorithm>
#include <type_traits>
#include <utility>

#include "fault/fault.h"
#include "session/adaptive_runs.h"
#include "session/interface_texts.h"
#include "session/own_system.h"
#include "session/own_tableau.h"
#include "session/phase_plane.h"
#include "session/system_views.h"
#include "session/stiffness.h"
#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep {
namespace {

// The tables below fill these members by position, so their order matters. The invariant comes
// last with a default, so an example without one can leave it out.
struct ExampleText {
  std::string_view menu_text, f, exact, xa, ya, xb, n, m;
  std::string_view invariant{};
};
// The closed forms are written in x0 and y0, not in the example's own numbers, so they still hold
// after the start point is edited. For y' = y from (0, 1), y0*exp(x - x0) becomes exp(x).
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

// The step counts set h·λ. The first example has λ = −50 and h = 1/20, so h·λ = −2.5, beyond
// Euler's stability limit of −2; the second has λ = −10 and h·λ = −0.5, within it. The third
// reaches −105. In the system h = 2/20, which gives −0.1 for the slow component and −100 for the
// fast one.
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
OwnExample MakeExample(const ExampleText& e) {
  // The separator is changed in the points alone. The expressions are copied as they stand, and n
  // and m are whole numbers.
  return {e.menu_text,
          {std::string(e.f), std::string(e.exact), WithDecimalSeparator(e.xa), WithDecimalSeparator(e.ya),
           WithDecimalSeparator(e.xb), std::string(e.n), std::string(e.m)}};
}

std::array<SystemExample, kSystemExampleCount> MakeSystemExamples() {
  std::array<SystemExample, kSystemExampleCount> examples;
  for (size_t i = 0; i < examples.size(); ++i) {
    // The invariant is added here because MakeExample does not carry it.
    examples[i] = {MakeExample(kSystemExampleTexts[i]), kSystemExampleTexts[i].invariant};
  }
  return examples;
}

// A list's examples, made again when the decimal separator has changed since.
template <class Example, size_t kCount>
class ExampleCache {
 public:
  // The reference leads to the cached array, which a later call overwrites once the separator has
  // changed; copy an example that must last longer.
  const std::array<Example, kCount>& For(std::array<Example, kCount> (*make)()) {
    if (made_for_ != text::DecimalSeparator()) {
      examples_ = make();
      // Recorded after the list is made, so if making it throws, the next call tries again.
      made_for_ = text::DecimalSeparator();
    }
    return examples_;
  }

 private:
  std::string made_for_;
  std::array<Example, kCount> examples_;
};

// The texts are a template argument, so the instance takes no parameters and fits the function
// pointer that ExampleCache::For expects.
template <size_t kCount, const ExampleText (&kTexts)[kCount]>
std::array<OwnExample, kCount> MakeExamples() {
  std::array<OwnExample, kCount> examples;
  for (size_t i = 0; i < kCount; ++i) examples[i] = MakeExample(kTexts[i]);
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
  // The static lives in this function, so each list remembers for itself which separator it was
  // made for.
  static ExampleCache<OwnExample, kOwnExampleCount> cache;
  return cache.For(MakeExamples<kOwnExampleCount, kExampleTexts>);
}

const std::array<OwnExample, kStiffExampleCount>& StiffExamples() {
  static ExampleCache<OwnExample, kStiffExampleCount> cache;
  return cache.For(MakeExamples<kStiffExampleCount, kStiffExampleTexts>);
}

const std::array<SystemExample, kSystemExampleCount>& SystemExamples() {
  static ExampleCache<SystemExample, kSystemExampleCount> cache;
  return cache.For(MakeSystemExamples);
}

// The constructor takes its first choice of methods from this default set.
MethodSet OwnStartMethods() { return MethodSet(); }

namespace {

constexpr std::string_view kTooManyMethods = "一度に選べる解法は 6 つまでです";
constexpr std::string_view kNoMethod = "解法を一つ以上選んでください";
// The message above spells the limit out as 6, so a change of kMostMethods stops the build until
// the text is changed with it.
static_assert(kMostMethods == 6);

}  // namespace

std::optional<Box> RefusedChoice(const std::vector<MethodId>& methods) {
  // Six methods pass and seven are refused.
  if (methods.size() > static_cast<size_t>(kMostMethods)) {
    return Box{BoxKind::Plain, std::string(kTooManyMethods)};
  }
  if (methods.empty()) return Box{BoxKind::Plain, std::string(kNoMethod)};
  return std::nullopt;
}

Tolerances ReadTolerances(std::string_view rtol_text, std::string_view atol_text) {
  // Both texts are read, rtol first, before either range is checked, so an unreadable atol is
  // reported ahead of an rtol that is out of range.
  const Tolerances tolerances{ReadNumber(rtol_text), ReadNumber(atol_text)};
  // Written so that a NaN fails too.
  if (!(tolerances.rtol >= kLeastRtol && tolerances.rtol <= kMostRtol)) {
    RaiseRefusal(Refusal::RelativeTolerance);
  }
  // Zero is accepted here, whereas rtol has a lower bound of its own.
  if (!(tolerances.atol >= 0.0 && tolerances.atol <= kMostAtol)) {
    RaiseRefusal(Refusal::AbsoluteTolerance);
  }
  return tolerances;
}

MethodSet ReadMethodSet(std::vector<MethodId> ids, const OwnTexts& texts,
                        std::vector<std::string>& report) {
  MethodSet methods{.ids = std::move(ids)};
  // The tableau's text is read only when the own method is chosen, so an unfinished tableau does
  // not block the other methods.
  if (std::find(methods.ids.begin(), methods.ids.end(), MethodId::kOwn) != methods.ids.end()) {
    OwnTableau own = ReadOwnTableau(texts.tableau);
    // Replaced after the tableau has been read, so a refusal leaves the earlier report in place.
    report = std::move(own.report);
    methods.own = std::move(own.tableau);
  }
  const bool pairs = std::any_of(methods.ids.begin(), methods.ids.end(), [](MethodId id) {
    return MethodOf(id).rule == RuleKind::kEmbedded;
  });
  // Without an embedded pair the tolerance boxes are not read, and whatever they hold cannot cause
  // a refusal.
  if (pairs) methods.tolerances = ReadTolerances(texts.rtol, texts.atol);
  return methods;
}

CalculationInputs ReadOwnInputs(const OwnTexts& texts, const std::function<MethodSet()>& methods) {
  // Shared and constant, so copies of the inputs, such as the one Rechoose makes, use one parsed
  // equation.
  auto own = std::make_shared<const OwnEquation>(ParseOwnEquation(texts.f, texts.exact));
  // Called between the equation and the points, so a refusal from the tableau or the tolerances
  // comes after the equation's and before the points'.
  MethodSet columns = methods();
  const double xa = ReadNumber(texts.xa);
  const double ya = ReadNumber(texts.ya);
  const double xb = ReadNumber(texts.xb);
  return {.n = NormalisedStepCount(texts.n), .xa = xa, .ya = ya, .xb = xb, .own = std::move(own),
          .methods = std::move(columns)};
}

// Defined here, where SystemViews is a complete type, because destroying the unique_ptr member
// needs its definition. The two moves below are placed here for the same reason.
OwnWorksheet::~OwnWorksheet() = default;
OwnWorksheet::OwnWorksheet(OwnWorksheet&&) noexcept = default;
OwnWorksheet& OwnWorksheet::operator=(OwnWorksheet&&) noexcept = default;

OwnWorksheet::OwnWorksheet()
    : chosen_(OwnStartMethods().ids), systems_(std::make_unique<SystemViews>()) {
  // The starting count passes through the same normalising as a typed one, so the number shown and
  // the number kept agree.
  division_count_ = NormalisedStepCount(OwnStartTexts().n);
  view_.edit_n = StepCountText(division_count_);
  view_.edit_yb = std::string(kStartTexts.yb);
  // Writing and drawing stay off until a calculation has given them something to show.
  view_.buttons = {.go = true};
  systems_->SetMarksFinder(EquilibriumMarks);
}

// Both kinds of picture learn the size. For a single equation nothing is redrawn here; the next
// Redraw uses it.
void OwnWorksheet::SetImageSize(int32_t width, int32_t height) {
  image_width_ = width;
  image_height_ = height;
  systems_->SetImageSize(width, height);
}

const std::vector<PairRun>& OwnWorksheet::PairRunsShown() const {
  return system_on_show_ ? systems_->PairRunsOf() : pair_runs_;
}

const Bitmap* OwnWorksheet::PictureBitmap() const {
  if (system_on_show_) return systems_->Picture();
  // The pointer leads into picture_, which the next Redraw replaces.
  return picture_ ? &*picture_ : nullptr;
}

const Sketch* OwnWorksheet::PictureSketch() const {
  if (system_on_show_) return systems_->PictureSketch();
  // The sketch is filled along with the picture, so it is handed out only when a picture exists.
  return picture_ ? &sketch_ : nullptr;
}

std::optional<std::string> OwnWorksheet::CalculationCsv() const {
  if (!system_on_show_) return SessionCore::CalculationCsv();
  // A system that was refused has no rows to export, even though it is the one on show.
  if (!systems_->Calculated()) return std::nullopt;
  return systems_->Sheet().Csv();
}

// A system has its listing, its CSV and its pictures; the analysis, the step work and the
// handout are one equation's.
ResultsAvailable OwnWorksheet::Results() const {
  if (!system_on_show_) return SessionCore::Results();
  // CalculateSystem clears view_.listed at its start, so a listing of an earlier calculation does
  // not count here.
  return {.listing = static_cast<bool>(view_.listed),
          .table = systems_->Calculated(),
          .picture = PictureBitmap() != nullptr};
}

void OwnWorksheet::Redraw(Outcome& outcome) {
  // With no calculation the outcome reports no new picture.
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
  // The drawn columns are the curves, while the framed ones decide the graph's range. The true
  // solution joins the frame first, but the frame falls back to the drawn columns when there are
  // some. With three methods and the truth hidden, the frame covers those three; with nothing
  // drawn, it covers the truth alone.
  request.framed = request.drawn;
  request.framed.push_back(truth);
  if (truth_shown_) request.drawn.push_back(truth);
  if (!request.drawn.empty()) request.framed = request.drawn;
  request.marks = AcceptedMarks(pair_runs_, 0);
  // Takes the same columns and size as the request, so the stored frame matches the picture drawn
  // next.
  frame_ = OwnGraphFrame(table_, request.n, request.framed, image_width_, image_height_);
  picture_ = DrawOwnGraph(request, slope, &sketch_);
  outcome.picture = true;
}

ColourKey OwnWorksheet::PictureKey() const {
  if (system_on_show_) return systems_->PictureKey();
  // The key needs both the picture and the calculation behind it; without either it is empty.
  if (!picture_ || !last_calculation_) return {};
  const CalculationInputs& last = *last_calculation_;
  ColourKey key;
  for (int32_t slot = 0; slot < last.methods.size(); ++slot) {
    key.emplace_back(last.methods.at(slot).colour, std::string(last.methods.at(slot).legend));
  }
  // Listed only while the curve is drawn, and after the methods, as in the picture.
  if (truth_shown_) key.emplace_back(kTruthColour, std::string(TruthTitle(last)));
  return key;
}

Outcome OwnWorksheet::EditFExit(std::string_view f_text) {
  // A box not yet filled in is no refusal: leaving it for 教科書の例 must not raise a box. 計算
  // still refuses it.
  if (IsBlankText(f_text)) return {};
  return Guarded([&](Outcome&) {
    if (IsSystemText(f_text)) {
      // Parsed for its refusal alone; 計算 parses the text again for use.
      ParseSystem(f_text);
    } else {
      ParseExpression(f_text, ExpressionKind::Derivative);
    }
  });
}

Outcome OwnWorksheet::EditExactExit(std::string_view exact_text) {
  return Guarded([&](Outcome&) {
    if (HasComponentParts(exact_text)) {
      CheckClosedForms(exact_text);
    } else {
      // The plain side y stands in for f, so a refusal can come only from the closed form, and it
      // carries the same box name as under 計算. A blank text passes.
      ParseOwnEquation("y", exact_text);
    }
  });
}

Outcome OwnWorksheet::EditPointExit(std::string_view text) {
  return Guarded([&](Outcome&) {
    // Several parts are start values of a system, whose size is not known here, so the parts are
    // read without being counted.
    if (HasComponentParts(text)) {
      CheckStartValues(text);
    } else {
      ReadNumber(text);
    }
  });
}

Outcome OwnWorksheet::EditNExit(std::string_view n_text) {
  return Guarded([&](Outcome& outcome) { NormaliseStepCount(n_text, outcome); });
}

Outcome OwnWorksheet::EditRtolExit(std::string_view rtol_text) {
  // The other tolerance takes its starting text, so leaving this box judges this box alone.
  return Guarded([&](Outcome&) { ReadTolerances(rtol_text, kStartAtolText); });
}

Outcome OwnWorksheet::EditAtolExit(std::string_view atol_text) {
  // The counterpart of EditRtolExit, with the relative tolerance at its starting text.
  return Guarded([&](Outcome&) { ReadTolerances(kStartRtolText, atol_text); });
}

MethodSet OwnWorksheet::MethodsFor(std::vector<MethodId> ids, const OwnTexts& texts) {
  // Kept so that Rechoose can read the tableau and the tolerances again later. Rechoose passes
  // method_texts_ itself, and the assignment then leaves it unchanged.
  method_texts_ = texts;
  return ReadMethodSet(std::move(ids), texts, tableau_report_);
}

void OwnWorksheet::CalculateAndShow(const CalculationInputs& inputs, int32_t row_step,
                                    Outcome& outcome) {
  // Cleared before the calculation, so a fault in it cannot leave the accepted steps of an earlier
  // run to be marked on the new picture.
  pair_runs_.clear();
  Calculate(inputs, outcome);  // a typed equation's interval is never refused
  if (last_calculation_) pair_runs_ = PairRuns(*last_calculation_);
  // Drawn before the rows are listed, so a refused row interval still leaves the new picture.
  Redraw(outcome);
  ListRows(row_step, ListingOfLast(), outcome);
  // After a refused row interval the buttons keep the state they had.
  if (outcome.box) return;
  SetButtons({.go = true, .write = true, .graph = true}, outcome);
}

// The last calculation's rows, whatever N the box says since.
SessionCore::ListingOf OwnWorksheet::ListingOfLast() const {
  // Callers must have a last calculation; it is read here without a test.
  const CalculationInputs& last = *last_calculation_;
  std::vector<std::string> notes = DenseOutputNotes(last.methods);
  const std::vector<std::string> unstable = UnstableLines(last.methods, HLambdaAlong(last, table_));
  notes.insert(notes.end(), unstable.begin(), unstable.end());
  return {last.n, ColumnTitles(last), AgainstOf(last), std::move(notes)};
}

void OwnWorksheet::CalculateSystem(const OwnTexts& texts, const MethodSet& methods,
                                   Outcome& outcome) {
  // Whatever happens, the one equation's results are no longer what the window shows.
  system_on_show_ = true;
  // Dropping the single equation's calculation keeps Redraw and Rechoose from bringing it back
  // while a system is on show.
  last_calculation_.reset();
  view_.listed = {};
  system_texts_ = texts;
  // Set before the calculation can be refused, so the window also repaints when the system's old
  // picture is gone.
  outcome.picture = true;
  if (std::optional<Box> box = systems_->Calculate(texts, methods)) {
    outcome.box = std::move(box);
    // After a refusal there is nothing to list or draw, so only a new calculation is offered.
    SetButtons({.go = true}, outcome);
    return;
  }
  NormaliseStepCount(texts.n, outcome);  // read already, so that it cannot fail here
  outcome.caption = systems_->Caption();
  view_.caption = *outcome.caption;
  view_.edit_yb = systems_->Sheet().EndValues();
  outcome.edit_yb = view_.edit_yb;
  // The overload that writes into this outcome, so the end values and the caption set above travel
  // with the listing.
  ButtonWriteClick(texts.m, outcome);
  // A refused row interval leaves the caption and end values on show but does not switch on the
  // other two buttons.
  if (outcome.box) return;
  SetButtons({.go = true, .write = true, .graph = true}, outcome);
}

Outcome OwnWorksheet::ButtonGoClick(const OwnTexts& texts) {
  if (IsSystemText(texts.f)) {
    return Guarded([&](Outcome& outcome) {
      // MethodsFor runs before CalculateSystem is entered, so an unreadable tableau or tolerance
      // leaves what the window shows as it was.
      CalculateSystem(texts, MethodsFor(chosen_, texts), outcome);
    });
  }
  // Cleared before the texts are read, so even a refused equation takes the earlier system off
  // show.
  system_on_show_ = false;
  return Guarded([&](Outcome& outcome) {
    const CalculationInputs inputs =
        ReadOwnInputs(texts, [&] { return MethodsFor(chosen_, texts); });
    NormaliseStepCount(texts.n, outcome);
    // The row interval is read before the call begins, so an unreadable M is refused before
    // anything is calculated.
    CalculateAndShow(inputs, text::ReadInteger(texts.m), outcome);
  });
}

Outcome OwnWorksheet::ButtonWriteClick(std::string_view m_text) {
  return Guarded([&](Outcome& outcome) {
    // With neither a system nor an equation calculated the click does nothing and raises no box.
    if (system_on_show_) {
      ButtonWriteClick(m_text, outcome);
    } else if (last_calculation_) {
      List(m_text, ListingOfLast(), outcome);
    }
  });
}

void OwnWorksheet::ButtonWriteClick(std::string_view m_text, Outcome& outcome) {
  if (!systems_->Calculated()) return;
  std::vector<std::string> lines;
  if (std::optional<Box> box = systems_->List(m_text, lines)) {
    outcome.box = std::move(box);
    return;
  }
  // The view keeps a copy and the outcome takes the lines themselves, so the move below must stay
  // last.
  view_.listing = lines;
  // List has already read this text, so reading it a second time cannot be refused.
  view_.listed = {.last_index = systems_->Sheet().DivisionCount(),
                  .row_step = text::ReadInteger(m_text)};
  outcome.listing = std::move(lines);
}

// A valid choice has three endings: a calculated system is run again from its stored texts, a
// calculated equation from its stored inputs, and with neither the choice is kept for the next 計算.
// A refused choice changes nothing.
Outcome OwnWorksheet::Rechoose(std::vector<MethodId> methods) {
  if (std::optional<Box> box = RefusedChoice(methods)) {
    Outcome refused;
    refused.box = std::move(box);
    return refused;
  }
  if (system_on_show_ && systems_->Calculated()) {
    return Guarded([&](Outcome& outcome) {
      // Read before chosen_ is replaced, so a refusal leaves the earlier choice standing.
      MethodSet chosen = MethodsFor(std::move(methods), method_texts_);
      chosen_ = chosen.ids;
      // A copy, because CalculateSystem overwrites system_texts_.
      OwnTexts texts = system_texts_;
      // The interval last listed takes precedence over the one typed at the calculation. It must
      // be picked up here, since CalculateSystem clears view_.listed.
      if (view_.listed) texts.m = text::Format("%d", {view_.listed.row_step});
      CalculateSystem(texts, chosen, outcome);
    });
  }
  // The second test covers a system that is on show but was refused.
  if (!last_calculation_ || system_on_show_) {
    chosen_ = std::move(methods);
    return {};
  }
  return Guarded([&](Outcome& outcome) {
    // Starts from the stored inputs, so edits made in the equation and point boxes since then do
    // not take part.
    CalculationInputs inputs = *last_calculation_;
    // Read before the choice is taken: a tableau that cannot be read leaves it as it was.
    inputs.methods = MethodsFor(std::move(methods), method_texts_);
    chosen_ = inputs.methods.ids;
    CalculateAndShow(inputs, view_.listed.row_step, outcome);
  });
}

Outcome OwnWorksheet::ChooseMethod(MethodId method, bool chosen,
                                   std::optional<std::string_view> tableau) {
  // Stored before Rechoose, which reads the tableau from method_texts_. Without a text the one
  // stored earlier is used.
  if (tableau) method_texts_.tableau = *tableau;
  std::vector<MethodId> methods = chosen_;
  // Removing the method first means that choosing it twice leaves one entry. A newly chosen one is
  // appended, and InTableOrder then puts it in its place. Removing the last method left gives an
  // empty list, which Rechoose refuses, so that method stays chosen.
  std::erase(methods, method);
  if (chosen) methods.push_back(method);
  return Rechoose(InTableOrder(methods));
}

Outcome OwnWorksheet::ChooseMethods(const std::vector<MethodId>& methods) {
  // The list is passed on in the order given, without the sorting that ChooseMethod does.
  return Rechoose(methods);
}

// Accepts a change that returns nothing or one that returns a box. The change is applied even
// while a single equation is on show, but the picture and the caption are then left alone.
template <class Change>
Outcome OwnWorksheet::ChangeSystemView(Change&& change) {
  return Guarded([&](Outcome& outcome) {
    using Result = decltype(change());
    // Decided at compile time, because a change that returns nothing has no value to assign to the
    // box.
    if constexpr (std::is_void_v<Result>) {
      change();
    } else {
      outcome.box = change();
    }
    if (!system_on_show_) return;
    outcome.picture = true;
    // Asked after the change, so the caption describes the view as it now stands.
    view_.caption = systems_->Caption();
    outcome.caption = view_.caption;
  });
}

// The system's views take the switch too while one equation is on show, so that the next
// system calculated shows what the switch says.
Outcome OwnWorksheet::ShowTruth(bool shown) {
  // Kept on this side as well, since Redraw and PictureKey read it for a single equation.
  truth_shown_ = shown;
  if (system_on_show_) return ChangeSystemView([&] { systems_->ShowTruth(shown); });
  return Guarded([&](Outcome& outcome) {
    systems_->ShowTruth(shown);
    Redraw(outcome);
  });
}

Outcome OwnWorksheet::ShowDirectionField(bool shown) {
  // Redraw hands this to the graph request, while the system's views keep their own copy of the
  // switch.
  direction_field_ = shown;
  if (system_on_show_) return ChangeSystemView([&] { systems_->ShowField(shown); });
  return Guarded([&](Outcome& outcome) {
    systems_->ShowField(shown);
    Redraw(outcome);
  });
}

Outcome OwnWorksheet::ShowComponent(int32_t component, bool shown) {
  return ChangeSystemView([&] { systems_->ShowComponent(component, shown); });
}

Outcome OwnWorksheet::ShowPhasePlane(bool shown) {
  return ChangeSystemView([&] { systems_->ShowPlane(shown); });
}

Outcome OwnWorksheet::ChoosePlane(int32_t first, int32_t second) {
  // The result is passed back, so a refused pair of components reaches the outcome as its box.
  return ChangeSystemView([&] { return systems_->ChoosePlane(first, second); });
}

Outcome OwnWorksheet::ClickPlane(int32_t pixel_x, int32_t pixel_y) {
  // A click means a start point only on a system's phase plane; on other pictures it is ignored
  // and nothing is redrawn.
  if (!system_on_show_ || !systems_->PlaneShown()) return {};
  return ChangeSystemView([&] { return systems_->StartAt(pixel_x, pixel_y); });
}

Outcome OwnWorksheet::ClearTrajectories() {
  return ChangeSystemView([&] { systems_->ClearTrajectories(); });
}

}  // namespace odestep
