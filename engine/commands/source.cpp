// The source-file runner, the source command and the arg variables.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/bind/binder.h"
#include "engine/commands/context.h"
#include "engine/commands/cycle.h"
#include "engine/input/source.h"
#include "engine/frame/stack.h"
#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/commands/set.h"
#include "engine/frame/stack.h"
#include "engine/frame/debugger.h"
#include "engine/frame/errors.h"
#include "engine/frame/paths.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/vars/store.h"
#include "engine/vars/views.h"

namespace vorn {

namespace {

// Runs a source file as a nested program: the command finds the file, puts the caller's arg
// variables and context aside, fills arg anew and hands the path to the runner. The runner makes
// one pass for each goto, because a label still in g_goto_label after a pass starts another one at
// its callpoint, possibly in another file. A pass refuses to start over an open stream, so the
// caller's stream has to be closed first and reopened afterwards. The limit below caps the
// numbered arguments; words beyond it are dropped without a report.
inline constexpr int kMaxCallArguments = 62;

// Moves the runner to the callpoint of the goto label, opening its file
// when it lies in another one. false when the label is not found; status
// then holds the report's result.
bool start_at_goto_label(std::string& path, int32_t& start, int& status) {
  std::string file = path;
  int32_t position = find_callpoint(g_goto_label.c_str(), file);
  bool found = position >= 0;
  // The search can answer with another file than the current one. path follows only once that file
  // is open, so later passes of run_source_file start from there.
  if (found && !word_equal(file.c_str(), g_ctx.source_name.c_str())) {
    close_source();
    found = open_source_stream(file);
    if (found) path = file;
  }
  if (!found) {
    // Copied for the message, because the global must be empty on return: run_source_file loops
    // while it is set, and a report that returns 0 would otherwise be followed by another pass.
    std::string label = g_goto_label;
    g_goto_label.clear();
    status = report_error("Label '%s' not found", label.c_str(), g_ctx.goto_line);
    return false;
  }
  start = position;
  return true;
}

// One pass of the runner over the file from its start or the goto label.
// 0 when the file ended; otherwise the failing status.
int run_source_pass(std::string& path) {
  g_pending_return = false;
  int32_t start = 0;
  if (path.empty()) return report_error("No file specified", nullptr, current_line());
  if (g_ctx.source)
    return report_error("A source file is already open", nullptr, current_line());
  if (!open_source_stream(path))
    return report_error("File '%s' not found", path.c_str(), current_line());
  source_seek(0);
  int status = 0;
  if (!g_goto_label.empty() && !start_at_goto_label(path, start, status)) {
    if (status == 0) close_source();  // handled: the run ends quietly
    return status;
  }
  // Emptied before the statements run, so a label found after the pass means that a new goto was
  // taken.
  g_goto_label.clear();
  source_seek(start);
  CycleResult run = run_statements(RunRules{});
  if (run.end == CycleEnd::kFailed) return run.status;
  close_source();
  end_source_run();
  return 0;
}

// The file as given, else in the source directory; empty when neither
// opens.
std::string locate_source_file(const char* name) {
  std::string path = name;
  if (FILE* stream = open_for_reading(path)) {
    std::fclose(stream);
    return path;
  }
  // Joined without a separator, so source_dir has to bring its own: "lib/" and "a.x" give
  // "lib/a.x".
  path = g_paths.source_dir + name;
  if (FILE* stream = open_for_reading(path)) {
    std::fclose(stream);
    return path;
  }
  return {};
}

// source -calls [FILE]: records the callpoints of the file.
int register_calls_of(int count, char** tok) {
  ExecutionContext record;
  // With no file word, or with the name of the current source, the open stream itself is scanned
  // from its start.
  if (count == 3 || word_equal(tok[3], g_ctx.source_name.c_str())) {
    save_context(record);
    source_seek(0);
    int status = register_callpoints();
    restore_context(record);
    return status;
  }
  if (!tok[3][0]) return report_error("No file specified", nullptr, current_line());
  std::string path = locate_source_file(tok[3]);
  if (path.empty()) return report_error("File '%s' not found", tok[3], current_line());
  // Saved before the stream is closed and the level raised, since each exit below brings the
  // caller back from this record.
  save_context(record);
  close_source();
  g_ctx.source_level++;
  if (!open_source_stream(path)) {
    restore_context(record);
    return report_error("File '%s' not found", path.c_str(), current_line());
  }
  if (register_callpoints() != 0) {
    close_source();
    restore_context(record);
    return -1;
  }
  restore_context(record);
  return 0;
}

// Runs the found file with its arguments as a nested program.
int run_nested_source(int count, char** tok, const std::string& path) {
  // Must come before var_delete empties arg. Both returns below pair it with args_restore.
  if (args_save() != 0) report_constraint("call nesting level");
  var_delete("arg");
  var_store(var_path("arg", "0").c_str(), path.c_str());
  check_limit(count, kArgCountLimit, "arg count");
  // Arguments start after the file word: for "source f a b" count is 5, so tok[3] becomes argument
  // 1 and tok[4] argument 2.
  int status = store_call_arguments(count, tok, "arg", 3);
  if (status != 0) {
    args_restore();
    return status;
  }
  bool caller_had_stream = g_ctx.source != nullptr;
  if (caller_had_stream) {
    // The position can be read only while the stream is open, and it is put into g_ctx before
    // save_context takes the record.
    g_ctx.saved_position = source_tell();
    close_source();
  }
  ExecutionContext record;
  save_context(record);
  debugger_enter_unit("Main program", &record);
  enter_source_level(path, record.current_output);
  // The status of the run is not passed on; context and arguments are put back whether it failed
  // or not.
  run_source_file(path.c_str());
  debugger_leave_unit();
  restore_context_reopening(record, caller_had_stream);
  args_restore();
  return 0;
}

}  // namespace

// A failing pass ends the loop with its status. A null path is treated as empty, which the first
// pass reports.
int run_source_file(const char* path_text) {
  std::string path = path_text ? path_text : "";
  g_goto_label.clear();
  do {
    int status = run_source_pass(path);
    if (status != 0) return status;
  } while (!g_goto_label.empty());
  g_pending_return = false;
  return 0;
}

int cmd_source(int count, char** tok) {
  g_console_reader.prompt_mode = false;
  check_nesting_stack();
  if (option_match(tok[2], "-bind")) return bind_script(tok[3]);
  if (option_match(tok[2], "-calls")) return register_calls_of(count, tok);
  if (option_match(tok[2], "-cdebug") || option_match(tok[2], "-debug")) {
    g_debug_state = DebugState::kStart;
    debugger_set_depth(0);
    // Shifts the option out so that the file word is at tok[2] again for the second call. The last
    // step reads tok[count], so the array needs an entry past its words.
    for (int i = 0; i < count; ++i) tok[i] = tok[i + 1];
    return cmd_source(count - 1, tok);
  }
  if (count < 3 || !tok[2][0])
    return report_error("No file specified", nullptr, current_line());
  std::string path = locate_source_file(tok[2]);
  if (path.empty()) return report_error("File '%s' not found", tok[2], current_line());
  return run_nested_source(count, tok, path);
}

int store_call_arguments(int count, char** tok, const char* prefix, int first) {
  static const char kViewMark[] = "(view) ";
  const size_t mark_length = std::strlen(kViewMark);
  for (int i = first, number = 1; i < count && number <= kMaxCallArguments; ++i, ++number) {
    std::string word = tok[i];
    strip_quotes(word.data());
    // strip_quotes works on the characters in place, so the size is cut to the terminator before
    // it is used below.
    word.resize(std::strlen(word.c_str()));
    char suffix[16];
    std::snprintf(suffix, sizeof suffix, "%d", number);
    std::string variable = var_path(prefix, suffix);
    // With '$' as the prefix, "(view) $tab" copies the view, while "(view) tab" is stored as plain
    // text.
    bool names_view = word.compare(0, mark_length, kViewMark) == 0 &&
                      word.size() > mark_length && word[mark_length] == g_options.var_prefix;
    int result;
    if (names_view) {
      const char* view = word.c_str() + mark_length;
      // run_nested_source has already deleted the caller's arg and is refilling it, so it cannot
      // serve as a source here.
      if (word_equal(view + 1, "arg"))
        return report_error("Input argument clobbered", nullptr, current_line());
      result = var_copy(variable.c_str(), view);
    } else {
      result = var_store(variable.c_str(), word.c_str());
    }
    if (result != 0) return report_error(store_message(), nullptr, current_line());
  }
  return 0;
}

}  // namespace vorn
