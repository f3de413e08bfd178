// The signal handlers: Ctrl-C is noted for the interrupt steps; every
// signal that ends the engine cleans up first, in one way.
#pragma once

namespace vorn {

void install_signal_handlers();

}  // namespace vorn
