#pragma once

// Exercise sheets (演習プリント) made from a seed, and their answer keys. Each exercise is a typed
// equation (a textbook example of 「自分の式」, or one typed for the whole sheet), a start point
// and a step width chosen so that the hand calculation stays readable, and one or two steps of
// a method; the sheet has a box for every value the step forms, named as the step work names it,
// and the key every value of the step work, from the same calculation as `odestep --f … --step`.

#include <cstdint>
#include <optional>
#include <random>
#include <stdexcept>
#include <string_view>
#include <string>
#include <utility>
#include <vector>

#include "analysis/step_work.h"
#include "display/print_document.h"
#include "session/problem.h"

namespace odestep::analysis {

inline constexpr int32_t kMostExercises = 20;
// The key's numbers: those of the step work's lines (Digits::kSeven).
inline constexpr int32_t kAnswerDecimals = 7;

// Picks from a seed, the same on every machine and library: std::mt19937, whose sequence the
// standard fixes (the 10000th draw after the default seed 5489 is 4123659995), and each pick in
// 0 … count − 1 taken from a draw by rejection: a draw at or above the largest multiple of
// count not above 2^32 is drawn again, else the pick is the draw modulo count. The library's
// distributions are not used, since each library maps draws to numbers its own way.
//   after the default seed 5489, Below(6) draws 3499211612 and picks 2
class SeedPicks {
 public:
  explicit SeedPicks(uint32_t seed) : engine_(seed) {}
  int32_t Below(int32_t count);

 private:
  std::mt19937 engine_;
};

struct ExerciseRequest {
  int32_t count = 1;                               // 1 … kMostExercises
  int32_t seed = 0;                                // 0 or more
  std::vector<MethodId> methods{MethodId::kHeun};  // each exercise takes one of these
  // f and its closed form (blank for none) for every exercise, instead of the examples.
  std::optional<std::pair<std::string, std::string>> typed{};
};

// A request as typed (the command line's arguments, the page's form), each field with the name
// its face gives it: the numbers read as the boxes read integers, the methods as keys of the
// method table separated by commas.
struct ExerciseFields {
  std::string_view count;
  std::string_view count_name;
  std::string_view seed;
  std::string_view seed_name;
  std::string_view methods;
  std::string_view methods_name;
};

// A field that is refused, with the message every face shows for it.
class ExerciseRefusal : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The methods an exercise may ask for, in the table's order: every one but 自分の表, whose tableau
// an exercise has none of.
std::vector<MethodId> ExerciseMethods();

// The request the fields ask for (no typed equation); throws ExerciseRefusal for a count outside
// 1 … kMostExercises, a seed outside 0 … 2147483647, or a method that is not one of the table's
// but 自分の表:
//   count "0" named "--exercises"  ->  --exercises は 1 から 20 までの問の数にしてください: '0'
//   methods "heun,own" named "解法"  ->  解法 は euler、heun、… のいずれかです: 'own'
ExerciseRequest ReadExerciseRequest(const ExerciseFields& fields);

struct Exercise {
  CalculationInputs inputs{};          // its one method, n the steps asked for
  std::vector<std::string> x_texts{};  // x₀ … xₙ as printed (and as a box would hold them)
  std::string y_text{};                // y₀
  std::string h_text{};
  std::vector<StepWork> steps{};  // rows 0 … n − 1
};

struct ExerciseSet {
  int32_t seed = 0;
  std::vector<Exercise> exercises{};
};

// The exercises of a seed. Each takes, in this order: its equation (one of the examples, unless
// typed), its method (one of the request's), x₀ = t/10 for t in 0 … 10, y₀ = j/20 for j in
// 2 … 40, h = 0.1 or 0.2, and 1 or 2 steps; every number as its shortest text, read back as a
// box reads it. A typed equation that cannot be read throws ExpressionError.
ExerciseSet MakeExercises(const ExerciseRequest& request);

// Where an exercise's step work stops at a fault: "問 2 の計算で止まりました: …"; none when
// every step ran.
std::optional<std::string> ExerciseFault(const ExerciseSet& set);

// The sheet: the seed, a line for the name, then each exercise's question and a box for each
// value each step forms (the given h, xᵢ and yᵢ have none).
PrintDocument ExerciseSheet(const ExerciseSet& set);

// The key on pages of its own: each question again, and every value of each step's work with
// kAnswerDecimals decimals, as --step prints them.
PrintDocument AnswerKey(const ExerciseSet& set);

}  // namespace odestep::analysis
