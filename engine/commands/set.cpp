// The set command: assignment in all its forms.
#include "engine/commands/set.h"

#include <cctype>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/commands/bound_command.h"
#include "engine/commands/commands.h"
#include "engine/commands/screen_commands.h"
#include "engine/commands/context.h"
#include "engine/expr/eval.h"
#include "engine/frame/errors.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/vars/pattern.h"
#include "engine/vars/store.h"
#include "engine/vars/views.h"

namespace vorn {

// Carries out assignment along two paths. cmd_set works out the form from the tokens on each run:
// operators first, then plain assignment, then the options, with the host's hook last. bind_set
// makes that choice once for a statement template and attaches a fast function where the words
// that decide the form are fixed. Many forms build their text in this shared buffer before storing
// it, so a value in it lasts only until the next use. A fast function that returns false has
// stored nothing, which leaves the whole statement to the command.
std::array<char, kValueBuffer> g_value_buffer{};

namespace {

// Limits of the view path text, of a concatenation with "&" and of an
// environment entry (name, "=", value and room the constraint counts).
constexpr size_t kMaxViewPathChars = 117;
// Tested with >=, so the longest joined text has 119 characters.
constexpr size_t kMaxConcatChars = 120;
constexpr long kEnvEntryLimit = 120;
// Room for a value read for arithmetic: up to 120 characters, or the view
// form "(view) " plus a prefixed name.
constexpr int kReadLimit = kNameBuffer;
constexpr size_t kCurrentValueBuffer = 256;

bool is_operator_token(const char* t) {
  // The empty token must be turned away here, because strchr finds the terminator when it is asked
  // for character 0. Longer tokens such as "-5" are no operators either.
  if (!t[0] || t[1]) return false;
  return std::strchr("+-*/&<?", t[0]) != nullptr || t[0] == g_options.modulus_char;
}

// Joins tokens `first` onward into the value buffer and returns it.
char* join_into_value(int count, char** tok, int first) {
  char* out = g_value_buffer.data();
  out[0] = 0;
  // When the first index lies beyond the count nothing is joined, and the text stays empty.
  if (first <= count) join_tokens(count, tok, first, out);
  return out;
}

int store_or_report(const char* name, const char* value) {
  return var_store(name, value) != 0 ? report_store() : 0;
}

// ---- operator forms ------------------------------------------------------

int32_t wrap(int64_t value) {
  // Keeps the low 32 bits, so a sum of 2147483648 becomes -2147483648. Callers compute in 64 bits
  // first, because overflow of a signed 32-bit sum is undefined.
  return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(value)));
}

int arithmetic_result(char op, int32_t left, int32_t right, int32_t& result) {
  if (op == '+') result = wrap(int64_t{left} + right);
  else if (op == '-') result = wrap(int64_t{left} - right);
  else if (op == '*') result = wrap(int64_t{left} * right);
  else if (op == '/') {
    if (right == 0) return report_here("Divide by zero");
    // The 64-bit operand matters for -2147483648 / -1, which has no 32-bit result and wraps back
    // to -2147483648. Fractions are dropped toward zero: -7 / 2 gives -3.
    result = wrap(int64_t{left} / right);
  } else {
    if (right == 0) return report_here("Mod by zero");
    // The sign follows the left side: -7 and 3 give -1.
    result = wrap(int64_t{left} % right);
  }
  return 0;
}

int set_arithmetic(const char* name, char op, char* operand, char* current) {
  if (op == '&') {
    // Both sides lose their quotes before they are measured, so only characters that reach the
    // result count towards the limit: 60 and 59 fit, 60 and 60 do not.
    strip_quotes(current);
    strip_quotes(operand);
    if (std::strlen(current) + std::strlen(operand) >= kMaxConcatChars)
      return report_here("Result would exceed max string size");
    std::string joined = std::string(current) + operand;
    return store_or_report(name, joined.c_str());
  }
  int32_t left = 0, right = 0;
  // An empty current value counts as 0. set_operator relies on this for a variable that it has
  // just created.
  if (!read_long(current[0] ? current : "0", left))
    return report_here("Integer left value expected");
  if (!read_long(word_equal(operand, kNullText) ? "0" : operand, right))
    return report_here("Integer right value expected");
  int32_t result = 0;
  if (int r = arithmetic_result(op, left, right, result)) return r;
  return store_or_report(name, std::to_string(result).c_str());
}

