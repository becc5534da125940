/*
 * Runs calculations on tables prefilled with a sentinel, so that a test sees both the values
 * stored and the rows left alone. A Session fixes the equation and its curve constant first, then
 * each run writes into the same table. Case lists cover ordinary runs, refused intervals and
 * faults in the stepping rules or the closed form. Further tests call the solvers directly to
 * check the order of stores and the order of accuracy. The program also replaces the global
 * operator new, whose counter shows that filling the columns does not allocate.
 */
#include "numeric/calculation.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <new>
#include <string>
#include <vector>

#include "fault/fault.h"
#include "numeric/step_methods.h"
#include "text/number_text.h"
#include "numeric/method_columns.h"
#include "tests/numeric/table_columns.h"

namespace {
// Never reset: a test takes a reading before the work and compares it with one after.
size_t allocation_count = 0;
}  // namespace

// Counts every allocation of this test program, to show that a calculation makes none.
void* operator new(size_t size) {
  ++allocation_count;
  // malloc(0) may return null, which would look like exhausted memory, so an empty request asks
  // for one byte.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// The replaced operator new takes its memory from malloc, so both the plain and the sized form
// must hand it back to free.
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, size_t) noexcept { std::free(p); }

namespace odestep {
namespace {


constexpr double kUntouched = 9.75;  // what no run ever writes in these tests

// Fills the abscissae as well as the ordinate columns, so an untouched row can be recognised in
// each of them.
SolutionTable FilledTable(double value) {
  SolutionTable table;
  for (Column column : kAllColumns) {
    ColumnIn(table, column).fill(value);
  }
  return table;
}

// Selects the row and computes the constant from the start point, as the label does before
// every run.
struct Session {
  Equation equation;
  double curve_const = 0.0;
  SolutionTable table = FilledTable(kUntouched);

