// The recursive-descent parser of expression.h: the text is decoded into characters (with the
// full-width forms folded to ASCII), cut into tokens, and parsed straight into postfix code.

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "expression/compiled.h"
#include "expression/elementary.h"
#include "expression/expression.h"
#include "fault/fault.h"
#include "text/number_text.h"
#include "text/utf8.h"

namespace odestep {
namespace {

// A character of the text as the parser reads it, with its position as the user counts it and
// where its bytes start.
struct Character {
  char32_t code;
  // Counts characters from the `first` given to Characters, so a part of a longer text keeps the
  // numbering of the whole text.
  int32_t position;
  // Counts bytes from the start of the string that was decoded, not of the whole text.
  // SecondOrderRight cuts with it, because a character can take several bytes.
  size_t offset;
};

// Encodes one code point in one to four bytes: the lead byte carries the length mark and the top
// bits, each following byte six more bits. U+00E9 gives 0xC3 (0xE9 >> 6 is 3) and 0xA9 (its low
// six bits are 0x29).
std::string Utf8(char32_t code) {
  std::string out;
  if (code < 0x80) {
    out += static_cast<char>(code);
  } else if (code < 0x800) {
    out += static_cast<char>(0xC0 | (code >> 6));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else if (code < 0x10000) {
    out += static_cast<char>(0xE0 | (code >> 12));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (code >> 18));
    out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (code & 0x3F));
  }
  return out;
}

// A character as the message shows it: a control character or line break by its code, so that
// the message stays one line.
std::string Shown(char32_t code) {
  const bool control = code < 0x20 || (code >= 0x7F && code < 0xA0) || code == 0x2028 ||
                       code == 0x2029;
  if (!control) return Utf8(code);
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string shown = "U+";
  // Four hex digits are enough, since the largest code that gets here is 0x2029. A line feed,
  // 0x0A, becomes U+000A.
  for (int shift = 12; shift >= 0; shift -= 4) shown += kHex[(code >> shift) & 0xF];
  return shown;
}

bool IsDigit(char32_t c) { return c >= U'0' && c <= U'9'; }
bool IsLetter(char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z'); }
// A line break is not a blank: it becomes a Stray token and is refused by its code. The
// ideographic space has already been folded to U' ' by AsciiForm.
bool IsBlank(char32_t c) { return c == U' ' || c == U'\t'; }

// Stray is not an error while lexing. The parser refuses it where it meets it, so NamesComponent
// can scan a text that holds unusable characters without an exception.
enum class TokenKind { Number, Name, Operator, Open, Close, End, Stray };

struct Token {
  TokenKind kind;
  std::string text;  // ASCII (a number with the locale's separator), or the stray character
  int32_t position;
};

// The kinds a name serves, one bit each.
using KindSet = uint8_t;
// The bit number is the enumerator's value, Derivative 1 up to SecondOrder 16. KindSet has eight
// bits, so a ninth kind would be cut off by the cast.
constexpr KindSet Bit(ExpressionKind kind) { return static_cast<KindSet>(1u << static_cast<int>(kind)); }
constexpr KindSet kDerivative = Bit(ExpressionKind::Derivative);
constexpr KindSet kClosedForm = Bit(ExpressionKind::ClosedForm);
constexpr KindSet kSystem = Bit(ExpressionKind::System);
constexpr KindSet kSecondOrder = Bit(ExpressionKind::SecondOrder);
constexpr KindSet kEverywhere = kDerivative | kClosedForm | Bit(ExpressionKind::Constant) |
                                kSystem | kSecondOrder;

struct NameEntry {
  std::string_view name;
  Operation operation;
  bool function;
  KindSet kinds;
  // The default of -1 also lets x, pi, e and the functions pass the component test in Allowed,
  // whatever the system's size.
  int8_t component = -1;  // a system's component: the index an Operation::Component carries
};

// y is y1 in the compiled form, so that y'' = f(x, y, y') runs as the system it stands for.
constexpr NameEntry kNames[] = {
    {"x", Operation::X, false, kDerivative | kClosedForm | kSystem | kSecondOrder},
    {"y", Operation::Y, false, kDerivative | kSecondOrder},
    {"y'", Operation::Component, false, kSecondOrder, 1},
    {"y1", Operation::Component, false, kSystem, 0},
    {"y2", Operation::Component, false, kSystem, 1},
    {"y3", Operation::Component, false, kSystem, 2},
    {"y4", Operation::Component, false, kSystem, 3},
    {"x0", Operation::X0, false, kClosedForm},
    {"y0", Operation::Y0, false, kClosedForm},
    {"pi", Operation::Pi, false, kEverywhere},
    {"e", Operation::E, false, kEverywhere},
    {"sqrt", Operation::Sqrt, true, kEverywhere},
    {"exp", Operation::Exp, true, kEverywhere},
    {"ln", Operation::Ln, true, kEverywhere},
    {"log10", Operation::Log10, true, kEverywhere},
    {"sin", Operation::Sin, true, kEverywhere},
    {"cos", Operation::Cos, true, kEverywhere},
    {"tan", Operation::Tan, true, kEverywhere},
    {"atan", Operation::Atan, true, kEverywhere},
    {"abs", Operation::Abs, true, kEverywhere},
};
static_assert(std::size(kNames) - 1 > kMostSystemComponents);

// Compares the whole token and its case, so "Sin" and "xy" are unknown names. The pointer leads
// into the constant table and stays valid; an unknown name gives null.
const NameEntry* FindName(std::string_view name) {
  for (const NameEntry& entry : kNames) {
    if (entry.name == name) return &entry;
  }
  return nullptr;
}

// Which names a text may use: its kind and, for a system, how many components there are.
struct NameRule {
  ExpressionKind kind;
  int32_t components = 0;
};

bool Allowed(const NameEntry& entry, NameRule rule) {
  if ((entry.kinds & Bit(rule.kind)) == 0) return false;
  // In a system of 2 components y2 has index 1 and passes, while y3 has index 2 and is refused.
  return rule.kind != ExpressionKind::System || entry.component < rule.components;
}

// "x y pi e sqrt …": the names a text of this kind may use.
std::string NameList(NameRule kind, bool variables_only) {
  std::string list;
  for (const NameEntry& entry : kNames) {
    // With variables_only the functions, pi and e are left out, so the list for a Constant is
    // empty. NameValue relies on that to show all usable names instead.
    if (!Allowed(entry, kind) || (variables_only && entry.function)) continue;
    if (variables_only && (entry.operation == Operation::Pi || entry.operation == Operation::E)) {
      continue;
    }
    if (!list.empty()) list += ' ';
    list += entry.name;
  }
  return list;
}

// The text's characters, the first at `first`; `limit` characters at most.
std::vector<Character> Characters(std::string_view text, int32_t first = 1,
                                  int32_t limit = kMaxExpressionLength) {
  std::vector<Character> characters;
  int32_t position = first;
  for (size_t i = 0; i < text.size();) {
    // DecodeUtf8 moves i past the character, so its start must be saved first.
    const size_t offset = i;
    characters.push_back({AsciiForm(text::DecodeUtf8(text, i)), position++, offset});
    // position already belongs to the next character here. With first 1 and limit 500, the 500th
    // character leaves 501 and passes; the 501st makes it 502, and the error names position 501.
    if (position > first + limit) {
      throw ExpressionError(first + limit, "式が長すぎます（500 文字まで）");
    }
  }
  return characters;
}

bool IsPrime(char32_t c) { return c == U'\'' || c == U'\u2032'; }

class Lexer {
 public:
  // `primes`: a name takes the primes that follow it (y', as y'' = f(x, y, y') names it).
  Lexer(std::string_view text, int32_t first = 1, bool primes = false)
      : characters_(Characters(text, first)),
        end_(first + static_cast<int32_t>(characters_.size())),
        primes_(primes) {
    size_t i = 0;
    const std::string& separator = text::DecimalSeparator();
    separator_ = text::DecodeUtf8(separator, i);
  }

  // Ends the list with an End token placed one past the last character, so that the parser has a
  // token to look at and "x+" is refused at 3. i_ is not reset, so one Lexer yields its tokens
  // once.
  std::vector<Token> Tokens() {
    std::vector<Token> tokens;
    while (true) {
      while (i_ < characters_.size() && IsBlank(characters_[i_].code)) ++i_;
      if (i_ == characters_.size()) break;
      tokens.push_back(Next());
    }
    tokens.push_back({TokenKind::End, "", end_});
    return tokens;
  }

 private:
  // Past the end the answer is 0, which no test for a digit, letter, sign or prime accepts, so the
  // loops built on Peek stop there by themselves.
  char32_t Peek(size_t ahead = 0) const {
    return i_ + ahead < characters_.size() ? characters_[i_ + ahead].code : 0;
  }

  Token Next() {
    const Character c = characters_[i_];
    // A separator starts a number only when a digit follows: .5 is a number, while a lone
    // separator becomes a Stray token.
    if (IsDigit(c.code) || (c.code == separator_ && IsDigit(Peek(1)))) return Number();
    if (IsLetter(c.code)) return Name();
    // The tokens below are one character long and are consumed here; Number and Name advance i_
    // themselves.
    ++i_;
    switch (c.code) {
      case U'+': case U'-': case U'*': case U'/': case U'^':
        return {TokenKind::Operator, std::string(1, static_cast<char>(c.code)), c.position};
      case U'(': return {TokenKind::Open, "(", c.position};
      case U')': return {TokenKind::Close, ")", c.position};
      default: return {TokenKind::Stray, Shown(c.code), c.position};
    }
  }

  void Digits(std::string& text) {
    while (IsDigit(Peek())) {
      text += static_cast<char>(Peek());
      ++i_;
    }
  }

  // digits [separator digits] [(e|E) [sign] digits]: an exponent only where a digit follows,
  // so that 2e is 2 next to the constant e.
  Token Number() {
    const int32_t position = characters_[i_].position;
    std::string text;
    Digits(text);
    // The separator is taken at most once and needs no digit after it. With a point as separator,
    // 1.2.3 is cut into 1.2 and .3, and Primary then reports the missing operator between them.
    if (Peek() == separator_) {
      text += text::DecimalSeparator();
      ++i_;
      Digits(text);
    }
    // A sign moves the digit to look for one place further: in 1e-3 it is Peek(2), in 1e3 Peek(1).
    // In 2exp(x) an x follows the e, so the number ends at 2 and exp remains a name.
    const bool signed_exponent = Peek(1) == U'+' || Peek(1) == U'-';
    if ((Peek() == U'e' || Peek() == U'E') && IsDigit(Peek(signed_exponent ? 2 : 1))) {
      text += static_cast<char>(Peek());
      ++i_;
      if (signed_exponent) {
        text += static_cast<char>(Peek());
        ++i_;
      }
      Digits(text);
    }
    return {TokenKind::Number, text, position};
  }

  Token Name() {
    const int32_t position = characters_[i_].position;
    std::string text;
    // Digits belong to a name after its first letter, as y1 and log10 need. Letters run together
    // too, so "xy" is one unknown name and not a product.
    while (IsLetter(Peek()) || IsDigit(Peek())) {
      text += static_cast<char>(Peek());
      ++i_;
    }
    // Both prime characters are stored as ' to match the table's "y'". A run of primes stays in
    // one name, so y'' inside f is refused as an unknown name.
    while (primes_ && IsPrime(Peek())) {
      text += '\'';
      ++i_;
    }
    return {TokenKind::Name, text, position};
  }

  std::vector<Character> characters_;
  // Computed from characters_.size(), so it must stay declared after characters_.
  int32_t end_;
  bool primes_;
  size_t i_ = 0;
  char32_t separator_;
};

}  // namespace

// Full-width ASCII (U+FF01 … U+FF5E) and the typeset operators as the ASCII the grammar uses.
char32_t AsciiForm(char32_t code) {
  // Keeps the distance from the start of the range: U+FF11 is 0x10 past U+FF01 and becomes 0x31,
  // the digit 1. The full-width semicolon becomes U';' in the same way, which SplitParts relies
  // on.
  if (code >= 0xFF01 && code <= 0xFF5E) return code - 0xFF01 + 0x21;
  switch (code) {
    case 0x3000: return U' ';  // ideographic space
    case 0x00D7: return U'*';  // ×
    case 0x00F7: return U'/';  // ÷
    case 0x2212: return U'-';  // minus sign
    default: return code;
  }
}

// Each grammar rule is a method that consumes its tokens and appends its operation after the code
// of its operands, so the output is postfix without a tree. Precedence is the call order Sum,
// Product, Unary, Power, Primary, and parentheses lead back to Sum. The first error throws and
// ends the parse. An object serves one Parse, which moves the result out.
class ExpressionParser {
 public:
  ExpressionParser(std::string_view text, NameRule kind, int32_t first = 1)
      : tokens_(Lexer(text, first, kind.kind == ExpressionKind::SecondOrder).Tokens()),
        kind_(kind),
        first_(first) {}