int set_operator(int count, char** tok) {
  if (count != 5) return report_here("Wrong argument count");
  // The count was tested above and there is no "=" in these forms, so only the variable prefix of
  // word 2 is checked.
  if (int r = set_args_check(CountRule::none, 0, 2, 0, count, tok))
    return rejected_status(r);
  char* name = tok[2];
  char op = tok[3][0];
  char* operand = tok[4];
  if (op == '<') {
    // An operand with the variable prefix names a variable to copy; any other operand is stored as
    // the text it is.
    if (operand[0] == g_options.var_prefix)
      return var_copy(name, operand) != 0 ? report_store() : 0;
    return store_or_report(name, operand);
  }
  if (op == '?') {
    // The "?" form only supplies a default: a variable that exists keeps its value, and the
    // operand is not looked at.
    if (var_find(name)) return 0;
    store_clear_message();
    strip_quotes(operand);
    return store_or_report(name, operand);
  }
  char current[kCurrentValueBuffer] = {};
  if (var_read_expand(name, current, kReadLimit) != 0) {
    store_clear_count();
    // A variable that cannot be read is created as "0" before the operand is checked, so it stays
    // behind with that value when the operand turns out to be no integer.
    if (var_store(name, "0") != 0) return report_store();
    // The working copy is empty although "0" was stored. Adding 5 to a new variable gives 5 either
    // way, but joining "ab" must give "ab" and not "0ab".
    current[0] = 0;
  }
  current[kCurrentValueBuffer - 1] = 0;
  return set_arithmetic(name, op, operand, current);
}

// ---- view and tree forms -------------------------------------------------

int set_read_key(int count, char** tok) {
  // A writable array, because the vector for cmd_read holds char pointers and a string literal is
  // const.
  static char read_word[] = "read";
  // Rebuilds the statement as a read command: "read" is entry 1 and the variable is entry 2, which
  // makes the count 3. The entries around them are filled from the index just past the statement.
  char* vec[4] = {token_at(count, tok, count), read_word, token_at(count, tok, 3),
                  token_at(count, tok, count)};
  return cmd_read(3, vec);
}

int set_clear() {
  // view_clear takes no argument, so the view to be cleared has to be entered first.
  enter_top_view();
  view_clear();
  var_delete("sys");
  forget_callpoints();
  return 0;
}

int set_view(int count, char** tok, bool from_top) {
  if (int r = set_args_check(CountRule::exactly, 4, 3, 0, count, tok))
    return rejected_status(r);
  // The -root form starts from the top view; -view goes on from the current one. Either way the
  // path text grows only after view_enter has succeeded.
  if (from_top) enter_top_view();
  if (view_enter(tok[3]) != 0) return report_store();
  const char* name = without_var_prefix(tok[3]);
  if (g_ctx.view_path.size() + std::strlen(tok[3]) >= kMaxViewPathChars)
    report_constraint("nested views");
  // At the top the path gets no separator, so one is added only from the second level down.
  if (g_ctx.view_path != top_view_path()) g_ctx.view_path += g_options.path_sep;
  g_ctx.view_path += name;
  return 0;
}

int set_file(int count, char** tok) {
  // Six entries take the whole file, nine add a range: in "set -file $v = path 2 to 9" entries 6
  // and 8 hold the numbers and entry 7 must be "to".
  if (count != 6 && count != 9) return report_here("Wrong argument count");
  if (int r = set_args_check(CountRule::at_least, 6, 3, 4, count, tok))
    return rejected_status(r);
  int32_t first = 1, last = kPairsMaxRecord;
  if (count == 9) {
    read_long(tok[6], first);
    read_long(tok[8], last);
    if (first < 1 || last < 1 || !word_equal(tok[7], "to"))
      return report_here("Invalid line specification");
  }
  return file_to_view(tok[3], tok[5], first, last) != 0 ? report_store() : 0;
}

// ---- text forms ----------------------------------------------------------

int set_list(int count, char** tok) {
  if (int r = set_args_check(CountRule::at_least, 6, 3, 4, count, tok))
    return rejected_status(r);
  char* text = tok[5];
  strip_quotes(text);
  const char* mode = "word";
  if (count != 6) {
    // With seven entries the statement ends at "by"; the missing mode is then caught by the test
    // for an empty word.
    const char* mode_word = token_at(count, tok, 7);
    if (!word_equal(tok[6], "by") || !mode_word[0])
      return report_here("Syntax error in 'list' qualifier");
    mode = mode_word;
  }
  return split_to_view(tok[3], text, mode) != 0 ? report_store() : 0;
}

int set_eval(int count, char** tok) {
  if (int r = set_args_check(CountRule::at_least, 5, 3, 4, count, tok))
    return rejected_status(r);
  char* text = join_into_value(count, tok, 5);
  // The expression and its result share one buffer, so the expression text is gone after this
  // call.
  if (evaluate_expression(text, text) != 0) return report_here(eval_error_text());
  return store_or_report(tok[3], text);
}

