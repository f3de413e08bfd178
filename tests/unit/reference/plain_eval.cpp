// The plain expression evaluator, kept for the differential test only: the
// six passes over a working text as they were written first, every scan
// with strncmp and strlen, numbers through snprintf and strtod. The
// engine's evaluator must give the same texts and messages to the byte.
#include "tests/unit/reference/plain_eval.h"

#include <array>
#include <cctype>
#include <cerrno>
#include <cfenv>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string>

#include "engine/expr/eval.h"
#include "engine/expr/eval_internal.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"

// Limits and shared pieces.
// Pieces of the expression evaluator shared by its source files.

namespace vorn::plain {

// Longest expression text and longest working text after preparation.
inline constexpr size_t kMaxExpression = 84;
// The preparation may put "0+" in front of a full-length text.
inline constexpr size_t kPrefixRoom = 2;
// Storage of a working text, an operand or a result: room for the
// longest text plus slack so that a too-long candidate can be measured.
inline constexpr size_t kTextCapacity = 256;
// Nesting of groups and decimals directives (bounded by the text length;
// this is a safety net).
inline constexpr int kMaxDepth = 64;

inline constexpr const char* kDefaultNumberFormat = "%1.3f";

bool is_quote(char c);

// Length of the operator word that starts at s, or 0.
size_t operator_length(const char* s);
// Length of the built-in function name that starts at s, or 0.
size_t function_length(const char* s);
// The operator word, else the function name, that starts at s (0: none).
size_t operator_or_function_length(const char* s);

// Number conversions of texts: 32-bit wrapping atol and strtod.
int32_t text_to_int32(const char* s);
double text_to_double(const char* s);

// Messages are recorded by the engine's own recorder.
using expr::record_message;

// Writes v with a printf number format; a value that is not a number is
// "+NAN", infinities are "+INF" and "-INF". Returns the text's length
// (possibly larger than size - 1, as snprintf does).
int write_number(double v, const char* format, char* out, size_t size);

// The built-in function of `length` characters named at `name`, applied to
// x. A maths-library error records "Math error" with the function's name;
// the library's substitute value is returned.
double apply_function(const char* name, size_t length, double x);
// pow with the same error recording.
double checked_pow(double base, double exponent);

}  // namespace vorn::plain

// The fixed-size text.
// The fixed-size text the evaluator works on: the working text, operands
// and results. It never allocates and never overflows: a text that does
// not fit is refused.


namespace vorn::plain {

class Text {
 public:
  static constexpr size_t npos = static_cast<size_t>(-1);

  Text() { buf_[0] = 0; }

  // false (and the text unchanged) when n characters do not fit.
  bool assign(const char* s, size_t n) {
    if (n >= buf_.size()) return false;
    std::memmove(buf_.data(), s, n);
    len_ = n;
    buf_[len_] = 0;
    return true;
  }
  bool assign(const char* s) { return assign(s, std::strlen(s)); }

  size_t size() const { return len_; }
  bool empty() const { return len_ == 0; }
  const char* c_str() const { return buf_.data(); }
  // The text from position i (the empty text past the end).
  const char* from(size_t i) const { return buf_.data() + (i < len_ ? i : len_); }
  // The character at i, or 0 past the end.
  char operator[](size_t i) const { return i < len_ ? buf_[i] : '\0'; }
  void set(size_t i, char c) {
    if (i < len_) buf_[i] = c;
  }

  // Replaces [start, end) by n characters of s; false when it does not fit.
  bool replace(size_t start, size_t end, const char* s, size_t n) {
    if (start > end || end > len_) return false;
    const size_t new_len = len_ - (end - start) + n;
    if (new_len >= buf_.size()) return false;
    std::memmove(buf_.data() + start + n, buf_.data() + end, len_ - end + 1);
    std::memcpy(buf_.data() + start, s, n);
    len_ = new_len;
    return true;
  }
  bool push_back(char c) {
    if (len_ + 1 >= buf_.size()) return false;
    buf_[len_++] = c;
    buf_[len_] = 0;
    return true;
  }
  void clear() {
    len_ = 0;
    buf_[0] = 0;
  }

 private:
  std::array<char, kTextCapacity> buf_;
  size_t len_ = 0;
};

}  // namespace vorn::plain

// Scanning and operands (declarations).
// Scanning the working text and taking operands.


