// The execution context: where the engine is and what the statements around
// it have asked for. Source runs, calls, handlers and text blocks save it
// whole before they start a nested run and restore it when it ends; the
// operations below are the only ways a nested run changes its fields.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace vorn {

struct ExecutionContext {
  int32_t saved_position = 0;
  uint8_t source_level = 0;     // source files being run
  uint8_t call_level = 0;       // callpoint calls and handlers in progress
  uint8_t loop_flag = 0;        // loops running at this call level
  uint8_t return_flag = 0;      // the running call or handler ends
  uint8_t sequencing_flag = 0;  // break -all: the outer loops end too
  int16_t goto_line = 0;        // the line of the last call -goto
  FILE* base_output = nullptr;  // console when null (repaired on use)
  FILE* current_output = nullptr;
  FILE* pipe_stream = nullptr;
  FILE* source = nullptr;  // current source stream, or none (the console)
  std::string view_path;   // the current view's path text
  std::string redirection_target;
  std::string source_name;  // current source file name
  std::string pipe_name;
};
extern ExecutionContext g_ctx;

// Pending return: set by `return -entry/-file` and call -goto; statements
// and error reports are skipped while it is set.
extern bool g_pending_return;

// Goto label: when not empty, the source-file runner starts (again) at
// that callpoint. Set by call -goto.
extern std::string g_goto_label;

// When the trace handler runs.
enum class TraceMode : int {
  kEvery = 0,  // after every statement
  kOff = 1,
  kEntry = 2,  // on entry to calls
  kKey = 4,    // after a statement when a key is waiting
};
extern TraceMode g_trace_mode;

// A nested run starts: its loops, returns and sequencing start afresh, and
// its output goes to `output`.
void begin_nested_run(FILE* output);
// A callpoint call or handler starts: one call level more.
void enter_call_level(FILE* output);
// A source file starts: one source level more, no call level.
void enter_source_level(const std::string& path, FILE* output);
// The source-file runner reached the end of its file.
void end_source_run();
// A prompt turn (and start-up): no source, no calls, no loops, trace off,
// both outputs on the console.
void reset_for_turn(FILE* console);

}  // namespace vorn
