/*
 * Builds random expression texts by recursion and draws points to evaluate them at, all from one
 * engine, so each call moves on the sequence that later texts and points come from. Next picks a
 * depth from 1 to 4 and Term spends one level per function, sign or operator until a leaf ends it.
 */
#pragma once

// Random typed expressions over every operation and function, and random points where they are
// evaluated: small, huge, tiny and special values among ordinary ones.

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

namespace odestep {

class RandomExpressions {
 public:
  explicit RandomExpressions(uint64_t seed = 31) : engine_(seed) {}

  std::string Next() { return Term(1 + Pick(4)); }

  double Point() {
    static const double kPool[] = {0,     1,      -1,    0.5,     -2.5,   3.141592653589793,
                                   1e-300, -1e-310, 1e300, 7.5e15, 1e22,   -355.0 / 113,
                                   710,   -745,   11356, 0.1,     1.5707963267948966, 2.0};
    if (Pick(3) == 0) return kPool[Pick(std::size(kPool))];
    // The top 53 bits give a fraction in [0, 1), shifted to [-0.5, 0.5) and scaled by 2^-10 to
    // 2^29, so magnitudes reach at most 2^28.
    return (static_cast<double>(engine_() >> 11) * 0x1p-53 - 0.5) * std::ldexp(1.0, Pick(40) - 10);
  }

 private:
  int Pick(size_t n) { return static_cast<int>(engine_() % n); }

  // A level at most doubles the length and adds 3, so from 4-character leaves depth 4 gives 109
  // characters, well within the parser's 500.
  std::string Term(int depth) {
    static const char* const kLeaves[] = {"x", "y", "pi", "e", "2", "0.1", "3", "1e-5", "0"};
    static const char* const kFunctions[] = {"sqrt", "exp", "ln", "log10", "sin",
                                             "cos",  "tan", "atan", "abs"};
    static const char* const kOperators[] = {"+", "-", "*", "/", "^"};
    if (depth == 0) return kLeaves[Pick(std::size(kLeaves))];
    switch (Pick(4)) {
      case 0: return std::string(kFunctions[Pick(std::size(kFunctions))]) + "(" + Term(depth - 1) + ")";
      case 1: return "-" + Term(depth - 1);
      default:
        return "(" + Term(depth - 1) + kOperators[Pick(std::size(kOperators))] + Term(depth - 1) +
               ")";
    }
  }

  std::mt19937_64 engine_;
};

}  // namespace odestep
