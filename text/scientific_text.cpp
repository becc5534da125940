/*
 * Formats a double into a fixed buffer; finite values need at most 25 of its 32 characters.
 */
#include "text/scientific_text.h"

#include <fmt/compile.h>
#include <fmt/format.h>

namespace odestep::text {

ScientificText Scientific17(double value) {
  ScientificText text;
  text.size = static_cast<size_t>(
      fmt::format_to_n(text.chars, sizeof text.chars, FMT_COMPILE("{:.17e}"), value).size);
  return text;
}

}  // namespace odestep::text