namespace vorn::plain {

// Position of the partner of the quote character at i (the next
// occurrence of the same character), or Text::npos.
size_t quoted_run_end(const Text& w, size_t i);
// Position of the previous occurrence of the quote character at i.
size_t quoted_run_start(const Text& w, size_t i);
// The position after the scanning unit at i: one character, or a quoted
// run with the quoted runs and blanks directly after it.
size_t next_unit(const Text& w, size_t i);

// Reads an operand forward from `from`: steps over the operator word there
// (when step_operator), blanks and negative markers, then takes a group,
// a quoted run or a plain text. The operand's text in w is blanked; a
// negated operand gets "-" in front. -1 with a recorded message.
int read_operand(Text& w, size_t from, bool step_operator, Text& operand);
// The left operand of the operator at p ("0" at the first position).
int left_operand(Text& w, size_t p, Text& operand);

// The recursive evaluation of a group or a decimals directive.
int evaluate_text(const char* text, Text& result);

}  // namespace vorn::plain

// Operators and results (declarations).
// The operators of the six passes and the texts of their results.


namespace vorn::plain {

enum class Op {
  Not, Int, Fix, Function,         // pass 1
  Pow, Mul, Mod, Div,              // pass 2
  Concat, Add, Sub,                // pass 3
  Lt, Gt, Le, Ge, Eq, Ne,          // pass 4
  Nand, And,                       // pass 5
  Nor, Xor, Xnor, Or               // pass 6
};

inline constexpr int kPassCount = 6;

struct OpMatch {
  Op op;
  size_t length;
};

// The operator of `pass` (1 to 6) that starts at s, tried in the pass's
// order; false when none of the pass's operators starts there.
bool match_pass_operator(int pass, const char* s, OpMatch& match);
bool is_unary(Op op);

// The result of a unary operator of pass 1 (not the directive) applied to
// x; `name` is where the function name starts. -1 with a message.
int unary_result(Op op, const char* name, size_t length, const Text& x, Text& result);
// The result of a binary operator. -1 with a message.
int binary_result(Op op, const Text& left, const Text& right, Text& result);

// Writes v with the current number format into result; -1 when too long.
int number_result(double v, const char* format, Text& result);

}  // namespace vorn::plain

// Built-in functions and number writing.
// Built-in functions and powers, with the detection of maths errors
// (domain, pole and overflow) that the evaluator records as "Math error".


namespace vorn::plain {

namespace {

using Unary = double (*)(double);

struct Function {
  const char* name;
  Unary fn;
};

double absolute(double x) { return std::fabs(x); }

const Function kFunctions[] = {
    {"log10", [](double x) { return std::log10(x); }},
    {"floor", [](double x) { return std::floor(x); }},
    {"ceil", [](double x) { return std::ceil(x); }},
    {"tanh", [](double x) { return std::tanh(x); }},
    {"sinh", [](double x) { return std::sinh(x); }},
    {"cosh", [](double x) { return std::cosh(x); }},
    {"sqrt", [](double x) { return std::sqrt(x); }},
    {"atan", [](double x) { return std::atan(x); }},
    {"asin", [](double x) { return std::asin(x); }},
    {"acos", [](double x) { return std::acos(x); }},
    {"exp", [](double x) { return std::exp(x); }},
    {"tan", [](double x) { return std::tan(x); }},
    {"sin", [](double x) { return std::sin(x); }},
    {"cos", [](double x) { return std::cos(x); }},
    {"log", [](double x) { return std::log(x); }},
    {"abs", absolute},
};

constexpr int kErrorExceptions = FE_INVALID | FE_DIVBYZERO | FE_OVERFLOW;

void clear_error_state() {
  errno = 0;
  std::feclearexcept(FE_ALL_EXCEPT);
}

// A library error: an exception flag, EDOM, or a result that is not a
// number or infinite although the arguments were finite.
bool library_error(double result, bool finite_arguments) {
  if (std::fetestexcept(kErrorExceptions)) return true;
  if (errno == EDOM) return true;
  return finite_arguments && (std::isnan(result) || std::isinf(result));
}

}  // namespace

double apply_function(const char* name, size_t length, double x) {
  for (const Function& f : kFunctions) {
    if (std::strlen(f.name) != length || std::strncmp(f.name, name, length) != 0) continue;
    clear_error_state();
    const double r = f.fn(x);
    if (f.fn != absolute && library_error(r, std::isfinite(x)))
      record_message("Math error", f.name);
    return r;
  }
  return x;
}

double checked_pow(double base, double exponent) {
  clear_error_state();
  const double r = std::pow(base, exponent);
  if (library_error(r, std::isfinite(base) && std::isfinite(exponent)))
    record_message("Math error", "pow");
  return r;
}

int write_number(double v, const char* format, char* out, size_t size) {
  if (std::isnan(v)) return std::snprintf(out, size, "+NAN");
  if (std::isinf(v)) return std::snprintf(out, size, v > 0 ? "+INF" : "-INF");
  // A zero is written without a sign.
  if (v == 0.0) v = 0.0;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wformat-nonliteral"
  return std::snprintf(out, size, format, v);
#pragma GCC diagnostic pop
}

}  // namespace vorn::plain

