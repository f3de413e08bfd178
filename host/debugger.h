// The host's full-screen debugger: registered with the engine as hooks 5
// (the step), 16 (the user's screen back) and 3 (at the end), and as the
// debugger operations.
#pragma once

namespace vorn_host {

void install_debugger();

}  // namespace vorn_host