  Session(int32_t row, double xa, double ya) : equation(EquationAt(row)) {
    // With no curve through the start point the constant stays 0. The hyperbola case starting at y
    // = 0 takes this path, and its true column then gets row 0 only.
    if (CurveExists(equation, xa, ya)) curve_const = CurveConstant(equation, xa, ya);
  }
  // The constant stays the one from the constructor, even when this start point differs. The table
  // is not refilled between runs, so a second run lands on top of the first.
  CalculationResult Run(double xa, double ya, double xb, int32_t n) {
    return RunCalculation(equation, curve_const, n, xa, ya, xb, table);
  }
};

struct Entry {
  Column column;
  int index;
  double value;
  double tolerance;  // 0: bit-exact
};

// One run with the entries to look up afterwards; rows not listed are not compared.
struct RunCase {
  const char* name;
  int32_t row;
  double xa, ya, xb;
  int32_t n;
  const char* end_value;  // as "%0.2f" shows it; nullptr: not checked
  std::vector<Entry> entries;
};

// Half a unit of the seventh decimal: 6.6666667 stands for 20/3 and is off by about 3.3e-8.
constexpr double k7 = 5e-8;  // values known to seven decimals
const auto X = kXColumn;
const auto E = kEulerColumn;
const auto H = kHeunColumn;
const auto R = kRungeColumn;
const auto T = kTrueColumn;

// The values can be followed by hand. For the parabola, y' = 2y/x from (1, 2) with h = 0.5:
// Euler's first slope is 4, giving 4.0, the next is 2 * 4 / 1.5, giving 6.6666667, while the true
// curve 2x² gives 4.5 and 8. The abscissae are sums of h, so ten steps of 0.1 end at
// 0.9999999999999999, not at 1. In the first case the sentinel in row 2 shows that nothing is
// stored past row n.
const RunCase kRunCases[] = {
    {"hyperbola, one step", 1, 0, 1, 1, 1, "0.49",
     {{X, 1, 1.0, 0}, {E, 1, 0.0, 0}, {H, 1, 0.5, 0}, {R, 1, 0.4856363932291667, 0},
      {T, 1, 0.5, 0}, {E, 2, kUntouched, 0}}},
    {"parabola, four steps", 3, 1, 2, 3, 4, "17.97",
     {{X, 1, 1.5, 0}, {X, 2, 2.0, 0}, {X, 3, 2.5, 0}, {X, 4, 3.0, 0},
      {E, 0, 2.0, 0}, {E, 1, 4.0, 0}, {E, 2, 6.6666667, k7}, {E, 3, 10.0, k7}, {E, 4, 14.0, k7},
      {H, 4, 16.8476389, k7}, {R, 4, 17.9651401, k7},
      {T, 0, 2.0, 0}, {T, 1, 4.5, 0}, {T, 2, 8.0, 0}, {T, 3, 12.5, 0}, {T, 4, 18.0, 0}}},
    {"circle from the start-up texts", 0, -3, 4, 5, 80, "0.11",
     {{X, 80, 5.0, 0}, {E, 80, 1.1844911, k7}, {H, 80, 0.2587670, k7},
      {R, 80, 0.1102776, k7}, {T, 80, 0.0, 0}}},
    {"abscissae accumulate", 1, 0, 1, 1, 10, "0.50",
     {{X, 10, 0.9999999999999999, 0}}},
    {"leftwards", 1, 0, 1, -0.5, 2, "2.00",
     {{X, 1, -0.25, 0}, {X, 2, -0.5, 0}, {T, 2, 2.0, 0}}},
    {"empty interval", 1, 2, 1, 2, 3, "1.00",
     {{X, 3, 2.0, 0}, {E, 3, 1.0, 0}, {H, 3, 1.0, 0}, {R, 3, 1.0, 0}, {T, 3, 1.0, 0}}},
    {"hyperbola through zero keeps the closed form", 1, 0, 0, 1, 3, "0.00",
     {{E, 3, 0.0, 0}, {H, 3, 0.0, 0}, {R, 3, 0.0, 0}, {T, 0, 0.0, 0}, {T, 1, kUntouched, 0},
      {T, 3, kUntouched, 0}}},
    {"circle across the origin", 0, -3, 4, 3, 2, nullptr,
     {{X, 1, 0.0, 0}, {T, 1, 5.0, 0}, {T, 2, 4.0, 0}}},
    // Only row 0 can give the lower half its sign: every other row starts out zero.
    {"circle below the axis", 0, -3, -4, 3, 6, nullptr,
     {{E, 1, -4.75, 0}, {T, 0, -4.0, 0}, {T, 3, -5.0, 0}, {T, 6, -4.0, 0}}},
    {"most steps", 1, 0, 1, 1, 1000, "0.50",
     {{X, 1000, 1.0, 1e-12}, {R, 1000, 0.5, 1e-12}, {T, 1000, 0.5, 1e-12}}},
};

TEST(CalculationTest, FillsTheTableAndEndValue) {
  for (const auto& c : kRunCases) {
    SCOPED_TRACE(c.name);
    Session session(c.row, c.xa, c.ya);
    const CalculationResult result = session.Run(c.xa, c.ya, c.xb, c.n);
    EXPECT_FALSE(result.refused);
    // The end value is the Runge-Kutta ordinate of row n, not the true one: the first case shows
    // 0.49 from 0.4856 although the curve reaches 0.5.
    EXPECT_EQ(result.end_value, session.table.Y[2][static_cast<size_t>(c.n)]);
    if (c.end_value) {
      EXPECT_EQ(text::Format("%0.2f", {result.end_value}), c.end_value);
    }
    EXPECT_EQ(session.table.XValues[0], c.xa);
    for (const Entry& entry : c.entries) {
      const double actual = ColumnIn(session.table, entry.column)[static_cast<size_t>(entry.index)];
      if (entry.tolerance == 0) {
        EXPECT_EQ(actual, entry.value) << "row " << entry.index;
      } else {
        EXPECT_NEAR(actual, entry.value, entry.tolerance) << "row " << entry.index;
      }
    }
  }
}

struct IntervalCase {
  int32_t row;
  double xa, xb;
  bool refused;
};

// Rows 2 and 3 refuse an interval that contains x = 0, at an end or inside, and -0.0 counts as
// zero; rows 0 and 1 accept the same span. From 1e-300 to 1e-300 must pass, which a sign test by
// the product of the ends in double would miss, since that product underflows to 0.
const IntervalCase kIntervalCases[] = {
    {2, -3, 5, true},          {3, -3, 5, true},     {2, 0, 5, true},
    {3, 1, -0.0, true},        {2, 1e-300, 1e-300, false},
    {3, -2, -1, false},        {0, -3, 5, false},    {1, -3, 5, false},
};

TEST(CalculationTest, IntervalRuleRefusesWithoutChangingAnything) {
  for (const auto& c : kIntervalCases) {
    SCOPED_TRACE(::testing::Message() << "row " << c.row << " from " << c.xa << " to " << c.xb);
    Session session(c.row, c.xa, 4);
    const SolutionTable before = session.table;
    const CalculationResult result = session.Run(c.xa, 4, c.xb, 2);
    EXPECT_EQ(result.refused, c.refused);
    if (c.refused) {
      EXPECT_EQ(session.table.XValues, before.XValues);
      EXPECT_EQ(session.table.Y[0], before.Y[0]);
      EXPECT_EQ(session.table.YTrue, before.YTrue);
    }
  }
}

// The count of Euler rows includes row 0, the start point, which is stored before the first slope
// is taken.
struct RunFaultCase {
  const char* name;
  int32_t row;
  double xa, ya, xb;
  int32_t n;
  FaultKind kind;
  int euler_rows_written;
};

// On the circle, (2, 0) gives -2/0 and the origin gives 0/0, both in the first slope, so only row
// 0 remains. The hyperbola has h = 5e199: row 1 becomes about -5e199 and is stored, then squaring
// it for the next slope overflows.
const RunFaultCase kRunFaultCases[] = {
    {"circle through the axis", 0, 2, 0, 5, 4, FaultKind::DivisionByZero, 1},
    {"circle at the origin", 0, 0, 0, 5, 4, FaultKind::InvalidOperation, 1},
    {"hyperbola with a huge step", 1, 0, -1, 1e200, 2, FaultKind::Overflow, 2},
};

// Euler is the first to run, so a fault in it leaves only its own rows and the abscissae it
// reached; the later columns stay as they were.
TEST(CalculationTest, FaultKeepsOnlyWhatWasStoredBefore) {
  for (const auto& c : kRunFaultCases) {
    SCOPED_TRACE(c.name);
    // The constant belongs to (1, 1), not to the start of the run; that does not matter here
    // because Euler faults before the closed form is reached.
    Session session(c.row, 1, 1);
    try {
      session.Run(c.xa, c.ya, c.xb, c.n);
      ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.kind(), c.kind);
    }
    const SolutionTable& table = session.table;
    EXPECT_EQ(table.XValues[0], c.xa);
    EXPECT_EQ(table.Y[0][0], c.ya);
    for (size_t i = 1; i <= kMaxDivisions; ++i) {
      const bool written = i < static_cast<size_t>(c.euler_rows_written);
      EXPECT_EQ(table.XValues[i] != kUntouched, written) << "row " << i;
      EXPECT_EQ(table.Y[0][i] != kUntouched, written) << "row " << i;
    }
    for (Column column : {kHeunColumn, kRungeColumn, kTrueColumn}) {
      EXPECT_EQ(ColumnIn(table, column), ColumnIn(FilledTable(kUntouched), column));
    }
  }
}

// Each step stores its ordinate before it forms the next abscissa; Heun and Runge-Kutta need
// x + h for their last slope, so there the overflow comes before the ordinate.
TEST(CalculationTest, AbscissaOverflowComesAfterEulersOrdinate) {
  using Solver = void (*)(const std::function<double(double, double)>&, int32_t,
                          SolutionColumn&, double, double, double, SolutionColumn&);
  const std::function<double(double, double)> f = [](double x, double y) {
    return DerivFunc(Equation::Reciprocal, x, y);
  };
  // The step is about 9.98e307 and the slope at y = 1 is -1, so Euler's ordinate is about
  // -9.98e307 and still fits. Adding the rounded step to 8e307 then overflows, although the end
  // point itself is the largest double.
  const struct {
    const char* name;
    Solver solve;
    double ordinate;  // kUntouched: not stored
  } cases[] = {
      {"Euler", &Solve<EulerRule<>, std::function<double(double, double)>>, -9.9769313486231582e+307},
      {"Heun", &Solve<HeunRule<>, std::function<double(double, double)>>, kUntouched},
      {"Runge-Kutta", &Solve<RungeRule<>, std::function<double(double, double)>>, kUntouched},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SolutionTable table = FilledTable(kUntouched);
    try {
      c.solve(f, 1, table.XValues, 8e307, 1, 1.7976931348623157e308, table.Y[0]);
      ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.kind(), FaultKind::Overflow);
    }
    EXPECT_EQ(table.Y[0][1], c.ordinate);
    EXPECT_EQ(table.XValues[1], kUntouched);
  }
}

