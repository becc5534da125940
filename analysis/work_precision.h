#pragma once

// Accuracy against work (精度と手間): what an end-point accuracy costs in evaluations of f. Each
// fixed-step method of the calculation is run over a log-spaced set of step counts, each
// embedded pair over a decade of tolerances, on the calculation's own problem; a point is the
// end-point error (as the convergence runs measure it, against the closed form or the
// reference) and the evaluations of f it took. On log–log axes a fixed-step method of order p
// falls with slope −p: its error goes as h^p, its work as 1/h.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "analysis/analysis.h"
#include "numeric/methods.h"
#include "session/own_system.h"
#include "session/problem.h"

namespace odestep::analysis {

// N = 10^(1 + k/5), k = 0 … 10, rounded: five a decade from 10 to 1000.
inline constexpr std::array<int32_t, 11> kWorkSteps = {10,  16,  25,  40,  63, 100,
                                                       158, 251, 398, 631, 1000};
// rtol = 10^-2 … 10^-12, each with atol = 10^-3 · rtol.
inline constexpr std::array<double, 11> kWorkTolerances = {1e-2, 1e-3, 1e-4,  1e-5,  1e-6, 1e-7,
                                                           1e-8, 1e-9, 1e-10, 1e-11, 1e-12};
inline constexpr double kWorkAbsoluteRatio = 1e-3;

struct WorkPoint {
  MethodId id = MethodId::kEuler;
  int32_t n = 0;           // a fixed-step method's step count; 0 for a pair
  double tolerance = 0.0;  // a pair's rtol; 0 for a fixed-step method
  int32_t evaluations = 0;
  double end_error = 0.0;
  std::string fault{};  // the fault's message where the run ended at one: no point then
};

struct WorkPrecision {
  std::vector<WorkPoint> points{};  // method by method in the columns' order
  Against against = Against::kClosedForm;
};

// The points of every method of the calculation; a run that faults is a point with its fault
// (a pair's tighter tolerances are not tried after one). The caller has checked the truth.
WorkPrecision WorkAgainstPrecision(const CalculationInputs& inputs);
WorkPrecision WorkAgainstPrecision(const SystemInputs& inputs);

// Accuracy against work is offered for 「自分の式」's calculations, whose methods the student
// chose; the main window's analysis stays as it is.
bool WorkPrecisionOffered(const CalculationInputs& inputs);

// The points of an analysed calculation, or why there are none: the reason the convergence runs
// have none (no truth, a refused interval), which the points would share. Empty where not
// offered.
std::optional<Part<WorkPrecision>> WorkPrecisionOf(const Analysis& analysis);

// The least-squares slope of log error against log evaluations over a method's points with a
// positive error; 0 with fewer than two.
double WorkSlope(const WorkPrecision& work, MethodId id);

// The table of the points as texts: its header, and one row per point (a fixed-step method's N
// or a pair's tolerance, the evaluations and the end error, or the fault in the error's place).
std::vector<std::string> WorkPrecisionHeader();
std::vector<std::vector<std::string>> WorkPrecisionRows(const WorkPrecision& work);

// The same table as CSV:
//   解法,N,相対許容誤差,f の評価回数,終点の誤差
//   euler,10,,10,0.0183
//   dopri5,,1e-05,62,3.1e-08
//   heun-euler,,1e-12,,歩数が上限を超えました（許容誤差を緩めてください）
std::string WorkPrecisionCsv(const WorkPrecision& work);

}  // namespace odestep::analysis
