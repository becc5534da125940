/*
 * Gathers a session's last calculation into one list of print blocks: conditions, picture, memo
 * listing, then the analysis and step work that were asked for. HandoutOf is the entry; it first
 * tests that the results offer a handout, because the helpers dereference LastCalculation without
 * a test of their own. The helpers append to the same block vector, so the order of calls is the
 * order on paper. The first parts repeat what the sheet already holds, while the analysis and the
 * step work are worked out during the call.
 */
#include "analysis/handout.h"

#include <algorithm>
#include <string>
#include <utility>
#include <variant>

#include "analysis/analysis.h"
#include "analysis/analysis_plot.h"
#include "analysis/analysis_texts.h"
#include "analysis/plot_sketch.h"
#include "analysis/step_work.h"
#include "numeric/step_methods.h"
#include "session/handout_texts.h"
#include "session/own_equation.h"
#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep::analysis {
namespace {

const HandoutTexts& kTexts = kHandoutTexts;

// Joins the step titles in slot order; the separator goes before each title but the first, so a
// single method gives its bare title.
std::string MethodNames(const MethodSet& methods) {
  std::string names;
  for (int32_t slot = 0; slot < methods.size(); ++slot) {
    if (slot > 0) names += kTexts.list_separator;
    names += methods.at(slot).step_title;
  }
  return names;
}

// The caption without the blank that sets it off in the window.
std::string CurveCaption(const std::string& caption) {
  // A blank or empty caption finds npos, and substr(npos) would throw; it becomes an empty string
  // instead, which Conditions takes as no curve to name.
  const size_t first = caption.find_first_not_of(' ');
  return first == std::string::npos ? std::string() : caption.substr(first);
}

PrintFacts Conditions(const SessionCore& sheet) {
  const CalculationInputs& in = *sheet.LastCalculation();
  PrintFacts facts;
  const auto add = [&facts](std::string_view label, std::string value) {
    facts.rows.emplace_back(std::string(label), std::move(value));
  };
  add(kTexts.equation, EquationText(in));
  // An own equation gets a closed-form row even when it has none, with a text saying so; for other
  // equations the curve row is left out when the caption is blank.
  if (in.own) {
    add(kTexts.exact, in.own->HasClosedForm() ? in.own->exact_text : std::string(kTexts.no_exact));
  } else if (const std::string curve = CurveCaption(sheet.view().caption); !curve.empty()) {
    add(kTexts.curve, curve);
  }
  add(kTexts.methods, MethodNames(in.methods));
  add(kTexts.start, text::Format(kTexts.start_format, {std::string_view(FormatRoundTrip(in.xa)),
                                                       std::string_view(FormatRoundTrip(in.ya))}));
  add(kTexts.end_x, FormatRoundTrip(in.xb));
  add(kTexts.n, text::Format("%d", {in.n}));
  add(kTexts.h, FormatRoundTrip(StepWidth(in.xa, in.xb, in.n)));
  add(kTexts.m, text::Format(kTexts.m_format, {sheet.Listed().row_step}));
  add(kTexts.end_value, sheet.view().edit_yb);
  return facts;
}

// The memo's lines: the header, an empty line, the listed rows, then any notes under them.
PrintListing Listing(const SessionCore& sheet) {
  const std::vector<std::string>& lines = sheet.view().listing;
  const ListedRows& listed = sheet.Listed();
  const size_t first_row = 2;
  const size_t rows_end = std::min(
      lines.size(), first_row + static_cast<size_t>(listed.last_index / listed.row_step) + 1);
  PrintListing listing{lines.empty() ? std::string() : lines.front(), {}, {}};
  for (size_t i = first_row; i < lines.size(); ++i) {
    (i < rows_end ? listing.rows : listing.notes).push_back(lines[i]);
  }
  return listing;
}

// A part of the analysis: its plot and what follows it, or why there is none (said once where
// both parts have the same reason).
template <class Result, class Follow>
void AddPart(const Part<Result>& part, Plot (*make_plot)(const Result&), Follow follow,
             std::vector<PrintBlock>& blocks) {
  // Only the last block is compared, so a repeated reason is dropped when it directly follows
  // itself; under a new heading it is printed again.
  if (!part.result) {
    const auto* said = blocks.empty() ? nullptr : std::get_if<PrintParagraph>(&blocks.back());
    if (!said || said->text != part.reason) blocks.emplace_back(PrintParagraph{part.reason});
    return;
  }
  const Plot plot = make_plot(*part.result);
  blocks.emplace_back(PlotGraph(plot));
  if (!plot.note.empty()) blocks.emplace_back(PrintParagraph{plot.note});
  follow(*part.result);
}

void AddAnalysis(const SessionCore& sheet, const HandoutParts& parts,
                 std::vector<PrintBlock>& blocks) {
  blocks.emplace_back(PrintHeading{std::string(kTexts.convergence)});
  // One Analyse call serves each part below; the flags only choose which of its results are
  // printed.
  const Analysis analysis = Analyse(*sheet.LastCalculation(), sheet.table());
  if (parts.errors) AddPart(analysis.errors, &ErrorPlot, [](const ErrorProfile&) {}, blocks);
  if (parts.convergence) {
    AddPart(analysis.convergence, &ConvergencePlot, [&blocks](const Convergence& convergence) {
      blocks.emplace_back(PrintTable{OrderTableHeader(convergence.methods),
                                     OrderTableRows(convergence)});
      // Both notes depend on what the errors were measured against, so they take it from the same
      // result as the table.
      blocks.emplace_back(PrintParagraph{OrderRuleNote(convergence.against)});
      blocks.emplace_back(PrintParagraph{RoundingRuleNote(convergence.against)});
    }, blocks);
  }
  if (!parts.work_precision) return;
  const std::optional<Part<WorkPrecision>> work = WorkPrecisionOf(analysis);
  // Tested before the heading is added, so that a calculation without this part gets no heading
  // with nothing under it.
  if (!work) return;
  blocks.emplace_back(PrintHeading{std::string(kWorkPrecisionPlotTitle)});
  AddPart(*work, &WorkPrecisionPlot, [&blocks](const WorkPrecision& points) {
    blocks.emplace_back(PrintTable{WorkPrecisionHeader(), WorkPrecisionRows(points)});
  }, blocks);
}

void AddStepWork(const CalculationInputs& in, int32_t row, std::vector<PrintBlock>& blocks) {
  // A row that begins no step raises its fault here and passes out through HandoutOf, so the
  // caller gets no half-filled document.
  const StepWork work = WorkOfStep(in, row);
  blocks.emplace_back(PrintHeading{std::string(kTexts.step_work) + "　" + StepCaption(work)});
  for (int method = 0; method < in.methods.size(); ++method) {
    blocks.emplace_back(
        PrintLines{MethodTitle(in.methods, method), MethodLines(work, method, Digits::kSeven)});
  }
}

}  // namespace

