/*
 * Writes solution columns as separated text that reads back to the same numbers. TableCsv picks
 * the columns, ColumnsCsv lays out the rows and FormatRoundTrip writes each number. The decimal
 * separator is asked for anew at each number and line, so it must stay the same while one table is
 * written.
 */
#include "session/table_csv.h"

#include "extended/extended.h"
#include "text/decimal_text.h"
#include "text/number_text.h"

namespace odestep {
namespace {

constexpr int kRoundTripDigits = 17;  // always enough for a double, whatever the reader does

}  // namespace

std::string WithDecimalSeparator(std::string_view written) {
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

std::string FormatRoundTrip(double value) {
  std::string shortest = WithDecimalSeparator(text::ShortestText(value).view());
  // The text is read back with the current separator already in it, as a reader would meet it.
  if (ToDouble(text::ReadFloat(shortest)) == value) return shortest;
  // 16 digits after the point and one before it make the 17.
  return WithDecimalSeparator(text::ScientificText(value, kRoundTripDigits - 1).view());
}

char CsvSeparator() { return text::DecimalSeparator() == "," ? ';' : ','; }

void AppendCsvLine(std::string& csv, const std::vector<std::string>& fields) {
  const char separator = CsvSeparator();
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) csv += separator;
    csv += fields[i];
  }
  csv += '\n';
}

std::string ColumnsCsv(const SolutionColumn& x_values,
                       const std::vector<const SolutionColumn*>& columns,
                       const std::vector<std::string>& titles, int32_t last_index) {
  std::vector<std::string> fields = {std::string(kAbscissaTitle)};
  fields.insert(fields.end(), titles.begin(), titles.end());
  std::string csv;
  AppendCsvLine(csv, fields);
  // last_index is included: 10 gives the header and 11 rows, -1 the header alone.
  for (int32_t i = 0; i <= last_index; ++i) {
    fields.assign(1, FormatRoundTrip(At(x_values, i)));
    for (const SolutionColumn* column : columns) fields.push_back(FormatRoundTrip(At(*column, i)));
    AppendCsvLine(csv, fields);
  }
  return csv;
}

std::string TableCsv(const SolutionTable& table, const ColumnTitleList& titles,
                     int32_t last_index) {
  // The last title belongs to the last column, not to a method: four titles give three methods,
  // and slots 0 to 3 with slot 3 the last column.
  const auto method_count = static_cast<int32_t>(titles.size()) - 1;
  std::vector<const SolutionColumn*> columns;
  for (int32_t slot = 0; slot <= method_count; ++slot) {
    columns.push_back(&ColumnOfSlot(table, slot, method_count));
  }
  return ColumnsCsv(table.XValues, columns, std::vector<std::string>(titles.begin(), titles.end()),
                    last_index);
}

}  // namespace odestep
