// Operator words, function names, number conversions and the attribute
// test of the evaluator.
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <system_error>

#include "engine/expr/eval.h"
#include "engine/expr/eval_internal.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"

namespace vorn {
namespace expr {

namespace {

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
    const char c = *p;
    if (is_digit(c)) {
      ++digits;
    } else if (is_space(c)) {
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

size_t operator_length(const char* s) {
  switch (s[0]) {
    case 0: return 0;
    case ',': return 1;
    case 'n':
      if (starts_with(s, "nand")) return 4;
      if (starts_with(s, "not") || starts_with(s, "nor")) return 3;
      return s[1] == 'e' ? 2 : 0;
    case 'x':
      if (starts_with(s, "xnor")) return 4;
      return starts_with(s, "xor") ? 3 : 0;
    case 'l':
    case 'g': return s[1] == 't' || s[1] == 'e' ? 2 : 0;
    case 'a': return starts_with(s, "and") ? 3 : 0;
    case 'f': return starts_with(s, "fix") ? 3 : 0;
    case 'i': return starts_with(s, "int") ? 3 : 0;
    case 'o': return s[1] == 'r' ? 2 : 0;
    case 'e': return s[1] == 'q' ? 2 : 0;
    case '*': return s[1] == '*' ? 2 : 1;
    case '(':
    case ')':
    case '/':
    case '-':
    case '+':
    case '&': return 1;
    default: return s[0] == g_options.modulus_char ? 1 : 0;
  }
}

// The longer of two names that share a start is tried first.
size_t function_length(const char* s) {
  switch (s[0]) {
    case 'l':
      if (starts_with(s, "log10")) return 5;
      return starts_with(s, "log") ? 3 : 0;
    case 'f': return starts_with(s, "floor") ? 5 : 0;
    case 't':
      if (starts_with(s, "tanh")) return 4;
      return starts_with(s, "tan") ? 3 : 0;
    case 's':
      if (starts_with(s, "sqrt") || starts_with(s, "sinh")) return 4;
      return starts_with(s, "sin") ? 3 : 0;
    case 'c':
      if (starts_with(s, "cosh") || starts_with(s, "ceil")) return 4;
      return starts_with(s, "cos") ? 3 : 0;
    case 'a':
      if (starts_with(s, "atan") || starts_with(s, "asin") || starts_with(s, "acos")) return 4;
      return starts_with(s, "abs") ? 3 : 0;
    case 'e': return starts_with(s, "exp") ? 3 : 0;
    default: return 0;
  }
}

size_t operator_or_function_length(const char* s) {
  const size_t n = operator_length(s);
  return n ? n : function_length(s);
}

bool is_number_text(const char* text) { return number_test(text, true) == 1; }

int32_t text_to_int32(const char* s) { return atol32(s); }

// A plain decimal (sign, digits, point) is converted directly, with the
// same correct rounding as strtod; strtod reads everything else (exponents,
// hexadecimal, infinities, texts without digits).
double text_to_double(const char* s) {
  const char* p = s;
  while (is_space(*p)) ++p;
  const char* number = *p == '+' ? p + 1 : p;
  const bool negative = *p == '-';
  if (*p == '+' || *p == '-') ++p;
  // Up to 15 significant digits and 22 decimals the digits as an integer
  // and one division by a power of ten are exact and correctly rounded.
  uint64_t mantissa = 0;
  int digits = 0;
  int decimals = 0;
  for (; is_digit(*p); ++p, ++digits) mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  if (*p == '.')
    for (++p; is_digit(*p); ++p, ++digits, ++decimals)
      mantissa = mantissa * 10 + static_cast<uint64_t>(*p - '0');
  const char next = *p;
  if (digits == 0 || next == 'e' || next == 'E' || next == 'x' || next == 'X')
    return std::strtod(s, nullptr);
  if (digits <= 15 && decimals <= 22) {
    static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                         1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                         1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
    const double value = static_cast<double>(mantissa) / kPowers[decimals];
    return negative ? -value : value;
  }
  double value = 0;
  const auto [end, error] = std::from_chars(number, p, value);
  if (error != std::errc() || end != p) return std::strtod(s, nullptr);
  return value;
}

}  // namespace expr

int test_attribute(const char* text, const char* attribute) {
  using namespace expr;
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

}  // namespace vorn