std::optional<PrintDocument> HandoutOf(const SessionCore& sheet, const HandoutParts& parts) {
  if (!sheet.Results().handout) return std::nullopt;
  const CalculationInputs& in = *sheet.LastCalculation();
  PrintDocument document{std::string(kTexts.title), Heading(in), {}};
  std::vector<PrintBlock>& blocks = document.blocks;
  blocks.emplace_back(PrintHeading{std::string(kTexts.conditions)});
  blocks.emplace_back(Conditions(sheet));
  blocks.emplace_back(PrintHeading{std::string(kTexts.graph)});
  // Without a sketch a paragraph takes its place, so the graph heading is never left bare.
  if (const Sketch* sketch = sheet.PictureSketch()) {
    blocks.emplace_back(PrintGraph{*sketch, sheet.PictureKey()});
  } else {
    blocks.emplace_back(PrintParagraph{std::string(kTexts.no_graph)});
  }
  blocks.emplace_back(PrintHeading{std::string(kTexts.listing)});
  blocks.emplace_back(Listing(sheet));
  // The analysis is run only if at least one of its parts is wanted.
  if (parts.errors || parts.convergence || parts.work_precision) AddAnalysis(sheet, parts, blocks);
  for (const int32_t row : parts.step_rows) AddStepWork(in, row, blocks);
  return document;
}

}  // namespace odestep::analysis
