// Typed tableaus: a text is either refused with a one-line message that names what to change,
// or read into 1 to 8 stages whose order report has its 17 lines, the warnings and the order;
// the arithmetic may only overflow on the way (a coefficient near 1e1000 or beyond).

#include <cstdint>
#include <string>

#include "fault/fault.h"
#include "fuzz_check.h"
#include "tableau/order_conditions.h"
#include "tableau/tableau_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace odestep;
  const std::string text(reinterpret_cast<const char*>(data), size);
  TypedTableau typed;
  try {
    typed = ReadTableau(text);
  } catch (const TableauError& error) {
    FUZZ_CHECK(!error.message().empty());
    FUZZ_CHECK(error.message().find('\n') == std::string::npos);
    return 0;
  }
  FUZZ_CHECK(typed.values.stages >= 1 && typed.values.stages <= kMostStages);
  FUZZ_CHECK(!typed.exact || typed.exact->stages == typed.values.stages);
  try {
    const OrderCheck check = CheckOrderConditions(typed.values, typed.exact);
    FUZZ_CHECK(check.order >= 0 && check.order <= kHighestCheckedOrder);
    const std::vector<std::string> report = OrderReport(check, typed.warnings);
    FUZZ_CHECK(report.size() == check.conditions.size() + typed.warnings.size() + 1);
    FUZZ_CHECK(report.back() == "この表の次数: " + std::to_string(check.order));
    const bool highest = check.order == kHighestCheckedOrder;
    FUZZ_CHECK(FailingConditionsOfNextOrder(check).empty() == highest);
  } catch (const Fault& fault) {
    FUZZ_CHECK(fault.kind() == FaultKind::Overflow);
  }
  return 0;
}
