// The assignment command and what it shares with setblock and read: the
// argument checker, the value buffer, copying variables and filling views.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>

#include "engine/frame/limits.h"

namespace vorn {

// The text being assigned by set, setblock and read (1023 characters and
// the terminator); the statement reader empties it for every statement.
extern std::array<char, kValueBuffer> g_value_buffer;

// How set_args_check treats the statement's count.
enum class CountRule { exactly, at_least, none };

// Checks the count (a required count of 0 disables the check), that the
// name token begins with the variable prefix (index 0: not checked; define
// option 15 makes the prefix optional) and that the equals token begins
// with "=" (index 0: not checked). 0 when the arguments are acceptable.
// Otherwise the error has been reported and the result is non-zero: the
// report's result, or 1 when the report returned 0 (an exception callpoint
// took the error), so that callers always stop on a non-zero result.
int set_args_check(CountRule rule, int required, int name_index,
                   int equals_index, int count, char** tok);
// The status a command returns for a non-zero set_args_check result.
inline int rejected_status(int check) { return check > 0 ? 0 : check; }


// The capture forms of set: runs tokens 5 onward as a statement with its
// output in the command work file and stores it as the form says.
int set_capture(int count, char** tok);

}  // namespace vorn
