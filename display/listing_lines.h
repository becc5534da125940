#pragma once

// The result listing as text: a header, an empty line and every M-th row of the solution table,
// in fields counted in display columns. No window is needed to build it.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/checked_integer.h"
#include "numeric/solution_table.h"

namespace odestep {

// The one rule for a row step: below 1 it would never advance (0) or walk off the columns
// (negative). The worksheet refuses such a step; the functions below list nothing for it.
inline bool IsValidRowStep(int32_t row_step) { return row_step >= 1; }

// The titles of the methods' columns in the table's order, then the last column's.
using ColumnTitleList = std::vector<std::string_view>;

// The main window's: "Ｅｕｌｅｒ", "Ｈｅｕｎ", "Runge-Kutta", "真の値".
ColumnTitleList ClassicTitles();

// ｘ in 8 display columns, then each title right-aligned in 14:
//   "       ｘ    Ｅｕｌｅｒ      Ｈｅｕｎ   Runge-Kutta        真の値" (64 columns)
std::string ListingHeader(const ColumnTitleList& titles);

// Appends the row of `index` to `out` (without a line break): x, then the methods' columns
// (as many as `titles` has before its last), then YTrue. The index is range-checked before any
// column is read:
//   x 2.875 -> "    2.88",  y -0.00000004 -> "     0.0000000",  y 1.5e20 -> "        1.5E20"
void AppendListingRow(std::string& out, const SolutionTable& table, int32_t method_count,
                      int32_t index);

// Calls visit(i) for i = 0, M, 2M, ... while i <= N; index 0 is always visited since the test
// follows each row. Visits nothing for a row step below 1.
template <typename Visit>
void ForEachListedIndex(int32_t last_index, int32_t row_step, Visit&& visit) {
  if (!IsValidRowStep(row_step)) return;
  int32_t index = 0;
  do {
    visit(index);
    index = CheckedAdd(index, row_step);
  } while (index <= last_index);
}

// Which rows a listing shows: every row_step-th of 0 … last_index (none for a row step below 1).
// Its lines are the header, an empty line, then those rows.
struct ListedRows {
  int32_t last_index = 0;
  int32_t row_step = 0;

  // Whether there is a listing at all.
  explicit operator bool() const { return IsValidRowStep(row_step); }
  bool Shows(int32_t index) const {
    return IsValidRowStep(row_step) && index >= 0 && index <= last_index && index % row_step == 0;
  }
  // The row on line `line`, or -1 on the header, the empty line and past the end.
  int32_t IndexOfLine(int32_t line) const {
    if (!IsValidRowStep(row_step) || line < 2) return -1;
    const int64_t index = int64_t{line - 2} * row_step;
    return index <= last_index ? static_cast<int32_t>(index) : -1;
  }
};

// Every line of the listing; empty for a row step below 1.
std::vector<std::string> ListingLines(const SolutionTable& table, const ColumnTitleList& titles,
                                      int32_t last_index, int32_t row_step);

// A system's listing: the same lines over any columns, each in 16 display columns so that a
// title of method and component fits ("Runge-Kutta ｙ₁" takes 15), the numbers as above:
//   "      ｘ  Ｅｕｌｅｒ ｙ₁  Ｅｕｌｅｒ ｙ₂      真の値 ｙ₁      真の値 ｙ₂"
std::vector<std::string> ColumnListingLines(const SolutionColumn& x_values,
                                            const std::vector<const SolutionColumn*>& columns,
                                            const std::vector<std::string>& titles,
                                            int32_t last_index, int32_t row_step);

}  // namespace odestep

