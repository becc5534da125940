#include "tableau/order_conditions.h"

#include <array>
#include <type_traits>

#include "expression/elementary.h"
#include "tableau/tableau_messages.h"

namespace odestep {
namespace {

// A rooted tree as the children of its root: "c" is a leaf (the root's factor cᵢ), "[…]" a
// vertex with the children inside (a factor Σⱼ aᵢⱼ times the product of theirs at j).
struct Tree {
  std::string_view shape;
  std::string_view formula;
};

constexpr Tree kTrees[] = {
    {"", "Σ bᵢ"},
    {"c", "Σ bᵢcᵢ"},
    {"cc", "Σ bᵢcᵢ²"},
    {"[c]", "Σ bᵢaᵢⱼcⱼ"},
    {"ccc", "Σ bᵢcᵢ³"},
    {"c[c]", "Σ bᵢcᵢaᵢⱼcⱼ"},
    {"[cc]", "Σ bᵢaᵢⱼcⱼ²"},
    {"[[c]]", "Σ bᵢaᵢⱼaⱼₖcₖ"},
    {"cccc", "Σ bᵢcᵢ⁴"},
    {"cc[c]", "Σ bᵢcᵢ²aᵢⱼcⱼ"},
    {"[c][c]", "Σ bᵢaᵢⱼcⱼaᵢₖcₖ"},
    {"c[cc]", "Σ bᵢcᵢaᵢⱼcⱼ²"},
    {"c[[c]]", "Σ bᵢcᵢaᵢⱼaⱼₖcₖ"},
    {"[ccc]", "Σ bᵢaᵢⱼcⱼ³"},
    {"[c[c]]", "Σ bᵢaᵢⱼcⱼaⱼₖcₖ"},
    {"[[cc]]", "Σ bᵢaᵢⱼaⱼₖcₖ²"},
    {"[[[c]]]", "Σ bᵢaᵢⱼaⱼₖaₖₗcₗ"},
};

// A tree's order (its vertices) and its density γ: the product over its vertices of the
// number of vertices each one roots. The condition asks for 1/γ.
struct Measure {
  int32_t vertices = 1;
  int32_t density = 1;
};

// The vertex whose children start at shape[at], up to its "]" or the end.
Measure MeasureOf(std::string_view shape, size_t& at) {
  Measure vertex;
  int32_t children_density = 1;
  while (at < shape.size() && shape[at] != ']') {
    if (shape[at++] == 'c') {
      ++vertex.vertices;
      continue;
    }
    const Measure child = MeasureOf(shape, at);
    ++at;  // its "]"
    vertex.vertices += child.vertices;
    children_density *= child.density;
  }
  vertex.density = vertex.vertices * children_density;
  return vertex;
}

template <class Table>
using NumberOf = std::decay_t<decltype(Table{}.c[0])>;

template <class Table>
using Stagewise = std::array<NumberOf<Table>, kMostStages>;

// At each stage i, the product of the factors of the children that start at shape[at].
template <class Table>
Stagewise<Table> Product(const Table& t, std::string_view shape, size_t& at) {
  const auto stages = static_cast<size_t>(t.stages);
  Stagewise<Table> product;
  for (size_t i = 0; i < stages; ++i) product[i] = 1;
  while (at < shape.size() && shape[at] != ']') {
    if (shape[at++] == 'c') {
      for (size_t i = 0; i < stages; ++i) product[i] = product[i] * t.c[i];
      continue;
    }
    const Stagewise<Table> inner = Product(t, shape, at);
    ++at;  // its "]"
    for (size_t i = 0; i < stages; ++i) {
      NumberOf<Table> sum = 0;
      for (size_t j = 0; j < i; ++j) sum = sum + t.a[i][j] * inner[j];
      product[i] = product[i] * sum;
    }
  }
  return product;
}

// Σ bᵢ times the root's product: the tree's elementary weight.
template <class Table>
NumberOf<Table> Weight(const Table& t, std::string_view shape) {
  size_t at = 0;
  const Stagewise<Table> product = Product(t, shape, at);
  NumberOf<Table> sum = 0;
  for (size_t i = 0; i < static_cast<size_t>(t.stages); ++i) sum = sum + t.b[i] * product[i];
  return sum;
}

// The same tableau with every entry made positive: its weights are the sums of the magnitudes
// of the terms, the scale of the tolerance.
Tableau Magnitudes(Tableau t) {
  for (size_t i = 0; i < kMostStages; ++i) {
    t.c[i] = elementary::Abs(t.c[i]);
    t.b[i] = elementary::Abs(t.b[i]);
    for (size_t j = 0; j < i; ++j) t.a[i][j] = elementary::Abs(t.a[i][j]);
  }
  return t;
}

std::string Written(const std::variant<Rational, Extended>& value) {
  return std::visit([](const auto& v) { return ValueText(v); }, value);
}

}  // namespace

OrderCheck CheckOrderConditions(const Tableau& values, const std::optional<ExactTableau>& exact) {
  OrderCheck check;
  const Tableau magnitudes = exact ? Tableau{} : Magnitudes(values);
  for (const Tree& tree : kTrees) {
    size_t at = 0;
    const Measure measure = MeasureOf(tree.shape, at);
    ConditionCheck& condition = check.conditions.emplace_back();
    condition.order = measure.vertices;
    condition.formula = tree.formula;
    condition.required = Rational(1, measure.density);
    if (exact) {
      Rational value = Weight(*exact, tree.shape);
      condition.met = value == condition.required;
      condition.value = std::move(value);
    } else {
      const Extended value = Weight(values, tree.shape);
      condition.met = AgreesInExtended(value, Extended(1) / Extended(measure.density),
                                       Weight(magnitudes, tree.shape));
      condition.value = value;
    }
  }
  for (int32_t order = 1; order <= kHighestCheckedOrder; ++order) {
    for (const ConditionCheck& condition : check.conditions) {
      if (condition.order == order && !condition.met) return check;
    }
    check.order = order;
  }
  return check;
}

std::vector<std::string> OrderReport(const OrderCheck& check,
                                     const std::vector<std::string>& warnings) {
  std::vector<std::string> lines;
  for (const ConditionCheck& condition : check.conditions) {
    lines.push_back(tableau_messages::ConditionLine(condition.order, condition.formula,
                                                    condition.met, Written(condition.value),
                                                    ValueText(condition.required)));
  }
  lines.insert(lines.end(), warnings.begin(), warnings.end());
  lines.push_back(tableau_messages::OrderLine(check.order));
  return lines;
}

std::vector<std::string> FailingConditionsOfNextOrder(const OrderCheck& check) {
  std::vector<std::string> failing;
  for (const ConditionCheck& condition : check.conditions) {
    if (condition.order == check.order + 1 && !condition.met) {
      failing.push_back(std::string(condition.formula) + " = " + ValueText(condition.required));
    }
  }
  return failing;
}

}  // namespace odestep