// Operator words, numbers and the attribute test.
// Operator words, function names, number conversions and the attribute
// test of the evaluator.


namespace vorn::plain {

namespace {

bool starts_with(const char* s, const char* word) {
  return std::strncmp(s, word, std::strlen(word)) == 0;
}

// The first word of `words` that starts at s; its length, or 0.
size_t first_match(const char* s, std::initializer_list<const char*> words) {
  for (const char* w : words)
    if (starts_with(s, w)) return std::strlen(w);
  return 0;
}

// The most digits a number may have before its point (unless they are
// the whole text).
constexpr int kMaxDigits = 11;

bool attribute_is(const char* attribute, const char* name, size_t chars) {
  return std::strncmp(attribute, name, chars) == 0;
}

// The number test of "int" (allow_point false) and "float"/"num".
int number_test(const char* text, bool allow_point) {
  int digits = 0;
  bool sign_seen = false;
  bool point_seen = false;
  for (const char* p = text; *p; ++p) {
    if (digits == kMaxDigits && !point_seen) {
      record_message("Numeric overflow");
      return 0;
    }
    const unsigned char c = static_cast<unsigned char>(*p);
    if (std::isdigit(c)) {
      ++digits;
    } else if (std::isspace(c)) {
      continue;
    } else if ((c == '+' || c == '-') && !sign_seen && digits == 0) {
      sign_seen = true;
    } else if (c == '.' && allow_point && !point_seen) {
      point_seen = true;
    } else {
      return 0;
    }
  }
  return digits > 0 ? 1 : 0;
}

}  // namespace

bool is_quote(char c) { return c == '"' || c == '\'' || c == kValueQuote; }

size_t operator_length(const char* s) {
  const unsigned char c = static_cast<unsigned char>(s[0]);
  if (c == 0 || std::isdigit(c) || std::isspace(c)) return 0;
  if (c == ',') return 1;
  switch (c) {
    case 'n': return first_match(s, {"nand", "not", "nor", "ne"});
    case 'x': return first_match(s, {"xnor", "xor"});
    case 'l': return first_match(s, {"lt", "le"});
    case 'g': return first_match(s, {"gt", "ge"});
    default: break;
  }
  if (std::isalpha(c)) return first_match(s, {"and", "fix", "int", "or", "eq"});
  if (starts_with(s, "**")) return 2;
  if (std::strchr("()/*-+&", c) || s[0] == g_options.modulus_char) return 1;
  return 0;
}

size_t function_length(const char* s) {
  return first_match(s, {"log10", "floor", "tanh", "sqrt", "sinh", "cosh",
                         "ceil", "atan", "asin", "acos", "tan", "sin", "log",
                         "exp", "cos", "abs"});
}

size_t operator_or_function_length(const char* s) {
  const size_t n = operator_length(s);
  return n ? n : function_length(s);
}

int32_t text_to_int32(const char* s) {
  while (std::isspace(static_cast<unsigned char>(*s))) ++s;
  bool negative = false;
  if (*s == '+' || *s == '-') negative = *s++ == '-';
  uint32_t value = 0;
  while (std::isdigit(static_cast<unsigned char>(*s)))
    value = value * 10u + static_cast<uint32_t>(*s++ - '0');
  if (negative) value = 0u - value;
  return static_cast<int32_t>(value);
}

double text_to_double(const char* s) { return std::strtod(s, nullptr); }

int test_attribute(const char* text, const char* attribute) {
  if (!text) text = "";
  if (!attribute) attribute = "";
  if (attribute_is(attribute, "oper", 4))
    return operator_or_function_length(text) ? 1 : 0;
  if (attribute_is(attribute, "function", 8)) return function_length(text) ? 1 : 0;
  if (attribute_is(attribute, "int", 3)) return number_test(text, false);
  if (attribute_is(attribute, "float", 5) || attribute_is(attribute, "num", 3))
    return number_test(text, true);
  return record_message("Unknown attribute");
}

}  // namespace vorn::plain

