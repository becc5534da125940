/*
 * Runs the embedded pairs among a calculation's methods again on their own adaptive steps and
 * turns the recorded runs into counts, table rows, CSV, picture series and graph marks. Both
 * overloads of PairRuns go through RunPairs, a single equation as a system of one component, so
 * the functions after it handle one kind of run. The first entry of a run's steps is the start
 * rather than a step, so rows leave two cells empty there and the pictures count from the second
 * entry.
 */
#include "session/adaptive_runs.h"

#include <algorithm>
#include <cmath>

#include "session/own_equation.h"
#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep {
namespace {

// Methods without a pair are skipped, so a run's place in the result need not be its method's
// place in the set; the id it carries tells which method it is.
template <class F>
std::vector<PairRun> RunPairs(const MethodSet& methods, const F& f, double xa,
                              const SystemState& ya, double xb) {
  std::vector<PairRun> runs;
  for (const MethodId id : methods.ids) {
    const Method& method = MethodOf(id);
    if (method.pair == nullptr) continue;
    PairRun& pair = runs.emplace_back(PairRun{.id = id, .tolerances = methods.tolerances});
    // The solver fills pair.run in place, so the steps recorded before an error are still there
    // when the fault is stored beside them. The reference stays valid because nothing is appended
    // to runs until the next turn of the loop.
    pair.fault = GuardedBox([&] {
      SolveAdaptive(*method.pair, f, xa, ya, xb, methods.tolerances, pair.run,
                    [](const DenseStep<SystemState>&) {});
    });
  }
  return runs;
}

// x, h and the estimate around each component's title.
std::vector<std::string> StepTitles(const Method& method, int32_t components) {
  // Two components make five titles: x, h, one for each component, and the estimate.
  // PairStepFields must push its cells in this same order and number.
  std::vector<std::string> titles = {"x", "h"};
  const std::string name(method.name);
  for (int32_t c = 0; c < components; ++c) {
    titles.push_back(name + " " + (components == 1 ? std::string("y") : ComponentCsvTitle(c)));
  }
  titles.push_back(name + " 誤差の見積り");
  return titles;
}

}  // namespace

std::vector<PairRun> PairRuns(const CalculationInputs& inputs) {
  if (!inputs.own) return {};
  const Expression& f = inputs.own->f;
  const auto slope = [&f](double x, const SystemState& y) {
    return SystemState{1, {f(x, y.value[0])}};
  };
  return RunPairs(inputs.methods, slope, inputs.xa, SystemState{1, {inputs.ya}}, inputs.xb);
}

std::vector<PairRun> PairRuns(const SystemInputs& inputs) {
  return RunPairs(inputs.methods, inputs.system, inputs.xa, inputs.ya, inputs.xb);
}

bool OnlyPairs(const MethodSet& methods) {
  // An empty set gives true here, but false from AnyPair.
  return std::all_of(methods.ids.begin(), methods.ids.end(),
                     [](MethodId id) { return MethodOf(id).pair != nullptr; });
}

bool AnyPair(const MethodSet& methods) {
  return std::any_of(methods.ids.begin(), methods.ids.end(),
                     [](MethodId id) { return MethodOf(id).pair != nullptr; });
}

std::string PairCounts(const PairRun& pair) {
  return text::Format("%s: 採用 %d 歩、棄却 %d 歩、f の評価 %d 回",
                      {MethodOf(pair.id).key, pair.run.Accepted(), pair.run.Rejected(),
                       pair.run.evaluations});
}

std::string PairCountsLine(const PairRun& pair) {
  const std::string counts = PairCounts(pair);
  return pair.fault ? counts + "　" + pair.fault->text : counts;
}

std::string StepSizeHeading(const std::vector<PairRun>& runs) {
  // The first run can speak for the whole list because RunPairs gives each run the tolerances of
  // the same method set.
  if (runs.empty()) return "埋め込み対の計算がありません";
  const std::string rtol = FormatRoundTrip(runs.front().tolerances.rtol);
  const std::string atol = FormatRoundTrip(runs.front().tolerances.atol);
  return text::Format("埋め込み対が選んだ刻み幅（相対許容誤差 %s、絶対許容誤差 %s）",
                      {std::string_view(rtol), std::string_view(atol)});
}

