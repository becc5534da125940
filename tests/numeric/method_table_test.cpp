// The method table: each entry is consistent with itself, each tableau method steps as its
// textbook formula written out here in long double, and each shows its table order when the
// step is halved.

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "numeric/method_columns.h"
#include "fault/fault.h"
#include "numeric/methods.h"

namespace odestep {
namespace {

TEST(MethodTable, KeysAndTableauxAgree) {
  std::set<std::string_view> keys;
  for (const Method& method : kMethods) {
    SCOPED_TRACE(std::string(method.key));
    EXPECT_TRUE(keys.insert(method.key).second) << "a key twice";
    EXPECT_EQ(MethodByKey(method.key), method.id);
    EXPECT_EQ(&MethodOf(method.id), &method);
    EXPECT_EQ(method.rule == RuleKind::kTableau,
              method.tableau != nullptr || method.id == MethodId::kOwn);
    if (method.tableau == nullptr) continue;
    // Exactly, in fractions: cᵢ is the sum of row i of A, and the weights sum to 1.
    const FractionTableau& t = *method.tableau;
    long double weights = 0;
    for (int32_t i = 0; i < t.stages; ++i) {
      const auto row = static_cast<size_t>(i);
      long double sum = 0;
      for (size_t j = 0; j < row; ++j) {
        sum += static_cast<long double>(t.a[row][j].numerator) / t.a[row][j].denominator;
      }
      EXPECT_NEAR(sum, static_cast<long double>(t.c[row].numerator) / t.c[row].denominator,
                  1e-18)
          << "row " << i;
      weights += static_cast<long double>(t.b[row].numerator) / t.b[row].denominator;
    }
    EXPECT_NEAR(weights, 1.0L, 1e-18);
  }
  // A slot past the table's columns is a fault, never a write beyond them.
  SolutionTable table;
  const auto f = [](double, double y) { return y; };
  EXPECT_THROW(FillMethodColumn(MethodId::kEuler, nullptr, kMostMethods, f, 2, 0.0, 1.0, 1.0,
                                table),
               Fault);
  EXPECT_FALSE(MethodByKey("true"));
  EXPECT_FALSE(MethodByKey("Euler"));
}

// Any choice comes out in the table's order, each method once, whatever order it came in.
struct OrderCase {
  std::vector<MethodId> given;
  std::vector<MethodId> ordered;
};

const OrderCase kOrderCases[] = {
    {{}, {}},
    {{MethodId::kOwn, MethodId::kRk38, MethodId::kEuler},
     {MethodId::kEuler, MethodId::kRk38, MethodId::kOwn}},
    {{MethodId::kHeun, MethodId::kMidpoint, MethodId::kHeun},
     {MethodId::kHeun, MethodId::kMidpoint}},
};

TEST(MethodTable, InTableOrder) {
  for (const OrderCase& c : kOrderCases) {
    EXPECT_EQ(InTableOrder(c.given), c.ordered) << c.given.size() << " given";
  }
}

// y' = x − y², in long double for the written-out steps and in double for the column.
long double F(long double x, long double y) { return x - y * y; }
double FDouble(double x, double y) { return x - y * y; }

using Textbook = std::function<long double(long double x, long double y, long double h)>;

struct TextbookCase {
  MethodId method;
  Textbook step;
};

const TextbookCase kTextbookSteps[] = {
    {MethodId::kMidpoint,
     [](long double x, long double y, long double h) {
       const long double k1 = F(x, y);
       const long double k2 = F(x + h / 2, y + h / 2 * k1);
       return y + h * k2;
     }},
    {MethodId::kRalston,
     [](long double x, long double y, long double h) {
       const long double k1 = F(x, y);
       const long double k2 = F(x + 2 * h / 3, y + 2 * h / 3 * k1);
       return y + h * (k1 / 4 + 3 * k2 / 4);
     }},
    {MethodId::kKutta3,
     [](long double x, long double y, long double h) {
       const long double k1 = F(x, y);
       const long double k2 = F(x + h / 2, y + h / 2 * k1);
       const long double k3 = F(x + h, y - h * k1 + 2 * h * k2);
       return y + h * (k1 + 4 * k2 + k3) / 6;
     }},
    {MethodId::kRk38,
     [](long double x, long double y, long double h) {
       const long double k1 = F(x, y);
       const long double k2 = F(x + h / 3, y + h / 3 * k1);
       const long double k3 = F(x + 2 * h / 3, y - h / 3 * k1 + h * k2);
       const long double k4 = F(x + h, y + h * k1 - h * k2 + h * k3);
       return y + h * (k1 + 3 * k2 + 3 * k3 + k4) / 8;
     }},
};

TEST(MethodTable, TableauMethodsStepAsTheirTextbookFormulas) {
  constexpr int32_t kN = 20;
  constexpr double kXa = 0.0, kYa = 0.5, kXb = 1.5;
  for (const TextbookCase& c : kTextbookSteps) {
    SCOPED_TRACE(std::string(MethodOf(c.method).key));
    SolutionTable table;
    FillMethodColumn(c.method, nullptr, 0, FDouble, kN, kXa, kYa, kXb, table);
    const long double h = (static_cast<long double>(kXb) - kXa) / kN;
    long double y = kYa;
    for (int32_t i = 0; i < kN; ++i) {
      y = c.step(table.XValues[static_cast<size_t>(i)], y, h);
      EXPECT_NEAR(table.Y[0][static_cast<size_t>(i) + 1], static_cast<double>(y), 1e-14)
          << "row " << i + 1;
    }
  }
}

// y' = −y² from (0, 1): y = 1/(1 + x). Halving h divides the end error by about 2^order.
TEST(MethodTable, HalvingTheStepShowsEachMethodsOrder) {
  const auto f = [](double, double y) { return -y * y; };
  const auto end_error = [&](MethodId method, int32_t n) {
    SolutionTable table;
    FillMethodColumn(method, nullptr, 0, f, n, 0.0, 1.0, 1.0, table);
    return std::fabs(table.Y[0][static_cast<size_t>(n)] - 0.5);
  };
  for (const Method& method : kMethods) {
    // The rules of y'' = f(x, y) have no one-equation form; their orders are measured on the
    // oscillator (system_methods_test.cpp, invariant_test.cpp).
    if (method.id == MethodId::kOwn || NeedsPositionOnly(method)) continue;
    if (method.pair != nullptr) continue;  // a pair chooses its own steps, whatever the grid's
    SCOPED_TRACE(std::string(method.key));
    const double observed = std::log2(end_error(method.id, 40) / end_error(method.id, 80));
    EXPECT_NEAR(observed, method.order, 0.2);
  }
}

}  // namespace
}  // namespace odestep
