/*
 * Checks the text listing of a solution table: the title line, a single formatted row, the walk
 * over the row indices and the finished list of lines. Single rows are compared with strings
 * spelled out by hand. The whole listing is then compared with what ListingHeader,
 * ForEachListedIndex and AppendListingRow give for the same arguments, so a change to a row's
 * format shows in the row test and a change to the order of lines shows in the listing test.
 * Widths are counted in display columns, because the titles contain full-width characters that
 * take two each.
 */
#include "display/listing_lines.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "text/number_text.h"

namespace odestep {
namespace {

// Every entry distinct, so a row shows which index it came from.
SolutionTable NumberedTable() {
  SolutionTable table;
  // The bound is inclusive, since kMaxDivisions intervals have kMaxDivisions + 1 points.
  for (int32_t i = 0; i <= kMaxDivisions; ++i) {
    table.XValues[i] = i;
    table.Y[0][i] = i + 0.25;
    table.Y[1][i] = i + 0.5;
    table.Y[2][i] = -i;
    table.YTrue[i] = i * 1e-3;
  }
  return table;
}

TEST(ListingHeader, SixtyFourColumnsWithTitlesRightAligned) {
  const std::string header = ListingHeader(ClassicTitles());
  // In columns: 6 + 2 for the abscissa, then 4 + 10, 6 + 8, 3 + 11 and 8 + 6 for four fields of
  // 14, which makes 8 + 56 = 64.
  EXPECT_EQ(header, std::string(6, ' ') + "ｘ" + std::string(4, ' ') + "Ｅｕｌｅｒ" +
                        std::string(6, ' ') + "Ｈｅｕｎ" + std::string(3, ' ') + "Runge-Kutta" +
                        std::string(8, ' ') + "真の値");
  EXPECT_EQ(text::DisplayWidth(header), 64);
}

struct RowCase {
  const char* name;
  double x, euler, heun, runge, exact;
  const char* line;
  int columns;
};

TEST(AppendListingRow, FormatsEachFieldByColumns) {
  // 2.875 and 0.00390625 are exact in binary, so both are true ties and round up to 2.88 and
  // 0.0039063. The value -123456.1234567 needs 15 characters in a field of 14. It is written
  // whole, which moves the rest of the row and gives 65 columns.
  const RowCase cases[] = {
      {"zeros", 0, 0, 0, 0, 0,
       "    0.00     0.0000000     0.0000000     0.0000000     0.0000000", 64},
      {"halves away from zero, no negative zero", 2.875, -0.00000004, 0.00390625, -2.625, 4,
       "    2.88     0.0000000     0.0039063    -2.6250000     4.0000000", 64},
      {"exponent form and an over-wide field", -3, 1.5e20, -123456.1234567, 1e18, 0.1,
       "   -3.00        1.5E20-123456.1234567          1E18     0.1000000", 65},
  };
  for (const RowCase& c : cases) {
    SCOPED_TRACE(c.name);
    SolutionTable table;
    table.XValues[7] = c.x;
    table.Y[0][7] = c.euler;
    table.Y[1][7] = c.heun;
    table.Y[2][7] = c.runge;
    table.YTrue[7] = c.exact;
    std::string out = "kept:";
    AppendListingRow(out, table, 3, 7);
    EXPECT_EQ(out, std::string("kept:") + c.line);
    EXPECT_EQ(text::DisplayWidth(c.line), c.columns);
  }
}

TEST(AppendListingRow, IndexOutsideColumnsFaultsBeforeWriting) {
  const SolutionTable table;
  for (int32_t index : {-1, kMaxDivisions + 1, INT32_MIN}) {
    std::string out = "kept";
    try {
      AppendListingRow(out, table, 3, index);
      ADD_FAILURE() << "index " << index << " was accepted";
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.kind(), FaultKind::RangeCheck);
    }
    // The fault has to come before the first append, so the caller's string keeps its old content
    // and never ends in half a row.
    EXPECT_EQ(out, "kept");
  }
}

struct StepCase {
  int32_t last_index;
  int32_t row_step;
  std::vector<int32_t> indices;  // empty: only the count and the ends are checked
  size_t count;
};

TEST(ListingLines, HeaderEmptyLineThenEveryMthRow) {
  const StepCase cases[] = {
      {80, 8, {0, 8, 16, 24, 32, 40, 48, 56, 64, 72, 80}, 11},
      {10, 3, {0, 3, 6, 9}, 4},
      {5, 7, {0}, 1},
      {0, 1, {0}, 1},
      {-4, 2, {0}, 1},  // the test follows the row, so index 0 is always listed
      {1000, 1, {}, 1001},
      {1000, INT32_MAX, {0}, 1},
  };
  const SolutionTable table = NumberedTable();
  for (const StepCase& c : cases) {
    SCOPED_TRACE(testing::Message() << "N=" << c.last_index << " M=" << c.row_step);
    std::vector<int32_t> visited;
    ForEachListedIndex(c.last_index, c.row_step, [&](int32_t i) { visited.push_back(i); });
    // This has to be an ASSERT, because front() and back() below are undefined on an empty vector.
    ASSERT_EQ(visited.size(), c.count);
    if (!c.indices.empty()) {
      EXPECT_EQ(visited, c.indices);
    }
    EXPECT_EQ(visited.front(), 0);
    EXPECT_LE(visited.back(), std::max(c.last_index, 0));

    const std::vector<std::string> lines = ListingLines(table, ClassicTitles(), c.last_index, c.row_step);
    // The header and the empty line come before the rows, so row r stands at lines[r + 2].
    ASSERT_EQ(lines.size(), c.count + 2);
    EXPECT_EQ(lines[0], ListingHeader(ClassicTitles()));
    EXPECT_EQ(lines[1], "");
    for (size_t r = 0; r < visited.size(); ++r) {
      std::string row;
      AppendListingRow(row, table, 3, visited[r]);
      EXPECT_EQ(lines[r + 2], row);
    }
  }
}

TEST(ListingLines, RowsBeyondTheCalculationShowWhatTheColumnsHold) {
  SolutionTable table;  // a calculation with N = 2 left entries 3 and 4 untouched
  table.XValues[1] = 0.5;
  table.Y[2][2] = 1.25;
  // Rows 0, 2 and 4 are listed, at lines[2] to lines[4]. The abscissa set at index 1 is therefore
  // skipped, and row 2 shows 1.25 beside an abscissa still at 0.00.
  const std::vector<std::string> lines = ListingLines(table, ClassicTitles(), 4, 2);
  ASSERT_EQ(lines.size(), 5u);
  EXPECT_EQ(lines[3], "    0.00     0.0000000     0.0000000     1.2500000     0.0000000");
  EXPECT_EQ(lines[4], "    0.00     0.0000000     0.0000000     0.0000000     0.0000000");
}

TEST(ListingLines, RowStepBelowOneListsNothing) {
  const SolutionTable table;
  // A step that is too large still lists row 0, but a step below one gives not even the header.
  for (int32_t row_step : {0, -1, INT32_MIN}) {
    EXPECT_FALSE(IsValidRowStep(row_step));
    int visits = 0;
    ForEachListedIndex(1000, row_step, [&](int32_t) { ++visits; });
    EXPECT_EQ(visits, 0);
    EXPECT_TRUE(ListingLines(table, ClassicTitles(), 1000, row_step).empty());
  }
  EXPECT_TRUE(IsValidRowStep(1));
}

TEST(ListingLines, LastIndexBeyondColumnsFaultsAtTheFirstOutsideRow) {
  try {
    // The walk goes 0, 250, 500 and so on, and 1500 must exceed kMaxDivisions for the fault to
    // occur.
    ListingLines(NumberedTable(), ClassicTitles(), 1500, 250);
    FAIL() << "no fault";
  } catch (const Fault& fault) {
    EXPECT_EQ(fault.kind(), FaultKind::RangeCheck);
  }
}

}  // namespace
}  // namespace odestep
