// The interrupt steps of a Ctrl-C.
#pragma once

namespace vorn {

// Runs the interrupt steps when a Ctrl-C has been noted.
void interrupt_poll();
// The interrupt steps: a running debugger stops at the next statement;
// otherwise the interrupt callpoint of the running file runs in place, or
// the interrupt is reported and the recovery jump made. 1 when the
// callpoint ran.
int interrupt_handler();

}  // namespace vorn
