/*
 * Builds the result listing as lines of text, in one variant for a solution table and one for
 * arbitrary columns. Both reject an invalid row step first, then write a header and an empty line,
 * and let ForEachListedIndex pick the rows. Header and row formats share their field widths, so a
 * change to one must be made to the other.
 */
#include "display/listing_lines.h"

#include <array>
#include <utility>

#include "text/number_text.h"

namespace odestep {

// The closed form goes last because AppendListingRow prints slot method_count last; the methods
// must likewise stand in slot order.
ColumnTitleList ClassicTitles() {
  ColumnTitleList titles;
  for (const MethodId id : MethodSet().ids) titles.push_back(MethodOf(id).title);
  titles.push_back(kClosedFormTitle);
  return titles;
}

std::string ListingHeader(const ColumnTitleList& titles) {
  std::string header = text::Format("%8s", {kAbscissaTitle});
  for (const std::string_view title : titles) text::FormatTo(header, "%14s", {title});
  return header;
}

void AppendListingRow(std::string& out, const SolutionTable& table, int32_t method_count,
                      int32_t index) {
  // Read every column first so that a bad index leaves `out` untouched.
  std::array<double, kMostMethods + 1> y{};
  const double x = At(table.XValues, index);
  for (int32_t slot = 0; slot <= method_count; ++slot) {
    // at() also stops a method_count above kMostMethods here, before anything is written, so the
    // loop below can index unchecked.
    y.at(static_cast<size_t>(slot)) = At(ColumnOfSlot(table, slot, method_count), index);
  }
  text::FormatTo(out, "%8.2f", {x});
  for (int32_t slot = 0; slot <= method_count; ++slot) {
    text::FormatTo(out, "%14.7f", {y[static_cast<size_t>(slot)]});
  }
}

std::vector<std::string> ListingLines(const SolutionTable& table, const ColumnTitleList& titles,
                                      int32_t last_index, int32_t row_step) {
  std::vector<std::string> lines;
  if (!IsValidRowStep(row_step)) return lines;
  // The last title belongs to the closed form: four titles give 3 methods and slots 0 to 3.
  const auto method_count = static_cast<int32_t>(titles.size()) - 1;
  lines.push_back(ListingHeader(titles));
  lines.emplace_back();
  // With last_index 10 and row_step 4 the rows are 0, 4 and 8, five lines in all. Row 0 is read
  // even if last_index is negative.
  ForEachListedIndex(last_index, row_step, [&](int32_t index) {
    AppendListingRow(lines.emplace_back(), table, method_count, index);
  });
  return lines;
}

// Titles and columns are matched by position alone and their counts are not compared, so the
// caller must keep them in step.
std::vector<std::string> ColumnListingLines(const SolutionColumn& x_values,
                                            const std::vector<const SolutionColumn*>& columns,
                                            const std::vector<std::string>& titles,
                                            int32_t last_index, int32_t row_step) {
  std::vector<std::string> lines;
  if (!IsValidRowStep(row_step)) return lines;
  // This reference is good only until the vector grows, so the header must be complete before the
  // next emplace_back.
  std::string& header = lines.emplace_back(text::Format("%8s", {kAbscissaTitle}));
  for (const std::string& title : titles) text::FormatTo(header, "%16s", {std::string_view(title)});
  lines.emplace_back();
  ForEachListedIndex(last_index, row_step, [&](int32_t index) {
    std::string row = text::Format("%8.2f", {At(x_values, index)});
    for (const SolutionColumn* column : columns) text::FormatTo(row, "%16.7f", {At(*column, index)});
    lines.push_back(std::move(row));
  });
  return lines;
}

}  // namespace odestep
