// The border of 「自分の式」 with the core: the window's session (session/own_worksheet.h) with
// JavaScript strings in and the same plain objects out as the main window's (page_values.h), what
// it answers alike with the main window (sheet_bindings.h), its windows 安定領域 and 刻み幅, and
// its textbook and stiff examples. Its windows' texts are put into the page when the site is
// built (page_texts.cpp); page/own_window.js, page/stability_window.js and page/step_sizes.js
// show what these return.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "expression/expression.h"
#include "numeric/methods.h"
#include "session/adaptive_runs.h"
#include "page_values.h"
#include "session/own_equation.h"
#include "session/own_system.h"
#include "session/own_worksheet.h"
#include "session/stiffness.h"
#include "session/system_views.h"
#include "sheet_bindings.h"
#include "step_size_values.h"

namespace odestep {
namespace {

using emscripten::val;
using page::OutcomeValue;

// The keys of `ids`, in their order: the page names a method by its key.
val KeysValue(const std::vector<MethodId>& ids) {
  val keys = val::array();
  for (const MethodId id : ids) keys.call<void>("push", std::string(MethodOf(id).key));
  return keys;
}

class PageOwnWorksheet : public page::PageSheet<OwnWorksheet> {
 public:
  // What the window shows before any action: {editN, editYB, buttons} and the choice.
  val View() const {
    const WorksheetView& view = sheet_.view();
    Outcome shown;
    shown.edit_n = view.edit_n;
    shown.edit_yb = view.edit_yb;
    shown.buttons = view.buttons;
    return WithChoice(OutcomeValue(shown));
  }

  val EditFExit(const std::string& f) { return OutcomeValue(sheet_.EditFExit(f)); }
  val EditExactExit(const std::string& exact) {
    return OutcomeValue(sheet_.EditExactExit(exact));
  }
  val EditPointExit(const std::string& text) { return OutcomeValue(sheet_.EditPointExit(text)); }
  val EditRtolExit(const std::string& rtol) { return OutcomeValue(sheet_.EditRtolExit(rtol)); }
  val EditAtolExit(const std::string& atol) { return OutcomeValue(sheet_.EditAtolExit(atol)); }
  // With {reference}: whether the last column is the reference solution, once calculated.
  val ButtonGoClick(const std::string& f, const std::string& exact, const std::string& xa,
                    const std::string& ya, const std::string& xb, const std::string& n,
                    const std::string& m, const std::string& tableau, const std::string& rtol,
                    const std::string& atol) {
    OwnTexts texts{f, exact, xa, ya, xb, n, m, tableau, rtol, atol};
    val report = WithChoice(OutcomeValue(sheet_.ButtonGoClick(texts)));
    if (const SystemViews& views = sheet_.Systems(); sheet_.SystemOnShow() && views.Calculated()) {
      report.set("reference",
                 views.Sheet().LastCalculation()->against() != Against::kClosedForm);
    } else if (const auto& calculation = sheet_.LastCalculation()) {
      report.set("reference", !calculation->own->HasClosedForm());
    }
    return report;
  }
  // A method's switch, the method by its key; `tableau` is what 自分の表 holds now. A key the
  // table does not have changes nothing.
  val ChooseMethod(const std::string& key, bool chosen, const std::string& tableau) {
    const std::optional<MethodId> method = MethodByKey(key);
    return WithChoice(method ? OutcomeValue(sheet_.ChooseMethod(*method, chosen, tableau))
                             : val::object());
  }
  // The methods of `keys` at once, in the table's order (a kept choice); keys the table does not
  // have are left out, and a choice of none or too many is refused as a click's.
  val ChooseMethods(const val& keys) {
    std::vector<MethodId> methods;
    for (const std::string& key : emscripten::vecFromJSArray<std::string>(keys)) {
      if (const std::optional<MethodId> method = MethodByKey(key)) methods.push_back(*method);
    }
    return WithChoice(OutcomeValue(sheet_.ChooseMethods(InTableOrder(methods))));
  }
  val ShowTruth(bool shown) { return WithChoice(OutcomeValue(sheet_.ShowTruth(shown))); }
  val ShowDirectionField(bool shown) {
    return WithChoice(OutcomeValue(sheet_.ShowDirectionField(shown)));
  }
  // A system's views; each report says what they show now ({system}).
  val ShowComponent(int32_t component, bool shown) {
    return WithChoice(OutcomeValue(sheet_.ShowComponent(component, shown)));
  }
  val ShowPhasePlane(bool shown) { return WithChoice(OutcomeValue(sheet_.ShowPhasePlane(shown))); }
  val ChoosePlane(int32_t first, int32_t second) {
    return WithChoice(OutcomeValue(sheet_.ChoosePlane(first, second)));
  }
  // A click on the picture's pixel: a trajectory from there while the phase plane is on show.
  val ClickPlane(int32_t pixel_x, int32_t pixel_y) {
    return WithChoice(OutcomeValue(sheet_.ClickPlane(pixel_x, pixel_y)));
  }
  val ClearTrajectories() { return WithChoice(OutcomeValue(sheet_.ClearTrajectories())); }

