/*
 * Checks the CSV text made from an error profile and from a convergence study. Small hand-filled
 * results go straight into the writers, so no calculation runs. The text is then compared whole,
 * or split by Cells and, for numbers, turned back into doubles by Read.
 */
#include "analysis/analysis_csv.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "extended/extended.h"
#include "text/number_text.h"
#include "tests/numeric/table_columns.h"

namespace odestep::analysis {
namespace {

// Splits at every separator with no notion of quoting, so it suits only cells that hold no
// separator themselves. A final newline adds no extra row.
std::vector<std::vector<std::string>> Cells(const std::string& csv, char separator = ',') {
  std::vector<std::vector<std::string>> rows;
  std::istringstream lines(csv);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string>& row = rows.emplace_back();
    size_t start = 0;
    for (size_t end; (end = line.find(separator, start)) != std::string::npos; start = end + 1) {
      row.push_back(line.substr(start, end - start));
    }
    // The rest after the last separator is a cell even when empty, so "a,," gives three cells.
    row.push_back(line.substr(start));
  }
  return rows;
}

double Read(const std::string& cell) { return ToDouble(text::ReadFloat(cell)); }

TEST(ErrorsCsv, HoldsEveryRowExactly) {
  ErrorProfile profile;
  // 0.30000000000000004 needs all 17 significant digits; a shorter text would read back as a
  // different double and fail the exact comparison.
  profile.x = {0, 0.1, 0.30000000000000004};
  profile.error = {{{0, 1e-300, 0.1}, {0, 3.1e-5, 2.5}, {0, 2.2e-8, 1e300}}};
  const std::string csv = ErrorsCsv(profile);
  const auto cells = Cells(csv);
  ASSERT_EQ(cells.size(), 4u);
  EXPECT_EQ(cells[0], (std::vector<std::string>{"ｘ", "Ｅｕｌｅｒの誤差", "Ｈｅｕｎの誤差",
                                                "Runge-Kuttaの誤差"}));
  EXPECT_EQ(cells[1], (std::vector<std::string>{"0", "0", "0", "0"}));
  for (size_t row = 0; row < 3; ++row) {
    EXPECT_EQ(Read(cells[row + 1][0]), profile.x[row]);
    for (size_t method = 0; method < kClassicCount; ++method) {
      EXPECT_EQ(Read(cells[row + 1][method + 1]), profile.error[method][row]);
    }
  }
  EXPECT_EQ(csv.back(), '\n');
}

TEST(ConvergenceCsv, GivesTheOrdersFromTheRunBeforeOrSaysRounding) {
  Convergence convergence;
  convergence.runs = {{.n = 10, .end_error = {0.5, 0.25, 0.125}, .rounding_level = 0},
                      {.n = 20, .end_error = {0.25, 0.0625, 0.0078125}, .rounding_level = 0}};
  // One entry for two runs: it belongs to N = 20, and the first run's order cells stay empty.
  convergence.orders = {{1.0, 2.0, std::nullopt}};
  const std::string csv = ConvergenceCsv(convergence);
  EXPECT_EQ(csv,
            "Ｎ,Ｅｕｌｅｒの誤差,Ｈｅｕｎの誤差,Runge-Kuttaの誤差,"
            "Ｅｕｌｅｒの次数,Ｈｅｕｎの次数,Runge-Kuttaの次数\n"
            "10,0.5,0.25,0.125,,,\n"
            "20,0.25,0.0625,0.0078125,1,2,丸め誤差\n");
}

TEST(ConvergenceCsv, SeparatesBySemicolonsWhereTheDecimalSeparatorIsAComma) {
  text::SetDecimalSeparator(",");
  Convergence convergence;
  convergence.runs = {{.n = 10, .end_error = {0.5, 0.25, 0.125}, .rounding_level = 0}};
  const std::string csv = ConvergenceCsv(convergence);
  // The separator is shared state that outlasts the call, so it goes back before other tests use
  // numbers.
  text::SetDecimalSeparator(".");
  EXPECT_EQ(Cells(csv, ';')[1],
            (std::vector<std::string>{"10", "0,5", "0,25", "0,125", "", "", ""}));
}

}  // namespace
}  // namespace odestep::analysis
