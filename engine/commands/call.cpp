// call: callpoints as subroutines, jumps and object-like calls in a view;
// the trace handler.
#include <termios.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "engine/commands/context.h"
#include "engine/commands/cycle.h"
#include "engine/input/source.h"
#include "engine/frame/stack.h"
#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/frame/debugger.h"
#include "engine/frame/errors.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/screen/console.h"
#include "engine/vars/store.h"
#include "engine/vorn.h"

namespace vorn {

namespace {

inline constexpr int kNestedCallsLimit = 99;
inline constexpr size_t kViewPathLimit = 117;  // "nested views"

using WordBuffer = char[kMaxWordChars + 2];

int stop_debugger_at_next_statement() {
  if (debugging()) g_debug_state = DebugState::kStep;
  return 0;
}

// Typed-ahead console input is dropped when a script jumps away. Piped
// input is left alone: it is data, not type-ahead.
void discard_typed_ahead_input() {
  if (isatty(STDIN_FILENO)) tcflush(STDIN_FILENO, TCIFLUSH);
}

int call_goto(int count, char** tok) {
  if (word_equal(tok[3], "debugger")) return stop_debugger_at_next_statement();
  if (!g_ctx.source) return report_error("No source file", nullptr, current_line());
  if (count != 4) return report_error("Wrong argument count", nullptr, current_line());
  g_ctx.goto_line = static_cast<int16_t>(current_line());
  close_source();
  discard_typed_ahead_input();
  g_goto_label = tok[3];
  g_pending_return = true;
  return 0;
}

int call_host_option(char** tok) {
  HookArgs args;
  args.text1 = tok[2] + 1;
  args.text2 = tok[3];
  if (call_hook(kHookCallOption, args) != 0)
    return report_error("Unknown command option", nullptr, current_line());
  return 0;
}

// Makes the callpoint's file the current source stream when it is not.
bool open_callpoint_file(const std::string& file) {
  if (g_ctx.source && word_equal(file.c_str(), g_ctx.source_name.c_str())) return true;
  close_source();
  g_ctx.source_level++;
  return open_source_stream(file);
}

// Seeks to the callpoint and reads its marker; false when the marker is
// not there any more (the file was edited).
bool seek_to_marker(int32_t position, bool tell_debugger) {
  source_seek(position);
  if (tell_debugger) debugger_check_stop(position);
  WordBuffer word;
  next_word(g_ctx.source, word);
  return is_callpoint_marker(word);
}

// Runs statements until a return, the next callpoint line, the end of the
// file or a failing status; returns that status.
int run_call_body() {
  RunRules rules;
  rules.ends_after_return = true;
  CycleResult run = run_statements(rules);
  return run.end == CycleEnd::kFailed ? run.status : 0;
}

// The view a call -view/-class/-root runs in: the name, for -class only its
// first component.
std::string view_name_for(const std::string& name, bool is_class) {
  if (!is_class) return name;
  size_t cut = name.find(g_options.path_sep);
  return cut == std::string::npos ? name : name.substr(0, cut);
}

// Stores the view's arg variables: arg:0 the callpoint name, then the
// words from word 4. 0, or the failing status after restoring the record.
int store_view_arguments(int count, char** tok, const std::string& view,
                         const std::string& name, ExecutionContext& record) {
  std::string arg = var_path(view, "arg");
  var_delete(arg.c_str());
  if (var_store(var_path(arg, "0").c_str(), name.c_str()) != 0) {
    std::string message = store_message();
    restore_context(record);
    return report_error(message.c_str(), nullptr, current_line());
  }
  if (store_call_arguments(count, tok, arg.c_str(), 4) != 0) {
    restore_context(record);
    return -1;
  }
  return 0;
}

// Enters the view and extends the view path text with its name.
int enter_call_view(const std::string& view, ExecutionContext& record) {
  if (view_enter(view.c_str()) != 0) {
    std::string message = store_message();
    restore_context(record);
    return report_error(message.c_str(), nullptr, current_line());
  }
  std::string path = g_ctx.view_path;
  if (path != top_view_path()) path += g_options.path_sep;
  path += view;
  if (path.size() >= kViewPathLimit) {
    restore_context(record);
    report_constraint("nested views");
  }
  g_ctx.view_path = path;
  return 0;
}

// The trace handler's bookkeeping: echo and trace mode off while it runs,
// put back with the source position when it ends.
struct TraceState {
  bool echo_on = g_echo_on;
  TraceMode trace_mode = g_trace_mode;
  int32_t position = 0;
  void put_back() const {
    g_echo_on = echo_on;
    g_trace_mode = trace_mode;
    source_seek(position);
  }
};

}  // namespace

int cmd_call(int count, char** tok) {
  g_console_reader.prompt_mode = false;
  check_nesting_stack();
  if (word_equal(tok[2], "debugger")) return stop_debugger_at_next_statement();
  if (option_match(tok[2], "-goto")) return call_goto(count, tok);
  if (option_match(tok[2], "-view") || option_match(tok[2], "-class") ||
      option_match(tok[2], "-root")) {
    if (word_equal(tok[3], "debugger")) return stop_debugger_at_next_statement();
    return call_in_view(count, tok);
  }
  if (is_option_word(tok[2])) return call_host_option(tok);
  return call_callpoint(count, tok);
}

namespace {

// Where a call goes: the caller's context, saved, and the callpoint found.
struct CallTarget {
  ExecutionContext record;
  std::string file;
  int32_t position = 0;
};

// Saves the context and finds the callpoint a call names. On failure the
// context is restored and the error report's status returned; kFound
// otherwise.
constexpr int kFound = 1;
int locate_callpoint(const std::string& name, CallTarget& target) {
  save_context(target.record);
  if (name.empty()) {
    restore_context(target.record);
    return report_here("No callpoint specified");
  }
  target.position = find_callpoint(name.c_str(), target.file);
  g_ctx.saved_position = target.position;
  if (target.position < 0) {
    restore_context(target.record);
    return report_here("Callpoint '%s' not found", name.c_str());
  }
  return kFound;
}

// The arguments the call saved on the argument stack are handed back with
// the caller's context (call_callpoint), or there are none (call_in_view).
enum class SavedArgs { kRestore, kNone };

// Restores the caller's context after a call and hands its arguments back.
void leave_call(CallTarget& target, SavedArgs args) {
  restore_context(target.record);
  if (args == SavedArgs::kRestore) args_restore();
}

// Enters the call level, opens the callpoint's file at its marker and runs
// its body; the caller's context comes back afterwards, also when the file
// is gone or was changed. The body's status, or the report's result.
int run_callpoint(const std::string& name, CallTarget& target, SavedArgs args) {
  enter_call_level(target.record.current_output);
  if (!open_callpoint_file(target.file)) {
    leave_call(target, args);
    return report_here("File '%s' not found", target.file.c_str());
  }
  if (!seek_to_marker(target.position, true)) {
    leave_call(target, args);
    return report_here("Callpoint file '%s' modified", target.file.c_str());
  }
  debugger_enter_unit(name.c_str(), &target.record);
  skip_rest_of_line();
  int status = run_call_body();
  leave_call(target, args);
  debugger_leave_unit();
  return status;
}

}  // namespace

int call_callpoint(int count, char** tok) {
  std::string name = count > 2 ? tok[2] : "";
  CallTarget target;
  if (int status = locate_callpoint(name, target); status != kFound) return status;
  if (args_save() != 0) report_constraint("nesting level");
  var_store(var_path("arg", "0").c_str(), name.c_str());
  if (store_call_arguments(count, tok, "arg", 3) != 0 ||
      (g_trace_mode == TraceMode::kEntry && run_trace_handler() != 0)) {
    leave_call(target, SavedArgs::kRestore);
    return -1;
  }
  return run_callpoint(name, target, SavedArgs::kRestore);
}

int call_in_view(int count, char** tok) {
  bool is_class = option_match(tok[2], "-class");
  bool from_top = is_class || option_match(tok[2], "-root");
  std::string name = count > 3 ? tok[3] : "";
  CallTarget target;
  if (int status = locate_callpoint(name, target); status != kFound) return status;
  if (from_top) enter_top_view();
  std::string view = view_name_for(name, is_class);
  if (int status = store_view_arguments(count, tok, view, name, target.record)) return status;
  if (int status = enter_call_view(view, target.record)) return status;
  if (g_trace_mode == TraceMode::kEntry && run_trace_handler() != 0) {
    leave_call(target, SavedArgs::kNone);
    return -1;
  }
  return run_callpoint(name, target, SavedArgs::kNone);
}

int run_trace_handler() {
  g_console_reader.prompt_mode = false;
  if (!g_ctx.source) return 0;
  TraceState saved;
  g_trace_mode = TraceMode::kOff;
  g_echo_on = false;
  saved.position = source_tell();
  ExecutionContext record;
  save_context(record);
  std::string file;
  int32_t position = find_callpoint(g_options.trace_word.c_str(), file);
  g_ctx.saved_position = position;
  if (position < 0) {
    restore_context(record);
    saved.put_back();
    return report_error("Trace label not found", nullptr, current_line());
  }
  enter_call_level(console_stream());
  check_limit(g_ctx.call_level, kNestedCallsLimit, "nested calls");
  if (!word_equal(file.c_str(), g_ctx.source_name.c_str())) {
    restore_context(record);
    saved.put_back();
    return 0;
  }
  if (!seek_to_marker(position, false)) {
    restore_context(record);
    saved.put_back();
    return report_error("Call 'trace' file modified", nullptr, current_line());
  }
  skip_rest_of_line();
  int status = run_call_body();
  restore_context(record);
  saved.put_back();
  return status;
}

}  // namespace vorn
