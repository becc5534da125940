// The page's border with the core: the worksheet's actions with JavaScript strings in and plain
// JavaScript objects out, the interface texts, the picture as RGBA bytes for a canvas, and what
// the page saves, copies and plots, made by the same functions the command line uses. Nothing
// here decides anything; page.js shows what these return.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/step_work.h"
#include "page_values.h"
#include "session/interface_texts.h"
#include "session/worksheet.h"
#include "text/number_text.h"

namespace odestep {
namespace {

using emscripten::val;
using page::TextArray;

// A finished calculation as the page's module hands it to the analysis's worker: its inputs
// and its table byte for byte, which holds because both run one build of the module. The
// worker's analysis is then the one the page's worksheet would make, without holding it up.
struct CalculationCopy {
  Equation equation;
  double curve_const;
  int32_t n;
  double xa;
  double ya;
  double xb;
  SolutionTable table;
};
static_assert(std::is_trivially_copyable_v<CalculationCopy>);

// The analysis of a CalculationCopy's bytes; nothing for bytes of another size.
std::optional<analysis::Analysis> AnalyseCopy(const val& bytes) {
  const auto copy = std::make_unique<CalculationCopy>();
  if (bytes["length"].as<size_t>() != sizeof *copy) return std::nullopt;
  val(emscripten::typed_memory_view(sizeof *copy, reinterpret_cast<uint8_t*>(copy.get())))
      .call<void>("set", bytes);
  const CalculationInputs inputs{.equation = copy->equation,
                                 .curve_const = copy->curve_const,
                                 .n = copy->n,
                                 .xa = copy->xa,
                                 .ya = copy->ya,
                                 .xb = copy->xb};
  return analysis::Analyse(inputs, copy->table);
}

// AnalysisValue of a CalculationCopy's bytes, or null.
val AnalysisOfCopy(const val& bytes) { return page::AnalysisValue(AnalyseCopy(bytes)); }

// The CSV of the errors' or the convergence's table of a CalculationCopy's bytes (AnalysisCsv).
std::string AnalysisCsvOfCopy(const val& bytes, bool convergence) {
  return page::AnalysisCsv(AnalyseCopy(bytes), convergence);
}

// One session of the page. Each action returns what it changed, in the worksheet's order:
//   {editN?, editYB?, caption?, picture?, listing?: [lines], buttons?: {go, write, graph},
//    box?: {error, text}}; a part that did not change is left out.
class PageWorksheet {
 public:
  void SetImageSize(int32_t width, int32_t height) { sheet_.SetImageSize(width, height); }

  val FormCreate(const std::string& n) { return Report(sheet_.FormCreate(n)); }
  val ComboBoxEquationChange(int32_t index, const std::string& xa, const std::string& ya) {
    return Report(sheet_.ComboBoxEquationChange(index, xa, ya));
  }
  val EditXAExit(const std::string& xa, const std::string& ya) {
    return Report(sheet_.EditXAExit(xa, ya));
  }
  val EditNExit(const std::string& n) { return Report(sheet_.EditNExit(n)); }
  val ButtonGoClick(const std::string& xa, const std::string& ya, const std::string& xb,
                    const std::string& m) {
    return Report(sheet_.ButtonGoClick({xa, ya, xb}, m));
  }
  val ButtonWriteClick(const std::string& m) { return Report(sheet_.ButtonWriteClick(m)); }
  val ButtonGraphClick() { return Report(sheet_.ButtonGraphClick()); }
  val RadioGroupHouClick(int32_t method) { return Report(sheet_.RadioGroupHouClick(method)); }

  // The methods drawn over the picture since it was last cleared, in order: what a share link
  // replays.
  val DrawnMethods() const {
    val methods = val::array();
    for (const int32_t method : sheet_.DrawnMethods()) methods.call<void>("push", method);
    return methods;
  }

  // Which of the results there are (page_values.h).
  val Results() const { return page::ResultsValue(sheet_.Results()); }

  // The table of the last calculation as --format csv writes it; empty before there is one.
  std::string TableCsvText() const {
    return sheet_.CalculationCsv().value_or("");
  }

  // The picture as --graph writes it, or null before the first drawing.
  val PicturePng() const { return page::PngValue(sheet_.picture().bitmap()); }

  // "誤差と収束" of the last calculation, or null before there is one:
  //   {heading, ruleNotes, errors: part, convergence: part + {header, rows}}.
  val Analysis() const { return page::AnalysisValue(analysis::Analyse(sheet_)); }

  // The last calculation for the analysis's worker (AnalysisOfCopy), or null before there is
  // one. A copy, so that the page's worksheet goes on meanwhile.
  val CalculationCopyBytes() const {
    const std::optional<CalculationInputs>& inputs = sheet_.LastCalculation();
    if (!inputs || inputs->own) return val::null();
    const auto copy = std::make_unique<CalculationCopy>(CalculationCopy{
        inputs->equation, inputs->curve_const, inputs->n, inputs->xa, inputs->ya, inputs->xb,
        sheet_.table()});
    return page::ByteArray(reinterpret_cast<const uint8_t*>(copy.get()), sizeof *copy);
  }

