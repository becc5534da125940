#include "calculation_copy.h"

#include <emscripten/bind.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <exception>
#include <memory>
#include <numeric>
#include <string>
#include <string_view>
#include <type_traits>

#include "analysis/analysis.h"
#include "analysis/work_precision.h"
#include "page_values.h"
#include "session/own_equation.h"
#include "text/number_text.h"

namespace odestep::page {
namespace {

using emscripten::val;

// The fixed part of a copy; the texts follow it in the order of `text_lengths`.
struct CopyHead {
  Equation equation;
  double curve_const;
  int32_t n;
  double xa;
  double ya;
  double xb;
  bool own;
  // The columns' methods (the page offers no typed tableau, whose coefficients would be lost).
  std::array<MethodId, kMostMethods> methods;
  int32_t method_count;
  Tolerances tolerances;  // the embedded pairs' among the methods
  // The decimal separator, then a typed equation's f(x, y) and closed form (empty for a row of
  // the main window's list).
  std::array<uint32_t, 3> text_lengths;
  SolutionTable table;
};
static_assert(std::is_trivially_copyable_v<CopyHead>);

// The page's decimal separator while the copy's texts are read and its numbers written, the
// page's own again afterwards: a worker's instance has none of its own, and on the page the
// language may have changed since the calculation.
class SeparatorOfCopy {
 public:
  explicit SeparatorOfCopy(std::string_view separator) : before_(text::DecimalSeparator()) {
    text::SetDecimalSeparator(separator);
  }
  ~SeparatorOfCopy() { text::SetDecimalSeparator(before_); }
  SeparatorOfCopy(const SeparatorOfCopy&) = delete;
  SeparatorOfCopy& operator=(const SeparatorOfCopy&) = delete;

 private:
  std::string before_;
};

// The analysis of a copy's bytes; nothing for bytes that are no copy, or for texts that no longer
// parse (neither happens with the page's own copies).
std::optional<analysis::Analysis> AnalyseCopy(const val& bytes) {
  std::string copy(bytes["length"].as<size_t>(), '\0');
  val(emscripten::typed_memory_view(copy.size(), reinterpret_cast<uint8_t*>(copy.data())))
      .call<void>("set", bytes);
  const auto head = std::make_unique<CopyHead>();
  if (copy.size() < sizeof *head) return std::nullopt;
  std::memcpy(head.get(), copy.data(), sizeof *head);
  std::string_view texts = std::string_view(copy).substr(sizeof *head);
  const auto& lengths = head->text_lengths;
  if (std::accumulate(lengths.begin(), lengths.end(), size_t{0}) != texts.size()) {
    return std::nullopt;
  }
  const std::string_view separator = texts.substr(0, lengths[0]);
  const std::string_view f_text = texts.substr(lengths[0], lengths[1]);
  const std::string_view exact_text = texts.substr(lengths[0] + lengths[1]);
  CalculationInputs inputs{.equation = head->equation,
                           .curve_const = head->curve_const,
                           .n = head->n,
                           .xa = head->xa,
                           .ya = head->ya,
                           .xb = head->xb};
  if (head->method_count < 1 || head->method_count > kMostMethods) return std::nullopt;
  inputs.methods.ids.assign(head->methods.begin(), head->methods.begin() + head->method_count);
  inputs.methods.tolerances = head->tolerances;
  const SeparatorOfCopy page_separator(separator);
  try {
    if (head->own) {
      inputs.own = std::make_shared<const OwnEquation>(ParseOwnEquation(f_text, exact_text));
    }
    return analysis::Analyse(inputs, head->table);
  } catch (const std::exception&) {
    return std::nullopt;
  }
}

// "誤差と収束" of a copy (AnalysisValue), or null.
val AnalysisOfCopy(const val& bytes) { return AnalysisValue(AnalyseCopy(bytes)); }

// 精度と手間 of a copy (WorkPrecisionValue), made only when the page asks: it runs each method
// again and again.
val WorkPrecisionOfCopy(const val& bytes) {
  const std::optional<analysis::Analysis> analysis = AnalyseCopy(bytes);
  return WorkPrecisionValue(analysis ? analysis::WorkPrecisionOf(*analysis) : std::nullopt);
}

// The CSV of the errors' or the convergence's table of a copy (AnalysisCsv); empty where the
// part could not be made.
std::string AnalysisCsvOfCopy(const val& bytes, bool convergence) {
  return AnalysisCsv(AnalyseCopy(bytes), convergence);
}

}  // namespace

val CalculationCopy(const std::optional<CalculationInputs>& inputs, const SolutionTable& table) {
  if (!inputs) return val::null();
  const std::string& separator = text::DecimalSeparator();
  const OwnEquation* const own = inputs->own.get();
  const std::string_view f_text = own ? std::string_view(own->f_text) : std::string_view();
  const std::string_view exact_text =
      own ? std::string_view(own->exact_text) : std::string_view();
  // On the heap: the table is too large for the stack.
  const auto head = std::make_unique<CopyHead>();
  head->equation = inputs->equation;
  head->curve_const = inputs->curve_const;
  head->n = inputs->n;
  head->xa = inputs->xa;
  head->ya = inputs->ya;
  head->xb = inputs->xb;
  head->own = own != nullptr;
  std::copy(inputs->methods.ids.begin(), inputs->methods.ids.end(), head->methods.begin());
  head->method_count = inputs->methods.size();
  head->tolerances = inputs->methods.tolerances;
  head->text_lengths = {static_cast<uint32_t>(separator.size()),
                        static_cast<uint32_t>(f_text.size()),
                        static_cast<uint32_t>(exact_text.size())};
  head->table = table;
  std::string copy(reinterpret_cast<const char*>(head.get()), sizeof *head);
  copy.append(separator).append(f_text).append(exact_text);
  return ByteArray(copy);
}

}  // namespace odestep::page

EMSCRIPTEN_BINDINGS(odestep_analysis) {
  emscripten::function("AnalysisOfCopy", &odestep::page::AnalysisOfCopy);
  emscripten::function("AnalysisCsvOfCopy", &odestep::page::AnalysisCsvOfCopy);
  emscripten::function("WorkPrecisionOfCopy", &odestep::page::WorkPrecisionOfCopy);
}
