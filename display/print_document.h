#pragma once

// A document for paper as plain data: blocks that a writer sets top to bottom on pages of its
// size, breaking pages where a block does not fit. The core says what is printed, every text
// already formatted; a writer (qt/print_pdf.h) only chooses faces, sizes and places.

#include <string>
#include <utility>
#include <variant>
#include <vector>

#include "display/canvas.h"
#include "display/sketch.h"

namespace odestep {

// A section's title; it never ends a page.
struct PrintHeading {
  std::string text;
};

// Running text in the proportional face, wrapped to the page's width.
struct PrintParagraph {
  std::string text;
};

// Labels and values in two columns: "方程式" "ｙ'＝－ｙ^2".
struct PrintFacts {
  std::vector<std::pair<std::string, std::string>> rows;
};

// Lines in the fixed-pitch face whose columns must stay aligned (display columns: a full-width
// character is two). `header` stands above the rows on every page they run onto; `notes` follow
// the last row.
struct PrintListing {
  std::string header;
  std::vector<std::string> rows;
  std::vector<std::string> notes{};
};

// What each colour of a picture shows: "Euler法", "真の値" ….
using ColourKey = std::vector<std::pair<Rgb, std::string>>;

// A picture in vectors, as wide as the page allows, and the key to its colours below it.
struct PrintGraph {
  Sketch sketch;
  ColourKey key{};
};

// A table of texts with a header row; kept on one page where it fits.
struct PrintTable {
  std::vector<std::string> header;
  std::vector<std::vector<std::string>> rows;
};

// A caption, then one line per label with an empty box beside it to write the value into; kept
// on one page.
struct PrintAnswerBoxes {
  std::string caption;
  std::vector<std::string> labels;
};

// A caption, then lines in the proportional face, indented; kept on one page.
struct PrintLines {
  std::string caption;
  std::vector<std::string> lines;
};

struct PrintPageBreak {};

using PrintBlock = std::variant<PrintHeading, PrintParagraph, PrintFacts, PrintListing, PrintGraph,
                                PrintTable, PrintAnswerBoxes, PrintLines, PrintPageBreak>;

struct PrintDocument {
  std::string title;     // on top of the first page and in the file's properties
  std::string subtitle;  // under the title (which calculation, or the seed)
  std::vector<PrintBlock> blocks;
};

}  // namespace odestep
