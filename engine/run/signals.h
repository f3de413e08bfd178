// The signal handlers: Ctrl-C is noted for the interrupt steps; fatal
// signals clean up and put the terminal back.
#pragma once

namespace vorn {

void install_signal_handlers();

}  // namespace vorn