// Scanning units and taking operands.
// Scanning units of the working text and taking the operands of an
// operator.


namespace vorn::plain {

namespace {

constexpr size_t npos = Text::npos;

// The ")" that closes the "(" at open (nesting counted, quoted runs
// skipped), or npos.
size_t matching_close(const Text& w, size_t open) {
  int level = 0;
  size_t i = open;
  while (i < w.size()) {
    const char c = w[i];
    if (is_quote(c)) {
      const size_t q = quoted_run_end(w, i);
      if (q == npos) return npos;
      i = q + 1;
      continue;
    }
    if (c == '(') ++level;
    if (c == ')' && --level == 0) return i;
    ++i;
  }
  return npos;
}

// The "(" that opens the ")" at close, scanning backwards, or npos.
size_t matching_open(const Text& w, size_t close) {
  int level = 0;
  size_t i = close;
  for (;;) {
    const char c = w[i];
    if (is_quote(c) && i != close) {
      const size_t q = quoted_run_start(w, i);
      if (q != npos) i = q;
    } else if (c == ')') {
      ++level;
    } else if (c == '(' && --level == 0) {
      return i;
    }
    if (i == 0) return npos;
    --i;
  }
}

int take_group(Text& w, size_t open, bool& negate, Text& operand, size_t& end) {
  const size_t close = matching_close(w, open);
  if (close == npos) return record_message("Unmatched '('");
  Text inner;
  inner.assign(w.from(open + 1), close - open - 1);
  Text value;
  if (evaluate_text(inner.c_str(), value) < 0) return -1;
  if (value[0] == '-') {
    negate = !negate;
    operand.assign(value.from(1));
  } else {
    operand = value;
  }
  end = close + 1;
  return 0;
}

int take_quoted(const Text& w, size_t open, Text& operand, size_t& end) {
  const size_t close = quoted_run_end(w, open);
  if (close == npos) return record_message("Unmatched quote mark");
  if (close == open + 1) return record_message("Null operand");
  operand.assign(w.from(open + 1), close - open - 1);
  end = close + 1;
  return 0;
}

// Plain text up to the next operator word or function name.
int take_plain(const Text& w, size_t start, Text& operand, size_t& end) {
  size_t k = start;
  while (k < w.size() && operator_or_function_length(w.from(k)) == 0) {
    if (is_quote(w[k])) {
      const size_t q = quoted_run_end(w, k);
      k = q == npos ? w.size() : q + 1;
    } else {
      ++k;
    }
  }
  if (k == start) return record_message("Null operand");
  operand.assign(w.from(start), k - start);
  end = k;
  return 0;
}

}  // namespace

size_t quoted_run_end(const Text& w, size_t i) {
  const char q = w[i];
  for (size_t j = i + 1; j < w.size(); ++j)
    if (w[j] == q) return j;
  return npos;
}

size_t quoted_run_start(const Text& w, size_t i) {
  const char q = w[i];
  for (size_t j = i; j-- > 0;)
    if (w[j] == q) return j;
  return npos;
}

size_t next_unit(const Text& w, size_t i) {
  if (!is_quote(w[i])) return i + 1;
  while (i < w.size()) {
    if (is_quote(w[i])) {
      const size_t q = quoted_run_end(w, i);
      if (q == npos) return w.size();
      i = q + 1;
    } else if (w[i] == ' ') {
      ++i;
    } else {
      break;
    }
  }
  return i;
}

int read_operand(Text& w, size_t from, bool step_operator, Text& operand) {
  if (from >= w.size()) {
    operand.assign("0");
    return 0;
  }
  size_t i = from + (step_operator ? operator_or_function_length(w.from(from)) : 0);
  const size_t text_start = i;
  bool negate = false;
  while (w[i] == ' ' || w[i] == '^') {
    if (w[i] == '^') negate = !negate;
    ++i;
  }
  size_t end = i;
  int status;
  if (w[i] == '(')
    status = take_group(w, i, negate, operand, end);
  else if (is_quote(w[i]))
    status = take_quoted(w, i, operand, end);
  else
    status = take_plain(w, i, operand, end);
  if (status < 0) return -1;
  for (size_t k = text_start; k < end; ++k) w.set(k, ' ');
  if (negate && !operand.replace(0, 0, "-", 1))
    return record_message("Max string size would be exceeded");
  return 0;
}

int left_operand(Text& w, size_t p, Text& operand) {
  if (p == 0) {
    operand.assign("0");
    return 0;
  }
  size_t i = p - 1;
  bool at_operator = false;
  for (;;) {
    const char c = w[i];
    if (c == ')') {
      i = matching_open(w, i);
      if (i == npos) return record_message("Unmatched ')'");
    } else if (is_quote(c)) {
      i = quoted_run_start(w, i);
      if (i == npos) return record_message("Unmatched quote mark");
    } else if (operator_or_function_length(w.from(i))) {
      at_operator = true;
      break;
    }
    if (i == 0) break;
    --i;
  }
  return read_operand(w, i, at_operator, operand);
}

}  // namespace vorn::plain

