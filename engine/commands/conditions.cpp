// if, the condition language it shares with test and while, and the skip
// of a false branch. There is no block record: every else and endif is
// found again by reading ahead in the source file by first words.
#include "engine/commands/conditions.h"

#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/commands/block_scan.h"
#include "engine/commands/context.h"
#include "engine/commands/cycle.h"
#include "engine/commands/loop_table.h"
#include "engine/input/source.h"
#include "engine/frame/stack.h"
#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/expr/eval.h"
#include "engine/external/process.h"
#include "engine/frame/debugger.h"
#include "engine/frame/errors.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/screen/console.h"
#include "engine/screen/key_names.h"
#include "engine/vars/pattern.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

char g_no_word[1] = {0};

// ---------------------------------------------------------------------------
// Attribute tests.

// Runs a store lookup for a test and leaves no store message behind that
// was not there before.
template <typename Lookup>
bool quiet_store_test(Lookup lookup) {
  int before = store_message_count();
  bool found = lookup();
  if (before == 0 && store_message_count() != 0) store_clear_message();
  return found;
}

bool valid_name(const char* value) {
  std::string copy = value;
  return quiet_store_test([&] { return name_check(copy.data()) == 0; });
}

bool names_view(const char* value) {
  if (std::strncmp(value, "(view) ", 7) == 0) value += 7;
  return quiet_store_test([&] { return is_view(var_find(value)); });
}

bool is_null_value(const char* value) {
  return std::strcmp(value, kNullText) == 0 || std::strcmp(value, "0") == 0 || !value[0];
}

bool readable_file(const char* value) {
  FILE* stream = open_for_reading(value);
  if (!stream) return false;
  std::fclose(stream);
  return true;
}

// A single slash or backslash, or (after one trailing one is dropped) the
// name of a directory.
bool names_directory(const char* value) {
  std::string path = value;
  if (path == "\\" || path == "/") return true;
  if (!path.empty() && (path.back() == '/' || path.back() == '\\')) path.pop_back();
  if (path.empty()) return false;
  struct stat info {};
  return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// Position 0 is a callpoint on the first line of its file: found too.
bool names_callpoint(const char* value) {
  std::string file;
  return find_callpoint(value, file) >= 0;
}

// The attribute test of a comparison: built-in tests, then the evaluator's
// number attributes; an attribute nobody knows is an error.
int attribute_truth(const char* value, const char* attribute) {
  int truth = test_value_attribute(value, attribute);
  if (truth == -1) truth = test_attribute(value, attribute);
  if (truth == -1) return report_here("Invalid attribute '%s' in test", attribute);
  return truth;
}

// ---------------------------------------------------------------------------
// Comparisons.

const char* numeric_operand(const char* word) {
  return std::strcmp(word, kNullText) == 0 ? "0" : word;
}

// a OPERATOR b for the numeric operators, as single-precision numbers.
int compare_numbers(const char* a, const char* op, const char* b) {
  a = numeric_operand(a);
  b = numeric_operand(b);
  if (test_attribute(a, "float") != 1) return report_here("Non-numeric operand '%s'", a);
  if (test_attribute(b, "float") != 1) return report_here("Non-numeric operand '%s'", b);
  float x = 0, y = 0;
  std::sscanf(a, "%f", &x);
  std::sscanf(b, "%f", &y);
  if (word_begins(op, "lt")) return x < y;
  if (word_begins(op, "gt")) return x > y;
  if (word_begins(op, "le")) return x <= y;
  return x >= y;
}

bool is_numeric_operator(const char* op) {
  return word_begins(op, "lt") || word_begins(op, "gt") || word_begins(op, "le") ||
         word_begins(op, "ge");
}

// a OPERATOR b for the byte-order operators.
int compare_texts(const char* a, const char* op, const char* b) {
  int order = std::strcmp(a, b);
  if (word_begins(op, "llt")) return order < 0;
  if (word_begins(op, "lgt")) return order > 0;
  if (word_begins(op, "lle")) return order <= 0;
  return order >= 0;
}

bool is_text_operator(const char* op) {
  return word_begins(op, "llt") || word_begins(op, "lgt") || word_begins(op, "lle") ||
         word_begins(op, "lge");
}

// ---------------------------------------------------------------------------
// The -cmd condition.

// Sets the quiet flag and clears the reported flag for the condition
// command; puts both back however the command ends.
class QuietScope {
 public:
  QuietScope() : quiet_(g_errors.quiet), reported_(g_errors.reported) {
    g_errors.quiet = true;
    g_errors.reported = false;
  }
  ~QuietScope() {
    g_errors.quiet = quiet_;
    g_errors.reported = reported_;
  }
  QuietScope(const QuietScope&) = delete;
  QuietScope& operator=(const QuietScope&) = delete;

 private:
  bool quiet_;
  bool reported_;
};

// What the condition command may change besides the execution context.
struct ConditionLevels {
  int loops = loop_level();
  int tracked = tracked_count();
  int args = args_count();
  int pipes = g_pipe_counter;
  DebugState debug_state = g_debug_state;
  int debug_depth = debugger_depth();
};

// The statement of the condition: the next one with a command word, run
// once; the statements before it (comments, empty lines) are passed over.
class ConditionStatement final : public StatementTaker {
 public:
  Take take(Statement& st, int& status) override {
    if (st.count < 2 || !st.tok[1] || !st.tok[1][0]) return Take::kGoOn;
    status = g_errors.reported ? -1 : dispatch(st.count, st.tok);
    return Take::kEnd;
  }
};

// Reads the next statement with a command word and runs it. True when it
// ran, returned 0 and reported nothing.
bool run_condition_command() {
  ConditionStatement statement;
  CycleResult run = run_statements(RunRules{}, &statement);
  return run.end == CycleEnd::kTaken && run.status == 0 && !g_errors.reported;
}

}  // namespace

