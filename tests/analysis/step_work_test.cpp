#include "analysis/step_work.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "analysis/analysis_texts.h"
#include "extended/extended.h"
#include "fault/fault.h"
#include "numeric/calculation.h"
#include "session/worksheet.h"
#include "tests/numeric/table_columns.h"

namespace odestep::analysis {
namespace {

using Q = StepQuantity;
using Values = std::vector<std::pair<StepQuantity, double>>;

CalculationInputs Inputs(Equation equation, double xa, double ya, double xb, int32_t n) {
  const double c = CurveExists(equation, xa, ya) ? CurveConstant(equation, xa, ya) : 0.0;
  return {equation, c, n, xa, ya, xb, nullptr};
}

// The right-hand sides as written in the catalogue, in extended and rounded once.
double F(Equation equation, double x, double y) {
  switch (equation) {
    case Equation::Circle: return ToDouble(-Extended(x) / y);
    case Equation::Reciprocal: return ToDouble(-(Extended(y) * y));
    case Equation::Inverse: return ToDouble(-Extended(y) / x);
    case Equation::Parabola: return x == 0 ? 0.0 : ToDouble(Extended(y) * 2.0 / x);
    case Equation::None: break;
  }
  return 0.0;
}

// The textbook step of each method from (x, y), every value rounded to double where the
// program stores or passes it on; a fault leaves the values before it.
class Textbook {
 public:
  Textbook(Equation equation, double h) : equation_(equation), h_(h) {}

  void Euler(double x, double y) {
    Start(x, y);
    const double k1 = Put(Q::kSlope, F(equation_, x, y));
    Put(Q::kNext, ToDouble(Extended(y) + Extended(h_) * k1));
    Put(Q::kEndAbscissa, ToDouble(Extended(x) + h_));
  }

  void Heun(double x, double y) {
    Start(x, y);
    const double k1 = Put(Q::kK1, Slope(x, y));
    const double x1 = Put(Q::kEndAbscissa, ToDouble(Extended(x) + h_));
    const double k2 = Slope(x1, Put(Q::kEndOrdinate, ToDouble(Extended(y) + k1)));
    Put(Q::kK2, k2);
    const Extended mean = (Extended(k1) + k2) / 2.0;
    Put(Q::kMean, ToDouble(mean));
    Put(Q::kNext, ToDouble(mean + y));
  }

  void Runge(double x, double y) {
    Start(x, y);
    const double k1 = Put(Q::kK1, Slope(x, y));
    const double xm = Put(Q::kMidAbscissa, ToDouble(Extended(x) + Extended(h_) / 2.0));
    const double k2 = Slope(xm, Put(Q::kMidOrdinate1, ToDouble(Extended(y) + Extended(k1) / 2.0)));
    Put(Q::kK2, k2);
    const double k3 = Slope(xm, Put(Q::kMidOrdinate2, ToDouble(Extended(y) + Extended(k2) / 2.0)));
    Put(Q::kK3, k3);
    const double x1 = Put(Q::kEndAbscissa, ToDouble(Extended(x) + h_));
    const double k4 = Slope(x1, Put(Q::kEndOrdinate, ToDouble(Extended(y) + k3)));
    Put(Q::kK4, k4);
    // The program adds in this order: ((2k₂ + k₁) + 2k₃) + k₄.
    const Extended sum = (((Extended(k2) * 2.0 + k1) + Extended(k3) * 2.0) + k4) / 6.0;
    Put(Q::kWeightedSum, ToDouble(sum));
    Put(Q::kNext, ToDouble(sum + y));
  }

  const Values& values() const { return values_; }

 private:
  void Start(double x, double y) {
    Put(Q::kWidth, h_);
    Put(Q::kAbscissa, x);
    Put(Q::kOrdinate, y);
  }
  double Slope(double x, double y) { return ToDouble(Extended(h_) * F(equation_, x, y)); }
  double Put(StepQuantity quantity, double value) {
    values_.emplace_back(quantity, value);
    return value;
  }

