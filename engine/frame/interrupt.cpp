// Ctrl-C (SIGINT) is noted by the signal handler and handled before the
// next statement; fatal signals put the terminal back first.
#include <csignal>
#include <cstring>
#include <string>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/frame/debugger.h"
#include "engine/frame/errors.h"
#include "engine/frame/lifecycle.h"
#include "engine/frame/options.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/screen/console.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

// Only sets a flag, because a signal handler may interrupt the engine in the middle of an
// allocation or a stdio call. interrupt_poll does the real work between statements.
extern "C" void on_sigint(int) { g_interrupt_pending = 1; }

// The signal stays blocked while its handler runs, so the raised one waits until this returns and
// then meets the default action. The parent process thus sees the engine ended by that signal.
extern "C" void on_fatal_signal(int sig) {
  console::restore_terminal();
  emergency_cleanup();
  std::signal(sig, SIG_DFL);
  std::raise(sig);
}

std::string interrupt_line(const std::string& location) {
  return g_options.error_prefix + " - Interrupt " + location + "\n";
}

[[noreturn]] void report_interrupt_and_jump(const std::string& location) {
  abort_to_console();
  print_on_last_line(interrupt_line(location));
  recovery_jump();
}

// Runs the interrupt callpoint in place, in the interrupted file.
int run_interrupt_callpoint(ExecutionContext& saved, const std::string& location) {
  g_ctx.call_level++;
  g_ctx.loop_flag = g_ctx.return_flag = g_ctx.sequencing_flag = 0;
  // The callpoint writes where the interrupted statement was writing, and that stream also becomes
  // its base output.
  g_ctx.base_output = saved.current_output;
  g_ctx.current_output = saved.current_output;
  source_seek(g_ctx.saved_position);
  char word[kMaxWordChars + 2];
  next_word(g_ctx.source, word);
  // The position came from a lookup, so the word found there is checked before any statement runs.
  // If it is not the marker, the interrupt is reported and control does not come back.
  if (!word_equal(word, g_options.callpoint_marker.c_str()))
    report_interrupt_and_jump(location);
  skip_rest_of_line();
  Statement st;
  for (;;) {
    if (!g_ctx.source) break;
    int r = read_statement(g_ctx.source, st.count, st.tok);
    if (r == -1) break;
    // A nonzero result returns with g_ctx as the statement left it; the breaks in this loop go on
    // to restore_context.
    if (dispatch(st.count, st.tok) != 0) return 1;
    if (g_pending_return) break;
    if (g_ctx.return_flag || !g_ctx.source) {
      g_ctx.return_flag = 0;
      break;
    }
  }
  restore_context(saved);
  return 1;
}

}  // namespace

void install_signal_handlers() {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = on_sigint;
  // A read that Ctrl-C breaks into is resumed instead of failing with EINTR, so the interrupt
  // waits for the next poll.
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGINT, &sa, nullptr);
  struct sigaction fatal;
  std::memset(&fatal, 0, sizeof fatal);
  fatal.sa_handler = on_fatal_signal;
  sigemptyset(&fatal.sa_mask);
  for (int sig : {SIGTERM, SIGHUP, SIGQUIT}) sigaction(sig, &fatal, nullptr);
  // Crash signals only on a terminal, where the modes must be put back.
  if (console::is_terminal())
    for (int sig : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT}) sigaction(sig, &fatal, nullptr);
}

void interrupt_poll() {
  if (!g_interrupt_pending) return;
  // Cleared before the handling, since interrupt_handler may leave by recovery_jump and a flag
  // still set would fire again at the next poll. Several Ctrl-C presses between two polls count as
  // one.
  g_interrupt_pending = 0;
  // An error of an earlier statement is no longer being handled.
  if (!g_errors.handler) g_errors.reported = false;
  interrupt_handler();
}

int interrupt_handler() {
  // While the debugger is in its run state, Ctrl-C only switches it to stepping; the callpoint and
  // the error state are not touched.
  if (g_debug_state == DebugState::kRun) {
    g_debug_state = DebugState::kStep;
    return 1;
  }
  if (g_errors.reported) {
    abort_to_console();
    print_on_last_line(g_options.error_prefix + " - Interrupt in exception handler.\n");
    recovery_jump();
  }
  g_errors.reported = true;
  std::string location = std::string("( From : ") +
                         short_file_name(g_ctx.source_name.c_str()) + " )";
  store_sys_value("errtxt", "Interrupt");
  store_sys_value("errloc", location);
  ExecutionContext saved;
  // Must come before the outputs and saved_position are changed below, so that the copy holds the
  // interrupted statement's values.
  save_context(saved);
  if (!g_ctx.source) {
    g_ctx.base_output = g_ctx.current_output = console_stream();
    console_prepare();
    goto_bottom_line();
    console::insline();
    print_on_last_line(interrupt_line(location));
    recovery_jump();
  }
  char file[4 * kTargetField] = {};
  int32_t position = find_callpoint(g_options.interrupt_label.c_str(), file);
  // The callpoint must lie in the interrupted file: run_interrupt_callpoint seeks in the stream
  // already open, where a position from another file would land on unrelated text.
  if (position < 0 || !word_equal(file, g_ctx.source_name.c_str()))
    report_interrupt_and_jump(location);
  g_ctx.saved_position = position;
  return run_interrupt_callpoint(saved, location);
}

}  // namespace vorn
