#pragma once

// The analysis's two tables for spreadsheets, laid out as the solution table's CSV: a header,
// then one line per row, every number in the shortest text that reads back exactly, the field
// separator following the decimal separator.

#include <string>
#include <string_view>

#include "analysis/analysis.h"

namespace odestep::analysis {

// Where an order is at the rounding level, its field holds this instead of a number.
inline constexpr std::string_view kRoundingLevelText = "丸め誤差";

// x and the three methods' errors, one line per row:
//   ｘ,Ｅｕｌｅｒの誤差,Ｈｅｕｎの誤差,Runge-Kuttaの誤差
//   0,0,0,0
//   0.1,0.0009090909090909,3.1e-05,2.2e-08
std::string ErrorsCsv(const ErrorProfile& profile);

// N, the three end-point errors and the orders from the run before (empty on the first line):
//   Ｎ,Ｅｕｌｅｒの誤差,…,Ｅｕｌｅｒの次数,Ｈｅｕｎの次数,Runge-Kuttaの次数
//   10,0.018,0.00067,2.9e-07,,,
//   20,0.0089,0.00016,1.9e-08,1.04,2.05,3.98
//   …
//   1000,0.00017,6.3e-08,3.8e-15,1.001,2.001,丸め誤差
std::string ConvergenceCsv(const Convergence& convergence);

}  // namespace odestep::analysis
