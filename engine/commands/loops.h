// Loops: the loop word runs its body from the source file again and again;
// while, for, foreach and break in the body decide when it ends.
#pragma once

namespace vorn {

// The loop statement (the loop word). 0 when the loop ended normally, -1 on
// an error or without a source stream, the reader's result when reading
// failed, or the result of the error report.
int run_loop(int count, char** tok);

// The condition of a while statement: 1 when the loop must end, 0 when it
// goes on, negative on an error.
int loop_condition(int count, char** tok);

}  // namespace vorn
