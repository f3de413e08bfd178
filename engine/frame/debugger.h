// The debugger operations as the engine calls them: the host's registered
// table, or nothing when no debugger is registered.
#pragma once
#include <cstdint>

#include "engine/vorn_debug.h"

namespace vorn {

extern DebugState g_debug_state;

inline bool debugging() { return g_debug_state != DebugState::kOff; }

DebugState debugger_check_stop(int32_t position);
void debugger_enter_unit(const char* name, const ExecutionContext* record);
void debugger_leave_unit();
int debugger_depth();
void debugger_set_depth(int depth);
void debugger_colours(bool colour_scheme);

}  // namespace vorn
