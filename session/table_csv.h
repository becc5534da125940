#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "display/listing_lines.h"
#include "numeric/solution_table.h"

namespace odestep {

// The solution table for spreadsheets: a header of the listing's titles, then x, the methods'
// columns and the last column of rows 0 … last_index, each number in the shortest text that
// reads back exactly. Fields are separated by "," or, where the decimal separator is ",", by ";".
//   ｘ,Ｅｕｌｅｒ,Ｈｅｕｎ,Runge-Kutta,真の値
//   0,1,1,1,1
//   1,0,0.5,0.4856363932291667,0.5
std::string TableCsv(const SolutionTable& table, const ColumnTitleList& titles,
                     int32_t last_index);

// The same for any columns under their titles (a system's: "Euler y1", …).
std::string ColumnsCsv(const SolutionColumn& x_values,
                       const std::vector<const SolutionColumn*>& columns,
                       const std::vector<std::string>& titles, int32_t last_index);

// The shortest text that the floating-point reader turns back into exactly `value` (with the
// current decimal separator); 17 significant digits where the shortest one would not survive
// the reader's rounding through the extended format.
//   0.4856363932291667 -> "0.4856363932291667"   1e300 -> "1e+300"   -0.0 -> "-0"
std::string FormatRoundTrip(double value);

// A number written with "." as it reads under the current decimal separator: "0.5" -> "0,5".
std::string WithDecimalSeparator(std::string_view written);

// The field separator that goes with the current decimal separator.
char CsvSeparator();

// Appends the fields joined by CsvSeparator() and a line break; fields are numbers and titles,
// which hold neither separator nor quote.
void AppendCsvLine(std::string& csv, const std::vector<std::string>& fields);

}  // namespace odestep
