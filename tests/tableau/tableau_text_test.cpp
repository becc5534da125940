// Reading a typed tableau: rows and entries in every accepted spelling, the exact and extended
// values, the warnings, and every refusal with its message.

#include "tableau/tableau_text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "text/number_text.h"

namespace odestep {
namespace {

// Returns the message of the TableauError that ReadTableau throws, or an empty string when the
// text is accepted, so a wrongly accepted text shows up as a message mismatch. An exception of
// another type is not caught here and fails the test.
std::string ErrorOf(std::string_view text) {
  try {
    ReadTableau(text);
  } catch (const TableauError& error) {
    EXPECT_STREQ(error.what(), error.message().c_str());
    return error.message();
  }
  return "";
}

// The text is a whole tableau as typed; the message is compared in full, including the row and
// entry it names.
struct ErrorCase {
  const char* text;
  const char* message;
};

// Character positions count from 1 within the entry, not the row: "(1/2" has four characters, so
// its missing parenthesis is reported at 5, just past the end. Two dashes are not skipped as a
// ruled line: they count as row 3 and are refused for lacking a bar. In the last case row 2 passes
// because node and sum are both 1e4000, while row 3 sets node 1 against 2e4000, which extended
// holds but which lies beyond the double range that ValueText can write.
TEST(TableauTextTest, RefusesNamingTheRowAndTheEntry) {
  const ErrorCase cases[] = {
      {"", "表がありません（各段を cᵢ | aᵢ₁ … aᵢ,ᵢ₋₁ の 1 行に、最後の行を | b₁ … bₛ と書きます）"},
      {" \n ;\t", "表がありません（各段を cᵢ | aᵢ₁ … aᵢ,ᵢ₋₁ の 1 行に、最後の行を | b₁ … bₛ と書きます）"},
      {"0 |\n1 | 1", "重みの行（| b₁ … bₛ）がありません"},
      {"0 |\n1 | 1\n1/2 1/2", "重みの行（| b₁ … bₛ）がありません"},
      {"| 1", "段数は 1 から 8 までです（0 段あります）"},
      {"0|;0|0;0|0 0;0|0 0 0;0|0 0 0 0;0|0 0 0 0 0;0|0 0 0 0 0 0;0|0 0 0 0 0 0 0;"
       "0|0 0 0 0 0 0 0 0;|1 0 0 0 0 0 0 0 0",
       "段数は 1 から 8 までです（9 段あります）"},
      {"0 |\n1/2  1/2\n| 0 1", "2 行目: | がありません"},
      {"0 |\n1 | 1\n--\n| 0 1 0", "3 行目: | がありません"},
      {"0 |\n1/2 | 1/2 |\n| 0 1", "2 行目: | が 2 つあります"},
      {"0 |\n1 | 1\n| 1 0 |", "重みの行: | が 2 つあります"},
      {"|\n| 1", "1 行目: | の左に c₁ がありません"},
      {"0 0 |\n| 1", "1 行目: | の左には c₁ を 1 つだけ書きます（2 個あります）"},
      {"0 | 1\n| 1", "1 行目: A の係数は 0 個必要ですが 1 個あります"},
      {"0 |\n1 | 1\n1 | 1 2 3\n| 1 0 0", "3 行目: A の係数は 2 個必要ですが 3 個あります"},
      {"0 |\n1 |\n| 1 0", "2 行目: A の係数は 1 個必要ですが 0 個あります"},
      {"0 |\n1 | 1\n| 1", "重みの行: b の係数は 2 個必要ですが 1 個あります"},
      {"0 |\n1 | 1,\n| 1 0", "2 行目: , の前後に係数がありません"},
      {"0 |\n1 | 1\n| 1,,0", "重みの行: , の前後に係数がありません"},
      {"0 |\n1/2 | (1/2\n| 0 1", "2 行目の a₂₁: 5 文字目: ) がありません"},
      {"0 |\n1/2 | 1/2\n| 0 1 -", "重みの行の b₂: 4 文字目: 数、変数、関数または ( がありません"},
      {"0 |\nx | 1\n| 0 1",
       "2 行目の c₂: 1 文字目: x はこの式では使えません（使える名前: pi e sqrt exp ln log10 sin "
       "cos tan atan abs）"},
      {"0 |\n1 | 1\n| 1e5000 0", "重みの行の b₁: 1 文字目: 1e5000 は数として大きすぎるか小さすぎます"},
      {"0 |\n1 | 1\n| 1/0 0", "重みの行の b₁: 0 による浮動小数点数除算"},
      {"0 |\n1 | sqrt(-1)\n| 0 1", "2 行目の a₂₁: 負の数の平方根"},
      // Extended leaves 1.4e-20 of the divisor; its exact value is 0.
      {"0 |\n1 | 1/(1/3 - 0.1 - 7/30)\n| 0 1", "2 行目の a₂₁: 0 による浮動小数点数除算"},
      {"0 |\n1e4000 | 1e4000\n1 | 1e4000 1e4000\n| 0 0 1", "3 行目: a の和: 浮動小数点数のオーバーフロー"},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ErrorOf(c.text), c.message);
  }
}

// The weights follow the bar of the last row; b1 and b2 are the entry texts expected from them. A
// null b2 means the text forms one entry, so reading must fail.
struct SplitCase {
  const char* weights;
  const char* b1;
  const char* b2;
};

// A blank separates two entries only where an expression can end before it and a new one can start
// after it. In "1 - 1/3  1/3" the minus has blanks on both sides and joins its operands, so only
// the later gap splits. In "1 +1" the sign touches its digit and starts a new entry, while "*" can
// never start one. Entry texts keep their inner blanks and full-width characters but lose the
// outer blanks.
TEST(TableauTextTest, SplitsEntriesAtBlanksThatNoExpressionSpans) {
  const SplitCase cases[] = {
      {"1/2 1/2", "1/2", "1/2"},
      {"1/2 -1/3", "1/2", "-1/3"},
      {"1 - 1/3  1/3", "1 - 1/3", "1/3"},
      {"1 -  1  2", "1 -  1", "2"},
      {"1 +1", "1", "+1"},
      {"1 *2 3", "1 *2", "3"},
      {"2^ 2 1", "2^ 2", "1"},
      {"sqrt (2)/2  1 - sqrt(2)/2", "sqrt (2)/2", "1 - sqrt(2)/2"},
      {"(1 + 2) 3", "(1 + 2)", "3"},
      {"(1 / 2)(3)", "(1 / 2)(3)", nullptr},  // one entry, which the parser refuses
      {"1/2,1/2", "1/2", "1/2"},
      {" 1/2 , -1/2 ", "1/2", "-1/2"},
      {"ｓｑｒｔ（２）／２　１", "ｓｑｒｔ（２）／２", "１"},
      {"１，２", "１", "２"},
  };
  for (const SplitCase& c : cases) {
    SCOPED_TRACE(c.weights);
    // The weights are joined directly to the bar, so a leading blank comes from the case itself.
    // The two fixed rows make two stages, which require exactly two weights.
    const std::string text = std::string("0 |\n1 | 1\n|") + c.weights;
    // Entries are counted before their syntax is reported, so the message names the count and not
    // the expression.
    if (c.b2 == nullptr) {
      EXPECT_EQ(ErrorOf(text), "重みの行: b の係数は 2 個必要ですが 1 個あります");
      continue;
    }
    const TypedTableau typed = ReadTableau(text);
    EXPECT_EQ(typed.texts.b[0], c.b1);
    EXPECT_EQ(typed.texts.b[1], c.b2);
  }
}

// Every spelling means the same two-stage tableau. Empty rows, a trailing separator, carriage
// returns and ruled lines must add no stage, and full-width digits and bars read as their ASCII
// forms.
TEST(TableauTextTest, ReadsRowsSeparatedAnyWay) {
  const char* const spellings[] = {
      "0 |\n1/2 | 1/2\n| 0 1",
      "0 |; 1/2 | 1/2; | 0 1",
      "0|;1/2|1/2;|0 1;",
      "\n  0 |\r\n1/2 | 1/2\r\n\r\n| 0 1\r\n",
      "0   |\n1/2 | 1/2\n----+--------\n    | 0   1",
      "0   |\n1/2 | 1/2\n────┼────────\n    | 0   1",
      "０　｜\n１／２　｜　１／２\n｜　０　１",
      "0 ｜；1/2 ｜ 1/2；｜ 0，1",
  };
  for (const char* text : spellings) {
    SCOPED_TRACE(text);
    const TypedTableau typed = ReadTableau(text);
    // ASSERT stops the test here, because the lines below dereference the optional.
    ASSERT_TRUE(typed.exact.has_value());
    EXPECT_EQ(typed.exact->stages, 2);
    EXPECT_EQ(typed.exact->c[1], Rational(1, 2));
    EXPECT_EQ(typed.exact->a[1][0], Rational(1, 2));
    EXPECT_EQ(typed.exact->b[0], 0);
    EXPECT_EQ(typed.exact->b[1], 1);
    EXPECT_TRUE(typed.warnings.empty());
  }
}

// With a comma as decimal point, "0,5" must stay one entry: split at the comma, row 2 would have
// two coefficients where it needs one.
TEST(TableauTextTest, CommasAreDecimalPointsWhereTheLocaleSaysSo) {
  text::SetDecimalSeparator(",");
  const TypedTableau typed = ReadTableau("0 |\n0,5 | 0,5\n| 0 1");
  // Restored before the assertions, since a failed ASSERT returns at once and would leave the
  // comma in force for later tests.
  text::SetDecimalSeparator(".");
  ASSERT_TRUE(typed.exact.has_value());
  EXPECT_EQ(typed.exact->c[1], Rational(1, 2));
  EXPECT_EQ(typed.texts.a[1][0], "0,5");
}

// One entry that is not kept as a rational takes the exact form from the whole tableau, while the
// extended values and the typed texts remain for every entry.
TEST(TableauTextTest, KeepsRationalEntriesExactlyAndEveryEntryInExtended) {
  const TypedTableau typed =
      ReadTableau("0 |\n0.1 | 1/10\n1 | 1e-1 - 1/3  1.23E+1 - 2^3\n| -2/3 1/3 4/3");
  ASSERT_FALSE(typed.exact.has_value());  // 2^3 is computed, not kept
  EXPECT_EQ(typed.values.c[1], Extended(1) / Extended(10));
  EXPECT_EQ(typed.values.b[0], -(Extended(2) / Extended(3)));
  EXPECT_EQ(typed.texts.a[2][0], "1e-1 - 1/3");
  EXPECT_EQ(typed.texts.a[2][1], "1.23E+1 - 2^3");

  // Replacing 2^3 makes the last coefficient 12.3 - 11.3 + 1/3 = 4/3, so everything is rational.
  // Row 3 then sums to -7/30 + 4/3 = 11/10 against its node 1, which shows that a mismatched row
  // does not cost the exact form.
  const TypedTableau rational =
      ReadTableau("0 |\n0.1 | 1/10\n1 | 1e-1 - 1/3  1.23E+1 - 11.3 + 1/3\n| -2/3 1/3 4/3");
  ASSERT_TRUE(rational.exact.has_value());
  EXPECT_EQ(rational.exact->c[1], Rational(1, 10));
  EXPECT_EQ(rational.exact->a[2][0], Rational(-7, 30));
  EXPECT_EQ(rational.exact->a[2][1], Rational(4, 3));
  EXPECT_EQ(rational.exact->b[0], Rational(-2, 3));
  EXPECT_EQ(rational.values.stages, 3);

  // Too long to keep: 1e-100 is 333 bits below the line.
  EXPECT_FALSE(ReadTableau("0 |\n1 | 1\n| 1e-100 1 - 1e-100").exact.has_value());
  // The denominator 10^70 needs 233 bits and is still kept.
  EXPECT_TRUE(ReadTableau("0 |\n1 | 1\n| 1e-70 1 - 1e-70").exact.has_value());
}

struct WarningCase {
  const char* text;
  std::vector<std::string> warnings;
};

// The node is quoted as typed (0.5), the sum as a computed value (1/4). Row 1 has no coefficients,
// so its sum is 0 and any other node is reported. A sum of 333333333/1000000000 is short enough
// for a fraction; one more digit turns it into a decimal.
TEST(TableauTextTest, WarnsWhereANodeIsNotItsRowSum) {
  const WarningCase cases[] = {
      {"0 |\n1/2 | 1/4\n| 0 1", {"2 行目: c₂ = 1/2 ですが、a の和は 1/4 です"}},
      {"0 |\n0.5 | 0.25\n| 0 1", {"2 行目: c₂ = 0.5 ですが、a の和は 1/4 です"}},
      {"0.5 |\n1 | 1\n| 0 1", {"1 行目: c₁ = 0.5 ですが、a の和は 0 です"}},
      {"0 |\n1 | 1/3\n1 | 1/3 1/3\n| 0 0 1",
       {"2 行目: c₂ = 1 ですが、a の和は 1/3 です", "3 行目: c₃ = 1 ですが、a の和は 2/3 です"}},
      {"0 |\n1 | pi/4\n| 0 1", {"2 行目: c₂ = 1 ですが、a の和は 0.7853981634 です"}},
      // Two roundings of the same value agree within the tolerance.
      {"0 |\nsqrt(2)/2 | 1/sqrt(2)\n1 | 1 - sqrt(2)/3 sqrt(2)/3\n| 0 0 1", {}},
      {"0 |\n1/3 | 0.333333333\n| 0 1", {"2 行目: c₂ = 1/3 ですが、a の和は 333333333/1000000000 です"}},
      {"0 |\n1/3 | 0.3333333333\n| 0 1", {"2 行目: c₂ = 1/3 ですが、a の和は 0.3333333333 です"}},
  };
  for (const WarningCase& c : cases) {
    SCOPED_TRACE(c.text);
    // Comparing whole lists also catches an extra, missing or misplaced warning.
    EXPECT_EQ(ReadTableau(c.text).warnings, c.warnings);
  }
}

// Each pair is numerator and denominator. Coefficients not assigned here must come out as 0,
// because the typed text spells them as zeros and the arrays are compared whole.
TEST(TableauTextTest, BuiltInFractionsGiveTheExactFormOfTheirText) {
  FractionTableau classic;
  classic.stages = 4;
  classic.c = {{{0, 1}, {1, 2}, {1, 2}, {1, 1}}};
  classic.a[1][0] = {1, 2};
  classic.a[2][1] = {1, 2};
  classic.a[3][2] = {1, 1};
  classic.b = {{{1, 6}, {1, 3}, {1, 3}, {1, 6}}};
  const ExactTableau exact = ExactOf(classic);
  const TypedTableau typed =
      ReadTableau("0 |\n1/2 | 1/2\n1/2 | 0 1/2\n1 | 0 0 1\n| 1/6 1/3 1/3 1/6");
  ASSERT_TRUE(typed.exact.has_value());
  EXPECT_EQ(exact.stages, typed.exact->stages);
  EXPECT_EQ(exact.c, typed.exact->c);
  EXPECT_EQ(exact.a, typed.exact->a);
  EXPECT_EQ(exact.b, typed.exact->b);
  // The extended values must be equal without a tolerance, so both routes have to round a fraction
  // such as 1/6 identically.
  const Tableau values = TableauOf(classic);
  EXPECT_EQ(values.b, typed.values.b);
  EXPECT_EQ(values.a, typed.values.a);
}

}  // namespace
}  // namespace odestep