// Operator results.
// The operators of the evaluator's passes and their results.



namespace vorn::plain {

namespace {

struct Spelling {
  const char* text;
  Op op;
};

constexpr Spelling kPass2[] = {{"**", Op::Pow}, {"*", Op::Mul}, {"/", Op::Div}};
constexpr Spelling kPass3[] = {{"&", Op::Concat}, {"+", Op::Add}, {"-", Op::Sub}};
constexpr Spelling kPass4[] = {{"lt", Op::Lt}, {"gt", Op::Gt}, {"le", Op::Le},
                               {"ge", Op::Ge}, {"eq", Op::Eq}, {"ne", Op::Ne}};
constexpr Spelling kPass5[] = {{"nand", Op::Nand}, {"and", Op::And}};
constexpr Spelling kPass6[] = {{"nor", Op::Nor}, {"xor", Op::Xor}, {"xnor", Op::Xnor},
                               {"or", Op::Or}};
constexpr Spelling kPass1Words[] = {{"not", Op::Not}, {"int", Op::Int}, {"fix", Op::Fix}};

template <size_t N>
bool match_spellings(const Spelling (&table)[N], const char* s, OpMatch& m) {
  for (const Spelling& sp : table) {
    const size_t n = std::strlen(sp.text);
    if (std::strncmp(s, sp.text, n) == 0) {
      m = {sp.op, n};
      return true;
    }
  }
  return false;
}

bool is_numeric_operand(const Text& x) {
  return test_attribute(x.c_str(), "float") == 1 || std::strcmp(x.c_str(), "null") == 0;
}

int integer_result(long value, Text& result) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%ld", value);
  result.assign(buf);
  return 0;
}

// Logic results are written as the low 16 bits, signed.
int logic_result(int32_t value, Text& result) {
  return integer_result(static_cast<int16_t>(static_cast<uint16_t>(value)), result);
}

int32_t remainder_of(int32_t a, int32_t b) {
  if (b == -1) return 0;  // also INT32_MIN % -1, which would trap
  return a % b;
}

int arithmetic_result(Op op, double a, double b, const Text& left, const Text& right,
                      Text& result) {
  const char* format = g_number_format.c_str();
  switch (op) {
    case Op::Pow: return number_result(checked_pow(a, b), format, result);
    case Op::Mul: return number_result(a * b, format, result);
    case Op::Div:
      if (b == 0.0) return record_message("Divide by zero");
      return number_result(a / b, format, result);
    case Op::Mod: {
      const int32_t divisor = text_to_int32(right.c_str());
      if (divisor == 0) return record_message("Divide by zero");
      return number_result(remainder_of(text_to_int32(left.c_str()), divisor), format,
                           result);
    }
    case Op::Add: return number_result(a + b, format, result);
    case Op::Sub: return number_result(a - b, format, result);
    case Op::Lt: return integer_result(a < b, result);
    case Op::Gt: return integer_result(a > b, result);
    case Op::Le: return integer_result(a <= b, result);
    case Op::Ge: return integer_result(a >= b, result);
    default: break;
  }
  const int32_t x = text_to_int32(left.c_str());
  const int32_t y = text_to_int32(right.c_str());
  switch (op) {
    case Op::Nand: return logic_result((x & y) ^ 1, result);
    case Op::And: return logic_result(x & y, result);
    case Op::Nor: return logic_result((x | y) ^ 1, result);
    case Op::Xor: return logic_result(x ^ y, result);
    case Op::Xnor: return logic_result((x ^ y) ^ 1, result);
    case Op::Or: return logic_result(x | y, result);
    default: return 0;
  }
}

int concatenation(const Text& left, const Text& right, Text& result) {
  result.clear();
  bool fits = result.push_back(kValueQuote);
  for (const char* p = left.c_str(); *p && fits; ++p) fits = result.push_back(*p);
  for (const char* p = right.c_str(); *p && fits; ++p) fits = result.push_back(*p);
  if (!fits || !result.push_back(kValueQuote))
    return record_message("Max string size would be exceeded");
  return 0;
}

int comparison(Op op, const Text& left, const Text& right, Text& result) {
  bool equal;
  if (test_attribute(left.c_str(), "float") == 1 && test_attribute(right.c_str(), "float") == 1)
    equal = text_to_double(left.c_str()) == text_to_double(right.c_str());
  else
    equal = std::strcmp(left.c_str(), right.c_str()) == 0;
  return integer_result(op == Op::Eq ? equal : !equal, result);
}

}  // namespace

