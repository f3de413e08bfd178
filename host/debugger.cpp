#include "host/debugger.h"

namespace vorn_host {

int16_t debugger_step(vorn::HookArgs&) { return 0; }
int16_t debugger_restore_screen(vorn::HookArgs&) { return 0; }

}  // namespace vorn_host
