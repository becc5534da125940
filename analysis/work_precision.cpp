/*
 * Measures what accuracy costs by running one method at a time and pairing its end-point error
 * with its evaluations of f. Both WorkAgainstPrecision overloads hand their problem's convergence
 * run to WorkOf, which wraps it and the pair count as callables for Points. Points loops over step
 * counts for fixed-step methods and over tolerances for embedded pairs, turning a Fault into a
 * point that carries its message. The slope, table and CSV functions then read the finished points
 * without running anything.
 */
#include "analysis/work_precision.h"

#include <cmath>
#include <memory>
#include <optional>

#include "session/adaptive_runs.h"
#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep::analysis {
namespace {

// Evaluations of f per step of a fixed-step method; none where a step's count is not fixed (an
// implicit step's Newton iterations) or not counted (the rules of y'' = f(x, y)), which are
// left out rather than drawn at a wrong cost.
std::optional<int32_t> StagesOf(MethodId id, const Tableau* own) {
  switch (MethodOf(id).rule) {
    case RuleKind::kEuler: return 1;
    case RuleKind::kHeun: return 2;
    case RuleKind::kRunge: return 4;
    case RuleKind::kTableau: return TableauFor(id, own).stages;
    case RuleKind::kImplicit:
    case RuleKind::kSymplecticEuler:
    case RuleKind::kVerlet:
    case RuleKind::kEmbedded: break;
  }
  return std::nullopt;
}

// `end_error(methods, n)` is the convergence run's end-point error of the one method in
// `methods` with n steps; `evaluations(methods)` a pair's count.
template <class EndError, class Evaluations>
WorkPrecision Points(const MethodSet& methods, Against against, const EndError& end_error,
                     const Evaluations& evaluations) {
  WorkPrecision work{.against = against};
  for (const MethodId id : methods.ids) {
    // A copy narrowed to one id, so the run yields a single error and the caller's set keeps its
    // own ids and tolerances.
    MethodSet one = methods;
    one.ids = {id};
    if (MethodOf(id).pair == nullptr) {
      const std::optional<int32_t> stages = StagesOf(id, methods.own.get());
      if (!stages) continue;
      for (const int32_t n : kWorkSteps) {
        // The cost is computed rather than counted: a four-stage rule with n = 100 gives 400
        // evaluations.
        WorkPoint point{.id = id, .n = n, .evaluations = n * *stages};
        try {
          point.end_error = end_error(one, n);
        } catch (const Fault& fault) {
          point.fault = fault.message();
        }
        work.points.push_back(std::move(point));
      }
      continue;
    }
    for (const double tolerance : kWorkTolerances) {
      // For a tolerance of 1e-5 the pair runs with rtol 1e-5 and atol 1e-8.
      one.tolerances = {tolerance, tolerance * kWorkAbsoluteRatio};
      WorkPoint point{.id = id, .tolerance = tolerance};
      try {
        // The pair's column at the one row of a single grid step is its value at b.
        point.end_error = end_error(one, 1);
        // The count comes from a separate call, made only once the error is known; a fault in
        // either call marks the whole point.
        point.evaluations = evaluations(one);
      } catch (const Fault& fault) {
        point.fault = fault.message();
      }
      // Read before the move below, which may leave point.fault empty. The faulted point is still
      // stored, so the table can show why the pair ends there.
      const bool stop = !point.fault.empty();
      work.points.push_back(std::move(point));
      if (stop) break;
    }
  }
  return work;
}

// The points of a calculation's own problem, `run_at(inputs, n, scratch)` being its
// convergence run.
template <class Inputs, class Scratch, class RunAtSteps>
WorkPrecision WorkOf(const Inputs& inputs, Against against, Scratch& scratch,
                     const RunAtSteps& run_at) {
  const auto with = [&inputs](const MethodSet& one) {
    Inputs run = inputs;
    run.methods = one;
    return run;
  };
  return Points(
      inputs.methods, against,
      [&](const MethodSet& one, int32_t n) { return run_at(with(one), n, scratch).end_error.front(); },
      [&](const MethodSet& one) { return PairRuns(with(one)).front().run.evaluations; });
}

}  // namespace

