#pragma once

// The embedded pairs of a calculation run on their own steps: what each accepted and rejected,
// and how often it evaluated f. The columns of the listing hold the same runs' interpolants at
// the grid; these runs are what the steps themselves were. Each run is the same calculation
// made again (it is deterministic), so a face may ask for it after the calculation stands, or
// instead of it.

#include <optional>
#include <string>
#include <vector>

#include "display/own_graph.h"
#include "display/step_size_picture.h"
#include "numeric/adaptive.h"
#include "numeric/methods.h"
#include "numeric/system_state.h"
#include "session/own_system.h"
#include "session/problem.h"
#include "session/session_core.h"

namespace odestep {

struct PairRun {
  MethodId id = MethodId::kDopri5;
  Tolerances tolerances{};
  AdaptiveRun<SystemState> run{};  // one equation's as a system of one component: the same bits
  std::optional<Box> fault{};      // the error box the run ended with, its accepted steps kept
  friend bool operator==(const PairRun&, const PairRun&) = default;
};

// Each embedded pair among the methods, in their columns' order; a typed equation's or a
// system's (a built-in row has none).
std::vector<PairRun> PairRuns(const CalculationInputs& inputs);
std::vector<PairRun> PairRuns(const SystemInputs& inputs);

// Whether every method of the set is an embedded pair, and whether any is.
bool OnlyPairs(const MethodSet& methods);
bool AnyPair(const MethodSet& methods);

// "dopri5: 採用 12 歩、棄却 1 歩、f の評価 80 回"
std::string PairCounts(const PairRun& pair);

// The counts, and after them the box the run ended with, if any:
//   "dopri5: 採用 12 歩、棄却 1 歩、f の評価 80 回　浮動小数点数のオーバーフロー."
std::string PairCountsLine(const PairRun& pair);

// What 刻み幅 says above and below its picture: the tolerances the runs kept, and how to read it.
std::string StepSizeHeading(const std::vector<PairRun>& runs);
inline constexpr std::string_view kStepSizeLegend =
    "点は採用した一歩（その歩の始まりの x に、幅 h で）、× は棄却した試み（試した x と h）。"
    "縦軸 h は対数目盛です。";

// The accepted steps as a table's texts, the start first: x, h, each component's y and the
// error estimate (h and the estimate empty on the start's line), every number round-trip. The
// titles name the method ("DOPRI5 y1"); a row is asked for by its index, so that a face may
// show a long run without forming every text at once.
std::vector<std::string> PairStepTitles(const PairRun& pair);
std::vector<std::string> PairStepFields(const PairRun& pair, size_t row);

// The same as CSV: the titles, then one line per accepted step.
//   x,h,DOPRI5 y,DOPRI5 誤差の見積り
//   0,,1,
//   0.1,0.1,0.951229424500714,1.2e-09
std::string PairStepsCsv(const PairRun& pair);

// h against x of the runs (display/step_size_picture.h), each in its method's colour: every
// accepted step at the x it began from, every rejected attempt at the x it was tried from.
StepSizeRequest StepSizeRequestOf(const std::vector<PairRun>& runs);

// The points each run accepted, of its component `component` (from 0), in its method's colour,
// for the graph's marks; the start is no step and is left out.
std::vector<GraphMarks> AcceptedMarks(const std::vector<PairRun>& runs, int32_t component);

// The lines under a listing that has a pair's column: its values come from the interpolant.
//   DOPRI 5(4) の値は密出力で補間しています（相対許容誤差 1e-06、絶対許容誤差 1e-09）
std::vector<std::string> DenseOutputNotes(const MethodSet& methods);

}  // namespace odestep
