// Scanning the working text and taking operands.
#pragma once
#include <cstddef>

#include "engine/expr/compiled.h"
#include "engine/expr/text.h"

namespace vorn::expr {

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

// An evaluation of a working text: of the whole expression, a group or a
// decimals directive.
int evaluate_text(const Text& text, Text& result);
// The same for a text of the caller's (of any length).
int evaluate_chars(const char* text, Text& result);
// The final formatting of a working text (no decimals directive applied).
void format_final(const Text& work, Text& result);
// evaluate_expression of the expression a compiled form stands for, with
// these numbers, answered by the form; false when the form gives way or
// the evaluation is a nested one.
bool replay_outermost(const CompiledForm& form, const SlotText* numbers, char* result);

}  // namespace vorn::expr