WorkPrecision WorkAgainstPrecision(const CalculationInputs& inputs) {
  // One scratch table serves all the convergence runs in turn, so they cannot overlap; only the
  // end error is kept from each.
  const auto scratch = std::make_unique<SolutionTable>();
  return WorkOf(inputs, AgainstOf(inputs), *scratch,
                [](const CalculationInputs& run, int32_t n, SolutionTable& table) {
                  return RunAt(run, n, table);
                });
}

WorkPrecision WorkAgainstPrecision(const SystemInputs& inputs) {
  const auto scratch = std::make_unique<SystemTable>();
  return WorkOf(inputs, inputs.against(), *scratch,
                [](const SystemInputs& run, int32_t n, SystemTable& table) {
                  return SystemRunAt(run, n, table);
                });
}

bool WorkPrecisionOffered(const CalculationInputs& inputs) { return inputs.own != nullptr; }

std::optional<Part<WorkPrecision>> WorkPrecisionOf(const Analysis& analysis) {
  if (!WorkPrecisionOffered(analysis.inputs)) return std::nullopt;
  const Part<Convergence>& runs = analysis.convergence;
  // Returning here also keeps the precondition of WorkAgainstPrecision, which does not check the
  // truth itself.
  if (!runs.result) return Part<WorkPrecision>{.reason = runs.reason, .faulted = runs.faulted};
  return Part<WorkPrecision>{.result = WorkAgainstPrecision(analysis.inputs)};
}

double WorkSlope(const WorkPrecision& work, MethodId id) {
  double count = 0, sx = 0, sy = 0, sxx = 0, sxy = 0;
  for (const WorkPoint& point : work.points) {
    // A zero error has no logarithm, and the negated comparison drops a NaN as well.
    if (point.id != id || !point.fault.empty() || !(point.end_error > 0.0)) continue;
    const double x = std::log10(static_cast<double>(point.evaluations));
    const double y = std::log10(point.end_error);
    count += 1;
    sx += x;
    sy += y;
    sxx += x * x;
    sxy += x * y;
  }
  if (count < 2) return 0.0;
  // Slope from the normal equations. Evaluations 10 and 100 with errors 0.1 and 0.001 give x = 1,
  // 2 and y = −1, −3, so (2·(−7) − 3·(−4)) / (2·5 − 3·3) = −2.
  return (count * sxy - sx * sy) / (count * sxx - sx * sx);
}

std::vector<std::string> WorkPrecisionHeader() {
  return {"解法", "N", "相対許容誤差", "f の評価回数", "終点の誤差"};
}

std::vector<std::vector<std::string>> WorkPrecisionRows(const WorkPrecision& work) {
  std::vector<std::vector<std::string>> rows;
  for (const WorkPoint& point : work.points) {
    // A positive n marks a fixed-step point, since pairs leave it at 0. Cells that do not apply
    // stay as empty strings, so every row keeps the header's five columns.
    const bool fixed = point.n > 0;
    const bool faulted = !point.fault.empty();
    rows.push_back({std::string(MethodOf(point.id).key),
                    fixed ? text::Format("%d", {point.n}) : std::string(),
                    fixed ? std::string() : FormatRoundTrip(point.tolerance),
                    faulted ? std::string() : text::Format("%d", {point.evaluations}),
                    faulted ? point.fault : FormatRoundTrip(point.end_error)});
  }
  return rows;
}

std::string WorkPrecisionCsv(const WorkPrecision& work) {
  std::string csv;
  AppendCsvLine(csv, WorkPrecisionHeader());
  for (const std::vector<std::string>& row : WorkPrecisionRows(work)) AppendCsvLine(csv, row);
  return csv;
}

}  // namespace odestep::analysis
