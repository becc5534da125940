#include "session/table_csv.h"

#include <charconv>

#include "numeric/extended.h"
#include "text/number_text.h"

namespace odestep {
namespace {

constexpr int kRoundTripDigits = 17;  // always enough for a double, whatever the reader does

std::string WithSeparator(const char* begin, const char* end) {
  std::string out;
  for (const char* c = begin; c != end; ++c) {
    if (*c == '.') {
      out += text::DecimalSeparator();
    } else {
      out += *c;
    }
  }
  return out;
}

}  // namespace

std::string FormatRoundTrip(double value) {
  char buffer[40];
  const char* end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
  std::string shortest = WithSeparator(buffer, end);
  if (ToDouble(text::ReadFloat(shortest)) == value) return shortest;
  end = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific,
                      kRoundTripDigits - 1)
            .ptr;
  return WithSeparator(buffer, end);
}

char CsvSeparator() { return text::DecimalSeparator() == "," ? ';' : ','; }

std::string TableCsv(const SolutionTable& table, int32_t last_index) {
  const char separator = CsvSeparator();
  std::string csv;
  for (const char* title : {"ｘ", "Ｅｕｌｅｒ", "Ｈｅｕｎ", "Runge-Kutta", "真の値"}) {
    if (!csv.empty()) csv += separator;
    csv += title;
  }
  csv += '\n';
  for (int32_t i = 0; i <= last_index; ++i) {
    const SolutionColumn* columns[] = {&table.XValues, &table.YEuler, &table.YHeun, &table.YRunge,
                                       &table.YTrue};
    bool first = true;
    for (const SolutionColumn* column : columns) {
      if (!first) csv += separator;
      first = false;
      csv += FormatRoundTrip(At(*column, i));
    }
    csv += '\n';
  }
  return csv;
}

}  // namespace odestep
