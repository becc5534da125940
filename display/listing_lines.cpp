#include "display/listing_lines.h"

#include "text/number_text.h"

namespace odestep {

std::string ListingHeader(std::string_view last_title) {
  const auto& t = kColumnTitles;
  return text::Format("%8s%14s%14s%14s%14s",
                      {t[0].title, t[1].title, t[2].title, t[3].title, last_title});
}

void AppendListingRow(std::string& out, const SolutionTable& table, int32_t index) {
  // Read every column first so that a bad index leaves `out` untouched.
  const double x = At(table.XValues, index);
  const double euler = At(table.YEuler, index);
  const double heun = At(table.YHeun, index);
  const double runge = At(table.YRunge, index);
  const double exact = At(table.YTrue, index);
  text::FormatTo(out, "%8.2f%14.7f%14.7f%14.7f%14.7f", {x, euler, heun, runge, exact});
}

std::vector<std::string> ListingLines(const SolutionTable& table, int32_t last_index,
                                      int32_t row_step, std::string_view last_title) {
  std::vector<std::string> lines;
  if (!IsValidRowStep(row_step)) return lines;
  lines.push_back(ListingHeader(last_title));
  lines.emplace_back();
  ForEachListedIndex(last_index, row_step, [&](int32_t index) {
    AppendListingRow(lines.emplace_back(), table, index);
  });
  return lines;
}

}  // namespace odestep
