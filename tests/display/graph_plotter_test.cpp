#include "display/graph_plotter.h"

#include <QImage>
#include <QSet>
#include <QtTest>
#include <cmath>

#include "tests/display/bitmap_image.h"
#include "fault/fault.h"

namespace odestep {
namespace {

constexpr QRgb kBlue = 0xff0000ff;
constexpr QRgb kLime = 0xff00ff00;
constexpr QRgb kRed = 0xffff0000;

const PlotGeometry kDesigned = ComputePlotGeometry(511, 552);

// The designed picture of a 1-pixel ClearGraph, written out from the layout's figures.
QSet<QPoint> ThinAxes() {
  QSet<QPoint> pixels;
  for (int x = 9; x <= 500; ++x) pixels.insert({x, 276});
  for (int y = 30; y <= 521; ++y) pixels.insert({255, y});
  for (int tick : {50, 91, 132, 173, 214, 255, 296, 337, 378, 419, 460}) {
    for (int y = 274; y <= 277; ++y) pixels.insert({tick, y});
  }
  for (int tick : {71, 112, 153, 194, 235, 276, 317, 358, 399, 440, 481}) {
    for (int x = 253; x <= 256; ++x) pixels.insert({x, tick});
  }
  return pixels;
}

// With the wide pen every pixel becomes a 2 x 2 block reaching right and down.
QSet<QPoint> Widened(const QSet<QPoint>& pixels) {
  QSet<QPoint> wide;
  for (const QPoint& p : pixels) {
    for (int dy = 0; dy < 2; ++dy)
      for (int dx = 0; dx < 2; ++dx) wide.insert(p + QPoint(dx, dy));
  }
  return wide;
}

QString CompareInk(const QImage& image, const QSet<QPoint>& black) {
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      const QRgb expected = black.contains({x, y}) ? kBlack : kWhite;
      if (image.pixel(x, y) != expected) return QStringLiteral("pixel (%1, %2)").arg(x).arg(y);
    }
  }
  return {};
}

// A designed-size image area, not yet drawn on.
struct Area {
  Area() { picture.SetAreaSize(511, 552); }
  Picture picture;
};

template <typename Call>
FaultKind FaultOf(Call&& call) {
  try {
    call();
  } catch (const Fault& fault) {
    return fault.kind();
  }
  return FaultKind::IntegerConversion;  // stands for "no fault"; never expected here
}

}  // namespace

class GraphPlotterTest : public QObject {
  Q_OBJECT

 private slots:
  void GeometryFollowsTheImageSize() {
    QCOMPARE(kDesigned.OriginX, 255);
    QCOMPARE(kDesigned.OriginY, 276);
    QCOMPARE(kDesigned.UnitPixels, 41);
    const PlotGeometry odd = ComputePlotGeometry(11, 7);
    QCOMPARE(odd.OriginX, 5);
    QCOMPARE(odd.OriginY, 3);
    QCOMPARE(odd.UnitPixels, -1);
  }

  void MapsHalvesToEven_data() {
    QTest::addColumn<double>("x");
    QTest::addColumn<double>("y");
    QTest::addColumn<QPoint>("pixel");
    QTest::newRow("origin") << 0.0 << 0.0 << QPoint(255, 276);
    QTest::newRow("x 0.5 rounds up to even") << 0.5 << 0.0 << QPoint(276, 276);
    QTest::newRow("x 1.5 rounds down to even") << 1.5 << 0.0 << QPoint(316, 276);
    QTest::newRow("y 0.5") << 0.0 << 0.5 << QPoint(255, 256);
    QTest::newRow("y -0.5") << 0.0 << -0.5 << QPoint(255, 296);
    QTest::newRow("start point") << -3.0 << 4.0 << QPoint(132, 112);
    // In double, 41 x + 255 would round to the tie 316.5 and then to 316.
    QTest::newRow("just above a half, kept in extended")
        << std::nextafter(1.5, 2.0) << 0.0 << QPoint(317, 276);
  }

  void MapsHalvesToEven() {
    QFETCH(double, x);
    QFETCH(double, y);
    QFETCH(QPoint, pixel);
    const PixelPoint mapped = MapPoint(kDesigned, x, y);
    QCOMPARE(QPoint(mapped.x, mapped.y), pixel);
  }

  void MappingOutsideTheIntegerRangesFaults() {
    QCOMPARE(FaultOf([] { MapPoint(kDesigned, 0, 1e9); }), FaultKind::RangeCheck);
    QCOMPARE(FaultOf([] { MapPoint(kDesigned, -1e9, 0); }), FaultKind::RangeCheck);
    QCOMPARE(FaultOf([] { MapPoint(kDesigned, 0, -1e18); }), FaultKind::InvalidOperation);
    QCOMPARE(FaultOf([] { MapPoint(kDesigned, 1e300, 0); }), FaultKind::InvalidOperation);
  }

  void FirstClearDrawsThinAxesOnWhite() {
    Area area;
    QVERIFY(!area.picture.Exists());
    ClearGraph(area.picture, kDesigned);
    QCOMPARE(ImageOf(area.picture).size(), QSize(511, 552));
    QCOMPARE(CompareInk(ImageOf(area.picture), ThinAxes()), QString());
  }

