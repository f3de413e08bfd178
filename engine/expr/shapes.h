// Evaluation through the compiled form of an expression's shape.
#pragma once

#include "engine/expr/text.h"

namespace vorn::expr {

// Evaluates the expression as the text evaluation does: by replaying the
// compiled form of its shape when there is one, else by the text
// evaluation, which then records the form for the next time.
int evaluate_by_shape(const char* text, Text& result);

// Evaluations answered by a compiled form so far.
long replay_count();

}  // namespace vorn::expr
