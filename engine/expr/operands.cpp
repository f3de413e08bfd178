// Scanning units of the working text and taking the operands of an
// operator.
#include "engine/expr/operands.h"

#include "engine/expr/eval_internal.h"

namespace vorn::expr {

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
    // A quote without an earlier partner is stepped over as an ordinary character.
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

// Evaluates the text between the parentheses through evaluate_text. A leading minus of the value
// is moved into negate, so signs cancel: with a marker already read, a group worth "-3" gives the
// operand "3" and negate false.
int take_group(Text& w, size_t open, bool& negate, Text& operand, size_t& end) {
  const size_t close = matching_close(w, open);
  if (close == npos) return record_message("Unmatched '('");
  Text inner;
  inner.assign_span(w, open + 1, close - open - 1);
  Text value;
  if (evaluate_text(inner, value) < 0) return -1;
  if (value[0] == '-') {
    negate = !negate;
    operand.assign_span(value, 1, value.size() - 1);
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
  operand.assign_span(w, open + 1, close - open - 1);
  end = close + 1;
  return 0;
}

// Plain text up to the next operator word or function name.
int take_plain(const Text& w, size_t start, Text& operand, size_t& end) {
  size_t k = start;
  // "(" and ")" count as operator words, so plain text stops at them too. An operator right at
  // start leaves nothing to take, which is the null operand below.
  while (k < w.size() && operator_or_function_length(w.from(k)) == 0) {
    if (is_quote(w[k])) {
      const size_t q = quoted_run_end(w, k);
      k = q == npos ? w.size() : q + 1;
    } else {
      ++k;
    }
  }
  if (k == start) return record_message("Null operand");
  operand.assign_span(w, start, k - start);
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
  // The test comes before the decrement, so position 0 is examined and the unsigned index stops
  // there.
  for (size_t j = i; j-- > 0;)
    if (w[j] == q) return j;
  return npos;
}

size_t next_unit(const Text& w, size_t i) {
  if (!is_quote(w[i])) return i + 1;
  // In "a" "b"+1 with both quote pairs present, the unit at 0 ends at 7, the plus sign. An
  // unclosed run extends to the end of the text.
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

// Past the end of the text the operand is "0" and w is untouched. For "3*^4" read from 1 with
// step_operator, the operand is "-4" and w becomes "3*" followed by two blanks.
int read_operand(Text& w, size_t from, bool step_operator, Text& operand) {
  if (from >= w.size()) {
    operand.assign("0");
    return 0;
  }
  size_t i = from + (step_operator ? operator_or_function_length(w.from(from)) : 0);
  const size_t text_start = i;
  bool negate = false;
  // Each marker flips the sign, so two of them cancel.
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
  // Blanking starts after the operator word, which stays in place. A failed take returns before
  // this, with w unchanged.
  for (size_t k = text_start; k < end; ++k) w.set(k, ' ');
  if (negate && !operand.replace(0, 0, "-", 1))
    return record_message("Max string size would be exceeded");
  return 0;
}

// Scans back to the nearest operator or function name, then lets read_operand take the text
// forward from there. In "1+2*3" with p at 3, it stops at the plus sign and takes "2".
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
      // Jumping to the partner keeps operators inside a group or quoted run from ending the scan.
      i = matching_open(w, i);
      if (i == npos) return record_message("Unmatched ')'");
    } else if (is_quote(c)) {
      i = quoted_run_start(w, i);
      if (i == npos) return record_message("Unmatched quote mark");
    } else if (operator_or_function_length(w.from(i))) {
      // Tells read_operand to step over this word; otherwise the operand would start at the
      // operator itself.
      at_operator = true;
      break;
    }
    if (i == 0) break;
    --i;
  }
  return read_operand(w, i, at_operator, operand);
}

}  // namespace vorn::expr
