#include "session/table_csv.h"

#include "extended/extended.h"
#include "text/decimal_text.h"
#include "text/number_text.h"

namespace odestep {
namespace {

constexpr int kRoundTripDigits = 17;  // always enough for a double, whatever the reader does

std::string WithSeparator(std::string_view written) {
  std::string out;
  for (const char c : written) {
    if (c == '.') {
      out += text::DecimalSeparator();
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string FormatRoundTrip(double value) {
  std::string shortest = WithSeparator(text::ShortestText(value).view());
  if (ToDouble(text::ReadFloat(shortest)) == value) return shortest;
  return WithSeparator(text::ScientificText(value, kRoundTripDigits - 1).view());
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
