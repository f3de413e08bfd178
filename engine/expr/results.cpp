// The operators of the evaluator's passes and their results.
#include "engine/expr/results.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/expr/eval.h"
#include "engine/expr/eval_internal.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"

namespace vorn::expr {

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

}  // namespace vorn::expr
