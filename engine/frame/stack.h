// Free-stack measurement for the nesting checks of source, call and loops.
//
// Deep nesting (recursive calls, source runs, loops inside calls) must end
// in a constraint error, never in a stack overflow. The commands that nest
// ask stack_nearly_full() before they go one level deeper and report their
// constraint ("nesting level" for source and call, "loop nesting level" for
// loops) when it is true. The reserve is generous so that the error report
// itself, and the frames of a sanitizer build, always fit.
#pragma once
#include <cstddef>

namespace vorn {

// Bytes kept free below the deepest frame a nesting command may start.
inline constexpr std::size_t kStackReserve = 256 * 1024;

// Bytes of the thread's stack still free below the caller's frame.
std::size_t free_stack_bytes();

// True when no more than kStackReserve bytes of stack are left.
bool stack_nearly_full();

// Reports the "nesting level" constraint when the stack is nearly used up.
void check_nesting_stack();

}  // namespace vorn
