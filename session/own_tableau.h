#pragma once

// 自分の表: the student's tableau as 「自分の式」 reads it, with the report of its order
// conditions that every face shows beside it.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "numeric/tableau.h"

namespace odestep {

struct OwnTableau {
  std::shared_ptr<const Tableau> tableau;
  std::vector<std::string> report;  // one line per condition, the warnings, then its order
};

// Throws the reader's refusal (a plain box) for a text that cannot be read.
OwnTableau ReadOwnTableau(std::string_view text);

}  // namespace odestep