  Expression Parse() {
    // A blank text is reported where it begins, not at the End token: in "y1; ; y1" the second
    // part starts at 4, though its End stands at 5.
    if (Peek().kind == TokenKind::End) throw ExpressionError(first_, "式がありません");
    Sum();
    const Token& rest = Peek();
    if (rest.kind == TokenKind::Close) {
      throw ExpressionError(rest.position, ") に対応する ( がありません");
    }
    // Chain and Power consume the operators that can follow an operand, and Primary refuses a
    // number, name or ( there, which leaves only the stray character.
    if (rest.kind != TokenKind::End) Unexpected(rest);  // only a stray character is left
    // Compiling needs the finished postfix code, since SmallIntegerExponent may still rewrite its
    // tail during the parse.
    result_.compiled_ = expression_detail::Compile(result_.code_, result_.numbers_);
    return std::move(result_);
  }

 private:
  // next_ stays within the list because only Primary can take the End token, and it steps back and
  // throws.
  const Token& Peek() const { return tokens_[next_]; }
  const Token& Take() { return tokens_[next_++]; }
  bool PeekOperator(std::string_view which) const {
    return Peek().kind == TokenKind::Operator && which.find(Peek().text) != std::string_view::npos;
  }
  bool TakeOperator(std::string_view which) {
    if (!PeekOperator(which)) return false;
    ++next_;
    return true;
  }

