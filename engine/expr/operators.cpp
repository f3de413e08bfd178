// Operator words, function names, number conversions and the attribute
// test of the evaluator.
#include <cctype>
#include <cstdlib>
#include <cstring>

#include "engine/expr/eval.h"
#include "engine/expr/eval_internal.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"

namespace vorn {
namespace expr {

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

int32_t text_to_int32(const char* s) { return atol32(s); }

double text_to_double(const char* s) { return std::strtod(s, nullptr); }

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
