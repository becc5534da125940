#pragma once

// How far each method lies from the closed form, and how fast that distance shrinks with the
// step: the error along x of the last calculation, and the end-point error of fresh runs of the
// same calculation at N = 10, 20, … 640 and 1000 with the orders they show. Reads the worksheet
// and changes nothing in it: the runs fill a table of their own.
//
// The rounding level. An end-point error e(N) is said to have reached the rounding level of
// double when
//     e(N) <= 16 · N · ulp(M),   M = the largest |closed form| on the run's abscissae,
// ulp(M) being the spacing of doubles just above M. Each of the N steps rounds its new ordinate
// (half an ulp) and its slopes, and a growing solution carries those roundings forward
// magnified, so below that line the rounding may make up a tenth of e(N) and move an order by
// more than 0.15. Measured: for y' = 2y/x from (1, 1) to 2, Runge–Kutta's e(640) is 3.8 N ulps
// and its order from 320 is already 4.37. An exact zero is always at the rounding level.
//
// The orders. Between two runs with N1 < N2 steps the observed order is
//     p = ln(e(N1) / e(N2)) / ln(N2 / N1),
// log2(e(N) / e(2N)) for the doublings. The last pair, 640 -> 1000, is no doubling: the same
// formula measures it against its step ratio 1.5625, so its order reads on the same scale
// (about 1, 2 and 4) as the others. Where either error of a pair is at the rounding level there
// is no order.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "numeric/solution_table.h"
#include "session/own_system.h"
#include "session/problem.h"
#include "session/session_core.h"

namespace odestep::analysis {

// One value per method of the calculation, in its columns' order.
using MethodValues = std::vector<double>;

// The step counts of the convergence runs: doublings from 10, then the most a column holds.
inline constexpr std::array<int32_t, 8> kRunSteps = {10, 20, 40, 80, 160, 320, 640, kMaxDivisions};

inline constexpr double kRoundingMargin = 16;

// |Y − YTrue| of rows 0 … n of each method.
struct ErrorProfile {
  MethodSet methods{};
  std::vector<double> x{};
  std::vector<std::vector<double>> error{};  // per method
  // Exact zeros have no place on a logarithmic axis; they are counted instead.
  std::vector<int32_t> exact_zeros{};
  Against against = Against::kClosedForm;
};

struct ConvergenceRun {
  int32_t n = 0;
  MethodValues end_error{};     // |Y[n] − YTrue[n]| per method
  double rounding_level = 0.0;  // 16 · n · ulp(M)

  bool AtRoundingLevel(int method) const {
    return end_error[static_cast<size_t>(method)] <= rounding_level;
  }
};

// The observed order of one method between two runs; empty at the rounding level.
using Order = std::optional<double>;

struct Convergence {
  MethodSet methods{};
  std::vector<ConvergenceRun> runs{};  // one per kRunSteps
  // orders[i] lies between runs[i] and runs[i + 1], one per method.
  std::vector<std::vector<Order>> orders{};
  Against against = Against::kClosedForm;
};

// A part of the analysis, or the one line that says why there is none.
template <class Result>
struct Part {
  std::optional<Result> result{};
  std::string reason{};
  bool faulted = false;  // the reason ends with a fault's message, not one of the program's checks
};

struct Analysis {
  CalculationInputs inputs;
  Part<ErrorProfile> errors{};
  Part<Convergence> convergence{};
};

// Rows 0 … n of the table's methods' columns; the caller has checked that the closed form
// exists. The differences are rounded once and checked: one beyond the double range raises the
// overflow fault.
ErrorProfile ErrorsAlongX(const SolutionTable& table, const MethodSet& methods, int32_t n);

// The same for a typed system's calculation left in `table`: each method's error in a row is the
// largest over the components; or the fault that stopped it.
Part<ErrorProfile> SystemErrorsAlongX(const SystemInputs& inputs, const SystemTable& table);

// 16 · n · ulp(M) as above, from the closed form in rows 0 … n.
double RoundingLevel(const SolutionColumn& y_true, int32_t n);

// p as above from the errors of runs of n1 and n2 steps; empty at the rounding level.
Order ObservedOrder(const ConvergenceRun& first, const ConvergenceRun& second, int method);

// A run of the calculation with n steps in `scratch` and its end-point errors.
ConvergenceRun RunAt(const CalculationInputs& inputs, int32_t n, SolutionTable& scratch);

// The same for a typed system: each method's largest end-point error over the components.
ConvergenceRun SystemRunAt(const SystemInputs& inputs, int32_t n, SystemTable& scratch);

// The runs of kRunSteps on the calculation's interval, on a table of their own, and the orders
// between them; or why not: the interval refused, or the fault of a run and its N. The caller
// has checked the closed form.
Part<Convergence> Converge(const CalculationInputs& inputs);

// The same runs for a typed system: each method's end-point error is the largest over the
// components, its rounding level the largest of the components'.
Part<Convergence> ConvergeSystem(const SystemInputs& inputs);

// The whole analysis of a calculation whose results are rows 0 … inputs.n of `table`. Where a
// part cannot be made its reason says which: no closed form through the start point, an
// interval the calculation refuses, or the fault that stopped it (with the run's N).
Analysis Analyse(const CalculationInputs& inputs, const SolutionTable& table);

// The analysis of the session's last completed calculation; nothing before there is one.
std::optional<Analysis> Analyse(const SessionCore& sheet);

// A typed system's analysis, as --errors and --convergence print it: each method's error in a
// row or at the end is the largest over the components, against the closed forms or, where
// one is missing, the reference solution.
struct SystemAnalysis {
  SystemInputs inputs;
  Part<ErrorProfile> errors{};
  Part<Convergence> convergence{};
};

SystemAnalysis AnalyseSystem(const SystemInputs& inputs, const SystemTable& table);

// The system's calculation a session shows, and its analysis; nothing while it shows one
// equation, whose analysis is Analyse's, or before a system's calculation stands.
const SystemInputs* SystemCalculation(const SessionCore& sheet);
std::optional<SystemAnalysis> AnalyseSystem(const SessionCore& sheet);

}  // namespace odestep::analysis