  void ClearAfterASelectionDrawsWideAxes() {
    Area area;
    ClearGraph(area.picture, kDesigned);
    DrawSelected(area.picture, kDesigned, SolutionTable{}, 80, 7);  // no column, but the wide pen
    QCOMPARE(CompareInk(ImageOf(area.picture), ThinAxes()), QString());
    ClearGraph(area.picture, kDesigned);
    QCOMPARE(CompareInk(ImageOf(area.picture), Widened(ThinAxes())), QString());
  }

  void EachMethodDrawsItsColumnInItsColour_data() {
    QTest::addColumn<int>("method");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("Euler") << 0 << kBlue;
    QTest::newRow("Heun") << 1 << kLime;
    QTest::newRow("Runge-Kutta") << 2 << kRed;
    QTest::newRow("closed form") << 3 << kBlack;
  }

  void EachMethodDrawsItsColumnInItsColour() {
    QFETCH(int, method);
    QFETCH(QRgb, colour);
    // Each method's column climbs to its own height: y = method + 1 at x = 1.
    SolutionTable table;
    table.XValues[1] = 1;
    SolutionColumn* columns[] = {&table.YEuler, &table.YHeun, &table.YRunge, &table.YTrue};
    for (int m = 0; m < 4; ++m) (*columns[m])[1] = m + 1;

    Area area;
    DrawSelected(area.picture, kDesigned, table, 1, method);
    const QImage picture = ImageOf(area.picture);
    // The segment from (255, 276) to (296, 276 - 41 (method + 1)) has a pixel half way up.
    const int rise = 41 * (method + 1);
    const PixelPoint start = MapPoint(kDesigned, 0, 0);
    QCOMPARE(picture.pixel(start.x, start.y), colour);
    bool found = false;
    for (int x = 255; x <= 297 && !found; ++x) found = picture.pixel(x, 276 - rise / 2) == colour;
    QVERIFY(found);
    // Before any clear there are no axes.
    QCOMPARE(picture.pixel(9, 276), kWhite);
    QCOMPARE(picture.pixel(255, 30), kWhite);
  }

  void CurvesAccumulateOverAxesAndEarlierCurves() {
    SolutionTable table;
    table.XValues[1] = 4;
    table.YEuler[1] = 4;
    table.YHeun[1] = -4;
    Area area;
    ClearGraph(area.picture, kDesigned);
    DrawSelected(area.picture, kDesigned, table, 1, 0);
    DrawSelected(area.picture, kDesigned, table, 1, 1);
    const QImage picture = ImageOf(area.picture);
    QCOMPARE(picture.pixel(255 + 82, 276 - 82), kBlue);
    QCOMPARE(picture.pixel(255 + 82, 276 + 82), kLime);
    QCOMPARE(picture.pixel(9, 276), kBlack);
    QCOMPARE(picture.pixel(255, 521), kBlack);
  }

  void CurveReadsUpToTheDivisionCountGiven() {
    SolutionTable table;  // a later point left from an earlier, longer calculation
    table.XValues = {0, 1, 2, 3};
    table.YRunge = {0, 0, 0, 5};
    const auto row_has_red = [](const QImage& picture, int y) {
      for (int x = 0; x < picture.width(); ++x)
        if (picture.pixel(x, y) == kRed) return true;
      return false;
    };
    Area area;
    DrawSelected(area.picture, kDesigned, table, 2, 2);
    QCOMPARE(ImageOf(area.picture).pixel(255 + 41, 276), kRed);
    QVERIFY(!row_has_red(ImageOf(area.picture), 173));
    DrawSelected(area.picture, kDesigned, table, 3, 2);
    QVERIFY(row_has_red(ImageOf(area.picture), 173));
  }

  void FaultingPointKeepsEarlierSegments_data() {
    QTest::addColumn<double>("y");
    QTest::addColumn<int>("kind");
    QTest::newRow("beyond int32") << 1e9 << int(FaultKind::RangeCheck);
    QTest::newRow("beyond int64") << 1e18 << int(FaultKind::InvalidOperation);
  }

  void FaultingPointKeepsEarlierSegments() {
    QFETCH(double, y);
    QFETCH(int, kind);
    SolutionTable table;
    table.XValues = {0, 1, 2, 3};
    table.YEuler = {0, 1, y, 0};
    Area area;
    ClearGraph(area.picture, kDesigned);
    QCOMPARE(int(FaultOf([&] { DrawSelected(area.picture, kDesigned, table, 3, 0); })), kind);
    const QImage picture = ImageOf(area.picture);
    QCOMPARE(picture.pixel(255, 276), kBlue);
    QCOMPARE(picture.pixel(256, 275), kBlue);
    QCOMPARE(picture.pixel(296, 235), kWhite);  // the last end pixel; no segment started there
    QCOMPARE(area.picture.Surface().PenWidth(), 2);
    QCOMPARE(area.picture.Surface().PenColor(), kBlue);
  }

  void BitmapKeepsTheSizeOfItsFirstDrawing() {
    Picture image;
    image.SetAreaSize(120, 90);
    const PlotGeometry geometry = ComputePlotGeometry(511, 552);  // fixed before a resize
    ClearGraph(image, geometry);
    image.SetAreaSize(600, 600);
    ClearGraph(image, geometry);
    QCOMPARE(ImageOf(image).size(), QSize(120, 90));
    QCOMPARE(ImageOf(image).pixel(100, 30), kWhite);  // the axes lie where they were designed
    QCOMPARE(ImageOf(image).pixel(110, 89), kWhite);
  }
};

}  // namespace odestep

QTEST_MAIN(odestep::GraphPlotterTest)
#include "graph_plotter_test.moc"
