#include "display/canvas.h"
#include "tests/display/bitmap_image.h"

#include <QImage>
#include <QtTest>
#include <climits>
#include <cstdlib>

namespace odestep {
namespace {

constexpr QRgb kInk = 0xff102030;

QImage WhiteImage(int width, int height) {
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(kWhite);
  return image;
}

// The textbook incremental Bresenham, walking every step and dropping what falls outside.
void ReferenceLine(QImage& image, int64_t x0, int64_t y0, int64_t x1, int64_t y1, int width) {
  const int64_t dx = std::abs(x1 - x0), dy = std::abs(y1 - y0);
  const int64_t sx = x1 < x0 ? -1 : 1, sy = y1 < y0 ? -1 : 1;
  const bool x_major = dx >= dy;
  const int64_t length = x_major ? dx : dy, minor = x_major ? dy : dx;
  int64_t x = x0, y = y0, decision = 2 * minor - length;
  for (int64_t k = 0; k < length; ++k) {
    for (int64_t by = y; by < y + width; ++by)
      for (int64_t bx = x; bx < x + width; ++bx)
        if (bx >= 0 && by >= 0 && bx < image.width() && by < image.height())
          image.setPixel(static_cast<int>(bx), static_cast<int>(by), kInk);
    if (decision > 0) {
      (x_major ? y : x) += x_major ? sy : sx;
      decision -= 2 * length;
    }
    decision += 2 * minor;
    (x_major ? x : y) += x_major ? sx : sy;
  }
}

QString FirstDifference(const QImage& actual, const QImage& expected) {
  for (int y = 0; y < actual.height(); ++y)
    for (int x = 0; x < actual.width(); ++x)
      if (actual.pixel(x, y) != expected.pixel(x, y))
        return QStringLiteral("pixel (%1, %2)").arg(x).arg(y);
  return {};
}

}  // namespace

class CanvasTest : public QObject {
  Q_OBJECT

 private slots:
  void StartsWithBlackThinPenAndWhiteBrush() {
    Canvas canvas(4, 3);
    QCOMPARE(canvas.PenColor(), qRgb(0, 0, 0));
    QCOMPARE(canvas.PenWidth(), 1);
    QCOMPARE(canvas.BrushColor(), qRgb(255, 255, 255));
    canvas.SetBrushColor(kInk);
    canvas.FillRect();
    QCOMPARE(ImageOf(canvas).pixel(0, 0), kInk);
    QCOMPARE(ImageOf(canvas).pixel(3, 2), kInk);
  }

  void LineStopsBeforeItsEndPixel_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<QList<QPoint>>("pixels");
    QTest::newRow("right") << QPoint(2, 5) << QPoint(6, 5)
                           << QList<QPoint>{{2, 5}, {3, 5}, {4, 5}, {5, 5}};
    QTest::newRow("up") << QPoint(4, 6) << QPoint(4, 3) << QList<QPoint>{{4, 6}, {4, 5}, {4, 4}};
    QTest::newRow("diagonal left down")
        << QPoint(5, 1) << QPoint(2, 4) << QList<QPoint>{{5, 1}, {4, 2}, {3, 3}};
    QTest::newRow("shallow, tie stays near start")
        << QPoint(0, 0) << QPoint(4, 2) << QList<QPoint>{{0, 0}, {1, 0}, {2, 1}, {3, 1}};
    QTest::newRow("steep backwards")
        << QPoint(3, 7) << QPoint(1, 1)
        << QList<QPoint>{{3, 7}, {3, 6}, {2, 5}, {2, 4}, {2, 3}, {1, 2}};
    QTest::newRow("single step") << QPoint(1, 1) << QPoint(2, 2) << QList<QPoint>{{1, 1}};
    QTest::newRow("zero length") << QPoint(3, 3) << QPoint(3, 3) << QList<QPoint>{};
  }

