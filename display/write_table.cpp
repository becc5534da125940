/*
 * Fills a text box with a listing, line by line: the font is set and the old text cleared, then
 * come the header, an empty line and one row for each index that ForEachListedIndex hands over.
 */
#include "display/write_table.h"

#include <QPlainTextEdit>
#include <QWidget>
#include <string>

#include "display/listing_lines.h"

namespace odestep {
namespace {

// 10 points at 96 pixels per inch.
constexpr int kListingPixelSize = 13;

void AppendLine(QPlainTextEdit& memo, const std::string& line) {
  memo.appendPlainText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
}

}  // namespace

void WriteTable(QPlainTextEdit& memo, QWidget& window, const SolutionTable& table,
                int32_t last_index, int32_t row_step) {
  if (!IsValidRowStep(row_step)) return;
  QFont font = memo.font();
  font.setPixelSize(kListingPixelSize);
  memo.setFont(font);
  memo.clear();
  AppendLine(memo, ListingHeader());
  AppendLine(memo, std::string());
  std::string row;
  ForEachListedIndex(last_index, row_step, [&](int32_t index) {
    // The string is reused for every row, and AppendListingRow adds to what it holds.
    row.clear();
    AppendListingRow(row, table, index);
    AppendLine(memo, row);
    window.repaint();
  });
}

}  // namespace odestep