  // 安定領域 of the last calculation (StabilityValue), or null while there is none to show (a
  // system's); with `if_new`, null too for the calculation it was last made of, so that an open
  // window follows each new calculation and nothing else.
  val Stability(bool if_new) {
    const std::optional<CalculationInputs>& last = sheet_.LastCalculation();
    if (!sheet_.Results().analysis || (if_new && last == stability_shown_)) return val::null();
    stability_shown_ = last;
    return page::StabilityValue(StabilityViewOf(*last, sheet_.table()), stability_rgba_);
  }

  // 刻み幅 of the embedded pairs on show (StepSizeView), and what its table and buttons ask of
  // the same runs; whether there are any to show decides its menu entry.
  bool HasStepSizes() const { return !sheet_.PairRunsShown().empty(); }
  val StepSizes(bool if_new) { return step_sizes_.Show(sheet_.PairRunsShown(), if_new); }
  val StepSizeTitles(int32_t pair) const { return step_sizes_.Titles(pair); }
  val StepSizeRows(int32_t pair, int32_t first, int32_t count) const {
    return step_sizes_.Rows(pair, first, count);
  }
  std::string StepSizeCsv(int32_t pair) const { return step_sizes_.Csv(pair); }
  val StepSizePng() const { return step_sizes_.Png(); }

 private:
  // The switches as the sheet has them, a refused choice undone: {chosen} the methods' keys,
  // {pairs} whether an embedded pair is among them (its tolerances are read then), {truth} the
  // last column's switch, and {tableauReport} the lines of 自分の表's report as last read.
  val WithChoice(val report) const {
    report.set("chosen", KeysValue(sheet_.ChosenMethods()));
    MethodSet chosen;
    chosen.ids = sheet_.ChosenMethods();
    report.set("pairs", AnyPair(chosen));
    report.set("truth", sheet_.TruthShown());
    report.set("tableauReport", page::TextArray(sheet_.TableauReport()));
    report.set("system", SystemValue());
    return report;
  }

  // The system's views as the desktop's controls show them, a refused choice undone, or null
  // while one equation is on show: {size} the components calculated (0 before), {shown} each
  // component's switch, {plane}, {first} and {second} from 0, {caption}, {trajectories}.
  val SystemValue() const {
    if (!sheet_.SystemOnShow()) return val::null();
    const SystemViews& views = sheet_.Systems();
    val shown = val::array();
    for (int32_t c = 0; c < kMostComponents; ++c) shown.call<void>("push", views.ComponentShown(c));
    val value = val::object();
    value.set("size", views.Calculated() ? views.Sheet().LastCalculation()->system.size() : 0);
    value.set("shown", shown);
    value.set("plane", views.PlaneShown());
    value.set("first", views.PlaneFirst());
    value.set("second", views.PlaneSecond());
    value.set("caption", views.Caption());
    value.set("trajectories", views.TrajectoryCount());
    return value;
  }

