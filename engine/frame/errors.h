// Error reporting, constraint checks and the recovery point.
#pragma once
#include <csignal>
#include <cstdint>
#include <string>

namespace vorn {

// Thrown by the recovery jump; caught at each recovery point (the
// interactive loop, script mode, -bind, the -cmd condition, the debugger).
// Catch it by reference and never swallow it elsewhere.
struct RecoveryJump {
  bool deliberate = false;  // `return -all`: an ordinary end, not a failure
};

struct ErrorFlags {
  bool reported = false;  // an error or interrupt of this statement handled
  bool handler = false;   // the exception callpoint is running
  bool quiet = false;     // -cmd condition: errors jump back silently
};
extern ErrorFlags g_errors;

// Set by SIGINT; the interrupt steps run before the next statement.
extern volatile std::sig_atomic_t g_interrupt_pending;

// Reports an error (see the error-reporting rules). Returns 0 when ignored
// or handled by a successful exception callpoint, -1 when that callpoint
// failed; otherwise it does not return.
int report_error(const char* format, const char* argument, int line);
// report_error with the current line, as commands report.
int report_here(const char* format, const char* argument = nullptr);
// Reports a constraint that is always exceeded when it is checked (the
// nesting levels, "nested views", "Control loop sequencing").
[[noreturn]] void report_constraint(const char* what);
// Returns 0 while value + 1 < limit; otherwise reports the constraint and
// makes the recovery jump.
int check_limit(long value, long limit, const char* what);
// A message argument as messages show it: one of 20 characters or more is
// cut to its first 12, followed by " (etc.)".
std::string cut_argument(const std::string& argument);
// The file name shown in error locations ("console" for an empty path).
const char* short_file_name(const char* path);
// Closes the source and the statement's output and readies the last line.
void abort_to_console();
[[noreturn]] void recovery_jump();
// The recovery jump of `return -all`.
[[noreturn]] void return_all_jump();
// Prints an engine line on standard error at the start of the last line.
void print_on_last_line(const std::string& line);

// What the reporter needs from the layers above it; run/ installs the
// engine's own at start. Each must be set.
struct ErrorHandlers {
  int (*current_line)();  // the line of the statement being read or run
  bool (*low_memory)();   // the store is short of memory
  // Keeps the message and its location (sys:errtxt, sys:errloc).
  void (*record)(const std::string& message, const std::string& location);
  void (*abort_to_console)();
  void (*print_line)(const std::string& line);
  // Runs the exception callpoint of the current file: 0 when it succeeded,
  // -1 when it failed, -2 when the file has none.
  int (*exception_callpoint)();
};
void install_error_handlers(const ErrorHandlers& handlers);

// Thrown by `exit` and `quit`: the engine ends (caught where it started)
// with the given exit status, or with the run's own status when it is -1.
struct EngineExit {
  int status = -1;
};

}  // namespace vorn
