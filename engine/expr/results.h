// The operators of the six passes and the texts of their results.
#pragma once
#include <cstddef>
#include <cstdint>

#include "engine/expr/text.h"

namespace vorn::expr {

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

// What an operator gives before it is written: a number (written with the
// number format) or an integer (written as "%ld").
struct Value {
  bool integer = false;
  double number = 0;
  long whole = 0;
};
// The numbers of a binary operator's operands (a, b: strtod) and, for the
// remainder and the logic operators, their integers (x, y: atol).
struct Operands {
  double a = 0;
  double b = 0;
  int32_t x = 0;
  int32_t y = 0;
};
bool needs_integers(Op op);
// The remainder operator's value of its integers (the divisor not 0).
inline int32_t remainder_of(int32_t a, int32_t b) {
  if (b == -1) return 0;  // also INT32_MIN % -1, which would trap
  return a % b;
}
// An arithmetic, ordering or logic operator; -1 with a message.
int numeric_value(Op op, const Operands& operands, Value& value);
// "not", "int" or a function of a number operand (a: strtod, x: atol).
Value unary_value(Op op, const char* name, size_t length, double a, int32_t x);
Value equality_value(Op op, bool equal);
inline Value integer_value(long v) { return {true, 0, v}; }
inline Value number_value(double v) { return {false, v, 0}; }
// -1 when the text would be too long.
int write_value(const Value& value, Text& result);

// The result of a unary operator of pass 1 (not the directive) applied to
// x; `name` is where the function name starts. -1 with a message.
int unary_result(Op op, const char* name, size_t length, const Text& x, Text& result);
// The result of a binary operator. -1 with a message.
int binary_result(Op op, const Text& left, const Text& right, Text& result);

// Writes v with the current number format into result; -1 when too long.
int number_result(double v, const char* format, Text& result);

}  // namespace vorn::expr
