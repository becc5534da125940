/*
 * Paints short labels from a table of dot patterns, stroke by stroke through the canvas's pen.
 * ForEachGlyph splits the UTF-8 text into characters and looks each one up, and both TextWidth and
 * DrawText go through it with the same spacing, so a measured width matches what is painted.
 */
#include "display/pixel_font.h"

#include <array>
#include <string>
#include <string_view>

#include "text/utf8.h"

namespace odestep {
namespace {

// Blank columns between neighbouring glyphs.
constexpr int32_t kGlyphSpacing = 1;

// Widths differ between glyphs: a digit has 6 columns, a full stop 2. GlyphWidth reads only the
// first row, so a row of another length would upset the spacing.
struct Glyph {
  std::string_view character;
  std::array<std::string_view, kGlyphHeight> rows;  // '#' is ink; all rows equally wide
};

constexpr Glyph kGlyphs[] = {
    {"0",
     {".####.", "#....#", "#....#", "#....#", "#....#", "#....#", "#....#", "#....#", ".####."}},
    {"1",
     {"..##..", ".#.#..", "...#..", "...#..", "...#..", "...#..", "...#..", "...#..", ".#####"}},
    {"2",
     {".####.", "#....#", ".....#", ".....#", "....#.", "...#..", "..#...", ".#....", "######"}},
    {"3",
     {".####.", "#....#", ".....#", ".....#", "..###.", ".....#", ".....#", "#....#", ".####."}},
    {"4",
     {"....#.", "...##.", "..#.#.", ".#..#.", "#...#.", "######", "....#.", "....#.", "....#."}},
    {"5",
     {"######", "#.....", "#.....", "#####.", ".....#", ".....#", ".....#", "#....#", ".####."}},
    {"6",
     {"..###.", ".#....", "#.....", "#.....", "#####.", "#....#", "#....#", "#....#", ".####."}},
    {"7",
     {"######", ".....#", "....#.", "....#.", "...#..", "...#..", "..#...", "..#...", "..#..."}},
    {"8",
     {".####.", "#....#", "#....#", "#....#", ".####.", "#....#", "#....#", "#....#", ".####."}},
    {"9",
     {".####.", "#....#", "#....#", "#....#", ".#####", ".....#", ".....#", "....#.", ".###.."}},
    {".", {"..", "..", "..", "..", "..", "..", "..", "##", "##"}},
    {",", {"..", "..", "..", "..", "..", "..", "##", ".#", "#."}},
    {"-", {".....", ".....", ".....", ".....", "#####", ".....", ".....", ".....", "....."}},
    {"+", {".....", ".....", "..#..", "..#..", "#####", "..#..", "..#..", ".....", "....."}},
    {"E",
     {"######", "#.....", "#.....", "#.....", "#####.", "#.....", "#.....", "#.....", "######"}},
    {"x",
     {"......", "......", "......", "#....#", ".#..#.", "..##..", "..##..", ".#..#.", "#....#"}},
    {"h",
     {"#.....", "#.....", "#.....", "#.###.", "##...#", "#....#", "#....#", "#....#", "#....#"}},
    {"y",
     {"......", "......", "......", "#....#", "#....#", "#....#", ".#####", ".....#", ".####."}},
};

// Kept outside the table, so its empty key is never compared with a character.
constexpr Glyph kUnknown = {
    "", {"######", "#....#", "#....#", "#....#", "#....#", "#....#", "#....#", "#....#", "######"}};

const Glyph& GlyphOf(std::string_view character) {
  for (const Glyph& glyph : kGlyphs) {
    if (glyph.character == character) return glyph;
  }
  return kUnknown;
}

int32_t GlyphWidth(const Glyph& glyph) { return static_cast<int32_t>(glyph.rows[0].size()); }

// Calls `visit` with each character's glyph, in order.
template <typename Visit>
void ForEachGlyph(std::string_view text, Visit&& visit) {
  for (size_t at = 0; at < text.size();) {
    // The loop advances by this length, so it must be at least 1. If a sequence is cut short at
    // the end of the text, substr returns the bytes that remain and the loop ends.
    const size_t length = text::Utf8SequenceLength(static_cast<unsigned char>(text[at]));
    visit(GlyphOf(text.substr(at, length)));
    at += length;
  }
}

}  // namespace

int32_t TextWidth(std::string_view text) {
  int32_t width = 0;
  ForEachGlyph(text, [&](const Glyph& glyph) { width += GlyphWidth(glyph) + kGlyphSpacing; });
  // Every glyph added a gap, and the one after the last is taken off: "10" is 6 + 1 + 6 + 1 - 1 =
  // 13. Empty text stays 0 instead of becoming -1.
  return width == 0 ? 0 : width - kGlyphSpacing;
}

void DrawText(Canvas& canvas, int32_t left, int32_t top, std::string_view text, Rgb color) {
  canvas.SetPenColor(color);
  canvas.SetPenWidth(1);
  // The box includes its edges, hence the -1s: "10" at left 20 spans columns 20 to 32. The strokes
  // up to EndText are this text's pixels, so the two calls must stay paired.
  canvas.BeginText({{left, top, left + TextWidth(text) - 1, top + kGlyphHeight - 1},
                    std::string(text),
                    color});
  int32_t x = left;
  ForEachGlyph(text, [&](const Glyph& glyph) {
    for (int32_t row = 0; row < kGlyphHeight; ++row) {
      const std::string_view dots = glyph.rows[static_cast<size_t>(row)];
      // Each run of ink is one line: LineTo stops short of its end, one past the run.
      for (size_t start = dots.find('#'); start != std::string_view::npos;) {
        // In "#....#" the first run goes from 0 to 1. The second starts at 5 and finds no dot
        // after it, so it ends at the row's width, 6; the next search then finds nothing and ends
        // the loop.
        size_t end = dots.find('.', start);
        if (end == std::string_view::npos) end = dots.size();
        canvas.MoveTo(x + static_cast<int32_t>(start), top + row);
        canvas.LineTo(x + static_cast<int32_t>(end), top + row);
        start = dots.find('#', end);
      }
    }
    x += GlyphWidth(glyph) + kGlyphSpacing;
  });
  canvas.EndText();
}

}  // namespace odestep
