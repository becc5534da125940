/*
 * Makes reproducible hand-calculation exercises and sets them out as a question sheet and an
 * answer key. A request read from text fields gives a count, a seed and methods; MakeExercises
 * feeds one stream of seeded picks through Pick, which chooses the equation, method, start, width
 * and step count and works the steps. ExerciseFault tells whether one of those steps stopped. Both
 * document builders read the same finished set, so questions and answers agree.
 */
#include "analysis/exercises.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <tuple>

#include "fault/fault.h"
#include "session/handout_texts.h"
#include "session/interface_texts.h"
#include "session/own_equation.h"
#include "session/own_worksheet.h"
#include "session/session_core.h"
#include "session/table_csv.h"
#include "text/number_text.h"

namespace odestep::analysis {
namespace {

const HandoutTexts& kTexts = kHandoutTexts;

// The ranges of the picks, in tenths and twentieths.
constexpr int32_t kStartTenths = 11;          // x₀ = 0, 0.1, … 1
// Counted in twentieths: 2 + (0 … 38) runs from 2/20 = 0.1 to 40/20 = 2.
constexpr int32_t kLeastStartTwentieths = 2;  // y₀ = 0.1, 0.15, … 2
constexpr int32_t kStartTwentieths = 39;
constexpr int32_t kWidthTenths = 2;  // h = 0.1 or 0.2
constexpr int32_t kMostSteps = 2;

// The value a box holding the number's shortest text reads.
std::string Decimal(int32_t numerator, int32_t denominator) {
  // One division of whole numbers gives the double nearest to the decimal, so 3 / 10 prints as
  // 0.3, whereas adding 0.1 three times would print 0.30000000000000004.
  return FormatRoundTrip(static_cast<double>(numerator) / denominator);
}

int32_t ReadInRange(std::string_view text, std::string_view name, int32_t low, int32_t high,
                    std::string_view noun) {
  // One below the range, so that an unreadable text fails the same test as a number too small.
  // `low` must be above the smallest int32_t; the callers pass 0 and 1.
  int32_t number = low - 1;
  try {
    number = text::ReadInteger(text);
  } catch (const Fault&) {
    // an unreadable text is as wrong as one out of range
  }
  if (number < low || number > high) {
    throw ExerciseRefusal(text::Format(kRangeRefusalFormat, {name, low, high, noun, text}));
  }
  return number;
}

std::vector<MethodId> ReadMethods(std::string_view keys, std::string_view name) {
  std::vector<MethodId> methods;
  // `<=` lets the loop run once more after a trailing comma, and once for an empty list, giving an
  // empty key that is checked like the others. For "a,b" the keys start at 0 and 2, then `at`
  // becomes 4 and ends it.
  for (size_t at = 0; at <= keys.size();) {
    const size_t comma = std::min(keys.find(',', at), keys.size());
    const std::string_view key = keys.substr(at, comma - at);
    const std::optional<MethodId> method = MethodByKey(key);
    const std::vector<MethodId> askable = ExerciseMethods();
    if (!method || std::find(askable.begin(), askable.end(), *method) == askable.end()) {
      std::string known;
      for (const MethodId each : askable) {
        known += (known.empty() ? "" : "、") + std::string(MethodOf(each).key);
      }
      throw ExerciseRefusal(
          text::Format("%s は %s のいずれかです: '%s'", {name, std::string_view(known), key}));
    }
    methods.push_back(*method);
    at = comma + 1;
  }
  return methods;
}

Exercise Pick(SeedPicks& picks, const ExerciseRequest& request) {
  std::string f, exact;
  if (request.typed) {
    std::tie(f, exact) = *request.typed;
  } else {
    const OwnTexts& example =
        OwnExamples()[static_cast<size_t>(picks.Below(kOwnExampleCount))].texts;
    f = example.f;
    exact = example.exact;
  }
  // `methods` must not be empty, as Below takes a remainder by its count; ReadMethods gives at
  // least one. A method listed twice is twice as likely as one listed once.
  const int32_t method_count = static_cast<int32_t>(request.methods.size());
  const MethodId method = request.methods[static_cast<size_t>(picks.Below(method_count))];
  // The draws must stay in this order: swapping two would change the exercises that a known seed
  // gives.
  const int32_t x0 = picks.Below(kStartTenths);
  const int32_t y0 = kLeastStartTwentieths + picks.Below(kStartTwentieths);
  const int32_t h = 1 + picks.Below(kWidthTenths);
  const int32_t steps = 1 + picks.Below(kMostSteps);

  Exercise exercise{.y_text = Decimal(y0, 20), .h_text = Decimal(h, 10)};
  // Whole tenths are summed before dividing, so no rounding builds up: x0 = 3, h = 2 and two steps
  // give 0.3, 0.5, 0.7.
  for (int32_t i = 0; i <= steps; ++i) exercise.x_texts.push_back(Decimal(x0 + i * h, 10));
  // The numbers are read back from the printed texts, so the calculation starts from what the
  // student sees.
  exercise.inputs = {.n = steps,
                     .xa = ReadNumber(exercise.x_texts.front()),
                     .ya = ReadNumber(exercise.y_text),
                     .xb = ReadNumber(exercise.x_texts.back()),
                     .own = std::make_shared<const OwnEquation>(ParseOwnEquation(f, exact)),
                     .methods = MethodSet{.ids = {method}}};
  for (int32_t row = 0; row < steps; ++row) {
    exercise.steps.push_back(WorkOfStep(exercise.inputs, row));
  }
  return exercise;
}

std::string Question(const Exercise& exercise) {
  const std::string equation = EquationText(exercise.inputs);
  const std::string method = MethodTitle(exercise.inputs.methods, 0);
  return text::Format(kTexts.question_format,
                      {std::string_view(equation), std::string_view(exercise.x_texts.front()),
                       std::string_view(exercise.y_text), std::string_view(exercise.h_text),
                       std::string_view(method), exercise.inputs.n});
}

// Row 0 is shown as step 1 and spans x_texts[0] to x_texts[1]; the last row works because x_texts
// has one entry more than there are steps.
std::string StepCaption(const Exercise& exercise, int32_t row) {
  return text::Format(kTexts.step_format,
                      {row + 1, std::string_view(exercise.x_texts[static_cast<size_t>(row)]),
                       std::string_view(exercise.x_texts[static_cast<size_t>(row) + 1])});
}

// What the student is given rather than forms: h and the step's start.
bool Given(StepQuantity quantity) {
  return quantity == StepQuantity::kWidth || quantity == StepQuantity::kAbscissa ||
         quantity == StepQuantity::kOrdinate;
}

// Both documents begin each exercise alike.
void AddQuestion(const Exercise& exercise, int32_t number, std::vector<PrintBlock>& blocks) {
  blocks.emplace_back(PrintHeading{text::Format(kTexts.exercise_format, {number})});
  blocks.emplace_back(PrintParagraph{Question(exercise)});
}

}  // namespace

std::vector<MethodId> ExerciseMethods() {
  std::vector<MethodId> methods;
  // A hand calculation steps one equation with a fixed h by a known rule: neither 自分の表, nor
  // a pair, nor a rule of y'' = f(x, y).
  for (const Method& method : kMethods) {
    if (method.id != MethodId::kOwn && method.pair == nullptr && !NeedsPositionOnly(method)) {
      methods.push_back(method.id);
    }
  }
  return methods;
}

ExerciseRequest ReadExerciseRequest(const ExerciseFields& fields) {
  return {.count = ReadInRange(fields.count, fields.count_name, 1, kMostExercises, "問の数"),
          .seed = ReadInRange(fields.seed, fields.seed_name, 0,
                              std::numeric_limits<int32_t>::max(), "整数"),
          .methods = ReadMethods(fields.methods, fields.methods_name)};
}

int32_t SeedPicks::Below(int32_t count) {
  // A bare remainder would favour small results wherever 2^32 is no multiple of `count`. For count
  // = 39 the excess is 22, so draws from 4294967274 on are redrawn; for count = 2 it is 0 and
  // nothing is. `limit` can be 2^32 itself, hence 64 bits. `count` must be positive.
  const uint64_t range = uint64_t{1} << 32;
  const uint64_t limit = range - range % static_cast<uint64_t>(count);
  uint64_t draw = engine_();
  while (draw >= limit) draw = engine_();
  return static_cast<int32_t>(draw % static_cast<uint64_t>(count));
}

ExerciseSet MakeExercises(const ExerciseRequest& request) {
  ExerciseSet set{.seed = request.seed};
  // One stream serves the whole set: with the same seed and methods, the first 5 of 10 exercises
  // equal a set of 5.
  SeedPicks picks(static_cast<uint32_t>(request.seed));
  for (int32_t i = 0; i < request.count; ++i) set.exercises.push_back(Pick(picks, request));
  return set;
}

std::optional<std::string> ExerciseFault(const ExerciseSet& set) {
  for (size_t i = 0; i < set.exercises.size(); ++i) {
    for (const StepWork& work : set.exercises[i].steps) {
      // Pick gives each exercise a single method, so front() is the one worked. The first stopped
      // step ends the search, and its exercise is numbered from 1.
      const MethodWork& method = work.methods.front();
      if (method.faulted) {
        return text::Format(kTexts.exercise_stopped,
                            {static_cast<int32_t>(i + 1), std::string_view(method.stop)});
      }
    }
  }
  return std::nullopt;
}

PrintDocument ExerciseSheet(const ExerciseSet& set) {
  PrintDocument sheet{std::string(kTexts.sheet_title),
                      text::Format(kTexts.seed_format, {set.seed}),
                      {PrintParagraph{std::string(kTexts.name_line)},
                       PrintParagraph{text::Format(kTexts.sheet_instructions, {kAnswerDecimals})}}};
  for (size_t i = 0; i < set.exercises.size(); ++i) {
    const Exercise& exercise = set.exercises[i];
    AddQuestion(exercise, static_cast<int32_t>(i + 1), sheet.blocks);
    for (int32_t row = 0; row < exercise.inputs.n; ++row) {
      PrintAnswerBoxes boxes{StepCaption(exercise, row), {}};
      for (const NamedValue& named : NamedValues(exercise.steps[static_cast<size_t>(row)], 0)) {
        // Only labels are printed; values without a quantity and those the question already gives
        // get no box.
        if (named.quantity && !Given(*named.quantity)) boxes.labels.push_back(named.text);
      }
      sheet.blocks.emplace_back(std::move(boxes));
    }
  }
  return sheet;
}

PrintDocument AnswerKey(const ExerciseSet& set) {
  PrintDocument key{std::string(kTexts.key_title),
                    text::Format(kTexts.seed_format, {set.seed}),
                    {PrintParagraph{text::Format(kTexts.key_instructions, {kAnswerDecimals})}}};
  for (size_t i = 0; i < set.exercises.size(); ++i) {
    const Exercise& exercise = set.exercises[i];
    AddQuestion(exercise, static_cast<int32_t>(i + 1), key.blocks);
    for (int32_t row = 0; row < exercise.inputs.n; ++row) {
      // Captions and order match the sheet's, with the worked lines in place of the boxes.
      key.blocks.emplace_back(
          PrintLines{StepCaption(exercise, row),
                     MethodLines(exercise.steps[static_cast<size_t>(row)], 0, Digits::kSeven)});
    }
  }
  return key;
}

}  // namespace odestep::analysis
