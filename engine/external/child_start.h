// Starting a program as a child of the engine.
#pragma once
#include <sys/types.h>

#include "engine/external/process.h"

namespace vorn {

// Starts the program at `path` with `argv` and `envp` (null-terminated) and
// the streams in place; 0 with the child's id in `pid`, or the errno of the
// start that failed (a child that got as far as existing is waited for).
// Every signal must be held by the caller.
int start_child(const char* path, char* const* argv, char* const* envp,
                const ChildStreams& streams, pid_t& pid);

}  // namespace vorn
