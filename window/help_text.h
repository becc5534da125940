#pragma once

#include <array>
#include <cstddef>

namespace odestep {

inline constexpr std::size_t kHelpLineCount = 34;

// The text the memo shows until the first listing replaces it, one entry per line (UTF-8).
// Blanks, full-width and ASCII characters stand exactly as they must appear.
const std::array<const char8_t*, kHelpLineCount>& HelpLines();

}  // namespace odestep
