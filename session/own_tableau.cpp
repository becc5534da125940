#include "session/own_tableau.h"

#include "expression/expression.h"

namespace odestep {

OwnTableau ReadOwnTableau(std::string_view) {
  throw ExpressionError(1, "自分の表はまだ読めません");
}

}  // namespace odestep
