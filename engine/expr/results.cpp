// The operators of the evaluator's passes and their results.
#include "engine/expr/results.h"

#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/expr/eval.h"
#include "engine/expr/eval_internal.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"

namespace vorn::expr {

namespace {

// Finds which operator starts at a point of an expression and works out its result as text.
// match_pass_operator recognises operators one pass at a time; unary_result and binary_result
// check the operand texts, convert them and hand the numbers to unary_value or numeric_value. The
// Value that comes back goes through write_value, which picks the integer or the formatted form.
// Concatenation and equality branch off before the numeric check, because they also take operands
// that are not numbers.
bool is_numeric_operand(const Text& x) {
  return is_number_text(x.c_str()) || std::strcmp(x.c_str(), "null") == 0;
}

// The buffer holds the longest 64-bit value, 20 characters with its sign. to_chars adds no
// terminator, so the length is taken from its end pointer and assign ends the text.
int integer_result(long value, Text& result) {
  char buf[24];
  const auto [end, error] = std::to_chars(buf, buf + sizeof buf, value);
  result.assign(buf, static_cast<size_t>(end - buf));
  return 0;
}

// Logic results are written as the low 16 bits, signed.
long low_16_bits(int32_t value) { return static_cast<int16_t>(static_cast<uint16_t>(value)); }


// The result is cleared before the operands are read, so it must be a different object from left
// and right. The two quotes count towards the capacity; on failure a partly built text stays in
// result.
int concatenation(const Text& left, const Text& right, Text& result) {
  result.clear();
  bool fits = result.push_back(kValueQuote);
  for (const char* p = left.c_str(); *p && fits; ++p) fits = result.push_back(*p);
  for (const char* p = right.c_str(); *p && fits; ++p) fits = result.push_back(*p);
  if (!fits || !result.push_back(kValueQuote))
    return record_message("Max string size would be exceeded");
  return 0;
}

// Two numbers compare by value, so 1.0 equals 1 although the texts differ. If either side is not a
// number, the texts must match character for character, including case.
int comparison(Op op, const Text& left, const Text& right, Text& result) {
  bool equal;
  if (is_number_text(left.c_str()) && is_number_text(right.c_str()))
    equal = text_to_double(left.c_str()) == text_to_double(right.c_str());
  else
    equal = std::strcmp(left.c_str(), right.c_str()) == 0;
  return write_value(equality_value(op, equal), result);
}

}  // namespace

// m is written only on a match; after false it still holds what it held before.
bool match_pass_operator(int pass, const char* s, OpMatch& m) {
  const auto found = [&m](Op op, size_t length) {
    m = {op, length};
    return true;
  };
  const char c = s[0];
  switch (pass) {
    case 1:
      if (starts_with(s, "not")) return found(Op::Not, 3);
      if (starts_with(s, "int")) return found(Op::Int, 3);
      if (starts_with(s, "fix")) return found(Op::Fix, 3);
      if (const size_t n = function_length(s)) return found(Op::Function, n);
      return false;
    case 2:
      // The modulus character is configurable and tested first, so it wins over '*' or '/' if set
      // to one of them. The test against 0 keeps an unset character from matching the end of the
      // text.
      if (c != 0 && c == g_options.modulus_char) return found(Op::Mod, 1);
      // The second character is looked at first, so that "**" is taken whole as a power and not as
      // two multiplications.
      if (c == '*') return s[1] == '*' ? found(Op::Pow, 2) : found(Op::Mul, 1);
      return c == '/' && found(Op::Div, 1);
    case 3:
      if (c == '&') return found(Op::Concat, 1);
      if (c == '+') return found(Op::Add, 1);
      return c == '-' && found(Op::Sub, 1);
    case 4: {
      // lt gt le ge eq ne, in that order
      const char d = s[1];
      if (c == 'l' && d == 't') return found(Op::Lt, 2);
      if (c == 'g' && d == 't') return found(Op::Gt, 2);
      if (c == 'l' && d == 'e') return found(Op::Le, 2);
      if (c == 'g' && d == 'e') return found(Op::Ge, 2);
      if (c == 'e' && d == 'q') return found(Op::Eq, 2);
      return c == 'n' && d == 'e' && found(Op::Ne, 2);
    }
    case 5:
      if (starts_with(s, "nand")) return found(Op::Nand, 4);
      return starts_with(s, "and") && found(Op::And, 3);
    case 6:
      if (starts_with(s, "nor")) return found(Op::Nor, 3);
      if (starts_with(s, "xor")) return found(Op::Xor, 3);
      if (starts_with(s, "xnor")) return found(Op::Xnor, 4);
      return starts_with(s, "or") && found(Op::Or, 2);
    default: return false;
  }
}

bool is_unary(Op op) {
  return op == Op::Not || op == Op::Int || op == Op::Fix || op == Op::Function;
}

// A text longer than kMaxExpression is refused even if it fits the buffer, and result is then left
// unchanged.
int number_result(double v, const char* format, Text& result) {
  char buf[kTextCapacity];
  const int n = write_number(v, format, buf, sizeof buf);
  if (n < 0 || static_cast<size_t>(n) > kMaxExpression)
    return record_message("Max string size would be exceeded");
  result.assign(buf, static_cast<size_t>(n));
  return 0;
}

// Relies on the order of the enumerators: the logic operators of passes 5 and 6 must stay last in
// Op, since whatever follows Nand counts as one.
bool needs_integers(Op op) { return op == Op::Mod || op >= Op::Nand; }

// Operators that binary_result handles itself, such as Concat and Eq, would end in the default
// case and give 0.
int numeric_value(Op op, const Operands& o, Value& v) {
  const double a = o.a;
  const double b = o.b;
  switch (op) {
    case Op::Pow: v = number_value(checked_pow(a, b)); return 0;
    case Op::Mul: v = number_value(a * b); return 0;
    case Op::Div:
      if (b == 0.0) return record_message("Divide by zero");
      v = number_value(a / b);
      return 0;
    case Op::Mod:
      // The integer divisor is tested, not b: a divisor of 0.5 has the integer 0 and is reported
      // here, though b is not zero.
      if (o.y == 0) return record_message("Divide by zero");
      v = number_value(remainder_of(o.x, o.y));
      return 0;
    case Op::Add: v = number_value(a + b); return 0;
    case Op::Sub: v = number_value(a - b); return 0;
    case Op::Lt: v = integer_value(a < b); return 0;
    case Op::Gt: v = integer_value(a > b); return 0;
    case Op::Le: v = integer_value(a <= b); return 0;
    case Op::Ge: v = integer_value(a >= b); return 0;
    // The operators are bitwise, and the negated ones flip only the lowest bit: 1 nand 1 gives 0,
    // but 6 nand 3 gives 2 ^ 1 = 3. Cutting to 16 signed bits turns 40000 into -25536.
    case Op::Nand: v = integer_value(low_16_bits((o.x & o.y) ^ 1)); return 0;
    case Op::And: v = integer_value(low_16_bits(o.x & o.y)); return 0;
    case Op::Nor: v = integer_value(low_16_bits((o.x | o.y) ^ 1)); return 0;
    case Op::Xor: v = integer_value(low_16_bits(o.x ^ o.y)); return 0;
    case Op::Xnor: v = integer_value(low_16_bits((o.x ^ o.y) ^ 1)); return 0;
    case Op::Or: v = integer_value(low_16_bits(o.x | o.y)); return 0;
    default: v = integer_value(0); return 0;
  }
}

Value unary_value(Op op, const char* name, size_t length, double a, int32_t x) {
  switch (op) {
    // Only the lowest bit is flipped: 0 gives 1, 1 gives 0 and 5 gives 4.
    case Op::Not: return integer_value(low_16_bits(x) ^ 1);
    case Op::Int: return integer_value(x);
    case Op::Function: return number_value(apply_function(name, length, a));
    default: return integer_value(0);
  }
}

Value equality_value(Op op, bool equal) { return integer_value(op == Op::Eq ? equal : !equal); }

int write_value(const Value& v, Text& result) {
  if (v.integer) return integer_result(v.whole, result);
  return number_result(v.number, g_number_format.c_str(), result);
}

// Unlike the operands of binary operators, the word "null" is not let through by a test of its own
// here.
int unary_result(Op op, const char* name, size_t length, const Text& x, Text& result) {
  const bool numeric = is_number_text(x.c_str());
  if (!numeric) {
    if (op == Op::Not) return record_message("Non-numeric NOT operand", x.c_str());
    if (op == Op::Int) return record_message("Non-numeric 'int' operand", x.c_str());
    return record_message("Non-numeric operand for built in function");
  }
  // Only the form the operator uses is converted; the other stays 0, which unary_value does not
  // read for that operator.
  const double a = op == Op::Function ? text_to_double(x.c_str()) : 0;
  const int32_t n = op == Op::Function ? 0 : text_to_int32(x.c_str());
  return write_value(unary_value(op, name, length, a, n), result);
}

// Concatenation and equality must be picked out before the numeric checks, which would refuse
// their text operands. Left is checked before right, so when both are bad the message names the
// left one.
int binary_result(Op op, const Text& left, const Text& right, Text& result) {
  if (op == Op::Concat) return concatenation(left, right, result);
  if (op == Op::Eq || op == Op::Ne) return comparison(op, left, right, result);
  if (!is_numeric_operand(left)) return record_message("Non-numeric operand", left.c_str());
  if (!is_numeric_operand(right)) return record_message("Non-numeric operand", right.c_str());
  Operands o{text_to_double(left.c_str()), text_to_double(right.c_str()), 0, 0};
  if (needs_integers(op)) {
    o.x = text_to_int32(left.c_str());
    o.y = text_to_int32(right.c_str());
  }
  Value v;
  // numeric_value has already recorded its message, so only the status is passed on and result
  // stays as it was.
  if (numeric_value(op, o, v) < 0) return -1;
  return write_value(v, result);
}

}  // namespace vorn::expr
