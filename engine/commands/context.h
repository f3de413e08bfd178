// The execution context: where the engine is. Calls and handlers save and
// restore it whole.
#pragma once
#include <cstdint>
#include <cstdio>
#include <string>

namespace vorn {

struct ExecutionContext {
  int32_t saved_position = 0;
  uint8_t source_level = 0;
  uint8_t call_level = 0;
  uint8_t loop_flag = 0;
  uint8_t return_flag = 0;
  uint8_t sequencing_flag = 0;
  int16_t goto_line = 0;
  FILE* base_output = nullptr;     // console when null (repaired on use)
  FILE* current_output = nullptr;
  FILE* pipe_stream = nullptr;
  FILE* source = nullptr;          // current source stream, or none
  std::string view_path;           // the current view's path text
  std::string redirection_target;
  std::string source_name;         // current source file name
  std::string pipe_name;
};
extern ExecutionContext g_ctx;

// Pending return: set by `return -entry/-file`; statements and error reports
// are skipped while it is set.
extern bool g_pending_return;
// Trace mode: 0 every statement, 1 off, 2 on entry, 4 when a key waits.
extern int g_trace_mode;

// The view path text of the top view: prefix and separator ("$:").
std::string top_view_path();
// Makes the top view current and sets the view path text to it; the result
// of view_enter.
int enter_top_view();
// Makes the view named by the view path text current again.
void enter_context_view();

void save_context(ExecutionContext& record);
int restore_context(ExecutionContext& record);

}  // namespace vorn
