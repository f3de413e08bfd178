/*
 * Moves the engine's shared run state from one run to the next. Both enter functions raise a level
 * and then go through begin_nested_run, which overwrites flags and outputs without keeping the old
 * values, so a caller that needs them back copies g_ctx beforehand.
 */
#include "engine/frame/execution_context.h"

namespace vorn {

ExecutionContext g_ctx;
bool g_pending_return = false;
std::string g_goto_label;
TraceMode g_trace_mode = TraceMode::kOff;

namespace {

void clear_sequencing() {
  g_ctx.loop_flag = 0;
  g_ctx.return_flag = 0;
  g_ctx.sequencing_flag = 0;
}

}  // namespace

void begin_nested_run(FILE* output) {
  clear_sequencing();
  g_ctx.base_output = output;
  g_ctx.current_output = output;
}

void enter_call_level(FILE* output) {
  g_ctx.call_level++;
  begin_nested_run(output);
}

void enter_source_level(const std::string& path, FILE* output) {
  g_ctx.source_level++;
  // Calls are counted per source file: one started at call level 2 begins at 0.
  g_ctx.call_level = 0;
  begin_nested_run(output);
  g_ctx.source_name = path;
}

void end_source_run() {
  g_ctx.saved_position = 0;
  g_ctx.call_level = 0;
  clear_sequencing();
}

void reset_for_turn(FILE* console) {
  g_ctx.saved_position = 0;
  g_ctx.call_level = 0;
  clear_sequencing();
  g_trace_mode = TraceMode::kOff;
  g_pending_return = false;
  g_ctx.source = nullptr;
  g_ctx.base_output = console;
  g_ctx.current_output = console;
}

}  // namespace vorn