  void Emit(Operation operation, uint16_t number = 0) {
    result_.code_.push_back({operation, number});
  }

  void Sum() { Chain(&ExpressionParser::Product, "+-", Operation::Add, Operation::Subtract); }
  void Product() { Chain(&ExpressionParser::Unary, "*/", Operation::Multiply, Operation::Divide); }

  // operand { (first | second) operand }, from the left.
  void Chain(void (ExpressionParser::*operand)(), std::string_view operators, Operation first,
             Operation second) {
    (this->*operand)();
    // Emitting after each right operand makes the chain group from the left: "8-3-2" becomes 8 3 -
    // 2 -, which is 3.
    while (PeekOperator(operators)) {
      // The first character of `operators` stands for `first`, so the string and the two
      // operations must be given in the same order.
      const bool is_first = Take().text[0] == operators[0];
      (this->*operand)();
      Emit(is_first ? first : second);
    }
  }

  // Signs are gathered in a loop: a long run of them costs no depth.
  void Unary() {
    int negations = 0;
    while (PeekOperator("+-")) {
      if (Take().text == "-") ++negations;
    }
    Power();
    // The signs come after the power's code, so -x^2 negates the square. Each minus gets its own
    // Negate; pairs are not cancelled.
    for (int i = 0; i < negations; ++i) Emit(Operation::Negate);
  }

