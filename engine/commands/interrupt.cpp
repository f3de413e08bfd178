// The interrupt steps: a Ctrl-C noted by the signal handler is handled
// before the next statement, by the interrupt callpoint of the running file
// when it has one, else by the interrupt line and the recovery jump.
#include "engine/commands/interrupt.h"

#include <string>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/commands/cycle.h"
#include "engine/frame/debugger.h"
#include "engine/frame/errors.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/source.h"
#include "engine/screen/console.h"
#include "engine/screen/locator.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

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
  enter_call_level(saved.current_output);
  source_seek(g_ctx.saved_position);
  char word[kMaxWordChars + 2];
  next_word(g_ctx.source, word);
  if (!word_equal(word, g_options.callpoint_marker.c_str()))
    report_interrupt_and_jump(location);
  skip_rest_of_line();
  RunRules rules;
  rules.ends_after_return = true;
  // A failing statement has been reported; its recovery left the context.
  if (run_statements(rules).end == CycleEnd::kFailed) return 1;
  restore_context(saved);
  return 1;
}

}  // namespace

void interrupt_poll() {
  if (!g_interrupt_pending) return;
  g_interrupt_pending = 0;
  // An error of an earlier statement is no longer being handled.
  if (!g_errors.handler) g_errors.reported = false;
  interrupt_handler();
}

int interrupt_handler() {
  // The locator is switched off as its pointer is hidden.
  if (locator_on()) locator_hide_pointer();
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
  save_context(saved);
  if (!g_ctx.source) {
    g_ctx.base_output = g_ctx.current_output = console_stream();
    console_prepare();
    goto_bottom_line();
    console::insline();
    print_on_last_line(interrupt_line(location));
    recovery_jump();
  }
  char file[kCallpointFileBuffer] = {};
  int32_t position = find_callpoint(g_options.interrupt_label.c_str(), file);
  if (position < 0 || !word_equal(file, g_ctx.source_name.c_str()))
    report_interrupt_and_jump(location);
  g_ctx.saved_position = position;
  return run_interrupt_callpoint(saved, location);
}

}  // namespace vorn