  void LineStopsBeforeItsEndPixel() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(QList<QPoint>, pixels);
    Canvas canvas(8, 8);
    canvas.SetPenColor(kInk);
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    QImage expected = WhiteImage(8, 8);
    for (const QPoint& p : pixels) expected.setPixel(p, kInk);
    QCOMPARE(FirstDifference(ImageOf(canvas), expected), QString());

    // The end became the current position: the next segment starts on the skipped pixel.
    canvas.LineTo(to.x() + 1, to.y());
    QCOMPARE(ImageOf(canvas).pixel(to), kInk);
  }

  void ClippedLineKeepsTheUnclippedPixels_data() {
    QTest::addColumn<QPoint>("from");
    QTest::addColumn<QPoint>("to");
    QTest::addColumn<int>("width");
    const struct {
      const char* name;
      QPoint from, to;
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
        QTest::addRow("%s, pen %d", line.name, width) << line.from << line.to << width;
      }
    }
  }

  void ClippedLineKeepsTheUnclippedPixels() {
    QFETCH(QPoint, from);
    QFETCH(QPoint, to);
    QFETCH(int, width);
    Canvas canvas(17, 13);
    canvas.SetPenColor(kInk);
    canvas.SetPenWidth(width);
    canvas.MoveTo(from.x(), from.y());
    canvas.LineTo(to.x(), to.y());
    QImage expected = WhiteImage(17, 13);
    ReferenceLine(expected, from.x(), from.y(), to.x(), to.y(), width);
    QCOMPARE(FirstDifference(ImageOf(canvas), expected), QString());
  }

  // Every line between points of a ring around a tiny bitmap, so that each way of entering and
  // leaving it, ties on the edge included, meets the reference.
  void AllShortLinesAroundASmallBitmapMatchTheWalk() {
    for (int width : {1, 2}) {
      for (int x0 = -4; x0 <= 9; ++x0)
        for (int y0 = -4; y0 <= 8; ++y0)
          for (int x1 = -4; x1 <= 9; ++x1)
            for (int y1 = -4; y1 <= 8; ++y1) {
              Canvas canvas(5, 4);
              canvas.SetPenColor(kInk);
              canvas.SetPenWidth(width);
              canvas.MoveTo(x0, y0);
              canvas.LineTo(x1, y1);
              QImage expected = WhiteImage(5, 4);
              ReferenceLine(expected, x0, y0, x1, y1, width);
              if (ImageOf(canvas) != expected) {
                QFAIL(qPrintable(QStringLiteral("(%1, %2) to (%3, %4), pen %5: %6")
                                     .arg(x0).arg(y0).arg(x1).arg(y1).arg(width)
                                     .arg(FirstDifference(ImageOf(canvas), expected))));
              }
            }
    }
  }

  // Lines whose unclipped walk would take billions of steps; each must finish at once.
  void FarLinesAreClippedWithoutWalking() {
    Canvas canvas(100, 100);
    canvas.SetPenColor(kInk);
    canvas.MoveTo(-2000000000, -2000000000);
    canvas.LineTo(2000000000, 2000000000);
    for (int i = 0; i < 100; ++i) QCOMPARE(ImageOf(canvas).pixel(i, i), kInk);
    QCOMPARE(ImageOf(canvas).pixel(1, 0), kWhite);

    QImage before = ImageOf(canvas);
    canvas.MoveTo(INT32_MIN, INT32_MIN);
    canvas.LineTo(INT32_MAX, INT32_MIN);
    canvas.LineTo(INT32_MAX, INT32_MAX);
    canvas.LineTo(INT32_MIN, INT32_MAX);
    QCOMPARE(FirstDifference(ImageOf(canvas), before), QString());

    canvas.SetPenWidth(2);
    canvas.MoveTo(INT32_MIN, 50);
    canvas.LineTo(INT32_MAX, 50);
    for (int x = 0; x < 100; ++x) {
      QCOMPARE(ImageOf(canvas).pixel(x, 50), kInk);
      QCOMPARE(ImageOf(canvas).pixel(x, 51), kInk);
    }
  }
};

}  // namespace odestep

QTEST_MAIN(odestep::CanvasTest)
#include "canvas_test.moc"