  void Power() {
    Primary();
    if (PeekOperator("^")) {
      // Recorded before the exponent is parsed, so that the positions stay in text order when the
      // exponent holds calls of its own. It counts even if the step becomes an IntegerPower.
      result_.call_positions_.push_back(Take().position);
      const size_t exponent_start = result_.code_.size();
      // Going through Unary allows x^-2 and makes ^ group from the right, because the exponent
      // takes any further ^ itself. "2^3^2" gives 2, 3, IntegerPower 2, Power.
      Unary();
      if (!SmallIntegerExponent(exponent_start)) Emit(Operation::Power);
    }
  }

  // An exponent typed as an integer of at most 64, signed or not, becomes one IntegerPower
  // step: x^2 costs one multiplication instead of Power's tests, with the same bits.
  bool SmallIntegerExponent(size_t start) {
    std::vector<Instruction>& code = result_.code_;
    const size_t length = code.size() - start;
    // The exponent's code is one Number, or a Number and one Negate. Parentheses leave no code, so
    // x^(-2) qualifies like x^-2, while x^--2 has three instructions and stays a Power.
    if (code[start].operation != Operation::Number || length > 2) return false;
    if (length == 2 && code[start + 1].operation != Operation::Negate) return false;
    const Extended value = result_.numbers_[code[start].number];
    // The value decides, not the spelling, so 2.0 counts as an integer. A number token carries no
    // sign, so only the upper bound needs a test.
    if (NearbyInt(value) != value || value > Extended(elementary::kLargestSquaringPower)) {
      return false;
    }
    const int power = static_cast<int>(ToDouble(value));
    // Built before the resize, which drops the instruction it reads. For x^-2 the code X, Number,
    // Negate becomes X, IntegerPower with power -2; the number index still leads to the exponent
    // as typed.
    const Instruction step{Operation::IntegerPower, code[start].number,
                           static_cast<int8_t>(length == 2 ? -power : power)};
    code.resize(start);
    code.push_back(step);
    return true;
  }

