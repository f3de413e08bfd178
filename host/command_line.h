// The debugger's command line, opened with ':' in the source view.
#pragma once

#include "host/debugger_state.h"

namespace vorn_host {

// Runs statements typed at "DEBUG:> " until one of the debugger's words
// ends it (or, while auto-step is on, until the next step is due).
CommandResult debugger_command_line();

}  // namespace vorn_host
