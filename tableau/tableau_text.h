#pragma once

// A Butcher tableau typed as textbooks write it: one row per stage, then the weights,
//
//     0   |
//     1/2 | 1/2
//     1/2 | 0    1/2
//     1   | 0    0    1
//     ----+----------------
//         | 1/6  1/3  1/3  1/6
//
// Rows end at a new line or ';' ("0 |; 1 | 1; | 1/2 1/2" is Heun's method); blank rows and rules
// drawn of - = _ + | and box-drawing characters alone are skipped. Row i holds cᵢ, '|' and
// exactly i − 1 entries of A (explicit methods only, 1 to 8 stages); the last row holds '|' and
// the s weights. Full-width forms (｜ ； ， digits, ／) read as ASCII, as in the expressions.
//
// Entries are separated by blanks (ASCII or ideographic), and by commas too unless the locale's
// decimal separator is ','. Each entry is a constant expression (expression.h, pi and e its only
// names): 1, 0.5, -2/3, sqrt(2)/2, 1 - 1/sqrt(2), pi/4. Blanks inside parentheses, beside a
// binary operator or around a sign that has a blank after it stay inside the entry:
//   "1/2 -1/3"  -> 1/2, -1/3       "1/2 - 1/3" -> one entry, 1/6       "1 -  1" -> 0
//   "sqrt (2)"  -> one entry        "(1 + 2) 3" -> (1 + 2), 3           "1 *2"   -> 2
//
// Each entry is evaluated once in extended. Where it is rational (numbers combined by + − * /,
// signs and parentheses), it is also kept exactly, unless it is too long (exact_value.h);
// decimals are exact there (0.1 is 1/10).
//
// A text that cannot be read throws TableauError naming the row and the entry:
//   "0 |\n1/2 | (1/2\n| 0 1"  -> 2 行目の a₂₁: 5 文字目: ) がありません
//   "0 |\n1 | 1\n1 | 1 2 3\n| 1 0 0" -> 3 行目: A の係数は 2 個必要ですが 3 個あります
//   "0 |\n1 | 1"               -> 重みの行（| b₁ … bₛ）がありません

#include <array>
#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "numeric/tableau.h"
#include "tableau/tableau_values.h"

namespace odestep {

class TableauError : public std::exception {
 public:
  explicit TableauError(std::string message) : message_(std::move(message)) {}
  const std::string& message() const noexcept { return message_; }
  const char* what() const noexcept override { return message_.c_str(); }

 private:
  std::string message_;
};

// The entries as typed (trimmed), for showing the tableau again.
struct TableauTexts {
  std::array<std::string, kMostStages> c;
  std::array<std::array<std::string, kMostStages>, kMostStages> a;  // a[i][j] for j < i
  std::array<std::string, kMostStages> b;
};

struct TypedTableau {
  Tableau values;                      // each entry rounded once to extended
  std::optional<ExactTableau> exact;   // when every entry is rational
  TableauTexts texts;
  // One per row whose cᵢ is not Σⱼ aᵢⱼ (compared exactly, or within AgreesInExtended):
  //   2 行目: c₂ = 0.5 ですが、a の和は 1/4 です
  std::vector<std::string> warnings;
};

// Throws TableauError.
TypedTableau ReadTableau(std::string_view text);

}  // namespace odestep