  void Primary() {
    const Token& token = Take();
    switch (token.kind) {
      case TokenKind::Number: NumberValue(token); break;
      case TokenKind::Name: NameValue(token); break;
      case TokenKind::Open: Parenthesised(token); break;
      default: --next_; Unexpected(token);
    }
    const Token& after = Peek();
    // A complete operand followed directly by the start of another is an implicit product.
    // Checking here covers numbers, names, calls and parentheses alike; after a call or a group
    // the message shows ")" as the left side.
    if (after.kind == TokenKind::Number || after.kind == TokenKind::Name ||
        after.kind == TokenKind::Open) {
      const std::string& before = tokens_[next_ - 1].text;
      throw ExpressionError(after.position, before + " と " + after.text +
                                                " の間に演算子がありません（掛け算は " + before +
                                                "*" + after.text + " と書きます）");
    }
  }

  // Where an operand should start, or where the text should have ended.
  [[noreturn]] void Unexpected(const Token& token) {
    if (token.kind == TokenKind::Stray) {
      std::string reason = "'" + token.text + "' は式に使えない文字です";
      // These are probably meant as a decimal separator, so the message adds the one the locale
      // uses.
      if (token.text == "." || token.text == ",") {
        reason += "（小数点は '" + text::DecimalSeparator() + "'）";
      }
      throw ExpressionError(token.position, reason);
    }
    throw ExpressionError(token.position, "数、変数、関数または ( がありません");
  }

  void NumberValue(const Token& token) {
    try {
      // numbers_ and number_texts_ grow together, so one index serves both. A Fault from reading
      // is turned into an ExpressionError with the token's position, before either has grown.
      result_.numbers_.push_back(text::ReadFloat(token.text));
    } catch (const Fault&) {
      throw ExpressionError(token.position, token.text + " は数として大きすぎるか小さすぎます");
    }
    result_.number_texts_.push_back(token.text);
    Emit(Operation::Number, static_cast<uint16_t>(result_.numbers_.size() - 1));
  }

