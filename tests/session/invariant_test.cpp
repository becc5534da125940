// The position-and-velocity rules and the invariant's drift: one step of each written out, their
// orders on the oscillator, the refusals, and the pendulum's energy over 100 periods.

#include "session/invariant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>

#include "fault/fault.h"
#include "session/own_worksheet.h"
#include "session/system_views.h"

namespace odestep {
namespace {

SystemInputs Inputs(const char* f, const char* exact, std::vector<MethodId> methods, int32_t n,
                    double xb, SystemState start = {2, {1, 0}}) {
  return {.system = ParseOwnSystem(f, exact), .methods = {std::move(methods), nullptr}, .n = n,
          .xa = 0, .ya = start, .xb = xb};
}

// y'' = −y from (1, 0) with h = 0.1, by hand: every value is a decimal the rules round once.
TEST(PositionVelocityRules, OneStepWrittenOut) {
  const SystemInputs inputs =
      Inputs("y'' = -y", "", {MethodId::kSymplecticEuler, MethodId::kVerlet}, 1, 0.1);
  auto table = std::make_unique<SystemTable>();
  CalculateSystem(inputs, *table);
  // v₁ = 0 + 0.1·(−1), y₁ = 1 + 0.1·v₁
  EXPECT_EQ(table->Y[0][1][1], -0.1);
  EXPECT_EQ(table->Y[0][0][1], 0.99);
  // v½ = 0 + 0.05·(−1), y₁ = 1 + 0.1·v½, v₁ = v½ + 0.05·(−y₁)
  EXPECT_EQ(table->Y[1][0][1], 0.995);
  EXPECT_EQ(table->Y[1][1][1], -0.09975);
}

// Halving h halves symplectic Euler's error at the end and quarters Störmer–Verlet's.
TEST(PositionVelocityRules, OrdersOneAndTwo) {
  const auto end_error = [](MethodId method, int32_t n) {
    // Not a whole period, at whose end symplectic Euler's errors would cancel to second order.
    const SystemInputs inputs = Inputs("y'' = -y", "cos(x); -sin(x)", {method}, n, 2);
    auto table = std::make_unique<SystemTable>();
    CalculateSystem(inputs, *table);
    const auto row = static_cast<size_t>(n);
    return std::fabs(table->Y[0][0][row] - table->YTrue[0][row]) +
           std::fabs(table->Y[0][1][row] - table->YTrue[1][row]);
  };
  const struct {
    MethodId method;
    double ratio;
  } kCases[] = {{MethodId::kSymplecticEuler, 2}, {MethodId::kVerlet, 4}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(static_cast<int>(c.method));
    EXPECT_NEAR(end_error(c.method, 200) / end_error(c.method, 400), c.ratio, 0.1 * c.ratio);
  }
}

TEST(PositionVelocityRules, RefuseWhatIsNotYDoublePrimeOfY) {
  for (const char* f : {"y2; -y1", "y'' = -y - 0.1*y'", "y2; y3; -y1"}) {
    SCOPED_TRACE(f);
    SystemState start{ParseSystem(f).size(), {1, 0, 0}};
    const SystemInputs inputs = Inputs(f, "", {MethodId::kEuler, MethodId::kVerlet}, 10, 1, start);
    auto table = std::make_unique<SystemTable>();
    try {
      CalculateSystem(inputs, *table);
      ADD_FAILURE() << "not refused";
    } catch (const Refused& refused) {
      EXPECT_EQ(refused.refusal(), Refusal::SecondOrderPositionOnly);
    }
  }
}

// The pendulum from (0, 1) swings to ±π/3 with a period of 6.743. Over 10 periods at N = 1000
// (100 steps a period) Euler's energy drift grows period after period; over 100 periods
// (10 steps a period) Euler leaves the swing within the first period, while Störmer–Verlet's
// drift stays within the bound of its first periods on both.
constexpr double kPendulumPeriod = 6.743001419250385;

InvariantDrift PendulumDrift(int32_t periods) {
  const SystemInputs inputs =
      Inputs("y'' = -sin(y)", "", {MethodId::kEuler, MethodId::kRunge, MethodId::kVerlet}, 1000,
             periods * kPendulumPeriod, {2, {0, 1}});
  auto table = std::make_unique<SystemTable>();
  CalculateSystem(inputs, *table);
  const InvariantDrift drift =
      DriftOf(ParseInvariant("y'^2/2 - cos(y)", inputs.system.system), inputs, *table);
  return drift;
}

double LargestIn(const SolutionColumn& drift, size_t from, size_t to) {
  double largest = 0;
  for (size_t row = from; row <= to; ++row) largest = std::max(largest, std::fabs(drift[row]));
  return largest;
}

constexpr size_t kEuler = 0;
constexpr size_t kVerlet = 2;

TEST(InvariantDrift, PendulumEulerDriftGrowsPeriodAfterPeriod) {
  const InvariantDrift drift = PendulumDrift(10);
  EXPECT_EQ(drift.drift[kEuler][0], 0.0);
  for (size_t period = 1; period < 10; ++period) {
    EXPECT_GT(LargestIn(drift.drift[kEuler], 100 * period, 100 * period + 100),
              LargestIn(drift.drift[kEuler], 100 * period - 100, 100 * period));
  }
  EXPECT_LE(LargestIn(drift.drift[kVerlet], 500, 1000), 1.05 * LargestIn(drift.drift[kVerlet], 0, 100));
  EXPECT_LT(drift.largest[kVerlet], 1e-3);
}

TEST(InvariantDrift, PendulumVerletDriftStaysBoundedOverAHundredPeriods) {
  const InvariantDrift drift = PendulumDrift(100);
  EXPECT_LE(LargestIn(drift.drift[kVerlet], 500, 1000), 1.05 * LargestIn(drift.drift[kVerlet], 0, 100));
  EXPECT_LT(drift.largest[kVerlet], 0.06);
  EXPECT_GT(drift.largest[kEuler], 100 * drift.largest[kVerlet]);
}

// Every textbook system calculates from its own boxes with the classic three, and its
// invariant, where it has one, drifts by less than Euler's step does on it.
TEST(SystemExamples, CalculateAndKeepTheirInvariants) {
  for (const SystemExample& e : SystemExamples()) {
    SCOPED_TRACE(std::string(e.example.menu_text));
    SystemSheet sheet;
    ASSERT_EQ(sheet.ButtonGoClick(e.example.texts, OwnStartMethods()), std::nullopt);
    if (e.invariant.empty()) continue;
    const SystemInputs& inputs = *sheet.LastCalculation();
    const InvariantDrift drift =
        DriftOf(ParseInvariant(e.invariant, inputs.system.system), inputs, sheet.Table());
    EXPECT_LT(drift.largest[2], 1e-3 * drift.largest[0]);  // Runge–Kutta against Euler
  }
}

TEST(InvariantDrift, QuantityNamesTheSystemsNames) {
  EXPECT_EQ(ParseInvariant("y'^2/2 - cos(y)", ParseSystem("y'' = -sin(y)")).Describe(),
            "(- (/ (^ y2 2) 2) (cos y))");
  try {
    ParseInvariant("y1 + y3", ParseSystem("y2; -y1"));
    ADD_FAILURE() << "not refused";
  } catch (const ExpressionError& error) {
    EXPECT_EQ(error.message(),
              "保存量: 6 文字目: y3 はこの式では使えません（この連立方程式は 2 成分です。使える変数: x y1 y2）");
  }
}

// 保存量 is read with 計算's boxes, after the closed forms and before the points: the first
// unreadable box is the one reported, and a blank one is no quantity.
TEST(InvariantBox, ReadInTheBoxesOrder) {
  const struct {
    const char* f;
    const char* invariant;
    const char* xa;
    const char* message_start;  // empty: read
  } kCases[] = {
      {"y'' = -y", "y^2 + y'^2", "0", ""},
      {"y'' = -y", "  ", "0", ""},
      {"y'' = -y", "y^2 + ", "0", "保存量: "},
      {"y'' = -y", "y^2 + ", "x", "保存量: "},
      {"y'' = -y", "y^2", "x", "'x' "},
      {"y2; -y1 +", "y1 + y3", "0", "10 文字目"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.f) + " | " + c.invariant + " | " + c.xa);
    OwnTexts texts{.f = c.f, .exact = "", .xa = c.xa, .ya = "1; 0", .xb = "1", .n = "10", .m = "1"};
    texts.invariant = c.invariant;
    SystemSheet sheet;
    const std::optional<Box> box = sheet.ButtonGoClick(texts, OwnStartMethods());
    if (*c.message_start == '\0') {
      ASSERT_EQ(box, std::nullopt);
      EXPECT_EQ(sheet.LastCalculation()->invariant.has_value(), !IsBlankText(c.invariant));
      continue;
    }
    ASSERT_TRUE(box.has_value());
    EXPECT_TRUE(box->text.starts_with(c.message_start)) << box->text;
  }
}

// The pendulum over 100 periods, as the views show it.
OwnTexts PendulumTexts(const char* invariant) {
  OwnTexts texts{.f = "y'' = -sin(y)", .exact = "", .xa = "0", .ya = "0; 1",
                 .xb = "674.3001419250385", .n = "1000", .m = "100"};
  texts.invariant = invariant;
  return texts;
}

MethodSet PendulumMethods() {
  return {{MethodId::kEuler, MethodId::kRunge, MethodId::kVerlet}, nullptr};
}

// The drift picture shows the methods' drifts and lists each largest as --invariant does; the
// key has no last column, which the drift has none of.
TEST(SystemViewsDrift, ShowsAndListsTheCommandLinesDrift) {
  SystemViews views;
  ASSERT_EQ(views.Calculate(PendulumTexts("y'^2/2 - cos(y)"), PendulumMethods()), std::nullopt);
  ASSERT_NE(views.Drift(), nullptr);
  const Bitmap components = *views.Picture();
  views.ShowDrift(true);
  ASSERT_TRUE(views.DriftShown());
  EXPECT_FALSE(views.PlaneShown());
  EXPECT_NE(views.Picture()->pixels, components.pixels);
  const SystemInputs& inputs = *views.Sheet().LastCalculation();
  const InvariantDrift drift =
      DriftOf(ParseInvariant("y'^2/2 - cos(y)", inputs.system.system), inputs, views.Sheet().Table());
  const std::string caption = views.Caption();
  for (const std::string& line : LargestDriftLines(drift, inputs)) {
    EXPECT_NE(caption.find(line), std::string::npos) << line;
  }
  EXPECT_EQ(views.PictureKey().size(), 3u);
  // Euler's drift grows while Störmer–Verlet's stays small.
  EXPECT_GT(views.Drift()->largest[0], 100 * views.Drift()->largest[2]);
  views.ShowPlane(true);
  EXPECT_FALSE(views.DriftShown());
  views.ShowPlane(false);
  EXPECT_EQ(views.Picture()->pixels, components.pixels);
}

// Without 保存量 there is no drift to show: the switch changes nothing, and a calculation
// without it shows the components where the drift was.
TEST(SystemViewsDrift, BlankQuantityHasNoDrift) {
  SystemViews views;
  ASSERT_EQ(views.Calculate(PendulumTexts("y'^2/2 - cos(y)"), PendulumMethods()), std::nullopt);
  views.ShowDrift(true);
  ASSERT_EQ(views.Calculate(PendulumTexts(""), PendulumMethods()), std::nullopt);
  EXPECT_EQ(views.Drift(), nullptr);
  EXPECT_FALSE(views.DriftShown());
  views.ShowDrift(true);
  EXPECT_FALSE(views.DriftShown());
  EXPECT_EQ(views.Caption().find("保存量"), std::string::npos);
}

// A quantity that faults along the way is its box; the calculation and its other pictures stand.
TEST(SystemViewsDrift, FaultOfTheQuantityIsItsBox) {
  SystemViews views;
  const std::optional<Box> box = views.Calculate(PendulumTexts("ln(y)"), PendulumMethods());
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->kind, BoxKind::Error);
  EXPECT_EQ(views.Drift(), nullptr);
  EXPECT_TRUE(views.Calculated());
  EXPECT_NE(views.Picture(), nullptr);
}

}  // namespace
}  // namespace odestep
