/*
 * Measures how far each method's ordinates lie from the true or reference values, row by row and
 * at the end point of eight fresh runs on ever finer grids. Single equations and systems take the
 * same route: row errors from the finished table passed in, then ConvergeRuns, which calls a run
 * function per step count and compares neighbouring runs. A fault inside either part is caught
 * there and becomes its reason, so one part can fail while the other stands. The runs of one
 * analysis overwrite a shared scratch table, not the table passed in.
 */
#include "analysis/analysis.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <memory>

#include "fault/fault.h"
#include "analysis/analysis_texts.h"
#include "numeric/rounded_ops.h"
#include "session/system_views.h"
#include "text/number_text.h"

namespace odestep::analysis {
namespace {

// |y − t| rounded once; beyond the double range it faults instead of showing infinity.
double Distance(double y, double t) { return std::fabs(AddRounded(y, -t)); }

}  // namespace

namespace {

// |Y − YTrue| of rows 0 … n of each method, `error_at(method, row)` giving it.
template <class ErrorAt>
ErrorProfile ProfileOf(const SolutionColumn& x_values, const MethodSet& methods, int32_t n,
                       const ErrorAt& error_at) {
  ErrorProfile profile{.methods = methods};
  // Rows 0 and n both count: n = 10 gives 11 entries in x and in each method's column, so one row
  // index reads all of them.
  const auto rows = static_cast<size_t>(n) + 1;
  const auto method_count = static_cast<size_t>(methods.size());
  profile.x.reserve(rows);
  profile.error.resize(method_count);
  profile.exact_zeros.resize(method_count);
  for (auto& column : profile.error) column.reserve(rows);
  for (int32_t row = 0; row <= n; ++row) {
    profile.x.push_back(At(x_values, row));
    for (size_t method = 0; method < method_count; ++method) {
      const double error = error_at(method, row);
      profile.error[method].push_back(error);
      // An exact zero stays in its column, keeping the rows aligned, and is counted as well for
      // the plot's note.
      if (error == 0) ++profile.exact_zeros[method];
    }
  }
  return profile;
}

// The errors, or the fault that stopped them.
template <class Profile>
Part<ErrorProfile> ErrorsPart(const Profile& profile, Against against) {
  Part<ErrorProfile> part;
  try {
    // If `profile` throws, the assignment never happens, so `result` stays empty beside the
    // reason.
    part.result = profile();
    part.result->against = against;
  } catch (const std::exception& failure) {
    part.reason = "誤差を求める途中で止まりました: " + std::string(failure.what());
    part.faulted = true;
  }
  return part;
}

}  // namespace

ErrorProfile ErrorsAlongX(const SolutionTable& table, const MethodSet& methods, int32_t n) {
  return ProfileOf(table.XValues, methods, n, [&](size_t method, int32_t row) {
    return Distance(At(table.Y[method], row), At(table.YTrue, row));
  });
}

Part<ErrorProfile> SystemErrorsAlongX(const SystemInputs& inputs, const SystemTable& table) {
  return ErrorsPart(
      [&] {
        return ProfileOf(table.XValues, inputs.methods, inputs.n, [&](size_t method, int32_t row) {
          // The row's error is the largest component's: 1e-3 and 4e-3 give 4e-3, and an exact zero
          // in one component does not make the row one.
          double largest = 0.0;
          for (size_t c = 0; c < static_cast<size_t>(inputs.system.size()); ++c) {
            largest = std::max(largest, Distance(At(table.Y[method][c], row), At(table.YTrue[c], row)));
          }
          return largest;
        });
      },
      inputs.against());
}

double RoundingLevel(const SolutionColumn& y_true, int32_t n) {
  double largest = 0;
  for (int32_t row = 0; row <= n; ++row) largest = std::max(largest, std::fabs(At(y_true, row)));
  // For M = 1 the next double is 2^-52 ≈ 2.2e-16 away, so n = 10 gives 16 · 10 · 2.2e-16 ≈
  // 3.6e-14. Even M = 0 leaves the smallest positive double as spacing, so for n ≥ 1 the level is
  // above zero and has a logarithm for the plot.
  const double ulp = std::nextafter(largest, std::numeric_limits<double>::infinity()) - largest;
  return kRoundingMargin * n * ulp;
}

Order ObservedOrder(const ConvergenceRun& first, const ConvergenceRun& second, int method) {
  // Leaving these pairs out also keeps the logarithms below away from an error of zero.
  if (first.AtRoundingLevel(method) || second.AtRoundingLevel(method)) return std::nullopt;
  // Logarithms of each: the quotient of a blown-up error and a small one could overflow.
  const auto m = static_cast<size_t>(method);
  // Errors 0.018 at N = 10 and 0.0089 at N = 20 give ln(2.02) / ln 2 ≈ 1.02. The cast matters: in
  // integers 1000 / 640 would be 1 and the divisor ln 1 = 0.
  return (std::log(first.end_error[m]) - std::log(second.end_error[m])) /
         std::log(static_cast<double>(second.n) / first.n);
}

ConvergenceRun RunAt(const CalculationInputs& inputs, int32_t n, SolutionTable& scratch) {
  // The copy takes the new step count, so the caller's inputs keep theirs. Calculate has to come
  // before the level and the end ordinates, as both are read from `scratch`.
  CalculationInputs run_inputs = inputs;
  run_inputs.n = n;
  Calculate(run_inputs, scratch);
  ConvergenceRun run{.n = n, .rounding_level = RoundingLevel(scratch.YTrue, n)};
  const double y_true = At(scratch.YTrue, n);
  for (int method = 0; method < inputs.methods.size(); ++method) {
    run.end_error.push_back(Distance(At(scratch.Y[static_cast<size_t>(method)], n), y_true));
  }
  return run;
}

namespace {

// The runs at kRunSteps made by `run_at`, and the orders between them; a run that fails ends
// the whole with its step count named.
template <class RunAt>
Part<Convergence> ConvergeRuns(const MethodSet& methods, Against against, RunAt&& run_at) {
  Convergence convergence{.methods = methods};
  convergence.against = against;
  for (const int32_t n : kRunSteps) {
    try {
      convergence.runs.push_back(run_at(n));
    } catch (const std::exception& failure) {
      // A calculation may fail only on a finer grid, so the run is named.
      return {.reason = text::Format("N = %d の計算で止まりました: %s", {n, failure.what()}),
              .faulted = true};
    }
  }
  // Reached only when every run succeeded; a failed one has already returned and dropped the runs
  // before it. Eight runs give seven rows of orders, and orders[0] compares N = 10 with N = 20.
  for (size_t i = 0; i + 1 < convergence.runs.size(); ++i) {
    std::vector<Order>& orders = convergence.orders.emplace_back();
    for (int method = 0; method < methods.size(); ++method) {
      orders.push_back(ObservedOrder(convergence.runs[i], convergence.runs[i + 1], method));
    }
  }
  return {.result = std::move(convergence)};
}

}  // namespace

ConvergenceRun SystemRunAt(const SystemInputs& inputs, int32_t n, SystemTable& scratch) {
  SystemInputs run_inputs = inputs;
  run_inputs.n = n;
  CalculateSystem(run_inputs, scratch);
  ConvergenceRun run{.n = n};
  run.end_error.assign(static_cast<size_t>(inputs.methods.size()), 0.0);
  for (size_t c = 0; c < static_cast<size_t>(inputs.system.size()); ++c) {
    // One level serves all components, and it is the largest: a component of great magnitude can
    // put the run at the rounding level even when the largest error belongs to a small one.
    run.rounding_level = std::max(run.rounding_level, RoundingLevel(scratch.YTrue[c], n));
    const double y_true = At(scratch.YTrue[c], n);
    for (size_t method = 0; method < run.end_error.size(); ++method) {
      run.end_error[method] =
          std::max(run.end_error[method], Distance(At(scratch.Y[method][c], n), y_true));
    }
  }
  return run;
}


Part<Convergence> Converge(const CalculationInputs& inputs) {
  // A refused interval is the program's own check and not a fault, so `faulted` stays false and no
  // run starts.
  if (!IntervalAllowed(inputs)) return {.reason = RefusedReason()};
  const auto scratch = std::make_unique<SolutionTable>();
  return ConvergeRuns(inputs.methods, AgainstOf(inputs),
                      [&](int32_t n) { return RunAt(inputs, n, *scratch); });
}

Part<Convergence> ConvergeSystem(const SystemInputs& inputs) {
  const auto scratch = std::make_unique<SystemTable>();
  return ConvergeRuns(inputs.methods, inputs.against(),
                      [&](int32_t n) { return SystemRunAt(inputs, n, *scratch); });
}

Analysis Analyse(const CalculationInputs& inputs, const SolutionTable& table) {
  Analysis analysis{.inputs = inputs};
  // Without a truth neither part can be made, so both get the same reason and YTrue is not read.
  if (!HasTruth(inputs)) {
    analysis.errors.reason = analysis.convergence.reason = NoClosedFormReason();
    return analysis;
  }
  analysis.errors = ErrorsPart([&] { return ErrorsAlongX(table, inputs.methods, inputs.n); },
                               AgainstOf(inputs));
  // Converge calculates anew instead of reading `table`, so a fault on a finer grid leaves the row
  // errors above standing.
  analysis.convergence = Converge(inputs);
  return analysis;
}

std::optional<Analysis> Analyse(const SessionCore& sheet) {
  if (!sheet.LastCalculation()) return std::nullopt;
  return Analyse(*sheet.LastCalculation(), sheet.table());
}

SystemAnalysis AnalyseSystem(const SystemInputs& inputs, const SystemTable& table) {
  return {.inputs = inputs,
          .errors = SystemErrorsAlongX(inputs, table),
          .convergence = ConvergeSystem(inputs)};
}

// Only 「自分の式」 takes systems.
const SystemInputs* SystemCalculation(const SessionCore& sheet) {
  const auto* own = dynamic_cast<const OwnWorksheet*>(&sheet);
  // Calculated is asked before LastCalculation is dereferenced below; a null result stands for "no
  // system to analyse".
  if (!own || !own->SystemOnShow() || !own->Systems().Calculated()) return nullptr;
  return &*own->Systems().Sheet().LastCalculation();
}

std::optional<SystemAnalysis> AnalyseSystem(const SessionCore& sheet) {
  const SystemInputs* inputs = SystemCalculation(sheet);
  if (!inputs) return std::nullopt;
  // SystemCalculation returned a pointer, so its dynamic_cast has already shown that `sheet` is an
  // OwnWorksheet and the unchecked cast holds.
  const auto* own = static_cast<const OwnWorksheet*>(&sheet);
  return AnalyseSystem(*inputs, own->Systems().Sheet().Table());
}

}  // namespace odestep::analysis
