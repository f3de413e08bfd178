// The dispatcher's commands that reach the system: exec and sh, cd, sleep
// and help.
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/commands/commands.h"
#include "engine/commands/dispatcher_commands.h"
#include "engine/commands/interrupt.h"
#include "engine/external/process.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/paths.h"
#include "engine/frame/words.h"
#include "engine/input/redirect.h"
#include "engine/screen/console.h"

namespace vorn {

namespace {

constexpr int kSleepStepMs = 100;

}  // namespace

Outcome cmd_exec(int count, char** tok) {
  int status = run_external(count - 1, tok + 1);
  if (status == 0) interrupt_poll();  // a Ctrl-C that ended the program is taken at once
  return go_on(status);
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
    if (g_trace_mode == TraceMode::kKey) {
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

}  // namespace vorn