// ---------------------------------------------------------------------------

int cmd_if(int count, char** tok) {
  g_ctx.saved_position = source_tell();
  if (!g_ctx.source) return 0;  // at the prompt if does nothing
  int32_t saved = g_ctx.saved_position;
  bool command_form = count == 3 && option_match(tok[2], g_options.cmd_option.c_str());
  int truth = if_condition(count, tok);
  if (truth < 0) return -1;
  if (truth > 0) return 0;
  // The -cmd condition leaves the saved position after its statement.
  if (command_form) saved = g_ctx.saved_position;
  source_seek(saved);
  int status = skip_false_branch();
  if (status == -1) {
    source_seek(saved);
    return report_here("Missing 'endif' statement");
  }
  return status;
}

int if_condition(int count, char** tok) {
  const char* option = token_at(count, tok, 2);
  bool alone = count == 3;
  if (alone && option_match(option, g_options.cmd_option.c_str())) return command_condition();
  if (alone && option_match(option, "-debug")) return debugging() ? 1 : 0;
  if (alone && option_match(option, "-key")) return key_waiting() ? 1 : 0;
  if (alone && is_option_word(option)) {
    HookArgs args;
    args.text1 = option + 1;
    int truth = call_hook(kHookConditionOption, args);
    if (truth < 0) return report_here("Unknown command option");
    return truth != 0 ? 1 : 0;
  }
  if (option_match(option, g_options.eval_option.c_str()))
    return expression_condition(count - 1, tok + 2);
  if (option_match(option, "-test")) return condition_list(count - 1, tok + 2);
  if (option_match(option, "-not")) {
    int truth = condition_list(count - 1, tok + 2);
    return truth < 0 ? truth : (truth == 0 ? 1 : 0);
  }
  return condition_list(count, tok + 1);
}

int condition_list(int count, char** words) {
  const int last = count - 2;  // index of the last word of the list
  auto word = [&](int i) { return token_at(count, words, i); };
  int result = 1;
  bool conjunction = true;
  int i = 1;
  for (;;) {
    int value = 0;
    if ((word_equal(word(i + 1), "is") && word_equal(word(i + 2), "not")) ||
        word_equal(word(i + 1), "not")) {
      if (i + 3 > last) {
        report_here("Wrong argument count");
        return -1;
      }
      value = compare_words(word(i), word(i + 1), word(i + 2), word(i + 3));
      i += 4;
    } else {
      if (i + 2 > last) {
        report_here("Wrong argument count");
        return -1;
      }
      value = compare_words(word(i), word(i + 1), word(i + 2), g_no_word);
      i += 3;
    }
    if (value < 0) return -1;
    // Connectives are applied strictly from left to right.
    result = conjunction ? (result && value > 0) : (result || value > 0);
    if (i > last) return result;
    const char* connective = word(i++);
    if (word_equal(connective, "then")) return result;
    if (word_equal(connective, "and")) {
      conjunction = true;
    } else if (word_equal(connective, "or")) {
      conjunction = false;
    } else {
      report_here("Invalid logical operator '%s'", connective);
      return -1;
    }
  }
}

