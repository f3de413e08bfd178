/*
 * Forwards debugger calls to the function table the host registers; a null entry makes its call do
 * nothing, or gives depth 0. The stop check and set_debug_state both write g_debug_state, which
 * debugging() reads.
 */
#include "engine/frame/debugger.h"

namespace vorn {

DebugState g_debug_state = DebugState::kOff;

namespace {
DebuggerOps g_ops;
}  // namespace

void engine_set_debugger(const DebuggerOps& ops) { g_ops = ops; }
DebugState debug_state() { return g_debug_state; }
void set_debug_state(DebugState state) { g_debug_state = state; }

DebugState debugger_check_stop(int32_t position) {
  // Without a check_stop entry the state stays as it was.
  if (g_ops.check_stop) g_debug_state = g_ops.check_stop(position);
  return g_debug_state;
}

void debugger_enter_unit(const char* name, const ExecutionContext* record) {
  if (g_ops.enter_unit) g_ops.enter_unit(name, record);
}

void debugger_leave_unit() {
  if (g_ops.leave_unit) g_ops.leave_unit();
}

int debugger_depth() { return g_ops.depth ? g_ops.depth() : 0; }

void debugger_set_depth(int depth) {
  if (g_ops.set_depth) g_ops.set_depth(depth);
}

void debugger_colours(bool colour_scheme) {
  if (g_ops.colours) g_ops.colours(colour_scheme);
}

}  // namespace vorn
