// Start-up, the courses of a run, the turn reset and shutdown.
#pragma once

namespace vorn {

// Ends the engine: the work files deleted, the instance number handed back,
// the screen restored, hook 3, then the process ends (status 1 when script
// mode ended through an error).
[[noreturn]] void engine_shutdown();
// The reset before every prompt turn and script mode: the statement echo
// file and tracked files closed (the work files made fresh when a statement
// left them in use), the argument stack and the loops released, both
// outputs on the console.
void turn_reset();
// The run state of a fresh turn: no source, no calls, no loops, trace off,
// no error flags, both outputs on the console.
void clear_run_state();
// Prepares the engine for unit tests: defaults, store, console, the error
// handlers.
void engine_test_init();

}  // namespace vorn
