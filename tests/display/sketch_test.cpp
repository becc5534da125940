// The sketch a canvas keeps is its drawing in vectors: painted back it gives the same pixels,
// a fill of the whole bitmap starts it afresh, and a text stands in it as text.

#include <gtest/gtest.h>

#include <functional>
#include <variant>

#include "display/canvas.h"
#include "display/own_graph.h"
#include "display/pixel_font.h"
#include "tests/display/bitmap_compare.h"
#include "tests/display/sketch_replay.h"

namespace odestep {
namespace {

// Draws on a canvas that keeps a sketch, paints that sketch onto a fresh canvas with ReplaySketch
// and compares the two bitmaps. Item counts are checked as well, because equal pixels alone would
// not reveal a sketch that still holds covered strokes or stores a text as dots. A table drives
// the small drawings, and a separate test sends a whole graph through DrawOwnGraph.
constexpr Rgb kInk = RgbOf(0x10, 0x20, 0x30);
constexpr Rgb kOtherInk = RgbOf(0xc0, 0x40, 0x00);

struct DrawingCase {
  const char* name;
  std::function<void(Canvas&)> draw;
  size_t items;  // what the sketch holds after it
};

// The end point at x = -20 lies left of the canvas, so the replay also has to reproduce a segment
// cut by the bitmap's edge.
void Polyline(Canvas& canvas) {
  canvas.MoveTo(1, 1);
  canvas.LineTo(30, 12);
  canvas.LineTo(5, 40);
  canvas.LineTo(5, 40);  // no length: nothing painted, nothing kept
  canvas.LineTo(-20, 70);
}

TEST(Sketch, PaintedBackItGivesTheSamePixels) {
  const DrawingCase cases[] = {
      {"a polyline is one stroke", Polyline, 1},
      {"a wide pen beside a thin one",
       [](Canvas& c) {
         Polyline(c);
         c.SetPenWidth(3);
         c.SetPenColor(kOtherInk);
         c.MoveTo(40, 2);
         c.LineTo(2, 44);
       },
       2},
      {"a clip cuts the stroke",
       [](Canvas& c) {
         c.SetClip(10, 10, 30, 30);
         Polyline(c);
       },
       1},
      {"a part fill over a stroke",
       [](Canvas& c) {
         Polyline(c);
         // FillRect paints the clip rectangle, so this clip is what makes the fill a partial one;
         // without it the stroke would be dropped and one item would remain.
         c.SetClip(0, 0, 20, 20);
         c.SetBrushColor(kOtherInk);
         c.FillRect();
       },
       2},
      {"a whole fill starts afresh",
       [](Canvas& c) {
         Polyline(c);
         c.SetBrushColor(kOtherInk);
         c.FillRect();
         c.MoveTo(0, 0);
         c.LineTo(10, 10);
       },
       2},
      {"a stroke drawn again replaces the first once the next begins",
       [](Canvas& c) {
         Polyline(c);
         c.SetPenColor(kOtherInk);
         c.MoveTo(40, 2);
         c.LineTo(2, 44);
         c.SetPenColor(kInk);
         Polyline(c);
         // Four strokes are drawn and three kept: the repeated polyline makes the first one
         // redundant. This short line is needed because the first is dropped only when another
         // stroke begins.
         c.MoveTo(0, 0);
         c.LineTo(3, 3);
       },
       3},
      {"a text is one item, not its dots",
       [](Canvas& c) {
         DrawText(c, 3, 5, "-1.5E3", kInk);
         c.MoveTo(0, 30);
         c.LineTo(40, 30);
       },
       2},
  };
  for (const DrawingCase& test : cases) {
    Canvas canvas(48, 50);
    canvas.SetPenColor(kInk);
    // Asked for while the canvas is still blank: the replay starts from a new canvas and could not
    // reproduce anything painted earlier.
    canvas.KeepSketch();
    test.draw(canvas);
    ASSERT_NE(canvas.sketch(), nullptr) << test.name;
    EXPECT_EQ(canvas.sketch()->items.size(), test.items) << test.name;
    EXPECT_EQ(FirstDifference(ReplaySketch(*canvas.sketch()), canvas.bitmap()), "") << test.name;
  }
}

TEST(Sketch, KeptOnlyWhenAsked) {
  Canvas canvas(8, 8);
  Polyline(canvas);
  EXPECT_EQ(canvas.sketch(), nullptr);
}

// The typed equation's whole graph: frame, grid, labels, field and curves.
TEST(Sketch, OwnGraphPaintedBackIsTheSame) {
  SolutionTable table{};
  constexpr int32_t n = 40;
  for (int32_t i = 0; i <= n; ++i) {
    table.XValues[static_cast<size_t>(i)] = i * 0.25;
    table.Y[0][static_cast<size_t>(i)] = (i % 7) * 1.5 - 3;
    table.YTrue[static_cast<size_t>(i)] = i * 0.1;
  }
  OwnGraphRequest request{.table = &table, .n = n};
  request.drawn = {{&table.Y[0], kInk, 2}, {&table.YTrue, kOtherInk, 2}};
  request.framed = request.drawn;
  Sketch sketch;
  const Bitmap bitmap = DrawOwnGraph(
      request, [](double x, double y) { return x - y; }, &sketch);
  EXPECT_EQ(FirstDifference(ReplaySketch(sketch), bitmap), "");
  // Worked out again from the request's own series and size, so the expected label count follows
  // the ticks instead of being a fixed number.
  const GraphFrame frame = OwnGraphFrame(table, n, request.framed, request.width, request.height);
  size_t texts = 0;
  for (const SketchItem& item : sketch.items) texts += std::holds_alternative<SketchText>(item);
  EXPECT_EQ(texts, frame.x_ticks.size() + frame.y_ticks.size() + 2);  // and the axes' names
}

}  // namespace
}  // namespace odestep