int set_value(int count, char** tok) {
  if (int r = set_args_check(CountRule::at_least, 5, 3, 4, count, tok))
    return rejected_status(r);
  // Quotes stay in the value here, while set_plain strips them from the joined text.
  return store_or_report(tok[3], join_into_value(count, tok, 5));
}

int set_env(int count, char** tok) {
  if (int r = set_args_check(CountRule::at_least, 5, 3, 4, count, tok))
    return rejected_status(r);
  char* value = join_into_value(count, tok, 5);
  strip_quotes(value);
  // The environment gets the name without its prefix, but the length check below measures the word
  // as it was typed.
  const char* name = without_var_prefix(tok[3]);
  // The constraint is raised when value, name and 5 reach the limit.
  check_limit(static_cast<long>(std::strlen(value) + std::strlen(tok[3]) + 4), kEnvEntryLimit,
              "string length");
  // The last argument 1 makes setenv replace a value that is already there.
  if (::setenv(name, value, 1) != 0) return report_here("Illegal environmental variable");
  return 0;
}

bool is_qualifier(const char* word) {
  return word_equal(word, "first") || word_equal(word, "last") ||
         word_equal(word, "all");
}

int set_replace(int count, char** tok) {
  if (int r = set_args_check(CountRule::none, 0, 3, 4, count, tok))
    return rejected_status(r);
  // Stands for a replacement that was not given, so the forms without "by" remove the text they
  // find. It is writable because new_text is a char pointer, and it is emptied again on each call.
  static char no_text[1];
  no_text[0] = 0;
  const char* qualifier = "first";
  char* old_text = nullptr;
  char* new_text = no_text;
  // The count alone tells the layouts apart: 6 is the old text, 7 puts a qualifier before it, 8 is
  // "old by new" and 9 has both. Without a qualifier "first" applies.
  switch (count) {
    case 9:
      if (!is_qualifier(tok[5]) || !word_equal(tok[7], "by"))
        return report_here("Syntax error in 'replace' statement");
      qualifier = tok[5], old_text = tok[6], new_text = tok[8];
      break;
    case 8:
      if (!word_equal(tok[6], "by")) return report_here("Syntax error in 'replace' statement");
      old_text = tok[5], new_text = tok[7];
      break;
    case 7:
      if (!is_qualifier(tok[5])) return report_here("Syntax error in 'replace' statement");
      qualifier = tok[5], old_text = tok[6];
      break;
    case 6:
      old_text = tok[5];
      break;
    default:
      return report_here("Wrong argument count");
  }
  char* text = g_value_buffer.data();
  if (var_read(tok[3], text, kValueBuffer) != 0) return report_store();
  // Nothing is reported here when the replacement fails; the status is simply -1.
  if (pattern_replace(text, g_value_buffer.size(), old_text, new_text, qualifier) != 0)
    return -1;
  return store_or_report(tok[3], text);
}

int set_host_option(int count, char** tok) {
  // Without a hook the option is unknown whatever follows it, so this error comes before any about
  // the arguments.
  if (!hook_installed(kHookSetOption)) return report_here("Unknown command option");
  if (int r = set_args_check(CountRule::at_least, 5, 3, 4, count, tok))
    return rejected_status(r);
  std::string name = tok[3];
  HookArgs args;
  args.text1 = tok[2] + 1;
  args.text2 = name.c_str();
  args.text3 = join_into_value(count, tok, 5);
  if (call_hook(kHookSetOption, args) != 0) return report_here("Unknown command option");
  return 0;
}

int set_plain(int count, char** tok) {
  if (int r = set_args_check(CountRule::at_least, 5, 2, 3, count, tok))
    return rejected_status(r);
  char* value = join_into_value(count, tok, 4);
  strip_quotes(value);
  return store_or_report(tok[2], value);
}

// Option match against a host-renamable keyword; an empty keyword matches
// nothing.
bool keyword_match(const char* option, const std::string& keyword) {
  return !keyword.empty() && option_match(option, keyword.c_str());
}

// Shared by cmd_set and bind_set, so both send the same options to set_capture. There a word that
// is not -head, -inlin or -tail captures all lines, and a new option added here does the same
// until capture_kind knows it.
bool is_capture_option(const char* option) {
  return keyword_match(option, g_options.cmd_option) ||
         option_match(option, "-head") || option_match(option, "-inlin") ||
         option_match(option, "-tail");
}

// ---- forms bound to a statement template -------------------------------
//
// The checks of set_args_check that the template's literal words pass
// once are not made again; a failing case goes to the command.