namespace {

int32_t ComponentsOf(const PairRun& pair) {
  const std::vector<AcceptedStep<SystemState>>& steps = pair.run.steps;
  // A run that recorded no entry at all counts as one component, so that its titles can still be
  // formed.
  return steps.empty() ? 1 : steps.front().y.size;
}

}  // namespace

std::vector<std::string> PairStepTitles(const PairRun& pair) {
  return StepTitles(MethodOf(pair.id), ComponentsOf(pair));
}

std::vector<std::string> PairStepFields(const PairRun& pair, size_t row) {
  const AcceptedStep<SystemState>& step = pair.run.steps.at(row);
  const bool start = row == 0;
  std::vector<std::string> fields = {FormatRoundTrip(step.x),
                                     start ? std::string() : FormatRoundTrip(step.h)};
  for (int32_t c = 0; c < ComponentsOf(pair); ++c) {
    fields.push_back(FormatRoundTrip(step.y.value[static_cast<size_t>(c)]));
  }
  fields.push_back(start ? std::string() : FormatRoundTrip(step.error));
  return fields;
}

std::string PairStepsCsv(const PairRun& pair) {
  std::string csv;
  AppendCsvLine(csv, PairStepTitles(pair));
  for (size_t row = 0; row < pair.run.steps.size(); ++row) {
    AppendCsvLine(csv, PairStepFields(pair, row));
  }
  return csv;
}

StepSizeRequest StepSizeRequestOf(const std::vector<PairRun>& runs) {
  StepSizeRequest request;
  for (const PairRun& pair : runs) {
    StepSizeSeries& series = request.series.emplace_back();
    series.colour = MethodOf(pair.id).colour;
    const std::vector<AcceptedStep<SystemState>>& steps = pair.run.steps;
    // Entry i holds the x where a step ended and its h, so the step began at the x of entry i - 1:
    // entries at 0, 0.1 and 0.3 give h 0.1 at x 0 and 0.2 at x 0.1. The magnitude is kept because
    // the picture's axis for h is logarithmic.
    for (size_t i = 1; i < steps.size(); ++i) {
      series.x.push_back(steps[i - 1].x);
      series.h.push_back(std::fabs(steps[i].h));
    }
    for (const RejectedStep& rejected : pair.run.rejected) {
      series.rejected_x.push_back(rejected.x);
      series.rejected_h.push_back(std::fabs(rejected.h));
    }
  }
  return request;
}

std::vector<GraphMarks> AcceptedMarks(const std::vector<PairRun>& runs, int32_t component) {
  std::vector<GraphMarks> marks;
  for (const PairRun& pair : runs) {
    GraphMarks& mark = marks.emplace_back(GraphMarks{.colour = MethodOf(pair.id).colour});
    const std::vector<AcceptedStep<SystemState>>& steps = pair.run.steps;
    for (size_t i = 1; i < steps.size(); ++i) {
      // A run without this component still keeps its entry in the result, with no points.
      if (component >= steps[i].y.size) continue;
      mark.x.push_back(steps[i].x);
      mark.y.push_back(steps[i].y.value[static_cast<size_t>(component)]);
    }
  }
  return marks;
}

std::vector<std::string> DenseOutputNotes(const MethodSet& methods) {
  std::vector<std::string> notes;
  for (const MethodId id : methods.ids) {
    const Method& method = MethodOf(id);
    if (method.pair == nullptr) continue;
    const std::string rtol = FormatRoundTrip(methods.tolerances.rtol);
    const std::string atol = FormatRoundTrip(methods.tolerances.atol);
    notes.push_back(text::Format("%s の値は密出力で補間しています（相対許容誤差 %s、絶対許容誤差 %s）",
                                 {method.title, std::string_view(rtol), std::string_view(atol)}));
  }
  return notes;
}

}  // namespace odestep
