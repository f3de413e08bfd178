/*
 * Defines the debugger calls as weak functions, which strong definitions of the same names
 * displace at link time; the defaults do nothing or answer 0.
 */
#include "engine/frame/debugger_link.h"

namespace vorn {

int g_debug_state = 0;

// Stand-ins, replaced by the host's debugger.
__attribute__((weak)) int debugger_check_stop(int32_t) { return 0; }
__attribute__((weak)) void debugger_enter_unit() {}
__attribute__((weak)) void debugger_leave_unit() {}
__attribute__((weak)) int debugger_depth() { return 0; }
__attribute__((weak)) void debugger_set_depth(int) {}
__attribute__((weak)) void debugger_colours(bool) {}

}  // namespace vorn
