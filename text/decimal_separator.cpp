#include <string>
#include <string_view>

#include "text/number_text.h"
#include "text/utf8.h"

namespace odestep::text {
namespace {

std::string& Separator() {
  static std::string separator = ".";
  return separator;
}

}  // namespace

// Only the first character counts, as with the locale setting it mirrors; a setting that cannot
// be read arrives as an empty text and means ".".
void SetDecimalSeparator(std::string_view separator) {
  if (separator.empty()) separator = ".";
  size_t length = Utf8SequenceLength(static_cast<unsigned char>(separator.front()));
  Separator() = std::string(separator.substr(0, length));
}

const std::string& DecimalSeparator() { return Separator(); }

}  // namespace odestep::text
