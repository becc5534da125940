// The reader of tableau_text.h: the text is decoded into characters with their places in the
// text, cut into rows and entries, and each entry is handed to the expression parser.

#include "tableau/tableau_text.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <utility>

#include "expression/elementary.h"
#include "expression/expression.h"
#include "fault/fault.h"
#include "tableau/exact_value.h"
#include "tableau/tableau_messages.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace odestep {
namespace {

namespace messages = tableau_messages;

// A character as the grammar reads it, and the bytes it came from.
struct Symbol {
  char32_t code;
  size_t begin;
  size_t end;
};
using Row = std::span<const Symbol>;

// A rule needs this many strokes, so that a stray sign is not taken for one.
constexpr int32_t kLeastRuleStrokes = 3;

bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }
bool IsRowEnd(char32_t c) { return c == U'\n' || c == U'\r' || c == U';'; }
bool IsSign(char32_t c) { return c == U'+' || c == U'-'; }
bool IsOperator(char32_t c) { return IsSign(c) || c == U'*' || c == U'/' || c == U'^'; }
bool IsLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
bool IsStroke(char32_t c) {
  return c == U'-' || c == U'=' || c == U'_' || (c >= 0x2500 && c <= 0x257F);  // box drawing
}
bool IsBar(const Symbol& s) { return s.code == U'|'; }
bool IsBlankSymbol(const Symbol& s) { return IsBlank(s.code); }

std::vector<Symbol> Symbols(std::string_view text) {
  std::vector<Symbol> symbols;
  for (size_t i = 0; i < text.size();) {
    const size_t begin = i;
    const char32_t code = AsciiForm(text::DecodeUtf8(text, i));
    symbols.push_back({code, begin, i});
  }
  return symbols;
}

// "----+------": a rule under the stages, drawn for the eye.
bool IsRule(Row row) {
  int32_t strokes = 0;
  for (const Symbol& s : row) {
    if (IsStroke(s.code)) {
      ++strokes;
    } else if (!IsBlank(s.code) && s.code != U'+' && s.code != U'|') {
      return false;
    }
  }
  return strokes >= kLeastRuleStrokes;
}

std::vector<Row> Rows(const std::vector<Symbol>& symbols) {
  std::vector<Row> rows;
  auto start = symbols.begin();
  while (true) {
    const auto end =
        std::find_if(start, symbols.end(), [](const Symbol& s) { return IsRowEnd(s.code); });
    // From a pointer and a length: the WebAssembly C++ library lacks span's iterator pair.
    const Row row(symbols.data() + (start - symbols.begin()), static_cast<size_t>(end - start));
    if (!std::all_of(row.begin(), row.end(), IsBlankSymbol) && !IsRule(row)) rows.push_back(row);
    if (end == symbols.end()) return rows;
    start = end + 1;
  }
}

// Whether the blank before row[next] lies inside an entry: after a binary operator, before
// one, before a sign that a blank follows, or between a function's name and its "(".
bool JoinsAcrossBlank(char32_t before, Row row, size_t next) {
  const char32_t after = row[next].code;
  if (IsOperator(before)) return true;
  if (IsSign(after)) return next + 1 == row.size() || IsBlank(row[next + 1].code);
  return IsOperator(after) || (after == U'(' && IsLetter(before));
}

// The entries of a part of a row, as ranges of its symbols.
std::vector<Row> Entries(Row part, int32_t row_number) {
  const bool commas = text::DecimalSeparator() != ",";
  std::vector<Row> entries;
  size_t first = 0;
  size_t last = 0;  // one past the entry's last non-blank symbol
  bool open = false;
  bool after_comma = false;
  int32_t depth = 0;
  const auto close = [&] {
    if (open) entries.push_back(part.subspan(first, last - first));
    open = false;
  };
  for (size_t k = 0; k < part.size(); ++k) {
    const char32_t code = part[k].code;
    if (IsBlank(code)) continue;
    if (commas && depth == 0 && code == U',') {
      if (!open) throw TableauError(messages::EmptyEntry(row_number));
      close();
      after_comma = true;
      continue;
    }
    const bool after_blank = open && last < k;
    if (after_blank && depth == 0 && !JoinsAcrossBlank(part[last - 1].code, part, k)) close();
    if (!open) {
      first = k;
      open = true;
      after_comma = false;
    }
    if (code == U'(') ++depth;
    if (code == U')' && depth > 0) --depth;
    last = k + 1;
  }
  if (after_comma) throw TableauError(messages::EmptyEntry(row_number));
  close();
  return entries;
}

int32_t Count(const std::vector<Row>& entries) { return static_cast<int32_t>(entries.size()); }

class Reader {
 public:
  explicit Reader(std::string_view text) : text_(text) {}