enum BoundForm : uint8_t { kBoundOperator = 1, kBoundPlain, kBoundEval };

// read_long for the digits that counters and sums hold; the rest goes to
// read_long itself.
bool read_number(const char* text, int32_t& value) {
  const char* p = text;
  const bool negative = *p == '-';
  if (negative) ++p;
  uint32_t n = 0;
  int digits = 0;
  for (; *p >= '0' && *p <= '9' && digits < 10; ++p, ++digits) n = n * 10u + static_cast<uint32_t>(*p - '0');
  // Nine digits at most are converted here, since 999999999 fits in 32 bits. An empty text, a
  // tenth digit or any other character leaves the decision to read_long.
  if (digits == 0 || digits == 10 || *p) return read_long(text, value);
  // Negated as unsigned: for "-42" n is 42, and 0 - 42 converts to -42.
  value = static_cast<int32_t>(negative ? 0u - n : n);
  return true;
}

bool is_quoted(const char* text, size_t n) {
  // A single quote character would otherwise count as both its own opening and closing mark. The
  // pairs tested below must agree with what strip_quotes removes, because the bound "&" form cuts
  // by this answer.
  if (n < 2) return false;
  const char first = text[0], last = text[n - 1];
  return (first == '\'' && last == '\'') || (first == '"' && last == '"') ||
         (first == '{' && last == '}');
}

Outcome stored(BoundPath& target, const char* word, const char* value) {
  return go_on(target.store(word, value) != 0 ? report_store() : 0);
}

// set $v OP operand, for the operators that read the variable.
bool bound_operator(const BoundCommand& bound, Statement& st, Outcome& outcome) {
  char** tok = st.tok;
  BoundPath& target = bound.target_path(2);
  const char* current = target.peek(tok[2], kReadLimit);
  // With no current value to look at, the command takes over and creates the variable if need be.
  if (!current) return false;
  const char op = tok[3][0];
  char* operand = tok[4];
  char text[kMaxConcatChars + 1];
  if (op == '&') {
    const size_t left = std::strlen(current);
    const size_t right = std::strlen(operand);
    // A quoted side loses two characters, and half of that is the offset of its text. With 'ab'
    // and 'c' the lengths 4 and 3 become 2 and 1, so the result is abc with its terminator at
    // index 3.
    const size_t cut_left = is_quoted(current, left) ? 2 : 0;
    const size_t cut_right = is_quoted(operand, right) ? 2 : 0;
    // A result that is too long goes to the command, which makes the report. This has to happen
    // before touch and the store.
    if (left - cut_left + right - cut_right >= kMaxConcatChars) return false;
    target.touch();
    std::memcpy(text, current + cut_left / 2, left - cut_left);
    std::memcpy(text + left - cut_left, operand + cut_right / 2, right - cut_right);
    text[left - cut_left + right - cut_right] = 0;
    // Leaves the token stripped, as set_arithmetic would have left it.
    if (cut_right) strip_quotes(operand);
  } else {
    int32_t a = 0, b = 0, result = 0;
    if (!read_number(current[0] ? current : "0", a) ||
        !read_number(word_equal(operand, kNullText) ? "0" : operand, b) ||
        (b == 0 && op != '+' && op != '-' && op != '*'))
      return false;
    // Zero divisors were sent to the command above, so the error is not reported from here.
    if (arithmetic_result(op, a, b, result) != 0) return false;
    target.touch();
    *std::to_chars(text, text + sizeof text - 1, result).ptr = 0;
  }
  outcome = stored(target, tok[2], text);
  return true;
}

// set $v = words
bool bound_plain(const BoundCommand& bound, Statement& st, Outcome& outcome) {
  char* value = join_into_value(st.count, st.tok, 4);
  strip_quotes(value);
  outcome = stored(bound.target_path(2), st.tok[2], value);
  return true;
}

// set -eval $v = expression
bool bound_eval(const BoundCommand& bound, Statement& st, Outcome& outcome) {
  // The expression object is made on the first run and kept with the bound command. It records
  // only what sort of word stands at each place from entry 5 on; the words themselves come from
  // the statement on every run.
  if (!bound.expression) {
    std::vector<BoundExpression::Word> words;
    for (int i = 5; i < bound.count; ++i)
      words.push_back(bound.literal_word(i) ? BoundExpression::Word::kLiteral
                      : bound.value_word(i) ? BoundExpression::Word::kValue
                                            : BoundExpression::Word::kOther);
    bound.expression = std::make_unique<BoundExpression>(std::move(words));
  }
  char* text = g_value_buffer.data();
  text[0] = 0;
  if (bound.expression->evaluate(st.count, st.tok, 5, text) != 0)
    outcome = go_on(report_here(eval_error_text()));
  else
    outcome = stored(bound.target_path(3), st.tok[3], text);
  return true;
}

