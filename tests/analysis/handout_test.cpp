// The handout holds what the worksheet shows: the memo's listing line for line, the picture and
// its key, the conditions as the calculation read them, and the parts asked for as the analysis
// and the step work give them.

#include "analysis/handout.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "analysis/analysis.h"
#include "analysis/analysis_plot.h"
#include "analysis/analysis_texts.h"
#include "analysis/plot_sketch.h"
#include "analysis/step_work.h"
#include "fault/fault.h"
#include "numeric/step_methods.h"
#include "session/own_worksheet.h"
#include "session/worksheet.h"

namespace odestep::analysis {
namespace {

// Gathers the blocks of one kind in document order. The pointers lead into `document.blocks`, so
// the document must outlive them; a result taken from a temporary document has to be copied within
// the same expression.
template <class Block>
std::vector<const Block*> BlocksOf(const PrintDocument& document) {
  std::vector<const Block*> blocks;
  for (const PrintBlock& block : document.blocks) {
    if (const auto* found = std::get_if<Block>(&block)) blocks.push_back(found);
  }
  return blocks;
}

// Looks in the first facts block only. A document without one makes `at(0)` throw, while an
// unknown label yields "(none)", so a mismatch shows up readably in the failed comparison.
std::string FactOf(const PrintDocument& document, std::string_view label) {
  // The vector of pointers is a temporary, but `rows` belongs to the document, so the loop does
  // not depend on the vector staying alive.
  for (const auto& [name, value] : BlocksOf<PrintFacts>(document).at(0)->rows) {
    if (name == label) return value;
  }
  return "(none)";
}

// The main window's session: row `equation`, points, N, then listed every M-th row.
Worksheet Main(int32_t equation, PointTexts points, std::string_view n, std::string_view m) {
  // The order is that of the window: N first, then the equation with its start point, then the
  // calculation with its listing. The click's outcome is dropped, so a refused input would surface
  // only in the caller's own checks.
  Worksheet sheet;
  sheet.FormCreate(n);
  sheet.ComboBoxEquationChange(equation, points.xa, points.ya);
  sheet.ButtonGoClick(points, m);
  return sheet;
}

// The interval is fixed: start (0, 1), end x = 2, N = 20. Callers vary only the right-hand side,
// the closed form and M; an empty `exact` leaves the reference solution as the measure.
OwnWorksheet Own(std::string f, std::string exact, std::string m) {
  OwnWorksheet sheet;
  sheet.ButtonGoClick({std::move(f), std::move(exact), "0", "1", "2", "20", std::move(m)});
  return sheet;
}

// One sheet is taken through its states in turn, since each check depends on the calls before it:
// fresh, equation chosen, calculated without a listing, and finally listed.
TEST(Handout, OnlyForAListedCalculation) {
  Worksheet sheet;
  sheet.FormCreate("10");
  EXPECT_FALSE(HandoutOf(sheet));
  sheet.ComboBoxEquationChange(1, "0", "1");
  EXPECT_FALSE(HandoutOf(sheet));
  sheet.ButtonGoClick({"0", "1", "1"}, "0");  // calculated, its listing refused
  EXPECT_FALSE(HandoutOf(sheet));
  // Writing the listing is enough here; the calculation from the refused attempt is still held and
  // is not run again.
  sheet.ButtonWriteClick("2");
  EXPECT_TRUE(HandoutOf(sheet));
}

// `sheet` is a factory, so each case builds its own session when its turn comes, and both
// worksheet kinds pass through their common base. `notes` is the number of lines expected below
// the listed rows.
struct ListingCase {
  const char* name;
  std::function<std::shared_ptr<SessionCore>()> sheet;
  size_t notes;
};

TEST(Handout, ListingIsTheMemosLineForLine) {
  const ListingCase cases[] = {
      {"built-in, N not a multiple of M",
       [] {
         return std::make_shared<Worksheet>(Main(1, {"0", "1", "1"}, "10", "3"));
       },
       0},
      {"built-in, listed again up to N as EditN says now",
       [] {
         // N changes to 20 after a calculation with 10 steps and only the listing is renewed, so
         // the calculated N and the listed N differ in this case.
         auto sheet = std::make_shared<Worksheet>(Main(0, {"-3", "4", "3"}, "10", "3"));
         sheet->EditNExit("20");
         sheet->ButtonWriteClick("1");
         return sheet;
       },
       0},
      {"typed, with its closed form",
       [] {
         return std::make_shared<OwnWorksheet>(
             Own("x + y", "(x0 + y0 + 1)*exp(x - x0) - x - 1", "4"));
       },
       0},
      {"typed, against the reference",
       [] { return std::make_shared<OwnWorksheet>(Own("cos(x) - y", "", "5")); }, 2},
  };
  for (const ListingCase& test : cases) {
    const std::shared_ptr<SessionCore> sheet = test.sheet();
    const std::optional<PrintDocument> handout = HandoutOf(*sheet);
    ASSERT_TRUE(handout) << test.name;
    const std::vector<const PrintListing*> listings = BlocksOf<PrintListing>(*handout);
    ASSERT_EQ(listings.size(), 1u) << test.name;
    const PrintListing& listing = *listings[0];
    const std::vector<std::string>& memo = sheet->view().listing;
    EXPECT_EQ(listing.header, memo.at(0)) << test.name;
    std::vector<std::string> below = listing.rows;
    below.insert(below.end(), listing.notes.begin(), listing.notes.end());
    EXPECT_EQ(below, std::vector<std::string>(memo.begin() + 2, memo.end())) << test.name;
    // The joined comparison cannot tell where the rows end and the notes begin, so the split is
    // checked separately. The division truncates: a last index of 10 with a step of 3 gives 10 / 3
    // + 1 = 4 rows, namely 0, 3, 6 and 9.
    EXPECT_EQ(listing.rows.size(),
              static_cast<size_t>(sheet->Listed().last_index / sheet->Listed().row_step + 1))
        << test.name;
    EXPECT_EQ(listing.notes.size(), test.notes) << test.name;
  }
}

// The conditions read back to what the calculation took, h as its steps formed it.
TEST(Handout, ConditionsReadBackToTheCalculation) {
  // From 0.1 to 0.8 in 7 steps gives a width near 0.1 that binary cannot hold exactly. The exact
  // comparison below therefore fails if the printed text drops digits the double needs.
  const std::shared_ptr<SessionCore> sheets[] = {
      std::make_shared<Worksheet>(Main(1, {"0.1", "1", "0.8"}, "7", "2")),
      std::make_shared<OwnWorksheet>(Own("x*y", "", "3")),
  };
  for (const auto& sheet : sheets) {
    const PrintDocument handout = *HandoutOf(*sheet);
    const CalculationInputs& in = *sheet->LastCalculation();
    const StepWork work = WorkOfStep(in, 0);
    EXPECT_EQ(ReadNumber(FactOf(handout, "刻み幅 ｈ")), work.methods[0].step[0].value);
    // Confirms that entry 0, used above as h, really is the width.
    EXPECT_EQ(work.methods[0].step[0].quantity, StepQuantity::kWidth);
    EXPECT_EQ(ReadNumber(FactOf(handout, "終点のｘ")), in.xb);
    EXPECT_EQ(FactOf(handout, "等分する数 Ｎ"), std::to_string(in.n));
    EXPECT_EQ(FactOf(handout, "方程式"), EquationText(in));
    EXPECT_EQ(FactOf(handout, "終点のｙ"), sheet->view().edit_yb);
    EXPECT_EQ(handout.subtitle, Heading(in));
  }
}

TEST(Handout, GraphIsThePictureWithItsKey) {
  Worksheet sheet = Main(1, {"0", "1", "1"}, "10", "1");
  // The handout is a temporary that ends with this statement, so the graph is copied out rather
  // than kept by pointer.
  const PrintGraph before = *BlocksOf<PrintGraph>(*HandoutOf(sheet)).at(0);
  EXPECT_TRUE(before.key.empty());  // the axes alone
  sheet.ButtonGraphClick();
  sheet.RadioGroupHouClick(2);
  const PrintGraph after = *BlocksOf<PrintGraph>(*HandoutOf(sheet)).at(0);
  EXPECT_EQ(after.key, sheet.PictureKey());
  EXPECT_EQ(after.key.size(), 2u);
  // Only the number of items is compared with the window's picture, not their contents; the next
  // check shows that drawing the graph added items to the bare axes.
  EXPECT_EQ(after.sketch.items.size(), sheet.PictureSketch()->items.size());
  EXPECT_GT(after.sketch.items.size(), before.sketch.items.size());
}

TEST(Handout, PartsAsTheAnalysisAndTheStepWorkGiveThem) {
  const Worksheet sheet = Main(1, {"0", "1", "1"}, "10", "5");
  const CalculationInputs& in = *sheet.LastCalculation();
  // With N = 10 the steps start from rows 0 to 9, so these are the first and the last that can be
  // asked for.
  const PrintDocument handout = *HandoutOf(sheet, {.convergence = true, .step_rows = {0, 9}});
  const std::vector<const PrintTable*> tables = BlocksOf<PrintTable>(handout);
  ASSERT_EQ(tables.size(), 1u);
  const Part<Convergence> convergence = Converge(in);
  // The expected table comes from a separate run of the same analysis on the same inputs, and its
  // texts must match exactly.
  EXPECT_EQ(tables[0]->header, OrderTableHeader(in.methods));
  EXPECT_EQ(tables[0]->rows, OrderTableRows(*convergence.result));

  const std::vector<const PrintLines*> lines = BlocksOf<PrintLines>(handout);
  ASSERT_EQ(lines.size(), 2u * static_cast<size_t>(in.methods.size()));
  for (const int32_t row : {0, 9}) {
    const StepWork work = WorkOfStep(in, row);
    for (int method = 0; method < in.methods.size(); ++method) {
      // The blocks are grouped by row, then by method, three to a row: row 9 with method 1 is at 1
      // * 3 + 1 = 4. The 3 has to change if the sheet's method count does.
      const PrintLines& part = *lines[(row == 0 ? 0 : 1) * 3 + static_cast<size_t>(method)];
      EXPECT_EQ(part.caption, MethodTitle(in.methods, method));
      EXPECT_EQ(part.lines, MethodLines(work, method, Digits::kSeven)) << row;
    }
  }
  // Row 10 is the end point, from which no step starts, so the request throws instead of being
  // left out.
  EXPECT_THROW(HandoutOf(sheet, {.step_rows = {10}}), Fault);

  // Without a curve through the start point the table gives way to the reason.
  const Worksheet no_curve = Main(1, {"0", "0", "1"}, "10", "5");
  const PrintDocument reason = *HandoutOf(no_curve, {.convergence = true});
  EXPECT_TRUE(BlocksOf<PrintTable>(reason).empty());
  bool said = false;
  for (const PrintParagraph* paragraph : BlocksOf<PrintParagraph>(reason)) {
    said = said || paragraph->text == NoClosedFormReason();
  }
  EXPECT_TRUE(said);
}

// Picks strokes by colour alone, so it isolates a plot line only while nothing else in the sketch
// is stroked in that colour. The pointers lead into `sketch`.
std::vector<const SketchStroke*> StrokesIn(const Sketch& sketch, Rgb colour) {
  std::vector<const SketchStroke*> strokes;
  for (const SketchItem& item : sketch.items) {
    const auto* stroke = std::get_if<SketchStroke>(&item);
    if (stroke && stroke->colour == colour) strokes.push_back(stroke);
  }
  return strokes;
}

// Matches a whole label, not a part of one.
bool HasText(const Sketch& sketch, const std::string& text) {
  return std::any_of(sketch.items.begin(), sketch.items.end(), [&](const SketchItem& item) {
    const auto* label = std::get_if<SketchText>(&item);
    return label && label->text == text;
  });
}

// Each plot of the analysis as vectors: its titles and ticks as texts, each line in its
// method's colour (the rounding level grey, in dashes) with the key to them, and a larger value
// drawn higher, as the chart draws it.
TEST(Handout, AnalysisPlotsAsVectors) {
  const Worksheet sheet = Main(1, {"0", "1", "1"}, "10", "5");
  const Analysis analysis = *Analyse(sheet);
  const Plot plots[] = {ErrorPlot(*analysis.errors.result),
                        ConvergencePlot(*analysis.convergence.result)};
  const PrintDocument handout = *HandoutOf(sheet, {.errors = true, .convergence = true});
  const std::vector<const PrintGraph*> graphs = BlocksOf<PrintGraph>(handout);
  ASSERT_EQ(graphs.size(), 3u);  // the window's picture, then the two plots
  for (size_t p = 0; p < 2; ++p) {
    const Plot& plot = plots[p];
    // Graph 0 is the window's picture, hence the offset of one.
    const PrintGraph& graph = *graphs[p + 1];
    for (const std::string& title : {plot.title, plot.x_axis.title, plot.y_axis.title}) {
      EXPECT_TRUE(HasText(graph.sketch, title)) << title;
    }
    for (const PlotAxis* axis : {&plot.x_axis, &plot.y_axis}) {
      for (const Tick& tick : axis->ticks) EXPECT_TRUE(HasText(graph.sketch, tick.label)) << tick.label;
    }
    ASSERT_EQ(graph.key.size(), plot.lines.size());
    for (size_t l = 0; l < plot.lines.size(); ++l) {
      const PlotLine& line = plot.lines[l];
      // A line without a method is the rounding level, which has a colour of its own.
      const Rgb colour = line.method ? MethodOf(*line.method).colour : kRoundingLevelColour;
      EXPECT_EQ(graph.key[l], std::pair(colour, line.label));
      const std::vector<const SketchStroke*> strokes = StrokesIn(graph.sketch, colour);
      ASSERT_FALSE(strokes.empty()) << line.label;
      if (!line.method) {
        EXPECT_GT(strokes.size(), 2u);  // dashes
        // A dashed line is split over several strokes, so the point-by-point comparison below does
        // not apply to it.
        continue;
      }
      ASSERT_EQ(strokes.size(), 1u) << line.label;
      const std::vector<SketchPoint>& points = strokes[0]->points;
      std::vector<double> values;
      // NaN ordinates have no point in the sketch. Leaving them out keeps `values[i]` and
      // `points[i]` on the same datum, which the comparisons below rely on.
      for (const double y : line.y) if (!std::isnan(y)) values.push_back(y);
      ASSERT_EQ(points.size(), values.size()) << line.label;
      for (size_t i = 1; i < points.size(); ++i) {
        EXPECT_GT(points[i].x, points[i - 1].x) << line.label;
        // Never lower for a larger value; values close together may share a pixel row.
        if (values[i] > values[i - 1]) {
          // Sketch y grows downwards: if the value rises from one point to the next, the later
          // point's y must be equal or smaller.
          EXPECT_LE(points[i].y, points[i - 1].y) << line.label << i;
        } else if (values[i] < values[i - 1]) {
          EXPECT_GE(points[i].y, points[i - 1].y) << line.label << i;
        }
      }
    }
  }
  // Only the parts asked for: the table comes with the convergence plot.
  const PrintDocument errors_only = *HandoutOf(sheet, {.errors = true});
  // The window's picture and the error plot.
  EXPECT_EQ(BlocksOf<PrintGraph>(errors_only).size(), 2u);
  EXPECT_TRUE(BlocksOf<PrintTable>(errors_only).empty());

  // Where neither part can be made, their one reason is said once.
  const Worksheet no_curve = Main(1, {"0", "0", "1"}, "10", "5");
  const PrintDocument reason = *HandoutOf(no_curve, {.errors = true, .convergence = true});
  // Only the window's picture is left, as neither plot could be made.
  EXPECT_EQ(BlocksOf<PrintGraph>(reason).size(), 1u);
  size_t said = 0;
  for (const PrintParagraph* paragraph : BlocksOf<PrintParagraph>(reason)) {
    // The comparison adds 0 or 1, so this counts the paragraphs; a plain flag would not notice the
    // reason being printed once for each of the two parts.
    said += paragraph->text == NoClosedFormReason();
  }
  EXPECT_EQ(said, 1u);
}

}  // namespace
}  // namespace odestep::analysis
