// The debugger's stops: the step before a statement with its key loop, the
// stop check while the script runs, and the unit records.
#include "host/debugger.h"

#include <string>

#include "engine/vorn.h"
#include "engine/vorn_debug.h"
#include "host/command_line.h"
#include "host/debugger_screen.h"
#include "host/debugger_state.h"
#include "host/script_lines.h"
#include "host/source_window.h"
#include "host/unit_stack.h"

namespace vorn_host {

DebuggerState g_debugger;

namespace {

using vorn::DebugState;
namespace debug = vorn::debug;
namespace screen = vorn::debug_screen;
using Key = screen::Key;

constexpr int kPageLines = 10;

// Comments and empty lines are no stops: the first byte after the blanks
// says what the line holds.
bool statement_ahead() {
  int c = debug::script_next_byte();
  while (c == ' ' || c == '\r') c = debug::script_next_byte();
  debug::script_seek(g_debugger.statement);
  return c >= 0 && c != '#' && c != '\n';
}

void draw_at(int32_t position, int lines) { g_debugger.view = draw_source_window(position, lines); }

// The statement runs; the debugger stops again at the next one, or while
// running only at a stop target.
void go_on(DebugState state) {
  if (state == DebugState::kRun) show_user_screen();
  vorn::set_debug_state(state);
  debug::script_seek(g_debugger.statement);
}

Key wait_for_key() {
  draw_header(g_debugger.file, HeaderNote::kKeys);
  draw_help_line();
  screen::move_to(1, kStatusRow);
  return screen::read_key();
}

// The source view's keys, until one lets the statement run.
void key_loop() {
  // The interrupt callpoint that a Ctrl-C runs may stop in the debugger
  // itself; this stop's statement is put back after it.
  const int32_t statement = g_debugger.statement;
  const std::string file = g_debugger.file;
  for (;;) {
    Key key = Key::kColon;
    if (g_debugger.pending != CommandResult::kNothing)
      g_debugger.pending = CommandResult::kNothing;
    else
      key = wait_for_key();
    switch (key) {
      case Key::kEnter: return go_on(DebugState::kStep);
      case Key::kF5: return go_on(DebugState::kRun);
      case Key::kF10:
        show_user_screen();
        if (screen::read_key() == Key::kInputEnded) debug::input_ended();
        show_debugger_screen();
        draw_at(g_debugger.view, 0);
        break;
      case Key::kEscape: debug::abandon_script();
      case Key::kSpace:
      case Key::kInsert: draw_at(g_debugger.statement, 0); break;
      case Key::kUp: draw_at(g_debugger.view, -1); break;
      case Key::kDown: draw_at(g_debugger.view, 1); break;
      case Key::kPageUp: draw_at(g_debugger.view, -kPageLines); break;
      case Key::kPageDown: draw_at(g_debugger.view, kPageLines); break;
      case Key::kHome: draw_at(0, 0); break;
      case Key::kEnd: draw_at(end_of_script(), 0); break;
      case Key::kSlash: draw_at(search_source(), 0); break;
      case Key::kColon: {
        CommandResult result = debugger_command_line();
        g_debugger.pending = result;
        if (result == CommandResult::kRun) return go_on(DebugState::kRun);
        if (result == CommandResult::kStep) return go_on(DebugState::kStep);
        g_debugger.pending = CommandResult::kNothing;
        draw_at(g_debugger.statement, 0);
        break;
      }
      case Key::kInterrupted:
        g_debugger.statement = statement;
        g_debugger.file = file;
        show_debugger_screen();
        draw_at(g_debugger.statement, 0);
        break;
      case Key::kInputEnded: debug::input_ended();
      case Key::kOther: break;
    }
  }
}

int16_t debugger_step(vorn::HookArgs&) {
  if (!debug::script_open()) return 0;
  if (vorn::debug_state() == DebugState::kStart) g_debugger.start_afresh();
  g_debugger.statement = debug::script_tell();
  g_debugger.file = debug::script_name();
  vorn::set_debug_state(DebugState::kStep);
  if (!statement_ahead()) return 0;
  show_debugger_screen();
  draw_at(g_debugger.statement, 0);
  key_loop();
  return 0;
}

int16_t restore_user_screen(vorn::HookArgs&) {
  show_user_screen();
  return 0;
}

DebugState check_stop(int32_t position) {
  const DebugState state = vorn::debug_state();
  if (state != DebugState::kRun || position == 0) return state;
  if (position != g_debugger.cursor_target && position != g_debugger.stop.offset) return state;
  if (debug::file_name_ends_with(debug::script_name(), g_debugger.stop.file.c_str()))
    vorn::set_debug_state(DebugState::kStep);
  return vorn::debug_state();
}

void enter_unit(const char* name, const vorn::ExecutionContext* record) {
  if (vorn::debug_state() == DebugState::kOff) return;
  g_units.enter(name, record);
  if (g_debugger.stop.on_entry && vorn::debug_state() == DebugState::kRun)
    vorn::set_debug_state(DebugState::kStep);
}

// When the last unit ends the debugged script is over: the user's screen
// comes back.
void leave_unit() {
  g_units.leave();
  if (g_units.depth() == 0) show_user_screen();
}

int depth() { return g_units.depth(); }
void set_depth(int units) { g_units.set_depth(units); }

}  // namespace

void install_debugger() {
  vorn::engine_set_hook(vorn::kHookDebugStep, debugger_step);
  vorn::engine_set_hook(vorn::kHookScreenRestore, restore_user_screen);
  vorn::engine_set_hook(vorn::kHookExit, restore_user_screen);
  vorn::DebuggerOps ops;
  ops.check_stop = check_stop;
  ops.enter_unit = enter_unit;
  ops.leave_unit = leave_unit;
  ops.depth = depth;
  ops.set_depth = set_depth;
  ops.colours = choose_colours;
  vorn::engine_set_debugger(ops);
}

}  // namespace vorn_host
