// The expression evaluator. It builds no tree: the expression is copied to
// a working text that six passes rewrite, one per precedence level, each
// operator and its operands being replaced by the text of its result.
#include "engine/expr/eval.h"

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include "engine/expr/compiled.h"
#include "engine/expr/eval_internal.h"
#include "engine/expr/operands.h"
#include "engine/expr/results.h"
#include "engine/expr/shapes.h"
#include "engine/expr/text.h"
#include "engine/frame/options.h"

namespace vorn {

std::string g_number_format;
std::string g_saved_number_format;

namespace expr {

namespace {

int g_depth = 0;
// The number format the outermost evaluation began with, kept by the first
// decimals directive that changes it.
std::string g_entry_format;
bool g_entry_format_kept = false;

struct DepthGuard {
  DepthGuard() { ++g_depth; }
  ~DepthGuard() { --g_depth; }
  DepthGuard(const DepthGuard&) = delete;
  DepthGuard& operator=(const DepthGuard&) = delete;
};

// For each character: the passes whose operators may start with it (bit
// pass - 1) and whether it is a quote character. The modulus character is
// looked at apart, as define option 13 changes it.
constexpr uint8_t kQuoteBit = 1u << 6;
constexpr uint8_t pass_bit(int pass) { return static_cast<uint8_t>(1u << (pass - 1)); }

struct CharKinds {
  uint8_t bits[256] = {};
  constexpr void mark(const char* chars, uint8_t bit) {
    for (const char* c = chars; *c; ++c) bits[static_cast<unsigned char>(*c)] |= bit;
  }
  constexpr CharKinds() {
    mark("nif" "lftscae", pass_bit(1));  // not int fix, the functions' initials
    mark("*/", pass_bit(2));
    mark("&+-", pass_bit(3));
    mark("lgen", pass_bit(4));
    mark("na", pass_bit(5));
    mark("nxo", pass_bit(6));
    mark("\"'\x04", kQuoteBit);
  }
};
constexpr CharKinds kKinds;
static_assert(kValueQuote == 4);

uint8_t kinds_of(char c) {
  const uint8_t bits = kKinds.bits[static_cast<unsigned char>(c)];
  return c == g_options.modulus_char ? static_cast<uint8_t>(bits | pass_bit(2)) : bits;
}

// The passes that may find an operator in the text.
uint8_t passes_present(const char* text, size_t length) {
  uint8_t bits = 0;
  for (size_t i = 0; i < length; ++i) bits |= kinds_of(text[i]);
  return bits;
}

struct Evaluation {
  Text work;
  bool directive = false;  // a decimals directive has been applied
  // The passes that may find an operator in the working text: the text
  // after preparation and every result put in since, so a pass whose bit is
  // clear has nothing to do.
  uint8_t passes = 0;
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
      for (; i <= q; ++i) out.push_from(w, i);
      continue;
    }
    if (w[i] != ' ') out.push_from(w, i);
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
  if (g_recorder) g_recorder->lead(w);
  if (!is_digit(w[0]) && !is_quote(w[0]))
    w.replace(0, 0, "0+", 2);
  return 0;
}

// Puts the result of the operator at p (of `length` characters) into the
// working text in place of the operator and its blanked operands; `next`
// is the position after the inserted result.
// The result's characters take `origin`.
int splice_result(Text& w, size_t p, size_t length, Text& result, Origin origin,
                  size_t& next) {
  if (result[0] == '-') result.set(0, '^');
  size_t start = p;
  while (start > 0 && w[start - 1] == ' ') --start;
  size_t end = p + length;
  while (w[end] == ' ') ++end;
  if (w.size() - (end - start) + result.size() > kMaxExpression ||
      !w.replace(start, end, result.c_str(), result.size(), origin))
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
  e.passes |= passes_present(result.c_str(), result.size());
  const Origin origin =
      g_recorder ? g_recorder->apply(m.op, name, m.length, unary ? nullptr : &left, right, result)
                 : 0;
  if (splice_result(e.work, p, m.length, result, origin, next) < 0) return -1;
  if (g_recorder) g_recorder->applied(e.work);
  return 0;
}

// The decimals directive "fix" followed by one digit at p: the whole
// working text is evaluated with that many decimals.
int apply_directive(Evaluation& e, size_t p) {
  if (g_recorder) g_recorder->abort();
  const char d = e.work[p + 3];
  if (!std::isdigit(static_cast<unsigned char>(d))) {
    const char argument[2] = {d, 0};
    return record_message("Invalid fix range", argument);
  }
  if (!g_entry_format_kept) {
    g_entry_format = g_number_format;
    g_entry_format_kept = true;
  }
  g_saved_number_format = g_number_format;
  g_number_format = std::string("%1.") + d + "f";
  for (size_t k = p; k < p + 4; ++k) e.work.set(k, ' ');
  Text value;
  if (evaluate_text(e.work, value) < 0) {
    g_number_format = g_saved_number_format;
    return -1;
  }
  if (value.size() > kMaxExpression) {
    g_number_format = g_saved_number_format;
    return record_message("Max string size would be exceeded");
  }
  e.work = value;
  e.passes = passes_present(e.work.c_str(), e.work.size());
  e.directive = true;
  return 0;
}

int run_pass(Evaluation& e, int pass) {
  const uint8_t bit = pass_bit(pass);
  if (!(e.passes & bit)) return 0;
  size_t i = 0;
  while (i < e.work.size()) {
    const uint8_t kinds = kinds_of(e.work[i]);
    if (kinds & kQuoteBit) {
      i = next_unit(e.work, i);
      continue;
    }
    OpMatch m;
    if (!(kinds & bit) || !match_pass_operator(pass, e.work.from(i), m)) {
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
      for (; i < end; ++i) out.push_from(w, i);
      continue;
    }
    const Origin origin = w.origin(i++);
    if (c == '(' || c == ')') continue;
    const char written = c == ',' ? ' ' : c;
    if (out.empty() && is_space(written)) continue;
    out.push_back(written, origin);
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

// `directive`: a decimals directive was applied; the number format it set
// is then put back.
void finish(const Text& work, bool directive, Text& result) {
  compact(work, result);
  restore_signs(result);
  if (is_number_text(result.c_str())) {
    const double v = text_to_double(result.c_str());
    const int32_t n = text_to_int32(result.c_str());
    if (directive)
      number_result(v, g_number_format.c_str(), result);
    else if (v == static_cast<double>(n))
      number_result(v, "%1.0f", result);
  }
  if (directive) g_number_format = g_saved_number_format;
  Text unquoted;
  for (size_t i = 0; i < result.size(); ++i)
    if (!is_quote(result[i])) unquoted.push_back(result[i]);
  result = unquoted;
}

}  // namespace

void format_final(const Text& work, Text& result) { finish(work, false, result); }

bool replay_outermost(const CompiledForm& form, const SlotText* numbers, char* result) {
  if (g_depth != 0) return false;
  fill_default_formats();
  char text[CompiledForm::kQuickText];
  const int length = form.quick_replay(numbers, text);
  if (length >= 0) {
    // (a short copy)
    for (int i = 0; i < length; ++i) result[i] = text[i];
    result[length] = 0;
  } else {
    Text value;
    if (!form.full_replay(numbers, value)) return false;
    std::memcpy(result, value.c_str(), value.size() + 1);
  }
  count_replay();
  return true;
}

int evaluate_chars(const char* text, Text& result) {
  const size_t length = std::strlen(text);
  // The text evaluation refuses it before looking at its characters.
  if (length > kMaxExpression) {
    if (g_depth >= kMaxDepth) return record_message("Max string size would be exceeded");
    return record_message("Expression exceeds max string");
  }
  Text input;
  input.assign(text, length);
  return evaluate_text(input, result);
}

int evaluate_text(const Text& text, Text& result) {
  if (g_depth >= kMaxDepth) return record_message("Max string size would be exceeded");
  const DepthGuard guard;
  if (text.size() > kMaxExpression) return record_message("Expression exceeds max string");
  fill_default_formats();
  Evaluation e;
  e.work = text;
  if (prepare(e.work) < 0) return -1;
  if (g_recorder) g_recorder->begin(text, e.work);
  e.passes = passes_present(e.work.c_str(), e.work.size());
  for (int pass = 1; pass <= kPassCount; ++pass)
    if (run_pass(e, pass) < 0) return -1;
  finish(e.work, e.directive, result);
  if (g_recorder) result.set_origins(g_recorder->end(e.work, result));
  return 0;
}

}  // namespace expr

int evaluate_expression(const char* text, char* result) {
  if (!text) text = "";
  const bool outermost = expr::g_depth == 0;
  expr::fill_default_formats();
  expr::Text value;
  const int status =
      outermost ? expr::evaluate_by_shape(text, value) : expr::evaluate_chars(text, value);
  // A directive lasts for its own expression only: whatever the nesting of
  // directives, the outermost evaluation ends with the format it began with.
  if (outermost && expr::g_entry_format_kept) {
    g_number_format = expr::g_entry_format;
    expr::g_entry_format_kept = false;
  }
  if (status == 0) std::memcpy(result, value.c_str(), value.size() + 1);
  return status;
}

}  // namespace vorn
