/*
 * Turns the core's results into JavaScript values, building objects and arrays key by key. Input
 * that is not there gives null, an empty array or an empty string, depending on the function.
 * Plots pass through PartValue and PlotValue, where Aligned puts the lines on one set of abscissae
 * and Values turns the gaps into null. ByteArray copies bytes out of the module's memory, while
 * RgbaValue leaves a view onto a buffer that its caller must keep alive.
 */
#include "page_values.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <cmath>
#include <string_view>

#include "analysis/analysis_csv.h"
#include "analysis/analysis_plot.h"
#include "analysis/analysis_texts.h"
#include "analysis/step_work.h"
#include "display/png_file.h"
#include "numeric/methods.h"
#include "text/number_text.h"

namespace odestep::page {
namespace {

// A plot's coordinates for a chart; NaN, where a line has no point, becomes null.
val Values(const std::vector<double>& values) {
  val array = val::array();
  for (const double value : values) {
    array.call<void>("push", std::isnan(value) ? val::null() : val(value));
  }
  return array;
}

// Ticks carry their labels as ready text beside their positions, so the page need not format
// numbers itself.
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

// A plot's lines over one set of abscissae, as the chart takes them: where the lines have their
// own (accuracy against work), the union of theirs, each line missing where it has no point.
struct AlignedLines {
  // Ascending and without repeats when merged by Aligned; otherwise the plot's own abscissae as
  // they stand.
  std::vector<double> x;
  // Indexed as plot.lines is, which PlotValue relies on to pair y[at] with its line.
  std::vector<std::vector<double>> y;
};

// Keeps plot.x unless some line brings its own abscissae. Lines at {1, 3} and {2, 3} with values
// {a, b} and {c, d} give x {1, 2, 3} and rows {a, NaN, b} and {NaN, c, d}.
AlignedLines Aligned(const analysis::Plot& plot) {
  AlignedLines aligned{plot.x, {}};
  const auto own_x = [](const analysis::PlotLine& line) { return !line.x.empty(); };
  if (std::none_of(plot.lines.begin(), plot.lines.end(), own_x)) {
    for (const analysis::PlotLine& line : plot.lines) aligned.y.push_back(line.y);
    return aligned;
  }
  aligned.x.clear();
  for (const analysis::PlotLine& line : plot.lines) {
    const std::vector<double>& xs = analysis::LineX(plot, line);
    aligned.x.insert(aligned.x.end(), xs.begin(), xs.end());
  }
  // unique drops only neighbouring repeats, so the sort must come first. Abscissae match by exact
  // equality: two that differ in the last bit stay two entries.
  std::sort(aligned.x.begin(), aligned.x.end());
  aligned.x.erase(std::unique(aligned.x.begin(), aligned.x.end()), aligned.x.end());
  for (const analysis::PlotLine& line : plot.lines) {
    const std::vector<double>& xs = analysis::LineX(plot, line);
    // Starts as all NaN, so whatever the loop does not fill stays a gap, also where the line has
    // fewer values than abscissae.
    std::vector<double>& y = aligned.y.emplace_back(aligned.x.size(), std::nan(""));
    for (size_t i = 0; i < xs.size() && i < line.y.size(); ++i) {
      // Finds the exact entry, as each of xs was put into the union above. If a line repeats an
      // abscissa, its later value replaces the earlier one.
      const auto at = std::lower_bound(aligned.x.begin(), aligned.x.end(), xs[i]);
      y[static_cast<size_t>(at - aligned.x.begin())] = line.y[i];
    }
  }
  return aligned;
}

val PlotValue(const analysis::Plot& plot) {
  const AlignedLines aligned = Aligned(plot);
  val lines = val::array();
  for (size_t at = 0; at < plot.lines.size(); ++at) {
    const analysis::PlotLine& line = plot.lines[at];
    val entry = val::object();
    entry.set("label", line.label);
    if (line.method) entry.set("method", std::string(MethodOf(*line.method).key));
    entry.set("y", Values(aligned.y[at]));
    entry.set("width", line.width);
    lines.call<void>("push", entry);
  }
  val result = val::object();
  result.set("title", plot.title);
  result.set("note", plot.note);
  result.set("points", analysis::PointsShown(plot));
  result.set("x", Values(aligned.x));
  result.set("lines", lines);
  result.set("xAxis", AxisValue(plot.x_axis));
  result.set("yAxis", AxisValue(plot.y_axis));
  return result;
}

// A part of the analysis: {plot, (header, rows)} or {reason, title}. Its table's CSV is made
// only when it is saved (AnalysisCsv): checking that every row reads back exactly costs more
// than all the rest of the analysis.
template <class Result, class MakePlot>
val PartValue(const analysis::Part<Result>& part, std::string_view title, MakePlot make_plot) {
  val result = val::object();
  // make_plot needs a result, so without one the reason goes out instead, with a title because
  // there is no plot to supply it.
  if (!part.result) {
    result.set("reason", part.reason);
    result.set("title", std::string(title));
    return result;
  }
  result.set("plot", PlotValue(make_plot(*part.result)));
  return result;
}

}  // namespace

// The shift binds tighter than the mask, so a channel is moved down and then cut to 8 bits; the
// top byte is dropped. 0xff336699 gives "rgb(51, 102, 153)".
std::string CssColour(uint32_t colour) {
  return text::Format("rgb(%d, %d, %d)", {static_cast<int32_t>(colour >> 16 & 0xff),
                                          static_cast<int32_t>(colour >> 8 & 0xff),
                                          static_cast<int32_t>(colour & 0xff)});
}

// Constructing a Uint8Array from the memory view copies its elements, so the result stays good
// after the source is freed or the module's memory grows.
val ByteArray(const uint8_t* bytes, size_t size) {
  return val::global("Uint8Array").new_(val(emscripten::typed_memory_view(size, bytes)));
}
val ByteArray(const std::string& bytes) {
  return ByteArray(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
}

// The tests ask whether a part is present, not what it holds, so an edit field that became empty
// still goes out as an empty string and differs from an unchanged one.
val OutcomeValue(const Outcome& outcome) {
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

val ResultsValue(const ResultsAvailable& available) {
  val results = val::object();
  results.set("listing", available.listing);
  results.set("table", available.table);
  results.set("picture", available.picture);
  results.set("analysis", available.analysis);
  results.set("stepWork", available.step_work);
  results.set("handout", available.handout);
  return results;
}

val PngValue(const Bitmap* bitmap) {
  return bitmap ? ByteArray(PngBytes(*bitmap)) : val::null();
}

// The view points into rgba, so a later call with the same buffer rewrites or moves the bytes
// under an earlier picture.
val RgbaValue(const Bitmap* bitmap, std::vector<uint8_t>& rgba) {
  if (!bitmap) return val::null();
  // Four bytes a pixel. The resize must come before data() is taken, because it may move the
  // buffer.
  rgba.resize(bitmap->pixels.size() * 4);
  uint8_t* out = rgba.data();
  // Shifts fix the order as red, green, blue, alpha, whatever the machine's byte order: 0xff336699
  // becomes 51, 102, 153, 255.
  for (const Rgb pixel : bitmap->pixels) {
    *out++ = static_cast<uint8_t>(pixel >> 16);
    *out++ = static_cast<uint8_t>(pixel >> 8);
    *out++ = static_cast<uint8_t>(pixel);
    *out++ = static_cast<uint8_t>(pixel >> 24);
  }
  val picture = val::object();
  picture.set("width", bitmap->width);
  picture.set("height", bitmap->height);
  picture.set("rgba", val(emscripten::typed_memory_view(rgba.size(), rgba.data())));
  return picture;
}

val StabilityValue(const StabilityView& view, std::vector<uint8_t>& rgba) {
  val key = val::array();
  for (const StabilityKeyLine& line : view.key) {
    val entry = val::object();
    entry.set("colour", CssColour(line.colour));
    entry.set("text", line.text);
    key.call<void>("push", entry);
  }
  val shown = val::object();
  shown.set("heading", view.heading);
  shown.set("picture", RgbaValue(&view.picture, rgba));
  shown.set("key", key);
  shown.set("note", view.note);
  return shown;
}

val AnalysisValue(const std::optional<analysis::Analysis>& analysis) {
  if (!analysis) return val::null();
  val result = val::object();
  result.set("heading", analysis::Heading(analysis->inputs));
  result.set("ruleNotes", analysis::OrderRuleNote() + "\n" + analysis::RoundingRuleNote());
  result.set("errors",
             PartValue(analysis->errors, analysis::kErrorPlotTitle, analysis::ErrorPlot));
  val convergence = PartValue(analysis->convergence, analysis::kConvergencePlotTitle,
                              analysis::ConvergencePlot);
  val rows = val::array();
  // Without a result the page still gets the header and an empty rows array, beside the reason.
  if (analysis->convergence.result) {
    for (const auto& row : analysis::OrderTableRows(*analysis->convergence.result)) {
      rows.call<void>("push", TextArray(row));
    }
  }
  convergence.set("header", TextArray(analysis::OrderTableHeader(analysis->inputs.methods)));
  convergence.set("rows", rows);
  result.set("convergence", convergence);
  result.set("workPrecision", analysis::WorkPrecisionOffered(analysis->inputs));
  return result;
}

val WorkPrecisionValue(const std::optional<analysis::Part<analysis::WorkPrecision>>& work) {
  if (!work) return val::null();
  val result = PartValue(*work, analysis::kWorkPrecisionPlotTitle, analysis::WorkPrecisionPlot);
  // A part without a result ends here with its reason and title; unlike the convergence part, it
  // gets no header or rows.
  if (!work->result) return result;
  val rows = val::array();
  for (const auto& row : analysis::WorkPrecisionRows(*work->result)) {
    rows.call<void>("push", TextArray(row));
  }
  result.set("header", TextArray(analysis::WorkPrecisionHeader()));
  result.set("rows", rows);
  result.set("csv", analysis::WorkPrecisionCsv(*work->result));
  return result;
}

// An empty string stands both for no analysis and for a part without a result.
std::string AnalysisCsv(const std::optional<analysis::Analysis>& analysis, bool convergence) {
  if (!analysis) return "";
  if (convergence) {
    const auto& part = analysis->convergence.result;
    return part ? analysis::ConvergenceCsv(*part) : "";
  }
  const auto& part = analysis->errors.result;
  return part ? analysis::ErrorsCsv(*part) : "";
}

val StepWorkValue(const std::optional<CalculationInputs>& calculation, const ListedRows& listed,
                  int32_t row, bool round_trip) {
  // The test of calculation must come first, as HasStep and WorkOfStep both take the dereferenced
  // value.
  if (!calculation || !analysis::HasStep(*calculation, row)) return val::null();
  const analysis::StepWork work = analysis::WorkOfStep(*calculation, row);
  const analysis::Digits digits =
      round_trip ? analysis::Digits::kRoundTrip : analysis::Digits::kSeven;
  val methods = val::array();
  // One index serves both the inputs' method list and work.methods, so the two must run in the
  // same order.
  for (int method = 0; method < work.inputs.methods.size(); ++method) {
    val part = val::object();
    part.set("key", std::string(work.inputs.methods.at(method).key));
    part.set("title", analysis::MethodTitle(work.inputs.methods, method));
    part.set("lines", TextArray(analysis::MethodLines(work, method, digits)));
    part.set("faulted", work.methods[static_cast<size_t>(method)].faulted);
    methods.call<void>("push", part);
  }
  val shown = val::object();
  shown.set("heading", analysis::Heading(work.inputs));
  shown.set("caption", analysis::StepCaption(work));
  shown.set("steps", work.inputs.n);
  shown.set("listed", listed.Shows(row));
  shown.set("methods", methods);
  return shown;
}

val StepRowTextsValue(const std::optional<CalculationInputs>& calculation,
                      const ListedRows& listed) {
  val texts = val::array();
  if (!calculation) return texts;
  // An entry's index is its row number: n = 3 gives rows 0, 1 and 2, and n = 0 gives an empty
  // array.
  for (int32_t row = 0; row < calculation->n; ++row) {
    texts.call<void>("push", text::Format("%d", {row}) +
                                 std::string(listed.Shows(row) ? analysis::kListedRowMark : ""));
  }
  return texts;
}

}  // namespace odestep::page