struct ClosedFormFaultCase {
  const char* name;
  int32_t row;
  double curve_const, xa, ya, xb;
  int32_t n;
  FaultKind kind;
  int faulting_row;
};

// The constants are given directly. The circle with constant 25 reaches x = 6 in row 9, where 25 -
// 36 is negative; row 8 at x = 5 is still valid. The two poles fall on row 1, at x = -1 and x = 0,
// and the parabola needs 1e300 * 1e20.
const ClosedFormFaultCase kClosedFormFaultCases[] = {
    {"outside the circle", 0, 25, -3, 4, 6, 9, FaultKind::InvalidOperation, 9},
    {"pole of 1/(x + C)", 1, 1, 0, 1, -2, 2, FaultKind::DivisionByZero, 1},
    {"pole of C/x", 2, -1, -1, 1, 1, 2, FaultKind::DivisionByZero, 1},
    {"parabola beyond double", 3, 1e300, 1, 1e300, 1e10, 1, FaultKind::Overflow, 1},
};

// The abscissa of the faulting row is written before its closed form is evaluated.
TEST(SolveTrueTest, FaultStopsAtTheFaultingRow) {
  for (const auto& c : kClosedFormFaultCases) {
    SCOPED_TRACE(c.name);
    SolutionTable table = FilledTable(kUntouched);
    try {
      // Called directly because a full run would refuse the C/x case, whose interval contains
      // zero, before any closed form was evaluated.
      FillClosedForm(EquationAt(c.row), c.curve_const, c.n, table, c.xa, c.ya, c.xb);
      ADD_FAILURE() << "no fault";
    } catch (const Fault& fault) {
      EXPECT_EQ(fault.kind(), c.kind);
    }
    const auto faulting = static_cast<size_t>(c.faulting_row);
    EXPECT_NE(table.XValues[faulting], kUntouched);
    EXPECT_NE(table.YTrue[faulting - 1], kUntouched);
    EXPECT_EQ(table.YTrue[faulting], kUntouched);
  }
}

