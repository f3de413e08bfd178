// Starting a bound program: the script stored in the program's own file
// runs with the command-line arguments as its arguments.
#pragma once

namespace vorn {

// The command that runs a source statement (count, vector) -> status,
// handed in by the layer that owns it.
using SourceCommand = int (*)(int count, char** tok);

// True when this program is a bound file and is not started under an
// engine name; sets the bound offset. An empty argument 0 is reported, and
// start-up then goes on as for the engine itself.
bool bound_program_test(int argc, char** argv);

// Runs the bound script as a source statement of the program path and the
// arguments, in the run state of a fresh start; an error report makes the
// recovery jump to the caller, which then ends the engine. A bound file
// that lost its script is reported.
void run_bound_program(int argc, char** argv, SourceCommand run_source);

}  // namespace vorn