bool match_pass_operator(int pass, const char* s, OpMatch& m) {
  switch (pass) {
    case 1:
      if (match_spellings(kPass1Words, s, m)) return true;
      if (const size_t n = function_length(s)) {
        m = {Op::Function, n};
        return true;
      }
      return false;
    case 2:
      if (s[0] != 0 && s[0] == g_options.modulus_char) {
        m = {Op::Mod, 1};
        return true;
      }
      return match_spellings(kPass2, s, m);
    case 3: return match_spellings(kPass3, s, m);
    case 4: return match_spellings(kPass4, s, m);
    case 5: return match_spellings(kPass5, s, m);
    case 6: return match_spellings(kPass6, s, m);
    default: return false;
  }
}

bool is_unary(Op op) {
  return op == Op::Not || op == Op::Int || op == Op::Fix || op == Op::Function;
}

int number_result(double v, const char* format, Text& result) {
  char buf[kTextCapacity];
  const int n = write_number(v, format, buf, sizeof buf);
  if (n < 0 || static_cast<size_t>(n) > kMaxExpression)
    return record_message("Max string size would be exceeded");
  result.assign(buf, static_cast<size_t>(n));
  return 0;
}

int unary_result(Op op, const char* name, size_t length, const Text& x, Text& result) {
  const bool numeric = test_attribute(x.c_str(), "float") == 1;
  switch (op) {
    case Op::Not:
      if (!numeric) return record_message("Non-numeric NOT operand", x.c_str());
      return integer_result(static_cast<int16_t>(static_cast<uint16_t>(text_to_int32(x.c_str()))) ^ 1,
                            result);
    case Op::Int:
      if (!numeric) return record_message("Non-numeric 'int' operand", x.c_str());
      return integer_result(text_to_int32(x.c_str()), result);
    case Op::Function:
      if (!numeric) return record_message("Non-numeric operand for built in function");
      return number_result(apply_function(name, length, text_to_double(x.c_str())),
                           g_number_format.c_str(), result);
    default: return 0;
  }
}

int binary_result(Op op, const Text& left, const Text& right, Text& result) {
  if (op == Op::Concat) return concatenation(left, right, result);
  if (op == Op::Eq || op == Op::Ne) return comparison(op, left, right, result);
  if (!is_numeric_operand(left)) return record_message("Non-numeric operand", left.c_str());
  if (!is_numeric_operand(right)) return record_message("Non-numeric operand", right.c_str());
  return arithmetic_result(op, text_to_double(left.c_str()), text_to_double(right.c_str()),
                           left, right, result);
}

}  // namespace vorn::plain

// The passes.
// The expression evaluator. It builds no tree: the expression is copied to
// a working text that six passes rewrite, one per precedence level, each
// operator and its operands being replaced by the text of its result.



