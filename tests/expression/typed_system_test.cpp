// Typed systems: the names each right-hand side may use, the second-order equation as the system
// it stands for, and every refusal at its position in the whole text.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "expression/expression.h"

namespace odestep {
namespace {

// For a second-order equation parsed has two entries: y' as the first side, printed y2, and then
// the typed right-hand side.
struct ParsedCase {
  const char* text;
  bool second_order;
  std::vector<std::string> parsed;  // each side's Describe
};

const ParsedCase kParsed[] = {
    {"y2; -y1", false, {"y2", "(- y1)"}},
    {"ｙ２；－ｙ１", false, {"y2", "(- y1)"}},  // full width, ; included
    {"x*y1", false, {"(* x y1)"}},
    {"y2; y3; y4; y1 + x", false, {"y2", "y3", "y4", "(+ y1 x)"}},
    {"y'' = -y", true, {"y2", "(- y)"}},
    {"  y′′=-y - 0.1*y′", true, {"y2", "(- (- y) (* 0.1 y2))"}},
    {"ｙ''　＝ sin(x) - y'", true, {"y2", "(- (sin x) y2)"}},
};

// The number of sides is the number of components, and one is allowed, as in x*y1. The prime may
// be typed as ' or ′, and the y' of a second-order equation comes out as y2, while y keeps its own
// name.
TEST(TypedSystem, NamesComponentsAndTakesSecondOrderAsASystem) {
  for (const ParsedCase& c : kParsed) {
    SCOPED_TRACE(c.text);
    const TypedSystem system = ParseSystem(c.text);
    EXPECT_EQ(system.second_order, c.second_order);
    std::vector<std::string> parsed;
    for (const Expression& side : system.right_sides) parsed.push_back(side.Describe());
    EXPECT_EQ(parsed, c.parsed);
  }
}

// Each side reads x and the components from the one array a step rule's state fills.
TEST(TypedSystem, SidesReadTheirComponents) {
  // The array is x, then y1 to y4. Here x = 2, y = 0.5 and y' = -1, so side 0 gives y' = -1 and
  // side 1 gives -0.5 + 0.25 + 2 = 1.75. The unused places are filled with 0.
  const TypedSystem damped = ParseSystem("y'' = -y - y'/4 + x");
  const double arguments[kSystemArgumentCount] = {2, 0.5, -1, 0, 0};
  EXPECT_EQ(damped.right_sides[0].AtArguments(arguments), -1);
  EXPECT_EQ(damped.right_sides[1].AtArguments(arguments), 1.75);
  const TypedSystem four = ParseSystem("y4; y3; y2; y1");
  const double at[kSystemArgumentCount] = {0, 1, 2, 3, 4};
  // The sides are typed in reverse and each place holds its own index, so side c must read
  // component 4 - c; a mixed-up index would show.
  for (int32_t c = 0; c < 4; ++c) EXPECT_EQ(four.right_sides[c].AtArguments(at), 4 - c);
}

struct RefusedCase {
  const char* text;
  std::string message;
};

// Which names are allowed depends on the whole text: with two sides y3 is refused even though four
// components can exist. An empty side is reported where it starts, right after the ; or =, while a
// side too many is reported at the ; that opens it, the 12th character of the five-sided text.
const RefusedCase kRefused[] = {
    {"y2; -y3", "6 文字目: y3 はこの式では使えません（この連立方程式は 2 成分です。使える変数: x y1 y2）"},
    {"y", "1 文字目: y はこの式では使えません（使える変数: x y1）"},
    {"y1; y0", "5 文字目: y0 はこの式では使えません（使える変数: x y1 y2）"},
    {"y1; ; y1", "4 文字目: 式がありません"},
    {"y2; y1 +", "9 文字目: 数、変数、関数または ( がありません"},
    {"y1;y1;y1;y1;y1", "12 文字目: 連立方程式は 4 成分までです"},
    {"y'' = y1", "7 文字目: y1 はこの式では使えません（使える変数: x y y'）"},
    {"y'' = -y; y", "9 文字目: y'' = の式は一つだけ書きます（連立方程式は y1 … y4 で書きます）"},
    {"y'' = ", "6 文字目: 式がありません"},
    {"y'' = y''", "7 文字目: 'y''' という名前はありません（使える名前: x y y' pi e sqrt exp ln log10 "
              "sin cos tan atan abs）"},
};

TEST(TypedSystem, RefusalsNameTheirPositionInTheWholeText) {
  for (const RefusedCase& c : kRefused) {
    SCOPED_TRACE(c.text);
    try {
      ParseSystem(c.text);
      ADD_FAILURE() << "parsed";
    } catch (const ExpressionError& error) {
      EXPECT_EQ(error.message(), c.message);
    }
  }
}

struct ShapeCase {
  const char* text;
  bool system;
};

// The equation's box holds a system only where the text says so; one equation stays one.
TEST(TypedSystem, ASystemIsToldByItsText) {
  // A semicolon, a component name or y'' followed by = makes a system. y10 is not read as y1, and
  // y'' - y has no = sign, so neither counts.
  const ShapeCase cases[] = {
      {"x + y", false}, {"y1", true},       {"ｙ３ + 1", true}, {"y; 1", true},
      {"y''=y", true},  {"y'' - y", false}, {"y10", false},     {"(y", false},
  };
  for (const ShapeCase& c : cases) EXPECT_EQ(IsSystemText(c.text), c.system) << c.text;
}

// The reference's limit on calls counts every side of a system together.
TEST(TypedSystem, ReferenceCallsCountAcrossSides) {
  // The text starts with one call and the loop adds the rest, so it holds exactly
  // kMaxReferenceCalls.
  std::string text = "sin(y2)";
  for (int i = 1; i < kMaxReferenceCalls; ++i) text += "+sin(y2)";
  const TypedSystem full = ParseSystem(text + "; y1");
  std::vector<const Expression*> sides;
  for (const Expression& side : full.right_sides) sides.push_back(&side);
  // Exactly at the limit nothing is thrown; an exception here would fail the test.
  CheckReferenceCalls(sides);
  const TypedSystem over = ParseSystem(text + "; cos(y1)");
  // Without this the pointers into full would stay in the list and its calls would be counted
  // again.
  sides.clear();
  for (const Expression& side : over.right_sides) sides.push_back(&side);
  try {
    CheckReferenceCalls(sides);
    ADD_FAILURE() << "not refused";
  } catch (const ExpressionError& error) {
    // The text is ASCII, so its size is also its length in characters: the ; is at size + 1, the
    // space at size + 2 and cos, the first call over the limit, at size + 3.
    EXPECT_EQ(error.position(), static_cast<int32_t>(text.size()) + 3);
  }
}

struct PartsCase {
  const char* text;
  std::vector<std::pair<std::string, int32_t>> parts;
};

// Parts keep their spaces and full-width characters as typed, and the separators are dropped.
// Empty parts are kept too: a final ; yields one placed just past the end, and an empty text is a
// single empty part at 1.
TEST(TypedSystem, PartsKeepTheirPositions) {
  const PartsCase cases[] = {
      {"1; 0", {{"1", 1}, {" 0", 3}}},
      {"ｙ；2;", {{"ｙ", 1}, {"2", 3}, {"", 5}}},
      {"", {{"", 1}}},
  };
  for (const PartsCase& c : cases) {
    std::vector<std::pair<std::string, int32_t>> parts;
    for (const TextPart& part : SplitParts(c.text)) parts.emplace_back(part.text, part.position);
    EXPECT_EQ(parts, c.parts) << c.text;
  }
}

}  // namespace
}  // namespace odestep