  std::optional<CalculationInputs> stability_shown_;
  std::vector<uint8_t> stability_rgba_;
  page::StepSizeView step_sizes_;
};

val TextsValue(const OwnTexts& texts) {
  val value = val::object();
  value.set("f", texts.f);
  value.set("exact", texts.exact);
  value.set("xa", texts.xa);
  value.set("ya", texts.ya);
  value.set("xb", texts.xb);
  value.set("n", texts.n);
  value.set("m", texts.m);
  value.set("tableau", texts.tableau);
  value.set("rtol", texts.rtol);
  value.set("atol", texts.atol);
  return value;
}

// {menu, texts}
val ExampleValue(const OwnExample& example) {
  val entry = val::object();
  entry.set("menu", std::string(example.menu_text));
  entry.set("texts", TextsValue(example.texts));
  return entry;
}

// [{menu, texts}] in the menu's order.
val OwnExampleValues() {
  val examples = val::array();
  for (const OwnExample& example : OwnExamples()) examples.call<void>("push", ExampleValue(example));
  return examples;
}

// The stiff examples, as OwnExampleValues.
val StiffExampleValues() {
  val examples = val::array();
  for (const OwnExample& example : StiffExamples()) {
    examples.call<void>("push", ExampleValue(example));
  }
  return examples;
}

// The textbook's systems, as OwnExampleValues.
val SystemExampleValues() {
  val examples = val::array();
  for (const SystemExample& system : SystemExamples()) {
    examples.call<void>("push", ExampleValue(system.example));
  }
  return examples;
}

val OwnStartTextValues() { return TextsValue(OwnStartTexts()); }

// The picture's designed size: {width, height}.
val OwnGraphSize() {
  val size = val::object();
  size.set("width", kOwnGraphWidth);
  size.set("height", kOwnGraphHeight);
  return size;
}

// The most characters the parser reads: a share link carries no longer equation.
int32_t ExpressionLengthLimit() { return kMaxExpressionLength; }

// The components' names as the listing has them ("ｙ₁" …), one per component a system may have.
val ComponentTitles() {
  val titles = val::array();
  for (int32_t c = 0; c < kMostComponents; ++c) titles.call<void>("push", ComponentTitle(c));
  return titles;
}

}  // namespace
}  // namespace odestep

EMSCRIPTEN_BINDINGS(odestep_own) {
  using odestep::PageOwnWorksheet;
  odestep::page::RegisterSheet(emscripten::class_<PageOwnWorksheet>("OwnWorksheet"))
      .function("View", &PageOwnWorksheet::View)
      .function("EditFExit", &PageOwnWorksheet::EditFExit)
      .function("EditExactExit", &PageOwnWorksheet::EditExactExit)
      .function("EditPointExit", &PageOwnWorksheet::EditPointExit)
      .function("EditRtolExit", &PageOwnWorksheet::EditRtolExit)
      .function("EditAtolExit", &PageOwnWorksheet::EditAtolExit)
      .function("ButtonGoClick", &PageOwnWorksheet::ButtonGoClick)
      .function("ChooseMethod", &PageOwnWorksheet::ChooseMethod)
      .function("ChooseMethods", &PageOwnWorksheet::ChooseMethods)
      .function("ShowTruth", &PageOwnWorksheet::ShowTruth)
      .function("ShowDirectionField", &PageOwnWorksheet::ShowDirectionField)
      .function("ShowComponent", &PageOwnWorksheet::ShowComponent)
      .function("ShowPhasePlane", &PageOwnWorksheet::ShowPhasePlane)
      .function("ChoosePlane", &PageOwnWorksheet::ChoosePlane)
      .function("ClickPlane", &PageOwnWorksheet::ClickPlane)
      .function("ClearTrajectories", &PageOwnWorksheet::ClearTrajectories)
      .function("Stability", &PageOwnWorksheet::Stability)
      .function("HasStepSizes", &PageOwnWorksheet::HasStepSizes)
      .function("StepSizes", &PageOwnWorksheet::StepSizes)
      .function("StepSizeTitles", &PageOwnWorksheet::StepSizeTitles)
      .function("StepSizeRows", &PageOwnWorksheet::StepSizeRows)
      .function("StepSizeCsv", &PageOwnWorksheet::StepSizeCsv)
      .function("StepSizePng", &PageOwnWorksheet::StepSizePng);
  emscripten::function("OwnExamples", &odestep::OwnExampleValues);
  emscripten::function("SystemExamples", &odestep::SystemExampleValues);
  emscripten::function("StiffExamples", &odestep::StiffExampleValues);
  emscripten::function("OwnStartTexts", &odestep::OwnStartTextValues);
  emscripten::function("OwnGraphSize", &odestep::OwnGraphSize);
  emscripten::function("ExpressionLengthLimit", &odestep::ExpressionLengthLimit);
  emscripten::function("ComponentTitles", &odestep::ComponentTitles);
}
