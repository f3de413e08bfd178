#include "engine/run/error_handlers.h"

#include <cstdio>
#include <string>

#include "engine/commands/commands.h"
#include "engine/commands/interrupt.h"
#include "engine/frame/errors.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/screen/console.h"
#include "engine/screen/keyboard.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

void record_error(const std::string& message, const std::string& location) {
  store_sys_value("errtxt", message);
  store_sys_value("errloc", location);
}

void leave_for_console() {
  close_source();
  finish_output(OutputFailures::kIgnore);
  g_ctx.base_output = console_stream();
  g_ctx.current_output = console_stream();
  console_prepare();
  goto_bottom_line();
  console::insline();
}

void print_line(const std::string& line) {
  console_prepare();
  goto_bottom_line();
  std::fflush(console_stream());
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

// Runs the exception callpoint of the current file; -2 when there is none.
int run_exception_callpoint() {
  char file[kCallpointFileBuffer] = {};
  if (find_callpoint(g_options.exception_label.c_str(), file) < 0) return -2;
  static char call_word[] = "call";
  std::string label = g_options.exception_label;
  char empty[1] = {0};
  char* tok[kVectorEntries + 1] = {};
  tok[0] = empty;
  tok[1] = call_word;
  tok[2] = label.data();
  tok[3] = empty;
  g_errors.handler = true;
  int status = call_callpoint(3, tok);
  g_errors.handler = false;
  // The handler's statements cleared the reported flag; the error still
  // belongs to the failing statement, whose later reports stay silent.
  g_errors.reported = true;
  return status == 0 ? 0 : -1;
}

}  // namespace

// A Ctrl-C that the keyboard reads as a key runs the interrupt steps at
// once, as a noted one does before the next statement.
void keyboard_interrupt() {
  g_interrupt_pending = 1;
  interrupt_poll();
}

void install_engine_error_handlers() {
  install_error_handlers({current_line, store_low_memory, record_error, leave_for_console,
                          print_line, run_exception_callpoint});
  set_keyboard_interrupt(keyboard_interrupt);
}

}  // namespace vorn
