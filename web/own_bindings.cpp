// The border of 「自分の式」 with the core: the window's session (session/own_worksheet.h) with
// JavaScript strings in and the same plain objects out as the main window's (page_values.h),
// its texts and textbook examples. own_page.js shows what these return.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/step_work.h"
#include "expression/expression.h"
#include "page_values.h"
#include "session/own_equation.h"
#include "session/own_worksheet.h"

namespace odestep {
namespace {

using emscripten::val;
using page::OutcomeValue;

class PageOwnWorksheet {
 public:
  void SetImageSize(int32_t width, int32_t height) { sheet_.SetImageSize(width, height); }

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
  val EditNExit(const std::string& n) { return OutcomeValue(sheet_.EditNExit(n)); }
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
  val ButtonWriteClick(const std::string& m) { return OutcomeValue(sheet_.ButtonWriteClick(m)); }
  val ShowColumn(int32_t method, bool shown) {
    return OutcomeValue(sheet_.ShowColumn(method, shown));
  }
  val ShowDirectionField(bool shown) { return OutcomeValue(sheet_.ShowDirectionField(shown)); }

  val Results() const { return page::ResultsValue(sheet_.Results()); }
  std::string TableCsvText() const { return sheet_.CalculationCsv().value_or(""); }
  val PicturePng() const { return page::PngValue(sheet_.picture()); }
  val Picture() { return page::RgbaValue(sheet_.picture(), rgba_); }
  val Analysis() const { return page::AnalysisValue(analysis::Analyse(sheet_)); }
  // A table of the analysis as CSV, made again when saved (page_values.h).
  std::string AnalysisCsv(bool convergence) const {
    return page::AnalysisCsv(analysis::Analyse(sheet_), convergence);
  }
  val StepWork(int32_t row, bool round_trip) const {
    return page::StepWorkValue(sheet_.LastCalculation(), sheet_.Listed(), row, round_trip);
  }
  val StepRowTexts() const {
    return page::StepRowTextsValue(sheet_.LastCalculation(), sheet_.Listed());
  }
  // The step row under the graph's pixel column ("この点の内訳"), or of the listing's line
  // ("この行の内訳"); -1 where there is none.
  int32_t StepRowAtPixel(int32_t pixel_x) const {
    return sheet_.LastCalculation() && sheet_.picture() ? analysis::RowAtPixel(sheet_, pixel_x)
                                                        : -1;
  }
  int32_t StepRowOfLine(int32_t line) const { return analysis::RowOfListingLine(sheet_, line); }

 private:
  OwnWorksheet sheet_;
  std::vector<uint8_t> rgba_;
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

val OwnWindowTextValues() {
  const OwnWindowTexts& texts = kOwnWindowTexts;
  val value = val::object();
  const std::pair<const char*, std::string_view> entries[] = {
      {"title", texts.title},         {"fLabel", texts.f_label},
      {"exactLabel", texts.exact_label}, {"exactHint", texts.exact_hint},
      {"startLabel", texts.start_label}, {"endLabel", texts.end_label},
      {"nLabel", texts.n_label},      {"mLabel", texts.m_label},
      {"go", texts.go},               {"write", texts.write},
      {"field", texts.field},         {"examples", texts.examples},
      {"clear", texts.clear},         {"reference", kReferenceTitle}};
  for (const auto& [key, text] : entries) {
    value.set(key, std::string(text));
  }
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
  emscripten::class_<PageOwnWorksheet>("OwnWorksheet")
      .constructor<>()
      .function("SetImageSize", &PageOwnWorksheet::SetImageSize)
      .function("View", &PageOwnWorksheet::View)
      .function("EditFExit", &PageOwnWorksheet::EditFExit)
      .function("EditExactExit", &PageOwnWorksheet::EditExactExit)
      .function("EditPointExit", &PageOwnWorksheet::EditPointExit)
      .function("EditNExit", &PageOwnWorksheet::EditNExit)
      .function("ButtonGoClick", &PageOwnWorksheet::ButtonGoClick)
      .function("ButtonWriteClick", &PageOwnWorksheet::ButtonWriteClick)
      .function("ShowColumn", &PageOwnWorksheet::ShowColumn)
      .function("ShowDirectionField", &PageOwnWorksheet::ShowDirectionField)
      .function("Results", &PageOwnWorksheet::Results)
      .function("TableCsv", &PageOwnWorksheet::TableCsvText)
      .function("PicturePng", &PageOwnWorksheet::PicturePng)
      .function("Picture", &PageOwnWorksheet::Picture)
      .function("Analysis", &PageOwnWorksheet::Analysis)
      .function("AnalysisCsv", &PageOwnWorksheet::AnalysisCsv)
      .function("StepWork", &PageOwnWorksheet::StepWork)
      .function("StepRowTexts", &PageOwnWorksheet::StepRowTexts)
      .function("StepRowAtPixel", &PageOwnWorksheet::StepRowAtPixel)
      .function("StepRowOfLine", &PageOwnWorksheet::StepRowOfLine);
  emscripten::function("OwnWindowTexts", &odestep::OwnWindowTextValues);
  emscripten::function("OwnExamples", &odestep::OwnExampleValues);
  emscripten::function("OwnStartTexts", &odestep::OwnStartTextValues);
  emscripten::function("OwnGraphSize", &odestep::OwnGraphSize);
  emscripten::function("ExpressionLengthLimit", &odestep::ExpressionLengthLimit);
}
