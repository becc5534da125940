/*
 * Finds the tableau a method steps by and sorts a choice of methods, both by walking kMethods, so
 * a new entry there needs no change here.
 */
#include "numeric/methods.h"

#include <algorithm>

#include "fault/fault.h"

namespace odestep {

const Tableau& TableauFor(MethodId id, const Tableau* own) {
  if (id == MethodId::kOwn) {
    if (own == nullptr) RaiseFault(FaultKind::InvalidOperation);  // 自分の表 chosen, never read
    // The caller's object itself, not a copy: it must outlive the returned reference.
    return *own;
  }
  // Made once, on first use: a fraction's quotient is not a constant expression.
  static const auto built_in = [] {
    std::array<Tableau, kMethods.size()> tableaux{};
    for (size_t i = 0; i < kMethods.size(); ++i) {
      // Entries without a tableau, such as Euler's or an embedded pair's, keep a default slot, so
      // index i matches kMethods.
      if (kMethods[i].tableau != nullptr) tableaux[i] = TableauOf(*kMethods[i].tableau);
    }
    return tableaux;
  }();
  for (size_t i = 0; i < kMethods.size(); ++i) {
    if (kMethods[i].id == id) return built_in[i];
  }
  return built_in[0];
}

std::vector<MethodId> InTableOrder(const std::vector<MethodId>& methods) {
  std::vector<MethodId> ordered;
  // Walking the table rather than the argument gives order and drops duplicates: {kRunge, kEuler,
  // kRunge} becomes {kEuler, kRunge}.
  for (const Method& method : kMethods) {
    if (std::find(methods.begin(), methods.end(), method.id) != methods.end()) {
      ordered.push_back(method.id);
    }
  }
  return ordered;
}

}  // namespace odestep