  TypedTableau Read() {
    const std::vector<Symbol> symbols = Symbols(text_);
    const std::vector<Row> rows = Rows(symbols);
    if (rows.empty()) throw TableauError(messages::NoTableau());
    if (!IsBar(*std::find_if_not(rows.back().begin(), rows.back().end(), IsBlankSymbol))) {
      throw TableauError(messages::NoWeightRow());
    }
    const auto stages = static_cast<int32_t>(rows.size()) - 1;
    if (stages < 1 || stages > kMostStages) throw TableauError(messages::StageCount(stages));
    result_.values.stages = stages;
    exact_.stages = stages;
    for (int32_t i = 1; i <= stages; ++i) StageRow(rows[static_cast<size_t>(i - 1)], i);
    WeightRow(rows.back());
    if (rational_) result_.exact = std::move(exact_);
    for (int32_t i = 1; i <= stages; ++i) CheckRowSum(i);
    return std::move(result_);
  }

 private:
  // The part before the only '|' and the part after it.
  static std::pair<Row, Row> Halves(Row row, int32_t row_number) {
    const auto bars = static_cast<int32_t>(std::count_if(row.begin(), row.end(), IsBar));
    if (bars == 0) throw TableauError(messages::NoBar(row_number));
    if (bars > 1) throw TableauError(messages::SeveralBars(row_number, bars));
    const auto bar = static_cast<size_t>(std::find_if(row.begin(), row.end(), IsBar) - row.begin());
    return {row.first(bar), row.subspan(bar + 1)};
  }

  void StageRow(Row row, int32_t i) {
    const auto [left, right] = Halves(row, i);
    const std::vector<Row> node = Entries(left, i);
    if (node.size() != 1) throw TableauError(messages::NodeCount(i, Count(node)));
    const std::vector<Row> entries = Entries(right, i);
    if (Count(entries) != i - 1) throw TableauError(messages::EntryCount(i, i - 1, Count(entries)));
    const auto row_index = static_cast<size_t>(i - 1);
    Take(node[0], i, messages::EntryName('c', i), result_.texts.c[row_index],
         result_.values.c[row_index], exact_.c[row_index]);
    for (size_t j = 0; j < entries.size(); ++j) {
      Take(entries[j], i, messages::EntryName('a', i, static_cast<int32_t>(j + 1)),
           result_.texts.a[row_index][j], result_.values.a[row_index][j], exact_.a[row_index][j]);
    }
  }

  void WeightRow(Row row) {
    constexpr int32_t kRow = messages::kWeightRow;
    const std::vector<Row> weights = Entries(Halves(row, kRow).second, kRow);
    const int32_t stages = result_.values.stages;
    if (Count(weights) != stages) {
      throw TableauError(messages::EntryCount(kRow, stages, Count(weights)));
    }
    for (size_t j = 0; j < weights.size(); ++j) {
      Take(weights[j], kRow, messages::EntryName('b', static_cast<int32_t>(j + 1)),
           result_.texts.b[j], result_.values.b[j], exact_.b[j]);
    }
  }

  // One entry: its text, its value in extended, and its exact value while all are rational.
  void Take(Row entry, int32_t row, const std::string& name, std::string& typed, Extended& value,
            Rational& exact) {
    typed = std::string(text_.substr(entry.front().begin, entry.back().end - entry.front().begin));
    try {
      const Expression expression = ParseExpression(typed, ExpressionKind::Constant);
      value = expression.Evaluate({});
      if (!rational_) return;
      std::optional<Rational> rational = ExactValue(expression);
      rational_ = rational.has_value();
      if (rational_) exact = std::move(*rational);
    } catch (const ExpressionError& error) {
      throw TableauError(messages::InEntry(row, name, error.message()));
    } catch (const Fault& fault) {
      throw TableauError(messages::InEntry(row, name, fault.message()));
    }
  }

  void CheckRowSum(int32_t i) {
    const auto row = static_cast<size_t>(i - 1);
    try {
      const std::optional<std::string> sum =
          result_.exact ? DifferingExactSum(row) : DifferingExtendedSum(row);
      if (sum) result_.warnings.push_back(messages::RowSumWarning(i, result_.texts.c[row], *sum));
    } catch (const Fault& fault) {
      throw TableauError(messages::InRowSum(i, fault.message()));
    }
  }

  // The sum of the row's A, written, where it is not its c.
  std::optional<std::string> DifferingExactSum(size_t row) const {
    Rational sum = 0;
    for (size_t j = 0; j < row; ++j) sum += result_.exact->a[row][j];
    if (sum == result_.exact->c[row]) return std::nullopt;
    return ValueText(sum);
  }

  std::optional<std::string> DifferingExtendedSum(size_t row) const {
    const Tableau& t = result_.values;
    Extended sum = 0;
    Extended magnitudes = 0;
    for (size_t j = 0; j < row; ++j) {
      sum = sum + t.a[row][j];
      magnitudes = magnitudes + elementary::Abs(t.a[row][j]);
    }
    if (AgreesInExtended(sum, t.c[row], magnitudes)) return std::nullopt;
    return ValueText(sum);
  }

  std::string_view text_;
  TypedTableau result_;
  ExactTableau exact_;
  bool rational_ = true;
};

}  // namespace

TypedTableau ReadTableau(std::string_view text) { return Reader(text).Read(); }

}  // namespace odestep
