// External programs: the command processor, spawning, finding programs.
#pragma once

namespace vorn {

// exec/sh and the fall-back: tok[1] is the program or command word.
int run_external(int count, char** tok);
// Runs a command line through the command processor; returns its exit code
// or -1 when it could not be started.
int run_command_line(const char* line);
// Sets the instance number a child engine started next must take.
int next_child_instance();

}  // namespace vorn
