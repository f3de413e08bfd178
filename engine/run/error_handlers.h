// The error reporter's handlers: what a report does beyond its line.
#pragma once

namespace vorn {

// Installs the engine's handlers with the error reporter (the current
// line, the sys values, the exception callpoint, the console output), and
// the interrupt steps with the keyboard.
void install_engine_error_handlers();

}  // namespace vorn
