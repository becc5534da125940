/*
 * Reads a typed tableau, checks its order conditions and returns the shared, unchangeable tableau
 * together with the report.
 */
#include "session/own_tableau.h"

#include "tableau/order_conditions.h"
#include "tableau/tableau_text.h"

namespace odestep {

OwnTableau ReadOwnTableau(std::string_view text) {
  const TypedTableau typed = ReadTableau(text);
  const OrderCheck check = CheckOrderConditions(typed.values, typed.exact);
  return {std::make_shared<const Tableau>(typed.values), OrderReport(check, typed.warnings)};
}

}  // namespace odestep
