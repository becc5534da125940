#include "window/write_table.h"

#include <QPlainTextEdit>
#include <QTextDocument>
#include <QWidget>

namespace odestep {
namespace {

// 10 points at 96 pixels per inch.
constexpr int kListingPixelSize = 13;
// The header and the empty line come before the first row.
constexpr size_t kLinesBeforeRows = 2;

}  // namespace

void WriteTable(QPlainTextEdit& memo, QWidget& window, const std::vector<std::string>& lines) {
  QFont font = memo.font();
  font.setPixelSize(kListingPixelSize);
  // Plain characters on a fixed grid need no shaping beyond the font's own advances, and shaping
  // each new row again would cost more than painting the window.
  font.setStyleStrategy(QFont::PreferNoShaping);
  memo.setFont(font);
  memo.clear();
  // A listing is no edit of the user's to take back; recording each line costs more than it.
  QTextDocument& document = *memo.document();
  document.setUndoRedoEnabled(false);
  for (size_t i = 0; i < lines.size(); ++i) {
    const std::string& line = lines[i];
    memo.appendPlainText(QString::fromUtf8(line.data(), static_cast<qsizetype>(line.size())));
    if (i >= kLinesBeforeRows) window.repaint();
  }
  document.setUndoRedoEnabled(true);
}

}  // namespace odestep