  Equation equation_;
  double h_;
  Values values_;
};

// Bit for bit, a quantity at a time.
void ExpectSameValues(const std::vector<StepValue>& shown, const Values& expected) {
  ASSERT_EQ(shown.size(), expected.size());
  for (size_t i = 0; i < shown.size(); ++i) {
    EXPECT_EQ(shown[i].quantity, expected[i].first) << "value " << i;
    EXPECT_EQ(std::memcmp(&shown[i].value, &expected[i].second, sizeof(double)), 0)
        << "value " << i << ": " << shown[i].value << " against " << expected[i].second;
  }
}

double ValueOf(const std::vector<StepValue>& values, StepQuantity quantity) {
  for (const StepValue& v : values) {
    if (v.quantity == quantity) return v.value;
  }
  ADD_FAILURE() << "no value " << static_cast<int>(quantity);
  return 0;
}

const SolutionColumn& MethodColumn(const SolutionTable& table, int method) {
  const SolutionColumn* columns[kClassicCount] = {&table.Y[0], &table.Y[1], &table.Y[2]};
  return *columns[method];
}

struct StepCase {
  const char* name;
  CalculationInputs inputs;
  std::vector<int32_t> rows;
};

// Every value of the step equals the textbook formula's, and yᵢ₊₁ the table's column; from
// row 0 the curve through (xᵢ, yᵢ) is the start point's, so the local error is the error.
TEST(WorkOfStep, ShowsTheTextbookValuesOfEachMethod) {
  const StepCase cases[] = {
      {"circle", Inputs(Equation::Circle, -3, 4, 4.9, 80), {0, 41, 79}},
      {"circle below the axis", Inputs(Equation::Circle, -3, -4, 4.9, 80), {0, 50}},
      {"reciprocal", Inputs(Equation::Reciprocal, 0, 1, 1, 10), {0, 5, 9}},
      {"inverse, leftwards", Inputs(Equation::Inverse, -1, 2, -3, 10), {0, 9}},
      {"parabola", Inputs(Equation::Parabola, 1, 2, 3, 7), {0, 3, 6}},
  };
  for (const StepCase& c : cases) {
    const CalculationInputs& in = c.inputs;
    const auto table = std::make_unique<SolutionTable>();
    RunCalculation(in.equation, in.curve_const, in.n, in.xa, in.ya, in.xb, *table);
    const double h = ToDouble((Extended(in.xb) - in.xa) / static_cast<double>(in.n));
    for (const int32_t row : c.rows) {
      SCOPED_TRACE(std::string(c.name) + ", row " + std::to_string(row));
      const StepWork work = WorkOfStep(in, row);
      EXPECT_EQ(work.row, row);
      const auto i = static_cast<size_t>(row);
      for (int method = 0; method < kClassicCount; ++method) {
        SCOPED_TRACE(MethodTitle(MethodSet(), method));
        const MethodWork& shown = work.methods[static_cast<size_t>(method)];
        Textbook textbook(in.equation, h);
        const double x = table->XValues[i];
        const double y = MethodColumn(*table, method)[i];
        if (method == 0) textbook.Euler(x, y);
        if (method == 1) textbook.Heun(x, y);
        if (method == 2) textbook.Runge(x, y);
        ExpectSameValues(shown.step, textbook.values());
        EXPECT_EQ(ValueOf(shown.step, Q::kNext), MethodColumn(*table, method)[i + 1]);
        EXPECT_EQ(shown.stop, "");
        ASSERT_EQ(shown.checks.size(), 4u);
        EXPECT_EQ(shown.checks[0].second, table->YTrue[i + 1]);
        if (row == 0) {
          EXPECT_EQ(shown.checks[3].second, shown.checks[1].second);
        }
      }
    }
  }
}

// y' = -y² from y = -1e150 with h = 1e-148: Runge–Kutta's yᵢ + k₂/2 is about -1.3e155, whose
// square overflows inside k₃. Euler and Heun get through.
TEST(WorkOfStep, AFaultingStepShowsTheValuesBeforeItAndTheErrorBox) {
  const CalculationInputs in = Inputs(Equation::Reciprocal, 0, -1e150, 1e-148, 1);
  const StepWork work = WorkOfStep(in, 0);
  const std::string box = ErrorBoxText(FaultMessage(FaultKind::Overflow));
  const MethodWork& runge = work.methods[2];
  EXPECT_TRUE(runge.faulted);
  EXPECT_EQ(runge.stop, box);
  EXPECT_TRUE(runge.checks.empty());
  Textbook textbook(in.equation, 1e-148);
  EXPECT_THROW(textbook.Runge(0, -1e150), Fault);
  ExpectSameValues(runge.step, textbook.values());
  EXPECT_EQ(runge.step.back().quantity, Q::kMidOrdinate2);
  EXPECT_EQ(MethodLines(work, 2, Digits::kSeven).back(), box);
  for (int method = 0; method < 2; ++method) {
    EXPECT_EQ(work.methods[static_cast<size_t>(method)].stop, "") << method;
  }

  // Asked for a later row, the column says where it stopped.
  const StepWork later = WorkOfStep(Inputs(Equation::Reciprocal, 0, -1e150, 2e-148, 2), 1);
  EXPECT_TRUE(later.methods[2].step.empty());
  EXPECT_EQ(later.methods[2].stop, "行 0 からの一歩で止まりました: " + box);
}

TEST(WorkOfStep, SaysWhyAComparisonIsMissing) {
  // No curve through a start point on the x axis: the step is whole, nothing is compared.
  const StepWork flat = WorkOfStep(Inputs(Equation::Reciprocal, 0, 0, 1, 10), 3);
  for (const MethodWork& method : flat.methods) {
    EXPECT_EQ(ValueOf(method.step, Q::kNext), ValueOf(flat.methods[0].step, Q::kNext));
    EXPECT_TRUE(method.checks.empty());
    EXPECT_EQ(method.stop, NoClosedFormReason());
    EXPECT_FALSE(method.faulted);
  }
  // An interval through 0 is refused before any step.
  const StepWork refused = WorkOfStep(Inputs(Equation::Inverse, -1, 1, 1, 10), 0);
  EXPECT_TRUE(refused.methods[0].step.empty());
  EXPECT_EQ(refused.methods[0].stop, RefusedReason());
  // Rows 0 … n − 1 only.
  EXPECT_THROW(WorkOfStep(Inputs(Equation::Reciprocal, 0, 1, 1, 10), 10), Fault);
  EXPECT_THROW(WorkOfStep(Inputs(Equation::Reciprocal, 0, 1, 1, 10), -1), Fault);
}

TEST(RowNearest, FindsTheStepRowNearestAnAbscissa) {
  const auto table = std::make_unique<SolutionTable>();
  RunCalculation(Equation::Inverse, -2, 10, -1, 2, -3, *table);  // x = -1, -1.2, … -3
  struct Case {
    double x;
    int32_t row;
  } const cases[] = {{-1.25, 1}, {-1.29, 1}, {-1.31, 2}, {-0.5, 0}, {-2.95, 9}, {-9, 9}};
  for (const Case& c : cases) EXPECT_EQ(RowNearest(*table, 10, c.x), c.row) << c.x;
  // Halfway between two rows, on abscissae that are exact: the first of the two.
  RunCalculation(Equation::Reciprocal, 1, 10, 0, 1, 10, *table);  // x = 0, 1, … 10
  EXPECT_EQ(RowNearest(*table, 10, 1.5), 1);
  EXPECT_EQ(RowNearest(*table, 10, 7.5), 7);
}

// The memo's lines: the header and the empty line show no row, the last listed row (N itself)
// gives the step that reaches it, and a later listing with a new N changes nothing past it.
TEST(RowOfListingLine, FollowsTheListing) {
  Worksheet sheet;
  sheet.SetImageSize(511, 552);
  EXPECT_EQ(RowOfListingLine(sheet, 2), -1);  // nothing calculated
  sheet.FormCreate("10");
  sheet.ComboBoxEquationChange(1, "0", "1");
  ASSERT_FALSE(sheet.ButtonGoClick({"0", "1", "1"}, "5").box);
  const int32_t rows[] = {-1, -1, 0, 5, 9, -1};  // lines 0 … 5: rows 0, 5 and 10 listed
  for (int32_t line = 0; line < 6; ++line) EXPECT_EQ(RowOfListingLine(sheet, line), rows[line]);
  EXPECT_TRUE(sheet.Listed().Shows(5));
  EXPECT_FALSE(sheet.Listed().Shows(6));
  // Listed again every 3 rows with N changed to 20 but not recalculated: rows up to 9 only.
  sheet.EditNExit("20");
  sheet.ButtonWriteClick("3");
  EXPECT_EQ(RowOfListingLine(sheet, 5), 9);
  EXPECT_EQ(RowOfListingLine(sheet, 8), 9);
  EXPECT_TRUE(sheet.Listed().Shows(18));
}

// y' = -y² from (0, 1) to 1 in 10 steps, row 0, by hand: Heun's k₂ = 0.1·(-(0.9²)) = -0.081,
// the mean -0.0905; Runge–Kutta's weighted sum (-0.1 - 0.1805 - 0.1823573 - 0.0825956)/6.
TEST(StepWorkText, ReadsAsTheHandCalculation) {
  const StepWork work = WorkOfStep(Inputs(Equation::Reciprocal, 0, 1, 1, 10), 0);
  EXPECT_EQ(StepWorkText(work, Digits::kSeven),
            "ｙ'＝－ｙ^2　始点 (0.00, 1.00) から ｘ＝1.00 まで 10 等分\n"
            "行 0 から行 1 への一歩\n"
            "\n"
            "Euler 法\n"
            "  刻み幅 h = 0.1000000\n"
            "  xᵢ = 0.0000000\n"
            "  yᵢ = 1.0000000\n"
            "  傾き k₁ = f(xᵢ, yᵢ) = -1.0000000\n"
            "  次の値 yᵢ₊₁ = yᵢ + h·k₁ = 0.9000000\n"
            "  xᵢ₊₁ = xᵢ + h = 0.1000000\n"
            "  真の値 y(xᵢ₊₁) = 0.9090909\n"
            "  誤差 yᵢ₊₁ − y(xᵢ₊₁) = -0.0090909\n"
            "  (xᵢ, yᵢ) を通る解 u(xᵢ₊₁) = 0.9090909\n"
            "  局所誤差 yᵢ₊₁ − u(xᵢ₊₁) = -0.0090909\n"
            "\n"
            "Heun 法\n"
            "  刻み幅 h = 0.1000000\n"
            "  xᵢ = 0.0000000\n"
            "  yᵢ = 1.0000000\n"
            "  k₁ = h·f(xᵢ, yᵢ) = -0.1000000\n"
            "  xᵢ₊₁ = xᵢ + h = 0.1000000\n"
            "  予測子 yᵢ + k₁ = 0.9000000\n"
            "  k₂ = h·f(xᵢ + h, yᵢ + k₁) = -0.0810000\n"
            "  平均 (k₁ + k₂)/2 = -0.0905000\n"
            "  次の値 yᵢ₊₁ = yᵢ + (k₁ + k₂)/2 = 0.9095000\n"
            "  真の値 y(xᵢ₊₁) = 0.9090909\n"
            "  誤差 yᵢ₊₁ − y(xᵢ₊₁) = 0.0004091\n"
            "  (xᵢ, yᵢ) を通る解 u(xᵢ₊₁) = 0.9090909\n"
            "  局所誤差 yᵢ₊₁ − u(xᵢ₊₁) = 0.0004091\n"
            "\n"
            "Runge-Kutta 法\n"
            "  刻み幅 h = 0.1000000\n"
            "  xᵢ = 0.0000000\n"
            "  yᵢ = 1.0000000\n"
            "  k₁ = h·f(xᵢ, yᵢ) = -0.1000000\n"
            "  中点 xᵢ + h/2 = 0.0500000\n"
            "  yᵢ + k₁/2 = 0.9500000\n"
            "  k₂ = h·f(xᵢ + h/2, yᵢ + k₁/2) = -0.0902500\n"
            "  yᵢ + k₂/2 = 0.9548750\n"
            "  k₃ = h·f(xᵢ + h/2, yᵢ + k₂/2) = -0.0911786\n"
            "  xᵢ₊₁ = xᵢ + h = 0.1000000\n"
            "  yᵢ + k₃ = 0.9088214\n"
            "  k₄ = h·f(xᵢ + h, yᵢ + k₃) = -0.0825956\n"
            "  重み付き平均 (k₁ + 2k₂ + 2k₃ + k₄)/6 = -0.0909088\n"
            "  次の値 yᵢ₊₁ = yᵢ + (k₁ + 2k₂ + 2k₃ + k₄)/6 = 0.9090912\n"
            "  真の値 y(xᵢ₊₁) = 0.9090909\n"
            "  誤差 yᵢ₊₁ − y(xᵢ₊₁) = 0.0000003\n"
            "  (xᵢ, yᵢ) を通る解 u(xᵢ₊₁) = 0.9090909\n"
            "  局所誤差 yᵢ₊₁ − u(xᵢ₊₁) = 0.0000003\n");
  // On the switch, the doubles themselves: 0.1 · -(0.9²) is not -0.081 in binary.
  EXPECT_EQ(MethodLines(work, 1, Digits::kRoundTrip)[7], "平均 (k₁ + k₂)/2 = -0.09050000000000001");
}

TEST(StepWorkCsv, HoldsOneLinePerValueAndTheStop) {
  const std::string csv =
      StepWorkCsv(WorkOfStep(Inputs(Equation::Reciprocal, 0, -1e150, 1e-148, 1), 0));
  EXPECT_EQ(csv.substr(0, csv.find('\n', csv.find('\n') + 1) + 1), "解法,量,値\nEuler,h,1e-148\n");
  const std::string last_line = "Runge-Kutta,中断,浮動小数点数のオーバーフロー.\n";
  EXPECT_EQ(csv.substr(csv.size() - last_line.size()), last_line);
  // Header, Euler's 6 + 4, Heun's 9 + 4, Runge–Kutta's 8 and its stop.
  EXPECT_EQ(std::count(csv.begin(), csv.end(), '\n'), 1 + 10 + 13 + 9);
}

}  // namespace
}  // namespace odestep::analysis
