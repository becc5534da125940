/*
 * Checks the canvas's lines, fills and clipping pixel by pixel against bitmaps built without it.
 * Small lines are compared with pixel sets written out by hand, and clipped ones with
 * ReferenceLine, which walks the whole unclipped line and discards pixels outside. Clipping must
 * therefore only hide pixels and never shift the ones that remain. Lines too long to walk are
 * checked at chosen pixels instead. Each line runs from the current position set by MoveTo or the
 * previous LineTo, using the pen set beforehand.
 */
#include "display/canvas.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <set>

#include "tests/display/bitmap_compare.h"

namespace odestep {
namespace {

constexpr Rgb kInk = RgbOf(0x10, 0x20, 0x30);

// The textbook incremental Bresenham, walking every step and dropping what falls outside.
void ReferenceLine(Bitmap& bitmap, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width) {
  const int64_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int64_t sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
  const bool x_major = dx >= dy;
  const int64_t length = x_major ? dx : dy, minor = x_major ? dy : dx;
  // The sign of this value tells whether the next step also moves along the minor axis. From (0,
  // 0) to (4, 2) it starts at 2 * 2 - 4 = 0.
  int64_t x = x0, y = y0, decision = 2 * minor - length;
  // Stopping at k < length leaves the end pixel out, and a line of zero length draws nothing.
  for (int64_t k = 0; k < length; ++k) {
    // A wide pen stamps a square reaching right and down from the line's pixel, so a line just
    // outside the top or left edge can still ink the bitmap.
    for (int64_t by = y; by < y + width; ++by)
      for (int64_t bx = x; bx < x + width; ++bx)
        if (bx >= 0 && by >= 0 && bx < bitmap.width && by < bitmap.height)
          SetPixel(bitmap, static_cast<int32_t>(bx), static_cast<int32_t>(by), kInk);
    // The strict comparison keeps a tie on the current row or column: (0, 0) to (4, 2) gives (0,
    // 0), (1, 0), (2, 1), (3, 1). With >= the second pixel would be (1, 1).
    if (decision > 0) {
      (x_major ? y : x) += x_major ? sy : sx;
      decision -= 2 * length;
    }
    decision += 2 * minor;
    (x_major ? x : y) += x_major ? sx : sy;
  }
}

TEST(Canvas, StartsWithBlackThinPenAndWhiteBrush) {
  Canvas canvas(4, 3);
  EXPECT_EQ(canvas.PenColor(), RgbOf(0, 0, 0));
  EXPECT_EQ(canvas.PenWidth(), 1);
  EXPECT_EQ(canvas.BrushColor(), RgbOf(255, 255, 255));
  canvas.SetBrushColor(kInk);
  canvas.FillRect();
  // Opposite corners show that the fill spans the whole bitmap when no clip has been set.
  EXPECT_EQ(canvas.bitmap().Pixel(0, 0), kInk);
  EXPECT_EQ(canvas.bitmap().Pixel(3, 2), kInk);
}

TEST(Canvas, LineStopsBeforeItsEndPixel) {
  struct Case {
    const char* name;
    Point from, to;
    std::set<Point> pixels;
  };
  const Case cases[] = {
      {"right", {2, 5}, {6, 5}, {{2, 5}, {3, 5}, {4, 5}, {5, 5}}},
      {"up", {4, 6}, {4, 3}, {{4, 6}, {4, 5}, {4, 4}}},
      {"diagonal left down", {5, 1}, {2, 4}, {{5, 1}, {4, 2}, {3, 3}}},
      {"shallow, tie stays near start", {0, 0}, {4, 2}, {{0, 0}, {1, 0}, {2, 1}, {3, 1}}},
      {"steep backwards", {3, 7}, {1, 1}, {{3, 7}, {3, 6}, {2, 5}, {2, 4}, {2, 3}, {1, 2}}},
      {"single step", {1, 1}, {2, 2}, {{1, 1}}},
      {"zero length", {3, 3}, {3, 3}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Canvas canvas(8, 8);
    canvas.SetPenColor(kInk);
    canvas.MoveTo(c.from.x, c.from.y);
    canvas.LineTo(c.to.x, c.to.y);
    EXPECT_EQ(FirstDifference(canvas.bitmap(), Inked(8, 8, c.pixels, kInk)), "");

    // The end became the current position: the next segment starts on the skipped pixel.
    canvas.LineTo(c.to.x + 1, c.to.y);
    EXPECT_EQ(canvas.bitmap().Pixel(c.to.x, c.to.y), kInk);
  }
}

TEST(Canvas, ClippedLineKeepsTheUnclippedPixels) {
  // Several of these depend on the pen. The line grazing the corner passes through (-1, -1), so a
  // pen of 1 leaves the bitmap white while a pen of 2 inks (0, 0); likewise the line at y = -1
  // reaches row 0 only from pen 2 on.
  const struct {
    const char* name;
    Point from, to;
  } lines[] = {
      {"crossing shallow", {-30, -7}, {45, 33}},
      {"crossing steep", {20, -50}, {-4, 61}},
      {"entering from the right", {90, 3}, {5, 9}},
      {"leaving at the bottom", {6, 6}, {-3, 200}},
      {"grazing a corner", {-5, 3}, {3, -5}},
      {"just outside the top", {-10, -1}, {40, -1}},
      {"just outside the left", {-1, -10}, {-1, 40}},
      {"through the bottom-right corner", {30, 26}, {-3, -7}},
  };
  for (int width : {1, 2, 3}) {
    for (const auto& line : lines) {
      SCOPED_TRACE(testing::Message() << line.name << ", pen " << width);
      Canvas canvas(17, 13);
      canvas.SetPenColor(kInk);
      canvas.SetPenWidth(width);
      canvas.MoveTo(line.from.x, line.from.y);
      canvas.LineTo(line.to.x, line.to.y);
      Bitmap expected = WhiteBitmap(17, 13);
      ReferenceLine(expected, line.from.x, line.from.y, line.to.x, line.to.y, width);
      EXPECT_EQ(FirstDifference(canvas.bitmap(), expected), "");
    }
  }
}

// Every line between points of a ring around a tiny bitmap, so that each way of entering and
// leaving it, ties on the edge included, meets the reference; again with a clip rectangle inside
// it, where the reference's pixels outside the rectangle stay white.
TEST(Canvas, AllShortLinesAroundASmallBitmapMatchTheWalk) {
  // Both bounds are inclusive, so the first rectangle is the whole 5 x 4 bitmap. The last one
  // reaches past the bitmap and must be cut to x 0 to 2 and y 2 to 3.
  const struct {
    int32_t left, top, right, bottom;
  } clips[] = {{0, 0, 4, 3}, {1, 1, 3, 2}, {-9, 2, 2, 9}};
  for (const auto& clip : clips) {
    for (int width : {1, 2}) {
      // 14 x 13 positions for each end make 33124 lines per clip and pen width, which is why the
      // bitmap is so small.
      for (int x0 = -4; x0 <= 9; ++x0)
        for (int y0 = -4; y0 <= 8; ++y0)
          for (int x1 = -4; x1 <= 9; ++x1)
            for (int y1 = -4; y1 <= 8; ++y1) {
              Canvas canvas(5, 4);
              canvas.SetClip(clip.left, clip.top, clip.right, clip.bottom);
              canvas.SetPenColor(kInk);
              canvas.SetPenWidth(width);
              canvas.MoveTo(x0, y0);
              canvas.LineTo(x1, y1);
              Bitmap expected = WhiteBitmap(5, 4);
              ReferenceLine(expected, x0, y0, x1, y1, width);
              // The reference knows only the bitmap's edges, so the clip is applied to it
              // afterwards by whitening what lies outside.
              for (int32_t y = 0; y < 4; ++y)
                for (int32_t x = 0; x < 5; ++x)
                  if (x < clip.left || x > clip.right || y < clip.top || y > clip.bottom)
                    SetPixel(expected, x, y, kWhite);
              if (canvas.bitmap() != expected) {
                // FAIL returns from the test, so only the first mismatch is reported rather than
                // thousands.
                FAIL() << "(" << x0 << ", " << y0 << ") to (" << x1 << ", " << y1 << "), pen "
                       << width << ", clip from x " << clip.left << ": "
                       << FirstDifference(canvas.bitmap(), expected);
              }
            }
    }
  }
}

TEST(Canvas, FillKeepsToTheClipRectangle) {
  Canvas canvas(5, 4);
  canvas.SetBrushColor(kInk);
  // Cut to the bitmap, this leaves columns 3 and 4 of rows 0 and 1.
  canvas.SetClip(3, -2, 9, 1);
  canvas.FillRect();
  EXPECT_EQ(FirstDifference(canvas.bitmap(),
                            Inked(5, 4, {{3, 0}, {4, 0}, {3, 1}, {4, 1}}, kInk)), "");
  canvas.SetClip(3, 2, 1, 3);  // empty
  canvas.FillRect();
  // Without the reset the empty clip would still hold, and the four inked pixels would survive the
  // white fill.
  canvas.ResetClip();
  canvas.SetBrushColor(kWhite);
  canvas.FillRect();
  EXPECT_EQ(FirstDifference(canvas.bitmap(), WhiteBitmap(5, 4)), "");
}

// Lines whose unclipped walk would take billions of steps; each must finish at once.
TEST(Canvas, FarLinesAreClippedWithoutWalking) {
  Canvas canvas(100, 100);
  canvas.SetPenColor(kInk);
  // The distance along each axis is 4000000000, more than a 32-bit integer holds, so differences
  // of coordinates need a wider type.
  canvas.MoveTo(-2000000000, -2000000000);
  canvas.LineTo(2000000000, 2000000000);
  for (int i = 0; i < 100; ++i) EXPECT_EQ(canvas.bitmap().Pixel(i, i), kInk);
  EXPECT_EQ(canvas.bitmap().Pixel(1, 0), kWhite);

  // The next three segments run along the outermost coordinates and never meet the bitmap, so
  // nothing may change.
  const Bitmap before = canvas.bitmap();
  canvas.MoveTo(INT32_MIN, INT32_MIN);
  canvas.LineTo(INT32_MAX, INT32_MIN);
  canvas.LineTo(INT32_MAX, INT32_MAX);
  canvas.LineTo(INT32_MIN, INT32_MAX);
  EXPECT_EQ(FirstDifference(canvas.bitmap(), before), "");

  canvas.SetPenWidth(2);
  canvas.MoveTo(INT32_MIN, 50);
  canvas.LineTo(INT32_MAX, 50);
  for (int x = 0; x < 100; ++x) {
    EXPECT_EQ(canvas.bitmap().Pixel(x, 50), kInk);
    EXPECT_EQ(canvas.bitmap().Pixel(x, 51), kInk);
  }
}

}  // namespace
}  // namespace odestep
