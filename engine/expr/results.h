// The operators of the six passes and the texts of their results.
#pragma once
#include <cstddef>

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

// The result of a unary operator of pass 1 (not the directive) applied to
// x; `name` is where the function name starts. -1 with a message.
int unary_result(Op op, const char* name, size_t length, const Text& x, Text& result);
// The result of a binary operator. -1 with a message.
int binary_result(Op op, const Text& left, const Text& right, Text& result);

// Writes v with the current number format into result; -1 when too long.
int number_result(double v, const char* format, Text& result);

}  // namespace vorn::expr
