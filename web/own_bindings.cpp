// The border of 「自分の式」 with the core: the window's session (session/own_worksheet.h) with
// JavaScript strings in and the same plain objects out as the main window's (page_values.h), what
// it answers alike with the main window (sheet_bindings.h), and its textbook examples. Its
// window's texts are put into the page when the site is built (page_texts.cpp);
// page/own_window.js shows what these return.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "expression/expression.h"
#include "page_values.h"
#include "session/own_equation.h"
#include "session/own_worksheet.h"
#include "sheet_bindings.h"

namespace odestep {
namespace {

using emscripten::val;
using page::OutcomeValue;

class PageOwnWorksheet : public page::PageSheet<OwnWorksheet> {
 public:
  // What the window shows before any action: {editN, editYB, buttons}.
  val View() const {
    const WorksheetView& view = sheet_.view();
    Outcome shown;
    shown.edit_n = view.edit_n;
    shown.edit_yb = view.edit_yb;
    shown.buttons = view.buttons;
    return OutcomeValue(shown);
  }

  val EditFExit(const std::string& f) { return OutcomeValue(sheet_.EditFExit(f)); }
  val EditExactExit(const std::string& exact) {
    return OutcomeValue(sheet_.EditExactExit(exact));
  }
  val EditPointExit(const std::string& text) { return OutcomeValue(sheet_.EditPointExit(text)); }
  // With {reference}: whether the last column is the reference solution, once calculated.
  val ButtonGoClick(const std::string& f, const std::string& exact, const std::string& xa,
                    const std::string& ya, const std::string& xb, const std::string& n,
                    const std::string& m) {
    val report = OutcomeValue(sheet_.ButtonGoClick({f, exact, xa, ya, xb, n, m}));
    if (const auto& calculation = sheet_.LastCalculation()) {
      report.set("reference", !calculation->own->HasClosedForm());
    }
    return report;
  }
  // The page's switches: the classic three as columns, then the last column on the graph. The
  // report says which are on, a refused choice undone.
  val ShowColumn(int32_t method, bool shown) {
    const MethodSet classic;
    val report = OutcomeValue(method == classic.size()
                                  ? sheet_.ShowTruth(shown)
                                  : sheet_.ChooseMethod(classic.at(method).id, shown));
    const std::vector<MethodId>& chosen = sheet_.ChosenMethods();
    val switches = val::array();
    for (const MethodId id : classic.ids) {
      switches.call<void>("push", std::find(chosen.begin(), chosen.end(), id) != chosen.end());
    }
    switches.call<void>("push", sheet_.TruthShown());
    report.set("shown", switches);
    return report;
  }
  val ShowDirectionField(bool shown) { return OutcomeValue(sheet_.ShowDirectionField(shown)); }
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
  return value;
}

// [{menu, texts}] in the menu's order.
val OwnExampleValues() {
  val examples = val::array();
  for (const OwnExample& example : OwnExamples()) {
    val entry = val::object();
    entry.set("menu", std::string(example.menu_text));
    entry.set("texts", TextsValue(example.texts));
    examples.call<void>("push", entry);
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

}  // namespace
}  // namespace odestep

EMSCRIPTEN_BINDINGS(odestep_own) {
  using odestep::PageOwnWorksheet;
  odestep::page::RegisterSheet(emscripten::class_<PageOwnWorksheet>("OwnWorksheet"))
      .function("View", &PageOwnWorksheet::View)
      .function("EditFExit", &PageOwnWorksheet::EditFExit)
      .function("EditExactExit", &PageOwnWorksheet::EditExactExit)
      .function("EditPointExit", &PageOwnWorksheet::EditPointExit)
      .function("ButtonGoClick", &PageOwnWorksheet::ButtonGoClick)
      .function("ShowColumn", &PageOwnWorksheet::ShowColumn)
      .function("ShowDirectionField", &PageOwnWorksheet::ShowDirectionField);
  emscripten::function("OwnExamples", &odestep::OwnExampleValues);
  emscripten::function("OwnStartTexts", &odestep::OwnStartTextValues);
  emscripten::function("OwnGraphSize", &odestep::OwnGraphSize);
  emscripten::function("ExpressionLengthLimit", &odestep::ExpressionLengthLimit);
}
