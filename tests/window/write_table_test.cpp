/*
 * Checks that the listing lines replace a memo's earlier text, one line per text block, and that
 * the memo's font changes too. ListingLines builds both the input and the expected text, so the
 * checks cover how lines are carried into the memo, not how they are worded.
 */
#include "window/write_table.h"

#include <QPlainTextEdit>
#include <QStringList>
#include <QtTest>

#include "display/listing_lines.h"

namespace odestep {

class WriteTableTest : public QObject {
  Q_OBJECT

 private slots:
  void ReplacesTheMemoWithTheListing_data() {
    QTest::addColumn<int>("last_index");
    QTest::addColumn<int>("row_step");
    QTest::newRow("designed") << 80 << 8;
    QTest::newRow("step beyond the end") << 10 << 11;
    QTest::newRow("longest") << 1000 << 1;
  }

  void ReplacesTheMemoWithTheListing() {
    QFETCH(int, last_index);
    QFETCH(int, row_step);
    SolutionTable table;
    for (int i = 0; i <= kMaxDivisions; ++i) table.Y[1][i] = i / 8.0;

    QWidget window;
    auto* memo = new QPlainTextEdit(&window);
    QFont font = memo->font();
    // Starts at a size other than the 13 checked at the end, so that check passes only if
    // WriteTable sets the font.
    font.setPixelSize(16);
    memo->setFont(font);
    memo->setPlainText(QStringLiteral(" help\n   text\n"));
    window.show();

    WriteTable(*memo, window, ListingLines(table, ClassicTitles(), last_index, row_step));

    QStringList expected;
    for (const std::string& line : ListingLines(table, ClassicTitles(), last_index, row_step))
      expected << QString::fromStdString(line);
    QCOMPARE(memo->toPlainText(), expected.join(QLatin1Char('\n')));
    QCOMPARE(memo->blockCount(), int(expected.size()));
    QCOMPARE(memo->font().pixelSize(), 13);
  }
};

}  // namespace odestep

QTEST_MAIN(odestep::WriteTableTest)
#include "write_table_test.moc"