namespace vorn::plain {

namespace {

int g_depth = 0;

struct DepthGuard {
  DepthGuard() { ++g_depth; }
  ~DepthGuard() { --g_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

struct Evaluation {
  Text work;
  bool directive = false;  // a decimals directive has been applied
};

void fill_default_formats() {
  if (g_number_format.empty()) g_number_format = kDefaultNumberFormat;
  if (g_saved_number_format.empty()) g_saved_number_format = kDefaultNumberFormat;
}

// Deletes the blanks outside quoted runs.
int delete_blanks(Text& w) {
  Text out;
  size_t i = 0;
  while (i < w.size()) {
    if (is_quote(w[i])) {
      const size_t q = quoted_run_end(w, i);
      if (q == Text::npos) return record_message("Unmatched quote mark");
      for (; i <= q; ++i) out.push_back(w[i]);
      continue;
    }
    if (w[i] != ' ') out.push_back(w[i]);
    ++i;
  }
  w = out;
  return 0;
}

// Turns a sign into a marker ("-") or a blank ("+"); true when it was one.
bool mark_sign(Text& w, size_t i, bool& plus_blanked) {
  if (w[i] == '-') {
    w.set(i, '^');
    return true;
  }
  if (w[i] == '+') {
    w.set(i, ' ');
    plus_blanked = true;
    return true;
  }
  return false;
}

// After an operator, function name or marker: steps over parentheses,
// signs (made markers or blanks) and further operator words.
size_t step_over_signs(Text& w, size_t i, bool& plus_blanked) {
  while (i < w.size()) {
    if (w[i] == '(' || w[i] == ')' || mark_sign(w, i, plus_blanked)) {
      ++i;
    } else if (const size_t n = operator_or_function_length(w.from(i))) {
      i += n;
    } else {
      break;
    }
  }
  return i;
}

int prepare(Text& w) {
  if (delete_blanks(w) < 0) return -1;
  bool plus_blanked = false;
  for (size_t i = 0; i < w.size() && mark_sign(w, i, plus_blanked); ++i) {
  }
  size_t i = 0;
  while (i < w.size()) {
    const char c = w[i];
    if (is_quote(c)) {
      i = next_unit(w, i);
      continue;
    }
    const size_t n = c == '^' ? 1
                     : (c == '(' || c == ')') ? 0
                                              : operator_or_function_length(w.from(i));
    if (n == 0) {
      ++i;
      continue;
    }
    i = step_over_signs(w, i + n, plus_blanked);
  }
  if (plus_blanked && delete_blanks(w) < 0) return -1;
  if (!std::isdigit(static_cast<unsigned char>(w[0])) && !is_quote(w[0]))
    w.replace(0, 0, "0+", 2);
  return 0;
}

// Puts the result of the operator at p (of `length` characters) into the
// working text in place of the operator and its blanked operands; `next`
// is the position after the inserted result.
int splice_result(Text& w, size_t p, size_t length, Text& result, size_t& next) {
  if (result[0] == '-') result.set(0, '^');
  size_t start = p;
  while (start > 0 && w[start - 1] == ' ') --start;
  size_t end = p + length;
  while (w[end] == ' ') ++end;
  if (w.size() - (end - start) + result.size() > kMaxExpression ||
      !w.replace(start, end, result.c_str(), result.size()))
    return record_message("Max string size would be exceeded");
  next = start + result.size();
  return 0;
}

int apply_operator(Evaluation& e, size_t p, const OpMatch& m, size_t& next) {
  Text left, right, result;
  const bool unary = is_unary(m.op);
  if (!unary && left_operand(e.work, p, left) < 0) return -1;
  // The function name must be read before the operand blanks anything.
  char name[8] = "";
  if (m.op == Op::Function) std::memcpy(name, e.work.from(p), m.length);
  if (read_operand(e.work, p, true, right) < 0) return -1;
  const int status = unary ? unary_result(m.op, name, m.length, right, result)
                           : binary_result(m.op, left, right, result);
  if (status < 0) return -1;
  return splice_result(e.work, p, m.length, result, next);
}

// The decimals directive "fix" followed by one digit at p: the whole
// working text is evaluated with that many decimals.
int apply_directive(Evaluation& e, size_t p) {
  const char d = e.work[p + 3];
  if (!std::isdigit(static_cast<unsigned char>(d))) {
    const char argument[2] = {d, 0};
    return record_message("Invalid fix range", argument);
  }
  g_saved_number_format = g_number_format;
  g_number_format = std::string("%1.") + d + "f";
  for (size_t k = p; k < p + 4; ++k) e.work.set(k, ' ');
  Text value;
  if (evaluate_text(e.work.c_str(), value) < 0) {
    g_number_format = g_saved_number_format;
    return -1;
  }
  if (value.size() > kMaxExpression) {
    g_number_format = g_saved_number_format;
    return record_message("Max string size would be exceeded");
  }
  e.work = value;
  e.directive = true;
  return 0;
}

int run_pass(Evaluation& e, int pass) {
  size_t i = 0;
  while (i < e.work.size()) {
    if (is_quote(e.work[i])) {
      i = next_unit(e.work, i);
      continue;
    }
    OpMatch m;
    if (!match_pass_operator(pass, e.work.from(i), m)) {
      ++i;
      continue;
    }
    if (m.op == Op::Fix) {
      if (apply_directive(e, i) < 0) return -1;
      i = 0;
      continue;
    }
    if (apply_operator(e, i, m, i) < 0) return -1;
  }
  return 0;
}

// Copies quoted runs, drops parentheses, writes list separators as blanks
// and drops white space before the first character.
void compact(const Text& w, Text& out) {
  out.clear();
  size_t i = 0;
  while (i < w.size()) {
    const char c = w[i];
    if (is_quote(c)) {
      const size_t q = quoted_run_end(w, i);
      const size_t end = q == Text::npos ? w.size() : q + 1;
      for (; i < end; ++i) out.push_back(w[i]);
      continue;
    }
    ++i;
    if (c == '(' || c == ')') continue;
    const char written = c == ',' ? ' ' : c;
    if (out.empty() && std::isspace(static_cast<unsigned char>(written))) continue;
    out.push_back(written);
  }
}

// Each maximal run of markers becomes blanks, the last one a "-" when the
// run's length is odd.
void restore_signs(Text& t) {
  size_t i = 0;
  while (i < t.size()) {
    if (t[i] != '^') {
      ++i;
      continue;
    }
    size_t end = i;
    while (t[end] == '^') t.set(end++, ' ');
    if ((end - i) % 2 == 1) t.set(end - 1, '-');
    i = end;
  }
}

void final_format(Evaluation& e, Text& result) {
  compact(e.work, result);
  restore_signs(result);
  if (test_attribute(result.c_str(), "float") == 1) {
    const double v = text_to_double(result.c_str());
    const int32_t n = text_to_int32(result.c_str());
    if (e.directive)
      number_result(v, g_number_format.c_str(), result);
    else if (v == static_cast<double>(n))
      number_result(v, "%1.0f", result);
  }
  if (e.directive) {
    g_number_format = g_saved_number_format;
    e.directive = false;
  }
  Text unquoted;
  for (size_t i = 0; i < result.size(); ++i)
    if (!is_quote(result[i])) unquoted.push_back(result[i]);
  result = unquoted;
}

}  // namespace

int evaluate_text(const char* text, Text& result) {
  if (g_depth >= kMaxDepth) return record_message("Max string size would be exceeded");
  const DepthGuard guard;
  const size_t length = std::strlen(text);
  if (length > kMaxExpression) return record_message("Expression exceeds max string");
  fill_default_formats();
  Evaluation e;
  e.work.assign(text, length);
  if (prepare(e.work) < 0) return -1;
  for (int pass = 1; pass <= kPassCount; ++pass)
    if (run_pass(e, pass) < 0) return -1;
  final_format(e, result);
  return 0;
}

int evaluate_expression(const char* text, char* result) {
  if (!text) text = "";
  const bool outermost = g_depth == 0;
  fill_default_formats();
  // A directive lasts for its own expression only: whatever the nesting of
  // directives, the outermost evaluation ends with the format it began with.
  char entry_format[16] = "";
  if (outermost) std::snprintf(entry_format, sizeof entry_format, "%s", g_number_format.c_str());
  Text value;
  const int status = evaluate_text(text, value);
  if (outermost) g_number_format = entry_format;
  if (status == 0) std::memcpy(result, value.c_str(), value.size() + 1);
  return status;
}

}  // namespace vorn::plain
