// The simple commands of the dispatcher: return, else, test, the closing
// words, loop words outside a loop, exec, exit, trace, cd, sleep, help and
// the fall-back for words that are no engine command.
#include "engine/commands/simple.h"

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/commands/commands.h"
#include "engine/commands/screen_commands.h"
#include "engine/commands/conditions.h"
#include "engine/commands/context.h"
#include "engine/expr/eval.h"
#include "engine/external/process.h"
#include "engine/frame/errors.h"
#include "engine/frame/lifecycle.h"
#include "engine/frame/options.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/screen/console.h"

namespace vorn {

namespace {

constexpr int kSleepStepMs = 100;

Outcome go_on(int status = 0) { return {status, false}; }

// An error of the dispatcher's own commands: the statement's output is
// finished and the report's result is the statement's status.
Outcome report_now(const char* format, const char* argument = nullptr) {
  finish_output();
  int status = report_error(format, argument, current_line());
  return {status, true};
}

}  // namespace

Outcome cmd_return(int count, char** tok) {
  const char* option = count > 2 ? tok[2] : g_empty_text;
  if (option_match(option, "-all")) {
    close_source();
    finish_output();
    return_all_jump();
  }
  if (option_match(option, "-entry") || option_match(option, "-file")) {
    close_source();
    finish_output();
    g_pending_return = true;
    return {0, true};
  }
  if (g_ctx.call_level == 0 && g_ctx.source_level >= 1) {
    // The running source file ends here.
    close_source();
    finish_output();
    return {0, true};
  }
  g_ctx.return_flag = 1;  // the running call or handler ends
  return go_on();
}

// Reached when the branch before it was taken: skips to the matching endif.
Outcome cmd_else(int, char**) {
  g_ctx.saved_position = source_tell();
  if (!g_ctx.source) return go_on();
  const int32_t saved = g_ctx.saved_position;
  if (skip_to_end_word("if", "endif") != 0 && g_ctx.source) {
    source_seek(saved);
    return report_now("Missing 'endif' statement");
  }
  return go_on();
}

Outcome cmd_test(int count, char** tok) {
  int result;
  if (option_match(tok[2], "-not")) {
    // The statement from entry 1 on: -not stands where the command word stands.
    result = if_condition(count - 1, tok + 1);
    if (result == 0)
      result = 1;
    else if (result > 0)
      result = 0;
  } else {
    result = if_condition(count, tok);
  }
  if (result < 0) return go_on(result);
  std::fputs(result > 0 ? "true\n" : "false\n", current_output());
  return go_on();
}

Outcome cmd_closing_word(int, char**) { return go_on(); }

Outcome cmd_loop_word_outside(int, char** tok) { return report_now("'%s' not in loop", tok[1]); }

Outcome cmd_exec(int count, char** tok) { return go_on(run_external(count - 1, tok + 1)); }

Outcome cmd_exit(int, char**) { engine_shutdown(); }

Outcome cmd_trace(int count, char** tok) {
  const char* option = count > 2 ? tok[2] : g_empty_text;
  if (option_match(option, "-on") || option_match(option, "-all"))
    g_trace_mode = 0;
  else if (option_match(option, "-entry"))
    g_trace_mode = 2;
  else if (option_match(option, "-key"))
    g_trace_mode = 4;
  else if (option_match(option, "-off"))
    g_trace_mode = 1;
  else
    return report_now("Unknown command option");
  return go_on();
}

Outcome cmd_cd(int count, char** tok) {
  if (count == 3) {
    strip_quotes(tok[2]);
    if (::chdir(tok[2]) != 0) return report_now("Invalid directory");
    return go_on();
  }
  if (count != 2) return report_now("Wrong argument count");
  char* cwd = ::getcwd(nullptr, 0);
  if (!cwd) return report_now("Invalid directory");
  std::fprintf(current_output(), "%s\n", cwd);
  std::free(cwd);
  return go_on();
}

Outcome cmd_sleep(int count, char** tok) {
  const int64_t ms = std::llabs(static_cast<int64_t>(atol32(count > 2 ? tok[2] : "")));
  const int64_t steps = ms / kSleepStepMs;
  for (int64_t i = 0; i < steps; ++i) {
    console::delay(kSleepStepMs);
    interrupt_poll();  // a Ctrl-C does not wait for the end of the sleep
    if (g_trace_mode == 4) {
      if (key_waiting()) {
        int status = run_trace_handler();
        if (status != 0) return go_on(status);
      }
    } else if (g_pending_return) {
      return go_on();
    }
  }
  return go_on();
}

// A second engine runs the help script in script mode with the words after
// help as its arguments. Each word is quoted for the command processor, so
// it arrives as the same word and nothing in it is taken as shell syntax.
Outcome cmd_help(int count, char** tok) {
  if (g_paths.help_script.empty()) return report_now("Help facility is not installed");
  std::string line = shell_quote(g_paths.program) + ' ' + shell_quote(g_paths.help_script);
  for (int i = 2; i < count; ++i) {
    line += ' ';
    line += shell_quote(tok[i]);
  }
  run_command_line(line.c_str());
  return go_on();
}

Outcome fall_back(int count, char** tok) {
  if (screen_command(count, tok) == 0) return go_on();
  console_prepare();
  goto_bottom_line();
  HookArgs args;
  args.count = count;
  args.tokens = tok;
  if (call_hook(kHookUnknownCommand, args) == 0) return go_on();
  if (run_external(count, tok) == 0) return go_on();
  return report_now("Unknown command '%s'", tok[1]);
}

}  // namespace vorn