  void NameValue(const Token& token) {
    const NameEntry* entry = FindName(token.text);
    if (entry == nullptr) {
      throw ExpressionError(token.position, "'" + token.text + "' という名前はありません（使える名前: " +
                                                NameList(kind_, false) + "）");
    }
    if (!Allowed(*entry, kind_)) {
      const std::string variables = NameList(kind_, true);
      // The system's size explains the refusal only for a component such as y3 in a system of 2.
      // For y, whose component is -1, the list of variables is enough.
      const std::string size =
          kind_.kind == ExpressionKind::System && entry->component >= 0
              ? text::Format("この連立方程式は %d 成分です。", {kind_.components})
              : std::string();
      throw ExpressionError(token.position,
                            token.text + " はこの式では使えません（" + size +
                                (variables.empty() ? "使える名前: " + NameList(kind_, false)
                                                   : "使える変数: " + variables) +
                                "）");
    }
    if (!entry->function) {
      // Without the max, the -1 of a name that is no component would wrap to 65535 in the unsigned
      // index.
      Emit(entry->operation, static_cast<uint16_t>(std::max<int8_t>(entry->component, 0)));
      return;
    }
    const Token& open = Peek();
    if (open.kind != TokenKind::Open) {
      throw ExpressionError(open.position, token.text + " の後に ( がありません");
    }
    // Noted before the argument is parsed, so an outer function precedes the inner ones in
    // call_positions_; its operation is emitted after the argument, as postfix needs.
    result_.call_positions_.push_back(token.position);
    Take();
    Parenthesised(open);
    Emit(entry->operation);
  }

  // After its "(": the inside and the ")".
  void Parenthesised(const Token& open) {
    // Bounds the recursion through parentheses: the 65th open level is refused at its "(". Chains
    // of ^ recurse as well, but the length limit bounds those.
    if (++depth_ > kMaxExpressionNesting) {
      throw ExpressionError(open.position, "括弧の入れ子が深すぎます（64 段まで）");
    }
    Sum();
    if (Peek().kind != TokenKind::Close) {
      // A character that cannot be used is reported as such; otherwise "(x" followed by one would
      // be told that a ) is missing.
      if (Peek().kind == TokenKind::Stray) Unexpected(Peek());
      throw ExpressionError(Peek().position, ") がありません");
    }
    Take();
    --depth_;
  }

