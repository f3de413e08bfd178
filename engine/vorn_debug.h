// The debugger's side of the engine: the operations the engine calls at its
// stops, which the host registers, and the debug state they share. A host
// without a debugger registers nothing; the engine then never stops.
#pragma once
#include <cstdint>

namespace vorn {

// Where the engine stands with the debugger. The prompt sets it to kOff at
// every turn.
enum class DebugState : int {
  kOff = 0,    // no debugger
  kStart = 1,  // the next statement stops; the breakpoints are cleared first
  kStep = 2,   // the next statement stops
  kRun = 4,    // only a stop target stops
};

// The execution context saved when a unit (a source run or a call) started;
// opaque to the host.
struct ExecutionContext;

struct DebuggerOps {
  // Called before a statement while running, and at every position that
  // skips, text blocks and calls move to; returns the debug state after it.
  DebugState (*check_stop)(int32_t position) = nullptr;
  // Around a source run ("Main program") or a call (the callpoint's name).
  void (*enter_unit)(const char* name, const ExecutionContext* record) = nullptr;
  void (*leave_unit)() = nullptr;
  // The depth of the debugger's call stack; the quiet -cmd condition saves
  // and restores it, `source -debug` resets it.
  int (*depth)() = nullptr;
  void (*set_depth)(int depth) = nullptr;
  // The colour choice at start: true for the colour scheme (-cdebug).
  void (*colours)(bool colour_scheme) = nullptr;
};

// Installs the host's debugger operations (before engine_main).
void engine_set_debugger(const DebuggerOps& ops);

DebugState debug_state();
void set_debug_state(DebugState state);

}  // namespace vorn