TEST(CalculationTest, SmallerRunKeepsTheEntriesAboveItsN) {
  Session session(1, 0, 1);
  session.Run(0, 1, 1, 10);
  const SolutionTable after_ten = session.table;
  // The new end point changes the step from 0.1 to 0.5, so rows left over from the first run
  // differ from those of the second.
  session.Run(0, 1, 2, 4);
  Session fresh(1, 0, 1);
  fresh.Run(0, 1, 2, 4);
  for (Column column : kAllColumns) {
    for (size_t i = 0; i <= kMaxDivisions; ++i) {
      const SolutionTable& expected = i <= 4 ? fresh.table : after_ten;
      EXPECT_EQ(ColumnIn(session.table, column)[i], ColumnIn(expected, column)[i]) << "row " << i;
    }
  }
}

TEST(CalculationTest, AllocatesNothingWhileFillingTheColumns) {
  Session session(1, 0, 1);
  const auto f = [&session](double x, double y) { return DerivFunc(session.equation, x, y); };
  SolutionTable& table = session.table;
  // Read after the session, the lambda and the table exist, so their setup is not counted; no
  // assertion stands between the two readings.
  const size_t before = allocation_count;
  session.Run(0, 1, 1, 1000);
  for (const MethodId method : {MethodId::kMidpoint, MethodId::kKutta3}) {
    FillMethodColumn(method, nullptr, 0, f, 1000, 0, 1, 1, table);
  }
  EXPECT_EQ(allocation_count, before);
}

// Halving the step divides the error at the end point by about 2^order.
TEST(StepMethodTest, ErrorShrinksWithTheMethodsOrder) {
  // y = 1 / (1 + x)
  const auto f = [](double x, double y) { return DerivFunc(Equation::Reciprocal, x, y); };
  using Solver = void (*)(const decltype(f)&, int32_t, SolutionColumn&, double, double, double,
                          SolutionColumn&);
  struct OrderCase {
    const char* name;
    Solver solve;
    double ratio;
  };
  // The ratios are 2^1, 2^2 and 2^4 for methods of order 1, 2 and 4.
  const OrderCase cases[] = {
      {"Euler", &Solve<EulerRule<>, decltype(f)>, 2.0},
      {"Heun", &Solve<HeunRule<>, decltype(f)>, 4.0},
      {"Runge-Kutta", &Solve<RungeRule<>, decltype(f)>, 16.0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SolutionTable table;
    c.solve(f, 20, table.XValues, 0, 1, 1, table.Y[0]);
    // The true value at x = 1 is 1/2. Row 20 must be read before the second solve, which reuses
    // the table and has only reached x = 0.5 there.
    const double coarse = std::fabs(table.Y[0][20] - 0.5);
    c.solve(f, 40, table.XValues, 0, 1, 1, table.Y[0]);
    const double fine = std::fabs(table.Y[0][40] - 0.5);
    // Higher-order error terms remain at these step widths, hence the ten percent: Runge-Kutta may
    // give 14.4 to 17.6.
    EXPECT_NEAR(coarse / fine, c.ratio, 0.1 * c.ratio);
  }
}

}  // namespace
}  // namespace odestep