bool starts_with_equals(const BoundCommand& bound, const Statement& st, int i) {
  // The word must be literal, since a "=" that came from a variable could differ on the next run.
  return bound.literal_word(i) && st.tok[i][0] == '=';
}

}  // namespace

int set_args_check(CountRule rule, int required, int name_index,
                   int equals_index, int count, char** tok) {
  // Makes sure that a rejection is never 0; rejected_status turns the 1 back into 0 for the
  // command's own status.
  auto rejected = [](int status) { return status != 0 ? status : 1; };
  bool count_ok = true;
  if (rule == CountRule::exactly && required != 0) count_ok = (count == required);
  if (rule == CountRule::at_least && required != 0) count_ok = (count >= required);
  if (!count_ok) return rejected(report_here("Wrong argument count"));
  // The prefix is not demanded when the options make it optional or when the index is 0.
  if (name_index != 0 && !g_options.optional_prefix &&
      token_at(count, tok, name_index)[0] != g_options.var_prefix) {
    const char prefix[2] = {g_options.var_prefix, 0};
    return rejected(report_here("Misplaced '%s' prefix in variable name", prefix));
  }
  if (equals_index != 0 && token_at(count, tok, equals_index)[0] != '=')
    return rejected(report_here("Misplaced '=' in 'set' command"));
  return 0;
}

int cmd_set(int count, char** tok) {
  // Comes before the option test, so an operator in word 3 decides the form even if word 2 looks
  // like an option.
  if (is_operator_token(token_at(count, tok, 3))) return set_operator(count, tok);
  const char* option = token_at(count, tok, 2);
  if (!is_option_word(option)) return set_plain(count, tok);
  if (option_match(option, "-key")) return set_read_key(count, tok);
  if (option_match(option, "-clear")) return set_clear();
  if (option_match(option, "-view")) return set_view(count, tok, false);
  if (option_match(option, "-root")) return set_view(count, tok, true);
  if (option_match(option, "-file")) return set_file(count, tok);
  // The first match wins, so the renamable capture keyword beats the options below it, and the
  // eval keyword gives way to those above it.
  if (is_capture_option(option)) return set_capture(count, tok);
  if (option_match(option, "-list")) return set_list(count, tok);
  if (keyword_match(option, g_options.eval_option)) return set_eval(count, tok);
  if (option_match(option, "-value")) return set_value(count, tok);
  if (option_match(option, "-env")) return set_env(count, tok);
  if (option_match(option, "-rep")) return set_replace(count, tok);
  return set_host_option(count, tok);
}

}  // namespace vorn

namespace vorn {

void bind_set(BoundCommand& bound, const Statement& st) {
  if (!word_equal(st.tok[1], "set") || bound.count < 5) return;
  char* const* tok = st.tok;
  // The form follows from word 3 and then word 2, as cmd_set chooses it.
  const bool third_fixed = bound.literal_word(3) || bound.target_word(3) >= 0;
  if (!third_fixed) return;
  if (is_operator_token(tok[3])) {
    const char op = tok[3][0];
    // "<" and "?" do not compute from the current value, and bound_operator has no branch for
    // them.
    if (bound.count == 5 && bound.target_word(2) >= 0 && op != '<' && op != '?') {
      bound.fast = bound_operator;
      bound.form = kBoundOperator;
    }
    return;
  }
  if (bound.target_word(2) >= 0) {
    if (starts_with_equals(bound, st, 3)) {
      bound.fast = bound_plain;
      bound.form = kBoundPlain;
    }
    return;
  }
  const char* option = tok[2];
  if (!bound.literal_word(2) || !is_option_word(option)) return;
  // These are the options that cmd_set tries before the eval keyword. As the host can rename that
  // keyword to match one of them, they must be ruled out first, and the list has to keep step with
  // cmd_set.
  if (option_match(option, "-key") || option_match(option, "-clear") ||
      option_match(option, "-view") || option_match(option, "-root") ||
      option_match(option, "-file") || is_capture_option(option) || option_match(option, "-list"))
    return;
  // Word 3 has to be a variable and word 4 a fixed "=", because bound_eval does not check either
  // of them again.
  if (keyword_match(option, g_options.eval_option) && bound.target_word(3) >= 0 &&
      starts_with_equals(bound, st, 4)) {
    bound.fast = bound_eval;
    bound.form = kBoundEval;
  }
}

}  // namespace vorn
