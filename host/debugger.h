// The host's debugger. Until the full-screen debugger exists these are
// stand-ins that let a script run on.
#pragma once
#include "engine/vorn.h"

namespace vorn_host {

int16_t debugger_step(vorn::HookArgs& args);
int16_t debugger_restore_screen(vorn::HookArgs& args);

}  // namespace vorn_host