  std::vector<Token> tokens_;
  size_t next_ = 0;
  NameRule kind_;
  int32_t first_;
  int depth_ = 0;
  Expression result_;
};

Expression ParseExpression(std::string_view text, ExpressionKind kind) {
  // The component count stays 0 here, so with ExpressionKind::System no y1 … y4 would be allowed.
  // ParseSystem and ParseSystemQuantity pass the real size.
  return ExpressionParser(text, {kind}).Parse();
}

Expression ParseExpressionPart(const TextPart& part, ExpressionKind kind) {
  return ExpressionParser(part.text, {kind}, part.position).Parse();
}

std::vector<TextPart> SplitParts(std::string_view text) {
  std::vector<TextPart> parts;
  size_t start = 0;
  int32_t start_position = 1;
  int32_t position = 1;
  for (size_t i = 0; i < text.size();) {
    const size_t offset = i;
    const char32_t code = AsciiForm(text::DecodeUtf8(text, i));
    // Counts the separator too before it is tested, so the next part starts one past it: in "1; 0"
    // the ";" is character 2 and the second part starts at 3.
    ++position;
    if (code != U';') continue;
    parts.push_back({std::string(text.substr(start, offset - start)), start_position});
    start = i;
    start_position = position;
  }
  // The rest is added even when empty, so the result has at least one part, and a closing ";"
  // yields an empty last part that the parser refuses.
  parts.push_back({std::string(text.substr(start)), start_position});
  return parts;
}

namespace {

constexpr std::string_view kSecondOrderHead = "y''";

// Where f begins in "y'' = f": the part after "=", or nothing when the text does not start so.
std::optional<TextPart> SecondOrderRight(const TextPart& whole) {
  std::vector<Character> characters;
  try {
    // A text has no more characters than bytes, so this limit does not cut in. The 500-character
    // limit is applied later to the right-hand side alone.
    characters = Characters(whole.text, whole.position, static_cast<int32_t>(whole.text.size()));
  } catch (const ExpressionError&) {
    return std::nullopt;
  }
  size_t i = 0;
  const auto skip_blanks = [&] {
    while (i < characters.size() && IsBlank(characters[i].code)) ++i;
  };
  skip_blanks();
  for (const char head : kSecondOrderHead) {
    const char32_t c = i < characters.size() ? characters[i].code : 0;
    // Either prime character matches, and no blank may stand between y and its primes. Past the
    // end c is 0, which fails both comparisons.
    if (head == '\'' ? !IsPrime(c) : c != static_cast<char32_t>(head)) return std::nullopt;
    ++i;
  }
  skip_blanks();
  if (i == characters.size() || characters[i].code != U'=') return std::nullopt;
  // When "=" is the last character the part is empty, and its parse reports the missing expression
  // right after the "=". For "y'' = -y" the "=" is character 5, so the part is " -y" at 6.
  const size_t after = i + 1 < characters.size() ? characters[i + 1].offset : whole.text.size();
  return TextPart{whole.text.substr(after), characters[i].position + 1};
}

bool NamesComponent(std::string_view text) {
  try {
    for (const Token& token : Lexer(text).Tokens()) {
      const NameEntry* entry = token.kind == TokenKind::Name ? FindName(token.text) : nullptr;
      // Whole names are compared, so "xy1" does not count. The system bit leaves out y', which has
      // a component index but belongs to the second-order form.
      if (entry != nullptr && (entry->kinds & kSystem) != 0 && entry->component >= 0) return true;
    }
  } catch (const ExpressionError&) {
    // too long to be anything: the equation's own parse says so
  }
  return false;
}

}  // namespace

Expression ParseSystemQuantity(std::string_view text, const TypedSystem& system) {
  const NameRule rule = system.second_order ? NameRule{ExpressionKind::SecondOrder}
                                            : NameRule{ExpressionKind::System, system.size()};
  return ExpressionParser(text, rule).Parse();
}

bool IsSystemText(std::string_view text) {
  return SplitParts(text).size() > 1 || SecondOrderRight({std::string(text), 1}) ||
         NamesComponent(text);
}

TypedSystem ParseSystem(std::string_view text) {
  const std::vector<TextPart> parts = SplitParts(text);
  TypedSystem system;
  if (const std::optional<TextPart> right = SecondOrderRight(parts.front())) {
    if (parts.size() > 1) {
      // The position before the second part is that of the ";" itself: in "y''=x; y" the part
      // starts at 7 and the error names 6.
      throw ExpressionError(parts[1].position - 1,
                            "y'' = の式は一つだけ書きます（連立方程式は y1 … y4 で書きます）");
    }
    system.second_order = true;
    // The side y1' = y2 is made by parsing y', which yields component 1. It must come first, as
    // the index in right_sides is the component's index.
    system.right_sides.push_back(ParseExpressionPart({"y'", 1}, ExpressionKind::SecondOrder));
    system.right_sides.push_back(
        ExpressionParser(right->text, {ExpressionKind::SecondOrder}, right->position).Parse());
    return system;
  }
  const auto size = static_cast<int32_t>(parts.size());
  if (size > kMostSystemComponents) {
    // Points at the fourth ";", where the surplus part begins. Testing the count before any side
    // is parsed lets this message win over errors within the sides.
    throw ExpressionError(parts[kMostSystemComponents].position - 1,
                          text::Format("連立方程式は %d 成分までです", {kMostSystemComponents}));
  }
  for (const TextPart& part : parts) {
    // Each side gets the total number of parts as its component count, so the first side may
    // already name the last component.
    system.right_sides.push_back(
        ExpressionParser(part.text, {ExpressionKind::System, size}, part.position).Parse());
  }
  return system;
}

}  // namespace odestep
