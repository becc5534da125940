#pragma once

// The texts every front end shows the same way: the equations' list items and curve captions,
// the help text, and what the boxes hold at start. UTF-8; blanks, ideographic spaces, full-width
// and ASCII characters stand exactly as they must appear.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "numeric/equation_catalogue.h"

namespace odestep {

// What the equation list's field shows until an item is chosen; it is no item itself.
inline constexpr std::string_view kEquationPrompt =
    "\u3000\u3000\u3000\u3000\u3000\u3000ｙ'の方程式を選んでください";

// The items of the equation list, in the catalogue's order; each begins with five blanks.
const std::array<std::string_view, kEquationCount>& EquationItems();

// The item whose text is exactly `text`, -1 for any other text (typing chooses only on a match).
int32_t EquationIndexOfText(std::string_view text);

// The curve caption's template, one "%0.2f" for the constant: Circle " ｘ^2＋ｙ^2＝%0.2f".
std::string_view CaptionFormat(Equation equation);

inline constexpr std::size_t kHelpLineCount = 34;

// The text the memo shows until the first listing replaces it, one entry per line.
const std::array<std::string_view, kHelpLineCount>& HelpLines();

// What the boxes and the caption hold when the program starts.
struct StartTexts {
  std::string_view xa = "-3";
  std::string_view ya = "4";
  std::string_view xb = "5";
  std::string_view yb = " ";
  std::string_view n = "80";
  std::string_view m = "8";
  std::string_view caption = "曲線の方程式";
};
inline constexpr StartTexts kStartTexts{};

}  // namespace odestep
