// The expression evaluator. It builds no tree: the expression is copied to
// a working text that six passes rewrite, one per precedence level, each
// operator and its operands being replaced by the text of its result.
#include "engine/expr/eval.h"

#include <cctype>
#include <cstdio>
#include <cstring>

#include "engine/expr/eval_internal.h"
#include "engine/expr/operands.h"
#include "engine/expr/results.h"
#include "engine/expr/text.h"

namespace vorn {

std::string g_number_format;
std::string g_saved_number_format;

namespace expr {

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

}  // namespace expr

int evaluate_expression(const char* text, char* result) {
  if (!text) text = "";
  const bool outermost = expr::g_depth == 0;
  expr::fill_default_formats();
  // A directive lasts for its own expression only: whatever the nesting of
  // directives, the outermost evaluation ends with the format it began with.
  char entry_format[16] = "";
  if (outermost) std::snprintf(entry_format, sizeof entry_format, "%s", g_number_format.c_str());
  expr::Text value;
  const int status = expr::evaluate_text(text, value);
  if (outermost) g_number_format = entry_format;
  if (status == 0) std::memcpy(result, value.c_str(), value.size() + 1);
  return status;
}

}  // namespace vorn
