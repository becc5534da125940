// Exercise sheets from a seed: the picks the same on every library, each exercise within its
// ranges and readable by hand, a box for each value its step forms, and a key of the step work.

#include "analysis/exercises.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <variant>
#include <vector>

#include "expression/expression.h"
#include "session/own_worksheet.h"
#include "session/session_core.h"
#include "text/number_text.h"

namespace odestep::analysis {
namespace {

// Every text of a document, block by block, to compare documents as a reader would.
std::vector<std::string> TextsOf(const PrintDocument& document) {
  std::vector<std::string> texts{document.title, document.subtitle};
  for (const PrintBlock& block : document.blocks) {
    if (const auto* heading = std::get_if<PrintHeading>(&block)) texts.push_back(heading->text);
    if (const auto* paragraph = std::get_if<PrintParagraph>(&block))
      texts.push_back(paragraph->text);
    if (const auto* boxes = std::get_if<PrintAnswerBoxes>(&block)) {
      texts.push_back(boxes->caption);
      texts.insert(texts.end(), boxes->labels.begin(), boxes->labels.end());
    }
    if (const auto* lines = std::get_if<PrintLines>(&block)) {
      texts.push_back(lines->caption);
      texts.insert(texts.end(), lines->lines.begin(), lines->lines.end());
    }
  }
  return texts;
}

TEST(SeedPicks, AsDocumented) {
  SeedPicks picks(5489);
  EXPECT_EQ(picks.Below(6), 2);
  // A count of one has nothing to pick; a count that divides 2^32 needs no second draw.
  SeedPicks ones(7);
  SeedPicks quarters(7);
  std::mt19937 engine(7);
  for (int i = 0; i < 100; ++i) {
    EXPECT_EQ(ones.Below(1), 0);
    EXPECT_EQ(quarters.Below(4), static_cast<int32_t>(engine() % 4));
  }
}

// Near 2^32 nearly half the draws are refused: every pick stays below its count, and all
// counts' values come up.
TEST(SeedPicks, RejectionKeepsThePicksInRange) {
  const int32_t count = (1 << 30) + (1 << 29) + 1;
  SeedPicks picks(1);
  int32_t high = 0;
  for (int i = 0; i < 2000; ++i) {
    const int32_t pick = picks.Below(count);
    ASSERT_GE(pick, 0);
    ASSERT_LT(pick, count);
    high = std::max(high, pick);
  }
  EXPECT_GT(high, count / 2 + count / 4);
}

bool HasDecimals(const std::string& text, size_t most) {
  const size_t point = text.find('.');
  return point == std::string::npos || text.size() - point - 1 <= most;
}

TEST(Exercises, EachWithinItsRanges) {
  const ExerciseRequest request{.count = kMostExercises,
                                .seed = 2024,
                                .methods = {MethodId::kEuler, MethodId::kRunge, MethodId::kRk38}};
  const ExerciseSet set = MakeExercises(request);
  ASSERT_EQ(set.exercises.size(), static_cast<size_t>(kMostExercises));
  std::set<std::string> equations;
  for (const Exercise& exercise : set.exercises) {
    const CalculationInputs& in = exercise.inputs;
    ASSERT_TRUE(in.n == 1 || in.n == 2);
    ASSERT_EQ(exercise.steps.size(), static_cast<size_t>(in.n));
    ASSERT_EQ(in.methods.size(), 1);
    EXPECT_NE(std::find(request.methods.begin(), request.methods.end(), in.methods.ids[0]),
              request.methods.end());
    EXPECT_TRUE(exercise.h_text == "0.1" || exercise.h_text == "0.2") << exercise.h_text;
    EXPECT_TRUE(in.xa >= 0 && in.xa <= 1 && HasDecimals(exercise.x_texts[0], 1));
    EXPECT_TRUE(in.ya >= 0.1 && in.ya <= 2 && HasDecimals(exercise.y_text, 2)) << exercise.y_text;
    // Each xᵢ₊₁ is xᵢ + h as one writes it, and the calculation ends at the last.
    for (size_t i = 0; i + 1 < exercise.x_texts.size(); ++i) {
      const double step = ReadNumber(exercise.x_texts[i + 1]) - ReadNumber(exercise.x_texts[i]);
      EXPECT_NEAR(step, ReadNumber(exercise.h_text), 1e-12);
      EXPECT_TRUE(HasDecimals(exercise.x_texts[i + 1], 1));
    }
    EXPECT_EQ(in.xb, ReadNumber(exercise.x_texts.back()));
    equations.insert(in.own->f_text);
  }
  for (const std::string& f : equations) {
    EXPECT_TRUE(std::any_of(OwnExamples().begin(), OwnExamples().end(), [&f](const OwnExample& e) {
      return e.texts.f == f;
    })) << f;
  }
  EXPECT_GT(equations.size(), 1u);
}

TEST(Exercises, TheSeedMakesTheSheet) {
  const ExerciseRequest request{.count = 6, .seed = 31};
  const ExerciseSet first = MakeExercises(request);
  const ExerciseSet again = MakeExercises(request);
  EXPECT_EQ(TextsOf(ExerciseSheet(first)), TextsOf(ExerciseSheet(again)));
  EXPECT_EQ(TextsOf(AnswerKey(first)), TextsOf(AnswerKey(again)));
  ExerciseRequest other = request;
  other.seed = 32;
  const ExerciseSet different = MakeExercises(other);
  EXPECT_NE(TextsOf(ExerciseSheet(first)), TextsOf(ExerciseSheet(different)));
  EXPECT_NE(TextsOf(AnswerKey(first)), TextsOf(AnswerKey(different)));
  // The seed stands on both.
  EXPECT_NE(ExerciseSheet(first).subtitle.find("シード 31"), std::string::npos);
  EXPECT_NE(AnswerKey(first).subtitle.find("シード 31"), std::string::npos);
}

struct BoxCase {
  MethodId method;
  std::vector<std::string> labels;  // of the first step's boxes
};

// The values a step forms, named as the step work names them; h, xᵢ and yᵢ are given.
TEST(Exercises, ABoxForEachValueTheStepForms) {
  const BoxCase cases[] = {
      {MethodId::kEuler, {"傾き k₁ = f(xᵢ, yᵢ)", "次の値 yᵢ₊₁ = yᵢ + h·k₁", "xᵢ₊₁ = xᵢ + h"}},
      {MethodId::kHeun,
       {"k₁ = h·f(xᵢ, yᵢ)", "xᵢ₊₁ = xᵢ + h", "予測子 yᵢ + k₁", "k₂ = h·f(xᵢ + h, yᵢ + k₁)",
        "平均 (k₁ + k₂)/2", "次の値 yᵢ₊₁ = yᵢ + (k₁ + k₂)/2"}},
      {MethodId::kMidpoint,
       {"x₁ = xᵢ + c₁h", "Y₁ = yᵢ + Σₗ a₁ₗkₗ", "k₁ = h·f(x₁, Y₁)", "x₂ = xᵢ + c₂h",
        "Y₂ = yᵢ + Σₗ a₂ₗkₗ", "k₂ = h·f(x₂, Y₂)", "重み付き和 Σ bⱼkⱼ", "次の値 yᵢ₊₁ = yᵢ + Σ bⱼkⱼ",
        "xᵢ₊₁ = xᵢ + h"}},
  };
  for (const BoxCase& test : cases) {
    const ExerciseSet set = MakeExercises({.count = 1, .seed = 5, .methods = {test.method}});
    const PrintDocument sheet = ExerciseSheet(set);
    const PrintAnswerBoxes* boxes = nullptr;
    for (const PrintBlock& block : sheet.blocks) {
      if (!boxes) boxes = std::get_if<PrintAnswerBoxes>(&block);
    }
    ASSERT_NE(boxes, nullptr);
    EXPECT_EQ(boxes->labels, test.labels) << MethodOf(test.method).key;
  }
}

// The key holds every value of each step's work, as the step work's lines give them.
TEST(Exercises, KeyIsTheStepWork) {
  const ExerciseSet set = MakeExercises({.count = 4, .seed = 8, .methods = {MethodId::kRunge}});
  std::vector<std::vector<std::string>> expected;
  for (const Exercise& exercise : set.exercises) {
    for (const StepWork& work : exercise.steps) {
      expected.push_back(MethodLines(work, 0, Digits::kSeven));
      EXPECT_TRUE(work.methods[0].stop.empty());
    }
  }
  std::vector<std::vector<std::string>> key;
  for (const PrintBlock& block : AnswerKey(set).blocks) {
    if (const auto* lines = std::get_if<PrintLines>(&block)) key.push_back(lines->lines);
  }
  EXPECT_EQ(key, expected);
  EXPECT_FALSE(ExerciseFault(set));
}

TEST(Exercises, TypedEquationsAndTheirFaults) {
  const ExerciseSet typed = MakeExercises(
      {.count = 3, .seed = 1, .typed = std::pair<std::string, std::string>{"x - y", ""}});
  for (const Exercise& exercise : typed.exercises) EXPECT_EQ(exercise.inputs.own->f_text, "x - y");
  EXPECT_THROW(MakeExercises({.typed = std::pair<std::string, std::string>{"x +", ""}}),
               ExpressionError);
  const ExerciseSet faulting = MakeExercises(
      {.count = 2, .seed = 1, .typed = std::pair<std::string, std::string>{"1/(x - x)", ""}});
  EXPECT_EQ(ExerciseFault(faulting), "問 1 の計算で止まりました: 0 による浮動小数点数除算.");
}

// The form's fields as every face reads them: the ranges and the methods of the command line,
// refused with the name the face gives each field.
struct FieldsCase {
  const char* name;
  ExerciseFields fields;
  const char* refusal;  // none where the request is read
};

TEST(Exercises, FieldsReadOrRefusedAlike) {
  const FieldsCase cases[] = {
      {"the least and the most", {"1", "k", "0", "s", "euler", "m"}, nullptr},
      {"the largest seed, several methods",
       {"20", "k", "2147483647", "s", "heun,rk38", "m"}, nullptr},
      {"no exercise", {"0", "k", "1", "s", "heun", "m"},
       "k は 1 から 20 までの問の数にしてください: '0'"},
      {"too many", {"21", "--exercises", "1", "s", "heun", "m"},
       "--exercises は 1 から 20 までの問の数にしてください: '21'"},
      {"not an integer", {"2.5", "k", "1", "s", "heun", "m"},
       "k は 1 から 20 までの問の数にしてください: '2.5'"},
      {"a negative seed", {"2", "k", "-1", "シード", "heun", "m"},
       "シード は 0 から 2147483647 までの整数にしてください: '-1'"},
      {"a seed beyond 32 bits", {"2", "k", "2147483648", "s", "heun", "m"},
       "s は 0 から 2147483647 までの整数にしてください: '2147483648'"},
      {"an empty seed", {"2", "k", "", "s", "heun", "m"},
       "s は 0 から 2147483647 までの整数にしてください: ''"},
      {"自分の表 has no tableau here", {"2", "k", "1", "s", "heun,own", "解法"},
       "解法 は euler、heun、runge、midpoint、ralston、kutta3、rk38 のいずれかです: 'own'"},
      {"an empty method", {"2", "k", "1", "s", "heun,", "m"},
       "m は euler、heun、runge、midpoint、ralston、kutta3、rk38 のいずれかです: ''"},
  };
  for (const FieldsCase& test : cases) {
    if (!test.refusal) {
      const ExerciseRequest request = ReadExerciseRequest(test.fields);
      EXPECT_EQ(text::Format("%d", {request.count}), test.fields.count) << test.name;
      EXPECT_EQ(text::Format("%d", {request.seed}), test.fields.seed) << test.name;
      continue;
    }
    try {
      ReadExerciseRequest(test.fields);
      ADD_FAILURE() << test.name << ": read";
    } catch (const ExerciseRefusal& refusal) {
      EXPECT_STREQ(refusal.what(), test.refusal) << test.name;
    }
  }
  EXPECT_EQ(ReadExerciseRequest({"2", "k", "1", "s", "heun,rk38,heun", "m"}).methods,
            (std::vector<MethodId>{MethodId::kHeun, MethodId::kRk38, MethodId::kHeun}));
}

}  // namespace
}  // namespace odestep::analysis
