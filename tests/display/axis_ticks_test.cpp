/*
 * Compares axis ticks with labels written out by hand, so the choice of step and the number format
 * are checked together. In these cases linear ticks round outward to cover the range, while decade
 * ticks take exponents of ten and stay inside it.
 */
#include "display/axis_ticks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace odestep {
namespace {

std::vector<std::string> Labels(const std::vector<Tick>& ticks) {
  std::vector<std::string> labels;
  for (const Tick& tick : ticks) labels.push_back(tick.label);
  return labels;
}

TEST(LinearTicks, TakeRoundStepsThatCoverTheRange) {
  struct Case {
    double low, high;
    int most;
    std::vector<std::string> labels;
  };
  // The third number limits how many steps fit the range, not how many ticks come back: -3 to
  // 4.9999999999999 with 4 gives step 2, and rounding both ends outward makes six labels.
  const Case cases[] = {
      {0, 1, 5, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},
      {-3, 5, 8, {"-3", "-2", "-1", "0", "1", "2", "3", "4", "5"}},
      {-3, 4.9999999999999, 4, {"-4", "-2", "0", "2", "4", "6"}},
      {0.1, 0.30000000000000004, 3, {"0.1", "0.2", "0.3"}},  // 0.1 * 3 shows as 0.3
      {0, 1.0000000000000007, 5, {"0.0", "0.2", "0.4", "0.6", "0.8", "1.0"}},  // a hair past
      {2, 2, 4, {"1.0", "1.5", "2.0", "2.5", "3.0"}},                 // an empty range widened
      {1000, 50000, 5, {"0", "10000", "20000", "30000", "40000", "50000"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.low << " … " << c.high);
    const std::vector<Tick> ticks = LinearTicks(c.low, c.high, c.most);
    EXPECT_EQ(Labels(ticks), c.labels);
    // The slack accepts a bound a hair past a tick, as when 1.0000000000000007 ends at 1.0.
    EXPECT_LE(ticks.front().value, c.low + 1e-9);
    EXPECT_GE(ticks.back().value, c.high - 1e-9);
  }
}

TEST(DecadeTicks, LabelPowersOfTenAtTheirExponents) {
  EXPECT_EQ(Labels(DecadeTicks(-3, 0, 10)),
            (std::vector<std::string>{"1E-3", "1E-2", "1E-1", "1E0"}));
  // 18 decades in at most 6 steps leave multiples of 3.
  const std::vector<Tick> sparse = DecadeTicks(-16, 2, 6);
  EXPECT_EQ(Labels(sparse),
            (std::vector<std::string>{"1E-15", "1E-12", "1E-9", "1E-6", "1E-3", "1E0"}));
  // The value is the exponent itself, not the power.
  EXPECT_EQ(sparse[1].value, -12);
}

}  // namespace
}  // namespace odestep
