#pragma once

// Print documents (display/print_document.h) as plain JavaScript values, for the page's print
// view (page/print_view.js), which sets them for the browser's printing as the desktop's writer
// sets them on PDF pages. Every text is the core's, already formatted.

#include <emscripten/val.h>

#include "display/print_document.h"

namespace odestep::page {

// {title, subtitle, blocks: [{kind, …}]}, a block's kind and fields:
//   heading {text}, paragraph {text}, facts {rows: [[label, value]]},
//   listing {header, rows, notes}, graph {sketch, key: [{colour, text}]},
//   table {header, rows}, boxes {caption, labels}, lines {caption, lines}, break {}
// A sketch is {width, height, items}, an item one of
//   {kind: 'stroke', colour, width, clip: [left, top, right, bottom], points: [x, y, x, y …]},
//   {kind: 'text', box: [left, top, right, bottom], text, colour},
//   {kind: 'fill', rect: [left, top, right, bottom], colour}
// with colours as CSS writes them (CssColour).
emscripten::val PrintDocumentValue(const PrintDocument& document);

}  // namespace odestep::page