int compare_words(char* a, const char* op, char* b, char* d) {
  strip_quotes(a);
  strip_quotes(b);
  if (d[0]) strip_quotes(d);
  if (word_begins(op, "eq")) return word_equal(a, b) ? 1 : 0;
  if (word_begins(op, "ne")) return word_equal(a, b) ? 0 : 1;
  if (is_text_operator(op)) return compare_texts(a, op, b);
  if (is_numeric_operator(op)) return compare_numbers(a, op, b);
  if (word_begins(op, "in")) return pattern_match(a, b) == 0 ? 1 : 0;
  if (word_begins(op, "not") && word_begins(b, "in")) return pattern_match(a, d) == 0 ? 0 : 1;
  if (word_begins(op, "is") && word_begins(b, "not") && d[0]) {
    int truth = attribute_truth(a, d);
    return truth < 0 ? truth : (truth == 0 ? 1 : 0);
  }
  if (word_begins(op, "is")) {
    int truth = attribute_truth(a, b);
    return truth < 0 ? truth : (truth != 0 ? 1 : 0);
  }
  return report_here("Unknown comparison operator");
}

int test_value_attribute(const char* value, const char* attribute) {
  if (word_begins(attribute, "name")) return valid_name(value) ? 1 : 0;
  if (word_begins(attribute, "exec")) return is_runnable(value) == 1 ? 1 : 0;
  if (word_begins(attribute, "call")) return names_callpoint(value) ? 1 : 0;
  if (word_begins(attribute, "key")) return is_key_name(value) ? 1 : 0;
  if (word_equal(attribute, "set"))
    return quiet_store_test([&] { return var_find(value) != nullptr; }) ? 1 : 0;
  if (word_equal(attribute, "view")) return names_view(value) ? 1 : 0;
  if (word_equal(attribute, "null")) return is_null_value(value) ? 1 : 0;
  if (word_equal(attribute, "file")) return readable_file(value) ? 1 : 0;
  if (word_begins(attribute, "dir")) return names_directory(value) ? 1 : 0;
  HookArgs args;
  args.text1 = value;
  args.text2 = attribute;
  return call_hook(kHookTestAttribute, args);
}

int command_condition() {
  ExecutionContext record;
  save_context(record);
  ConditionLevels levels;
  bool succeeded = false;
  bool jumped = false;
  {
    QuietScope quiet;
    try {
      succeeded = run_condition_command();
    } catch (const RecoveryJump&) {
      // The temporary recovery point: an error in the command makes the
      // condition false.
      jumped = true;
    }
  }
  g_debug_state = levels.debug_state;
  debugger_set_depth(levels.debug_depth);
  release_loops_from(levels.loops);
  close_tracked_from(levels.tracked);
  g_pipe_counter = levels.pipes;
  // A constraint closed the source stream on its way here: there is nothing
  // left to go on with, so the jump goes on to the engine's recovery point.
  if (jumped && record.source && !g_ctx.source) recovery_jump();
  if (!jumped) record.saved_position = source_tell();
  int status = restore_context(record);
  args_unwind(levels.args);
  if (status != 0) return 0;
  return succeeded ? 1 : 0;
}

int expression_condition(int count, char** words) {
  char text[kStatementBuffer];
  char value[kStatementBuffer];
  join_tokens(count - 1, words, 1, text);
  if (evaluate_expression(text, value) != 0) return report_here(eval_error_text());
  return (static_cast<uint32_t>(atol32(value)) & 0xFFFFu) != 0 ? 1 : 0;
}

}  // namespace vorn
