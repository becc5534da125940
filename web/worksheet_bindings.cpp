// The page's border with the core: the worksheet's actions with JavaScript strings in and plain
// JavaScript objects out, the interface texts, the picture as RGBA bytes for a canvas, and what
// the page saves, copies and plots, made by the same functions the command line uses. Nothing
// here decides anything; page.js shows what these return.

#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cmath>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <type_traits>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/analysis_csv.h"
#include "analysis/analysis_plot.h"
#include "analysis/analysis_texts.h"
#include "analysis/step_work.h"
#include "display/png_file.h"
#include "session/interface_texts.h"
#include "session/table_csv.h"
#include "session/worksheet.h"
#include "text/number_text.h"

namespace odestep {
namespace {

using emscripten::val;

template <typename Texts>
val TextArray(const Texts& texts) {
  val array = val::array();
  for (const auto& text : texts) array.call<void>("push", std::string(text));
  return array;
}

// A copy the page keeps, not a view into the module's memory.
val ByteArray(const uint8_t* bytes, size_t size) {
  return val::global("Uint8Array").new_(val(emscripten::typed_memory_view(size, bytes)));
}
val ByteArray(const std::string& bytes) {
  return ByteArray(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// A plot's coordinates for a chart; NaN, where a line has no point, becomes null.
val Values(const std::vector<double>& values) {
  val array = val::array();
  for (const double value : values) {
    array.call<void>("push", std::isnan(value) ? val::null() : val(value));
  }
  return array;
}

val AxisValue(const analysis::PlotAxis& axis) {
  val ticks = val::array();
  for (const Tick& tick : axis.ticks) {
    val entry = val::object();
    entry.set("value", tick.value);
    entry.set("label", tick.label);
    ticks.call<void>("push", entry);
  }
  val result = val::object();
  result.set("low", axis.low);
  result.set("high", axis.high);
  result.set("title", axis.title);
  result.set("ticks", ticks);
  return result;
}

val PlotValue(const analysis::Plot& plot) {
  val lines = val::array();
  for (const analysis::PlotLine& line : plot.lines) {
    val entry = val::object();
    entry.set("label", line.label);
    entry.set("y", Values(line.y));
    lines.call<void>("push", entry);
  }
  val result = val::object();
  result.set("title", plot.title);
  result.set("note", plot.note);
  result.set("x", Values(plot.x));
  result.set("lines", lines);
  result.set("xAxis", AxisValue(plot.x_axis));
  result.set("yAxis", AxisValue(plot.y_axis));
  return result;
}

// A part of the analysis: {plot, (header, rows)} or {reason, title}. Its table's CSV is made
// only when it is saved (AnalysisCsvOfCopy): checking that every row reads back exactly costs
// more than all the rest of the analysis.
template <class Result, class MakePlot>
val PartValue(const analysis::Part<Result>& part, std::string_view title, MakePlot make_plot) {
  val result = val::object();
  if (!part.result) {
    result.set("reason", part.reason);
    result.set("title", std::string(title));
    return result;
  }
  result.set("plot", PlotValue(make_plot(*part.result)));
  return result;
}

// "誤差と収束":
//   {heading, ruleNotes, errors: part, convergence: part + {header, rows}}.
val AnalysisValue(const analysis::Analysis& analysis) {
  val result = val::object();
  result.set("heading", analysis::Heading(analysis.inputs));
  result.set("ruleNotes", analysis::OrderRuleNote() + "\n" + analysis::RoundingRuleNote());
  result.set("errors", PartValue(analysis.errors, analysis::kErrorPlotTitle, analysis::ErrorPlot));
  val convergence = PartValue(analysis.convergence, analysis::kConvergencePlotTitle,
                              analysis::ConvergencePlot);
  val rows = val::array();
  if (analysis.convergence.result) {
    for (const auto& row : analysis::OrderTableRows(*analysis.convergence.result)) {
      rows.call<void>("push", TextArray(row));
    }
  }
  convergence.set("header", TextArray(analysis::OrderTableHeader()));
  convergence.set("rows", rows);
  result.set("convergence", convergence);
  return result;
}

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
val AnalysisOfCopy(const val& bytes) {
  const std::optional<analysis::Analysis> analysis = AnalyseCopy(bytes);
  return analysis ? AnalysisValue(*analysis) : val::null();
}

// The CSV of the errors' or the convergence's table of a CalculationCopy's bytes, as the
// command line's --errors and --convergence write it; empty where the part could not be made.
std::string AnalysisCsvOfCopy(const val& bytes, bool convergence) {
  const std::optional<analysis::Analysis> analysis = AnalyseCopy(bytes);
  if (!analysis) return "";
  if (convergence) {
    const auto& part = analysis->convergence.result;
    return part ? analysis::ConvergenceCsv(*part) : "";
  }
  const auto& part = analysis->errors.result;
  return part ? analysis::ErrorsCsv(*part) : "";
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

  // Which of the results there are to save, copy or analyse:
  //   {listing, table, picture, analysis, stepWork}.
  val Results() const {
    const ResultsAvailable available = sheet_.Results();
    val results = val::object();
    results.set("listing", available.listing);
    results.set("table", available.table);
    results.set("picture", available.picture);
    results.set("analysis", available.analysis);
    results.set("stepWork", available.step_work);
    return results;
  }

  // The table of the last calculation as --format csv writes it; empty before there is one.
  std::string TableCsvText() const {
    return sheet_.CalculationCsv().value_or("");
  }

  // The picture as --graph writes it, or null before the first drawing.
  val PicturePng() const {
    const Bitmap* bitmap = sheet_.picture().bitmap();
    return bitmap ? ByteArray(PngBytes(*bitmap)) : val::null();
  }

  // "誤差と収束" of the last calculation (AnalysisValue), or null before there is one.
  val Analysis() const {
    const std::optional<analysis::Analysis> analysis = analysis::Analyse(sheet_);
    return analysis ? AnalysisValue(*analysis) : val::null();
  }

  // The last calculation for the analysis's worker (AnalysisOfCopy), or null before there is
  // one. A copy, so that the page's worksheet goes on meanwhile.
  val CalculationCopyBytes() const {
    const std::optional<CalculationInputs>& inputs = sheet_.LastCalculation();
    if (!inputs || inputs->own) return val::null();
    const auto copy = std::make_unique<CalculationCopy>(CalculationCopy{
        inputs->equation, inputs->curve_const, inputs->n, inputs->xa, inputs->ya, inputs->xb,
        sheet_.table()});
    return ByteArray(reinterpret_cast<const uint8_t*>(copy.get()), sizeof *copy);
  }

  // {width, height, rgba: Uint8Array} copied out of the 0xffRRGGBB bitmap, or null before the
  // first drawing. The bytes are a view into the module's memory: copy them before calling in
  // again.
  val Picture() {
    const Bitmap* bitmap = sheet_.picture().bitmap();
    if (!bitmap) return val::null();
    rgba_.resize(bitmap->pixels.size() * 4);
    uint8_t* out = rgba_.data();
    for (const Rgb pixel : bitmap->pixels) {
      *out++ = static_cast<uint8_t>(pixel >> 16);
      *out++ = static_cast<uint8_t>(pixel >> 8);
      *out++ = static_cast<uint8_t>(pixel);
      *out++ = static_cast<uint8_t>(pixel >> 24);
    }
    val picture = val::object();
    picture.set("width", bitmap->width);
    picture.set("height", bitmap->height);
    picture.set("rgba", val(emscripten::typed_memory_view(rgba_.size(), rgba_.data())));
    return picture;
  }

  // The step work of the last calculation from row `row`, or null without a calculation or for
  // a row outside 0 … N − 1:
  //   {heading, caption, steps: N, listed: whether the memo lists the row,
  //    methods: [{title, lines: [...], faulted}]}
  val StepWork(int32_t row, bool round_trip) const {
    if (!sheet_.LastCalculation() || !analysis::HasStep(*sheet_.LastCalculation(), row)) {
      return val::null();
    }
    const analysis::StepWork work = analysis::WorkOfStep(*sheet_.LastCalculation(), row);
    const analysis::Digits digits =
        round_trip ? analysis::Digits::kRoundTrip : analysis::Digits::kSeven;
    val methods = val::array();
    for (int method = 0; method < kMethodCount; ++method) {
      val part = val::object();
      part.set("title", analysis::MethodTitle(method));
      part.set("lines", TextArray(analysis::MethodLines(work, method, digits)));
      part.set("faulted", work.methods[static_cast<size_t>(method)].faulted);
      methods.call<void>("push", part);
    }
    val shown = val::object();
    shown.set("heading", analysis::Heading(work.inputs));
    shown.set("caption", analysis::StepCaption(work));
    shown.set("steps", work.inputs.n);
    shown.set("listed", sheet_.Listed().Shows(row));
    shown.set("methods", methods);
    return shown;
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
    val texts = val::array();
    if (!sheet_.LastCalculation()) return texts;
    for (int32_t row = 0; row < sheet_.LastCalculation()->n; ++row) {
      texts.call<void>("push", text::Format("%d", {row}) +
                                   std::string(sheet_.Listed().Shows(row) ? analysis::kListedRowMark
                                                                          : ""));
    }
    return texts;
  }

 private:
  static val Report(const Outcome& outcome) {
    val report = val::object();
    if (outcome.edit_n) report.set("editN", *outcome.edit_n);
    if (outcome.edit_yb) report.set("editYB", *outcome.edit_yb);
    if (outcome.caption) report.set("caption", *outcome.caption);
    if (outcome.picture) report.set("picture", true);
    if (outcome.listing) report.set("listing", TextArray(*outcome.listing));
    if (outcome.buttons) {
      val buttons = val::object();
      buttons.set("go", outcome.buttons->go);
      buttons.set("write", outcome.buttons->write);
      buttons.set("graph", outcome.buttons->graph);
      report.set("buttons", buttons);
    }
    if (outcome.box) {
      val box = val::object();
      box.set("error", outcome.box->kind == BoxKind::Error);
      box.set("text", outcome.box->text);
      report.set("box", box);
    }
    return report;
  }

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
