// The debugger's own state: one record, the stop target inside it, with the
// operations that change them.
#pragma once
#include <cstdint>
#include <string>

namespace vorn_host {

// Where the script stops while it runs.
struct StopTarget {
  std::string file;     // the end of the file name to stop in
  int32_t offset = 0;   // the position to stop at
  bool on_entry = false;  // stop at the next unit entry

  void clear() { *this = StopTarget{}; }
};

// What the command line asked for when it closed.
enum class CommandResult {
  kNothing,  // back to the source view
  kQuit,     // "exit" or "quit": back to the source view
  kRun,      // run on to a stop target
  kStep,     // run the statement, stop at the next one
};

inline constexpr int kStepDelayMs = 50;
inline constexpr int kStepDelayAfterUserScreenMs = 250;

struct DebuggerState {
  StopTarget stop;
  int32_t cursor_target = 0;  // the start of the highlighted line
  int32_t statement = 0;      // where the stopped statement starts
  int32_t view = 0;           // the line the window is drawn around
  std::string file;           // the stopped statement's file
  // Set by the command line; when not kNothing at a stop, the command line
  // opens at once.
  CommandResult pending = CommandResult::kNothing;
  bool auto_step = false;  // trace: step on by itself until a key
  bool where_mode = false; // trace -where: the window shows the call stack
  int auto_step_delay = kStepDelayMs;

  // A fresh start of the debugger: no stop target, nothing pending.
  void start_afresh() {
    stop.clear();
    cursor_target = 0;
    pending = CommandResult::kNothing;
    auto_step = where_mode = false;
  }
};

extern DebuggerState g_debugger;

}  // namespace vorn_host
