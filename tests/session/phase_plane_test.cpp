// The phase plane's equilibria: each class on a field that has it, Lotka–Volterra and the
// pendulum, the refusals, and the rectangle a calculation plots.

#include "session/phase_plane.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "fault/fault.h"
#include "session/own_worksheet.h"
#include "session/system_views.h"

namespace odestep {
namespace {

struct Expected {
  double y1, y2;
  EquilibriumClass kind;
};

struct EquilibriaCase {
  const char* system;
  PlaneRegion region;
  std::vector<Expected> equilibria;
};

constexpr PlaneRegion kAroundOrigin = {-2, 3, -2.5, 1.5};

const EquilibriaCase kCases[] = {
    {"-y1; -2*y2", kAroundOrigin, {{0, 0, EquilibriumClass::kStableNode}}},
    {"y1; 2*y2", kAroundOrigin, {{0, 0, EquilibriumClass::kUnstableNode}}},
    {"y1; -y2", kAroundOrigin, {{0, 0, EquilibriumClass::kSaddle}}},
    {"y2; -y1", kAroundOrigin, {{0, 0, EquilibriumClass::kCentre}}},
    {"-y1 + y2; -y1 - y2", kAroundOrigin, {{0, 0, EquilibriumClass::kStableFocus}}},
    {"y1 + y2; -y1 + y2", kAroundOrigin, {{0, 0, EquilibriumClass::kUnstableFocus}}},
    {"y1^2; -y2", kAroundOrigin, {{0, 0, EquilibriumClass::kDegenerate}}},
    {"y2 - 1; y1 - 2", kAroundOrigin, {{2, 1, EquilibriumClass::kSaddle}}},
    // Lotka–Volterra, α = 2/3, β = 4/3, δ = γ = 1: the saddle at 0 and the centre at (γ/δ, α/β).
    {"2/3*y1 - 4/3*y1*y2; y1*y2 - y2",
     {-0.5, 2, -0.5, 1.5},
     {{0, 0, EquilibriumClass::kSaddle}, {1, 0.5, EquilibriumClass::kCentre}}},
    // The pendulum: the hanging rest is a centre, the upright ones are saddles.
    {"y'' = -sin(y)",
     {-4, 4, -2, 2},
     {{-M_PI, 0, EquilibriumClass::kSaddle},
      {0, 0, EquilibriumClass::kCentre},
      {M_PI, 0, EquilibriumClass::kSaddle}}},
    {"y'' = -sin(y) - 0.5*y'", {-1, 1, -1, 1}, {{0, 0, EquilibriumClass::kStableFocus}}},
    {"y2; -y1", {1, 2, 1, 2}, {}},  // none in the rectangle
};

TEST(PhasePlane, FindsAndNamesEachEquilibrium) {
  for (const EquilibriaCase& c : kCases) {
    SCOPED_TRACE(c.system);
    const std::vector<Equilibrium> found = FindEquilibria(ParseSystem(c.system), c.region);
    ASSERT_EQ(found.size(), c.equilibria.size());
    for (size_t k = 0; k < found.size(); ++k) {
      EXPECT_NEAR(found[k].y1, c.equilibria[k].y1, 1e-12);
      EXPECT_NEAR(found[k].y2, c.equilibria[k].y2, 1e-12);
      EXPECT_EQ(EquilibriumName(found[k].kind), EquilibriumName(c.equilibria[k].kind));
    }
  }
}

// A trace of a few ulps of the entries is a centre; one clearly away from 0 is not.
TEST(PhasePlane, CentreIsDecidedAtTheRoundingLevel) {
  EXPECT_EQ(ClassOf(1e-17, 0.66, 1.8), EquilibriumClass::kCentre);
  EXPECT_EQ(ClassOf(1e-10, 0.66, 1.8), EquilibriumClass::kUnstableFocus);
  EXPECT_EQ(ClassOf(-1e-10, 0.66, 1.8), EquilibriumClass::kStableFocus);
  EXPECT_EQ(ClassOf(3, 2.25, 3), EquilibriumClass::kUnstableNode);  // a double eigenvalue
  EXPECT_EQ(ClassOf(1, 1e-20, 1), EquilibriumClass::kDegenerate);
}

struct RefusedCase {
  const char* system;
  Refusal refusal;
};

const RefusedCase kRefused[] = {
    {"-y1", Refusal::EquilibriaNeedTwoComponents},
    {"y2; y3; -y1", Refusal::EquilibriaNeedTwoComponents},
    {"y2; -y1 + x", Refusal::EquilibriaNeedAutonomous},
    {"y'' = -y + sin(x)", Refusal::EquilibriaNeedAutonomous},
};

TEST(PhasePlane, RefusesWhatHasNoPlaneOrMovesWithX) {
  for (const RefusedCase& c : kRefused) {
    SCOPED_TRACE(c.system);
    try {
      FindEquilibria(ParseSystem(c.system), kAroundOrigin);
      ADD_FAILURE() << "not refused";
    } catch (const Refused& refused) {
      EXPECT_EQ(refused.refusal(), c.refusal);
    }
  }
}

// The harmonic oscillator's circle of radius 1 by Runge–Kutta, widened as the picture widens
// it: the rectangle --equilibria searches is the one the plane shows.
TEST(PhasePlane, PlottedRegionIsTheExtentWithItsMargin) {
  SystemInputs inputs{.system = ParseOwnSystem("y'' = -y", "cos(x); -sin(x)"),
                      .methods = {{MethodId::kRunge}, nullptr},
                      .n = 400, .xa = 0, .ya = {2, {1, 0}}, .xb = 2 * M_PI};
  auto table = std::make_unique<SystemTable>();
  CalculateSystem(inputs, *table);
  const PlaneRegion region = PlottedRegion(inputs, *table);
  const double edge = 1 + 2 * kPlaneMargin;
  EXPECT_NEAR(region.y1_min, -edge, 1e-3);
  EXPECT_NEAR(region.y1_max, edge, 1e-3);
  EXPECT_NEAR(region.y2_min, -edge, 1e-3);
  EXPECT_NEAR(region.y2_max, edge, 1e-3);
}

// The rectangle --equilibria searches is the one the window's plane of components 1 and 2
// shows with its last columns.
TEST(PhasePlane, PlottedRegionIsThePlanesRectangle) {
  const OwnTexts texts{"0.6*y1 - 0.3*y1*y2; -0.8*y2 + 0.2*y1*y2", "", "0", "2; 1", "15", "100",
                       "10"};
  SystemViews views;
  std::vector<std::string> report;
  ASSERT_FALSE(views.Calculate(
      texts, ReadMethodSet({MethodId::kEuler, MethodId::kRunge}, texts, report)));
  const PlaneRegion region = PlottedRegion(*views.Sheet().LastCalculation(), views.Sheet().Table());
  const PlaneRect& rect = views.Rect();
  EXPECT_EQ(region.y1_min, rect.x_low);
  EXPECT_EQ(region.y1_max, rect.x_high);
  EXPECT_EQ(region.y2_min, rect.y_low);
  EXPECT_EQ(region.y2_max, rect.y_high);
}

struct Mark {
  double x, y;
  const char* name;
};

struct MarksCase {
  const char* system;
  int32_t first, second;
  PlaneRect rect;
  std::vector<Mark> marks;
};

constexpr const char* kLotkaVolterra = "2/3*y1 - 4/3*y1*y2; y1*y2 - y2";

const MarksCase kMarksCases[] = {
    {kLotkaVolterra, 0, 1, {-0.5, 2, -0.5, 1.5}, {{0, 0, "鞍点"}, {1, 0.5, "渦心点"}}},
    // The plane of (y2, y1): the same points, mirrored.
    {kLotkaVolterra, 1, 0, {-0.5, 1.5, -0.5, 2}, {{0, 0, "鞍点"}, {0.5, 1, "渦心点"}}},
    {kLotkaVolterra, 0, 1, {0.5, 2, 0.2, 1.5}, {{1, 0.5, "渦心点"}}},  // the saddle outside
    {"y2; -y1 + x", 0, 1, {-1, 1, -1, 1}, {}},                         // moves with x
    {"y2; y3; -y1", 0, 1, {-1, 1, -1, 1}, {}},                         // no plane of its own
};

TEST(PhasePlane, EquilibriaAreThePlanesMarks) {
  for (const MarksCase& c : kMarksCases) {
    SCOPED_TRACE(testing::Message() << c.system << " " << c.first << c.second);
    SystemInputs inputs;
    inputs.system = ParseOwnSystem(c.system, "");
    const std::vector<PlaneMark> marks = EquilibriumMarks(inputs, c.first, c.second, c.rect);
    ASSERT_EQ(marks.size(), c.marks.size());
    for (size_t k = 0; k < marks.size(); ++k) {
      EXPECT_NEAR(marks[k].point.x, c.marks[k].x, 1e-12);
      EXPECT_NEAR(marks[k].point.y, c.marks[k].y, 1e-12);
      EXPECT_EQ(marks[k].name, c.marks[k].name);
    }
  }
}

// 「自分の式」 names them in its phase plane's caption, on every face.
TEST(PhasePlane, OwnWorksheetNamesTheEquilibriaInItsCaption) {
  OwnWorksheet sheet;
  const OwnTexts texts{.f = kLotkaVolterra, .exact = "", .xa = "0", .ya = "1; 1", .xb = "20",
                       .n = "400", .m = "40"};
  ASSERT_FALSE(sheet.ButtonGoClick(texts).box);
  EXPECT_EQ(sheet.view().caption.find("渦心点"), std::string::npos);  // the components against x
  const Outcome shown = sheet.ShowPhasePlane(true);
  ASSERT_TRUE(shown.caption);
  EXPECT_NE(shown.caption->find("(1.0000, 0.5000) は渦心点"), std::string::npos) << *shown.caption;
}

}  // namespace
}  // namespace odestep
