// The debugger operations the engine calls directly. The host provides them;
// the engine holds stand-ins that do nothing so it links on its own.
#pragma once
#include <cstdint>

namespace vorn {

// 0 off, 1 start, 2 stop at next statement, 4 running.
extern int g_debug_state;

int debugger_check_stop(int32_t position);
void debugger_enter_unit();
void debugger_leave_unit();
int debugger_depth();
void debugger_set_depth(int depth);
void debugger_colours(bool colour_display);

}  // namespace vorn
