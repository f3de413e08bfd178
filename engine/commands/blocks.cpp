// startblock, echoblock and setblock. Their lines are read straight from the
// current source stream; echoblock and setblock read them character by
// character, never through the statement reader.
#include "engine/commands/blocks.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/commands/cycle.h"
#include "engine/commands/screen_commands.h"
#include "engine/commands/set.h"
#include "engine/expr/eval.h"
#include "engine/frame/debugger.h"
#include "engine/frame/errors.h"
#include "engine/frame/workfiles.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/screen/console.h"
#include "engine/vars/pattern.h"
#include "engine/vars/store.h"
#include "engine/vars/views.h"

namespace vorn {

namespace {

constexpr size_t kPlainLineChars = 79;      // echoblock keeps this much of a line
constexpr size_t kWrapWordChars = 1023;     // the value buffer
constexpr size_t kPatternTextChars = 117;   // longest text pattern_match takes
constexpr int kDefaultWrapWidth = 72;
constexpr int kMaxWrapWidth = 80;
constexpr int kFileRangeLast = 32766;

int report_missing_end() { return report_here("Missing 'endblock' statement"); }

bool is_space(int c) { return c >= 0 && std::isspace(static_cast<unsigned char>(c)); }

void trim_trailing_space(std::string& text, size_t keep) {
  while (text.size() > keep && is_space(static_cast<unsigned char>(text.back()))) text.pop_back();
}

void write_text(FILE* out, const std::string& text) {
  std::fwrite(text.data(), 1, text.size(), out);
}

// Puts the current view back when a setblock that entered a view ends, also
// when an error report leaves through the recovery point.
class ViewRestore {
 public:
  ViewRestore() = default;
  ~ViewRestore() { enter_context_view(); }
  ViewRestore(const ViewRestore&) = delete;
  ViewRestore& operator=(const ViewRestore&) = delete;
};

// ---------------------------------------------------------------------------
// echoblock.

int plain_block() {
  FILE* source = g_ctx.source;
  FILE* out = current_output();
  std::string line;
  for (;;) {
    debugger_check_stop(source_tell());
    line.clear();
    int c;
    while ((c = next_char(source)) != -1 && c != '\n')
      if (line.size() < kPlainLineChars) line += static_cast<char>(c);
    if (c == -1) return report_missing_end();
    trim_trailing_space(line, 1);
    if (is_block_end_line(line)) return 0;
    write_text(out, line);
    std::fputc('\n', out);
  }
}

int wrap_width(const char* word) {
  int32_t width = atol32(word);
  if (width <= 0) return kDefaultWrapWidth;
  return width > kMaxWrapWidth ? kMaxWrapWidth : width;
}

// Reflows the block's words into lines shorter than the width. A word whose
// blank would bring the column to the width or beyond starts a new line.
int wrapped_block(int count, char** tok) {
  const int width = wrap_width(token_at(count, tok, 3));
  FILE* source = g_ctx.source;
  FILE* out = current_output();
  std::string word;
  int column = 0;
  int previous = '\n';
  int last_read = -1;
  bool at_end = false;
  while (word.size() < kWrapWordChars) {
    int c = next_char(source);
    if (c == -1) {
      at_end = true;
      break;
    }
    last_read = c;
    bool blank = is_space(c);
    if (blank && is_space(previous)) continue;  // a run of white space is one blank
    previous = c;
    word += blank ? ' ' : static_cast<char>(c);
    ++column;
    if (word.size() <= kPatternTextChars && is_block_end_line(word)) break;
    if (!blank) continue;
    if (column < width) {
      write_text(out, word);
    } else {
      word.pop_back();
      std::fputc('\n', out);
      write_text(out, word);
      std::fputc(' ', out);
      column = static_cast<int>(word.size());
    }
    word.clear();
  }
  if (last_read != '\n') std::fputc('\n', out);
  if (at_end) return report_missing_end();
  return 0;
}

// ---------------------------------------------------------------------------
// setblock.

// Reads one record's value: up to a line feed, a ';' or the end of input.
// False at the end of input.
bool read_record_value(FILE* source, std::string& value) {
  value.clear();
  for (;;) {
    int c = next_char(source);
    if (c == -1) return false;
    if (c == '\n' || c == ';') return true;
    check_limit(static_cast<long>(value.size()) + 1, kValueBuffer, "string length");
    value += static_cast<char>(c);
  }
}

// Skips blanks after a record's name up to its value (a line feed stays).
bool skip_to_value(FILE* source) {
  int c;
  do {
    c = next_char(source);
  } while (c != -1 && c != '\n' && is_space(c));
  if (c == -1) return false;
  push_back_char(c, source);
  return true;
}

// Reads name and value records into the current view up to "endblock".
int read_records() {
  FILE* source = g_ctx.source;
  char name[kMaxWordChars + 2];
  std::string value;
  for (;;) {
    debugger_check_stop(source_tell());
    if (next_word(source, name) == -1) return report_missing_end();
    if (!skip_to_value(source)) return report_missing_end();
    if (!read_record_value(source, value)) return report_missing_end();
    if (word_equal(name, "endblock") && (value.empty() || value[0] == '#')) return 0;
    if (value.empty() && report_here("Missing value in 'setblock' command") != 0) return -1;
    trim_trailing_space(value, 0);
    if (var_store(name, value.c_str()) != 0 && report_here(store_message()) != 0) return -1;
  }
}

int plain_setblock(int count, char** tok) {
  if (count != 2 && count != 3) return report_here("Wrong argument count");
  if (!g_ctx.source) return report_here("No source file");
  if (count == 2) return read_records();
  const char* view = tok[2];
  if (!has_var_prefix(view) && !g_options.optional_prefix)
    return report_here("Misplaced '%s' in 'setblock' command", prefix_text());
  var_delete(view);
  if (view_enter(view) != 0) return report_here(store_message());
  ViewRestore restore;
  return read_records();
}

// The two messages of a VIEW word that is not right.
int misplaced(char** tok, int count) {
  if (token_at(count, tok, 4)[0] == '=')
    return report_here("Misplaced '%s' in 'setblock' command", prefix_text());
  return report_here("Misplaced '=' in 'setblock' command");
}

bool names_view_word(const char* word) {
  return has_var_prefix(word) || g_options.optional_prefix;
}

// The record range "N to M" at words n, n + 1, n + 2. False when invalid.
bool read_range(char** tok, int n, int& first, int& last) {
  first = text_short(tok[n]);
  last = text_short(tok[n + 2]);
  return first >= 1 && last >= 1 && word_equal(tok[n + 1], "to");
}

int file_setblock(int count, char** tok) {
  const char* third = token_at(count, tok, 3);
  int first = 1;
  int last = kFileRangeLast;
  if (third[0] == '=') {
    if (count != 5 && count != 8) return report_here("Wrong argument count");
    if (count == 8 && !read_range(tok, 5, first, last))
      return report_here("Invalid line specification");
    if (pairs_load_file(tok[4], first, last) != 0) return report_here(store_message());
    return 0;
  }
  if (!names_view_word(third)) return misplaced(tok, count);
  if (count != 6 && count != 9) return report_here("Wrong argument count");
  if (count == 9 && !read_range(tok, 6, first, last))
    return report_here("Invalid line specification");
  if (set_args_check(CountRule::at_least, 6, 3, 4, count, tok) != 0) return -1;
  var_delete(third);
  if (view_enter(third) != 0) return report_here(store_message());
  ViewRestore restore;
  if (pairs_load_file(tok[5], first, last) != 0 && report_here(store_message()) != 0) return -1;
  return 0;
}

// Runs the command at word `start` with its output in the command work
// file; leaves that file at the noted position. The command's status, or
// the report of a write to the file that failed.
int capture_command(int count, char** tok, int start, long& noted) {
  FILE* cmd = g_cmd_file;
  noted = std::ftell(cmd);
  g_ctx.current_output = cmd;
  int status = dispatch(count - (start - 1), tok + (start - 1));
  write_section_mark(cmd);
  int write_error = stream_write_error(cmd);
  std::fseek(cmd, noted, SEEK_SET);
  g_ctx.current_output = g_ctx.base_output;
  enter_context_view();
  if (status == 0 && write_error) return report_here(std::strerror(write_error));
  return status;
}

int command_setblock(int count, char** tok) {
  const std::string kept_path = g_ctx.view_path;
  const char* third = token_at(count, tok, 3);
  int start = 4;
  std::string view;
  if (third[0] != '=') {
    if (!names_view_word(third)) return misplaced(tok, count);
    if (set_args_check(CountRule::at_least, 6, 3, 4, count, tok) != 0) return -1;
    start = 5;
    view = third;  // the command may read statements of its own
  }
  if (!g_cmd_file) return -1;
  long noted = 0;
  if (capture_command(count, tok, start, noted) != 0) return -1;
  // Unlike the other forms, the view is not emptied first.
  if (!view.empty() && view_enter(view.c_str()) != 0) return report_here(store_message());
  int loaded = pairs_load(g_cmd_file, 1, kFileRangeLast);
  std::fseek(g_cmd_file, noted, SEEK_SET);
  g_ctx.view_path = kept_path;
  enter_context_view();
  if (loaded != 0) return report_here(store_message());
  return 0;
}

}  // namespace

// ---------------------------------------------------------------------------

bool is_block_end_line(const std::string& text) {
  return pattern_match("^ +endblock +$", text.c_str()) == 0 ||
         pattern_match("^ +endblock +#", text.c_str()) == 0;
}


int cmd_startblock() {
  if (!g_ctx.source) return 0;
  ExecutionContext record = g_ctx;
  // Loops and returns inside the group start afresh; its output goes where
  // the startblock statement's own output goes.
  begin_nested_run(record.current_output);
  RunRules rules;
  rules.ends_after_return = true;
  rules.end_word = "endblock";
  CycleResult run = run_statements(rules);
  // A return inside the group is the enclosing call's return.
  if (run.end == CycleEnd::kReturn) record.return_flag = g_ctx.return_flag;
  record.saved_position = source_tell();
  restore_context(record);
  return run.end == CycleEnd::kFailed ? run.status : 0;
}

int cmd_echoblock(int count, char** tok) {
  if (!g_ctx.source || g_pending_return) return 0;
  const char* option = token_at(count, tok, 2);
  if (option_match(option, "-scr") || option_match(option, "-cen"))
    return screen_block_output(option + 1);
  if (option_match(option, "-wrap")) return wrapped_block(count, tok);
  if (is_option_word(option)) {
    HookArgs args;
    args.text1 = option + 1;
    args.stream = g_ctx.source;
    if (call_hook(kHookEchoblockOption, args) == 0) return 0;
    return report_here("Unknown command option");
  }
  if (count != 2) return report_here("Wrong argument count");
  return plain_block();
}

int cmd_setblock(int count, char** tok) {
  const char* option = token_at(count, tok, 2);
  if (option_match(option, "-file")) return file_setblock(count, tok);
  if (option_match(option, g_options.cmd_option.c_str())) return command_setblock(count, tok);
  if (is_option_word(option)) {
    HookArgs args;
    args.text1 = option + 1;
    args.text2 = token_at(count, tok, 3);
    args.stream = g_ctx.source;
    if (call_hook(kHookSetblockOption, args) == 0) return 0;
    return report_here("Unknown command option");
  }
  return plain_setblock(count, tok);
}

}  // namespace vorn
