#pragma once

// The method table: every one-step method the program knows stands here once, with all that a
// face shows of it. The listing, the CSV, the graph, the analysis, the step work, the command
// line, the page and the windows' switches read it; none of them lists the methods again.
//
// Euler, Heun and the classical Runge–Kutta method keep their own exact rules (step_methods.h),
// whose bits the main window has always shown; every other method is its Butcher tableau
// (tableau.h), stepped by one rule. A new method is one more entry here.

#include <array>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string_view>
#include <vector>

#include "numeric/embedded_pair.h"
#include "numeric/tableau.h"

namespace odestep {

enum class MethodId : uint8_t {
  kEuler,
  kHeun,
  kRunge,
  kMidpoint,
  kRalston,
  kKutta3,
  kRk38,
  kSymplecticEuler,
  kVerlet,
  kOwn,  // the student's own tableau (自分の表), which arrives with the calculation
  kHeunEuler,
  kBs23,
  kDopri5,
};

// How a method steps: one of the classic exact rules, its tableau, a rule that steps the
// position of y'' = f(x, y) by its velocity (and so serves that equation only), or an embedded
// pair whose steps choose their own width (numeric/adaptive.h).
enum class RuleKind : uint8_t {
  kEuler,
  kHeun,
  kRunge,
  kTableau,
  kSymplecticEuler,
  kVerlet,
  kEmbedded,
};

struct Method {
  MethodId id;
  std::string_view key;    // the command line's and the page's name: "midpoint"
  std::string_view name;   // the analysis's and the switches' short name: "中点法"
  std::string_view title;  // the listing's and the CSV's column title: "Ｅｕｌｅｒ"
  std::string_view step_title;  // the step work's heading: "Euler 法"
  std::string_view legend;      // the analysis's plots: "Euler法"
  uint32_t colour;              // 0xAARRGGBB, as the pictures hold their pixels
  int32_t pen_width;            // in the scaled graph; the main window's pen is its own
  int32_t order;                // 0 where only the tableau's conditions can tell (自分の表)
  RuleKind rule;
  const FractionTableau* tableau;  // the built-in tableau, null for the classic rules and 自分の表
  const EmbeddedPair* pair = nullptr;  // an embedded pair's tableau and error weights
};

namespace method_tableaux {

// c | A over b as the textbooks print them: A's rows below the first, each as long as its row.
constexpr FractionTableau Make(std::initializer_list<Fraction> c,
                               std::initializer_list<std::initializer_list<Fraction>> a,
                               std::initializer_list<Fraction> b) {
  FractionTableau t;
  t.stages = static_cast<int32_t>(c.size());
  size_t i = 0;
  for (const Fraction f : c) t.c[i++] = f;
  i = 1;
  for (const auto& row : a) {
    size_t j = 0;
    for (const Fraction f : row) t.a[i][j++] = f;
    ++i;
  }
  i = 0;
  for (const Fraction f : b) t.b[i++] = f;
  return t;
}

inline constexpr FractionTableau kMidpoint = Make({{0, 1}, {1, 2}}, {{{1, 2}}}, {{0, 1}, {1, 1}});
inline constexpr FractionTableau kRalston = Make({{0, 1}, {2, 3}}, {{{2, 3}}}, {{1, 4}, {3, 4}});
inline constexpr FractionTableau kKutta3 = Make({{0, 1}, {1, 2}, {1, 1}},
                                                {{{1, 2}}, {{-1, 1}, {2, 1}}},
                                                {{1, 6}, {2, 3}, {1, 6}});
inline constexpr FractionTableau kRk38 = Make({{0, 1}, {1, 3}, {2, 3}, {1, 1}},
                                              {{{1, 3}}, {{-1, 3}, {1, 1}}, {{1, 1}, {-1, 1}, {1, 1}}},
                                              {{1, 8}, {3, 8}, {3, 8}, {1, 8}});

// The embedded pairs: c | A over b (the weights that step) and b̂ (the error estimate's).
constexpr EmbeddedPair MakePair(FractionTableau t, std::initializer_list<Fraction> low,
                                int32_t low_order, bool first_same_as_last, DenseKind dense) {
  EmbeddedPair pair{t, {}, low_order, first_same_as_last, dense};
  size_t i = 0;
  for (const Fraction f : low) pair.low[i++] = f;
  return pair;
}

// Heun's method stepping, Euler's step as the estimate: 2(1).
inline constexpr EmbeddedPair kHeunEuler =
    MakePair(Make({{0, 1}, {1, 1}}, {{{1, 1}}}, {{1, 2}, {1, 2}}), {{1, 1}, {0, 1}}, 1, false,
             DenseKind::kQuadratic);
// Bogacki–Shampine 3(2); its fourth stage is f at the new point.
inline constexpr EmbeddedPair kBs23 = MakePair(
    Make({{0, 1}, {1, 2}, {3, 4}, {1, 1}}, {{{1, 2}}, {{0, 1}, {3, 4}}, {{2, 9}, {1, 3}, {4, 9}}},
         {{2, 9}, {1, 3}, {4, 9}, {0, 1}}),
    {{7, 24}, {1, 4}, {1, 3}, {1, 8}}, 2, true, DenseKind::kHermite);
// Dormand–Prince 5(4); its seventh stage is f at the new point.
inline constexpr EmbeddedPair kDopri5 = MakePair(
    Make({{0, 1}, {1, 5}, {3, 10}, {4, 5}, {8, 9}, {1, 1}, {1, 1}},
         {{{1, 5}},
          {{3, 40}, {9, 40}},
          {{44, 45}, {-56, 15}, {32, 9}},
          {{19372, 6561}, {-25360, 2187}, {64448, 6561}, {-212, 729}},
          {{9017, 3168}, {-355, 33}, {46732, 5247}, {49, 176}, {-5103, 18656}},
          {{35, 384}, {0, 1}, {500, 1113}, {125, 192}, {-2187, 6784}, {11, 84}}},
         {{35, 384}, {0, 1}, {500, 1113}, {125, 192}, {-2187, 6784}, {11, 84}, {0, 1}}),
    {{5179, 57600}, {0, 1}, {7571, 16695}, {393, 640}, {-92097, 339200}, {187, 2100}, {1, 40}},
    4, true, DenseKind::kDormandPrince);

}  // namespace method_tableaux

inline constexpr uint32_t kOpaque = 0xff000000u;

inline constexpr std::array<Method, 13> kMethods = {{
    {MethodId::kEuler, "euler", "Euler", "Ｅｕｌｅｒ", "Euler 法", "Euler法", kOpaque | 0x0000ff, 2, 1,
     RuleKind::kEuler, nullptr},
    {MethodId::kHeun, "heun", "Heun", "Ｈｅｕｎ", "Heun 法", "Heun法", kOpaque | 0x00ff00, 2, 2,
     RuleKind::kHeun, nullptr},
    {MethodId::kRunge, "runge", "Runge-Kutta", "Runge-Kutta", "Runge-Kutta 法",
     "Runge-Kutta法", kOpaque | 0xff0000, 2, 4, RuleKind::kRunge, nullptr},
    {MethodId::kMidpoint, "midpoint", "中点法", "中点法", "中点法", "中点法", kOpaque | 0xff8c00, 2, 2,
     RuleKind::kTableau, &method_tableaux::kMidpoint},
    {MethodId::kRalston, "ralston", "Ralston", "Ralston", "Ralston 法", "Ralston法", kOpaque | 0xc000c0, 2,
     2, RuleKind::kTableau, &method_tableaux::kRalston},
    {MethodId::kKutta3, "kutta3", "Kutta3", "Kutta 3次", "Kutta の 3 次法", "Kutta 3次法",
     kOpaque | 0x008b8b,
     2, 3, RuleKind::kTableau, &method_tableaux::kKutta3},
    {MethodId::kRk38, "rk38", "3/8則", "3/8則", "3/8 則", "3/8則", kOpaque | 0x6a5acd, 2, 4,
     RuleKind::kTableau, &method_tableaux::kRk38},
    {MethodId::kSymplecticEuler, "symplectic-euler", "シンプレクティックEuler", "Symp. Euler",
     "シンプレクティック Euler 法", "シンプレクティックEuler法", kOpaque | 0x2e8b57, 2, 1,
     RuleKind::kSymplecticEuler, nullptr},
    {MethodId::kVerlet, "verlet", "Störmer–Verlet", "Verlet", "Störmer–Verlet 法",
     "Störmer–Verlet法", kOpaque | 0x808000, 2, 2, RuleKind::kVerlet, nullptr},
    {MethodId::kOwn, "own", "自分の表", "自分の表", "自分の表", "自分の表", kOpaque | 0x8b4513, 2, 0,
     RuleKind::kTableau, nullptr},
    {MethodId::kHeunEuler, "heun-euler", "Heun-Euler", "Heun-Euler", "Heun-Euler 2(1)",
     "Heun-Euler", kOpaque | 0xff69b4, 2, 2, RuleKind::kEmbedded, nullptr,
     &method_tableaux::kHeunEuler},
    {MethodId::kBs23, "bs23", "BS23", "BS 3(2)", "Bogacki-Shampine 3(2)", "BS23",
     kOpaque | 0xb8860b, 2, 3, RuleKind::kEmbedded, nullptr, &method_tableaux::kBs23},
    {MethodId::kDopri5, "dopri5", "DOPRI5", "DOPRI 5(4)", "Dormand-Prince 5(4)", "DOPRI5",
     kOpaque | 0xdc143c, 2, 5, RuleKind::kEmbedded, nullptr, &method_tableaux::kDopri5},
}};

// The colour and pen of the closed form's (or the reference's) column, drawn after the methods.
inline constexpr uint32_t kTruthColour = kOpaque | 0x000000;
inline constexpr int32_t kTruthPenWidth = 2;

constexpr const Method& MethodOf(MethodId id) {
  for (const Method& method : kMethods) {
    if (method.id == id) return method;
  }
  return kMethods[0];  // every id has its entry
}

// The main window's three, each with its own exact rule.
constexpr bool IsClassic(const Method& method) {
  return method.rule == RuleKind::kEuler || method.rule == RuleKind::kHeun ||
         method.rule == RuleKind::kRunge;
}

// Whether a method steps a position by its velocity: it serves y'' = f(x, y) only, whose f does
// not name y' (Refusal::SecondOrderPositionOnly elsewhere).
constexpr bool NeedsPositionOnly(const Method& method) {
  return method.rule == RuleKind::kSymplecticEuler || method.rule == RuleKind::kVerlet;
}

// The entry of a command-line or page key, or none.
constexpr std::optional<MethodId> MethodByKey(std::string_view key) {
  for (const Method& method : kMethods) {
    if (method.key == key) return method.id;
  }
  return std::nullopt;
}

// `methods` in the table's order, each once.
std::vector<MethodId> InTableOrder(const std::vector<MethodId>& methods);

// Most methods a calculation tabulates side by side.
inline constexpr int32_t kMostMethods = 6;

// The methods a calculation tabulates, in their columns' order, and the student's tableau when
// 自分の表 is among them. The main window's set is the classic three, always.
inline constexpr std::array<MethodId, 3> kClassicMethods = {MethodId::kEuler, MethodId::kHeun,
                                                            MethodId::kRunge};

struct MethodSet {
  std::vector<MethodId> ids{kClassicMethods.begin(), kClassicMethods.end()};
  std::shared_ptr<const Tableau> own{};
  Tolerances tolerances{};  // the embedded pairs' among them

  int32_t size() const { return static_cast<int32_t>(ids.size()); }
  const Method& at(int32_t slot) const { return MethodOf(ids.at(static_cast<size_t>(slot))); }
  friend bool operator==(const MethodSet&, const MethodSet&) = default;
};

// The tableau a method steps by: the built-in one (made once), or `own` for 自分の表.
const Tableau& TableauFor(MethodId id, const Tableau* own);

}  // namespace odestep