  // The picture's bytes for a canvas (page_values.h), or null before the first drawing.
  val Picture() { return page::RgbaValue(sheet_.picture().bitmap(), rgba_); }

  // The step work of the last calculation from row `row`, or null without a calculation or for
  // a row outside 0 … N − 1:
  //   {heading, caption, steps: N, listed: whether the memo lists the row,
  //    methods: [{title, lines: [...], faulted}]}
  val StepWork(int32_t row, bool round_trip) const {
    return page::StepWorkValue(sheet_.LastCalculation(), sheet_.Listed(), row, round_trip);
  }
  // The step row nearest the graph's pixel column `pixel_x` ("この点の内訳"), or of the memo's
  // listing line `line` ("この行の内訳"); -1 where there is none.
  int32_t StepRowAtPixel(int32_t pixel_x) const {
    return sheet_.LastCalculation() ? analysis::RowAtPixel(sheet_, pixel_x) : -1;
  }
  int32_t StepRowOfLine(int32_t line) const { return analysis::RowOfListingLine(sheet_, line); }
  // The row chooser's texts for rows 0 … N − 1, a listed row marked as on the desktop; an empty
  // array without a calculation.
  val StepRowTexts() const {
    return page::StepRowTextsValue(sheet_.LastCalculation(), sheet_.Listed());
  }

 private:
  static val Report(const Outcome& outcome) { return page::OutcomeValue(outcome); }

  Worksheet sheet_;
  std::vector<uint8_t> rgba_;
};

val EquationItemTexts() { return TextArray(EquationItems()); }
val HelpLineTexts() { return TextArray(HelpLines()); }

val StartTextValues() {
  val texts = val::object();
  texts.set("xa", std::string(kStartTexts.xa));
  texts.set("ya", std::string(kStartTexts.ya));
  texts.set("xb", std::string(kStartTexts.xb));
  texts.set("yb", std::string(kStartTexts.yb));
  texts.set("n", std::string(kStartTexts.n));
  texts.set("m", std::string(kStartTexts.m));
  texts.set("caption", std::string(kStartTexts.caption));
  texts.set("prompt", std::string(kEquationPrompt));
  return texts;
}

// The methods' colours on the graph, for the analysis's lines: "rgb(0, 0, 255)", …
val MethodColours() {
  val colours = val::array();
  for (const Rgb colour : kMethodColors) {
    colours.call<void>("push", text::Format("rgb(%d, %d, %d)",
                                            {static_cast<int32_t>(colour >> 16 & 0xff),
                                             static_cast<int32_t>(colour >> 8 & 0xff),
                                             static_cast<int32_t>(colour & 0xff)}));
  }
  return colours;
}

int32_t EquationIndexOf(const std::string& text) { return EquationIndexOfText(text); }
void SetDecimalSeparator(const std::string& separator) { text::SetDecimalSeparator(separator); }

}  // namespace
}  // namespace odestep

EMSCRIPTEN_BINDINGS(odestep) {
  using odestep::PageWorksheet;
  emscripten::class_<PageWorksheet>("Worksheet")
      .constructor<>()
      .function("SetImageSize", &PageWorksheet::SetImageSize)
      .function("FormCreate", &PageWorksheet::FormCreate)
      .function("ComboBoxEquationChange", &PageWorksheet::ComboBoxEquationChange)
      .function("EditXAExit", &PageWorksheet::EditXAExit)
      .function("EditNExit", &PageWorksheet::EditNExit)
      .function("ButtonGoClick", &PageWorksheet::ButtonGoClick)
      .function("ButtonWriteClick", &PageWorksheet::ButtonWriteClick)
      .function("ButtonGraphClick", &PageWorksheet::ButtonGraphClick)
      .function("RadioGroupHouClick", &PageWorksheet::RadioGroupHouClick)
      .function("Picture", &PageWorksheet::Picture)
      .function("DrawnMethods", &PageWorksheet::DrawnMethods)
      .function("Results", &PageWorksheet::Results)
      .function("TableCsv", &PageWorksheet::TableCsvText)
      .function("PicturePng", &PageWorksheet::PicturePng)
      .function("Analysis", &PageWorksheet::Analysis)
      .function("CalculationCopy", &PageWorksheet::CalculationCopyBytes)
      .function("StepWork", &PageWorksheet::StepWork)
      .function("StepRowAtPixel", &PageWorksheet::StepRowAtPixel)
      .function("StepRowOfLine", &PageWorksheet::StepRowOfLine)
      .function("StepRowTexts", &PageWorksheet::StepRowTexts);
  emscripten::function("EquationItems", &odestep::EquationItemTexts);
  emscripten::function("HelpLines", &odestep::HelpLineTexts);
  emscripten::function("StartTexts", &odestep::StartTextValues);
  emscripten::function("MethodColours", &odestep::MethodColours);
  emscripten::function("AnalysisOfCopy", &odestep::AnalysisOfCopy);
  emscripten::function("AnalysisCsvOfCopy", &odestep::AnalysisCsvOfCopy);
  emscripten::function("EquationIndexOfText", &odestep::EquationIndexOf);
  emscripten::function("SetDecimalSeparator", &odestep::SetDecimalSeparator);
}
