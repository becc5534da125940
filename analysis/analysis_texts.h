#pragma once

// What every front end says around the analysis's numbers, in UTF-8.

#include <string>
#include <string_view>

#include "analysis/analysis.h"

namespace odestep::analysis {

// The short name of the method in `slot`: "Euler", "Heun", "Runge-Kutta", "中点法" ….
std::string_view MethodName(const MethodSet& methods, int slot);

// Which calculation is analysed: "ｙ'＝－ｙ^2　始点 (0.00, 1.00) から ｘ＝1.00 まで 1000 等分";
// a typed equation as typed: "ｙ'＝cos(x) - y　始点 …".
std::string Heading(const CalculationInputs& inputs);

// How many exact zeros each method's errors hold, which the logarithmic axis leaves out:
//   "誤差がちょうど 0 の点は対数目盛に描けないので除きました: Euler 1 点、Heun 1 点、Runge-Kutta 3 点"
std::string ExactZerosNote(const ErrorProfile& profile);

// Why a part is missing: no curve through the start point; an interval the calculation refuses.
std::string NoClosedFormReason();
std::string RefusedReason();

// What accuracy against work shows and how it was run, and the line of the fixed-step methods'
// slopes ("Euler -1.00、Heun -2.01" in place of %s).
std::string WorkPrecisionNote(Against against);
inline constexpr std::string_view kWorkSlopesFormat =
    "両対数での傾き（次数 p の固定刻みの解法なら約 −p）: %s";

// How the orders are measured and when the rounding level is reached, one text each.
std::string OrderRuleNote(Against against = Against::kClosedForm);
std::string RoundingRuleNote(Against against = Against::kClosedForm);

}  // namespace odestep::analysis
