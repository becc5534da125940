#pragma once

#include <algorithm>
#include <cstdlib>

namespace odestep {

// A random test takes `full` samples, or a fraction of them where ODESTEP_RANDOM_SAMPLE_DIVISOR
// asks for it (under an emulator, say); the fixed cases beside it are always checked.
inline int RandomSamples(int full) {
  const char* divisor = std::getenv("ODESTEP_RANDOM_SAMPLE_DIVISOR");
  const int by = divisor != nullptr ? std::max(std::atoi(divisor), 1) : 1;
  return std::max(full / by, 1);
}

}  // namespace odestep
