// The commands the dispatcher runs itself (return, else, test, the closing
// words, loop words outside a loop, exit, trace; exec, cd, sleep, help) and
// its fall-back.
#pragma once

namespace vorn {

// What a command of the dispatcher gives back: its status, and whether the
// statement ends here (an error report whose result is the status, or an
// early end of `return`), so that the dispatcher's after-statement step is
// left out.
struct Outcome {
  int status = 0;
  bool ends_statement = false;
};

// The command went on normally with this status.
inline Outcome go_on(int status = 0) { return {status, false}; }
// An error of the dispatcher's own commands: the statement's output is
// finished and the report's result is the statement's status.
Outcome report_now(const char* format, const char* argument = nullptr);

Outcome cmd_return(int count, char** tok);
Outcome cmd_else(int count, char** tok);
Outcome cmd_test(int count, char** tok);
Outcome cmd_closing_word(int count, char** tok);
Outcome cmd_loop_word_outside(int count, char** tok);
Outcome cmd_exec(int count, char** tok);
Outcome cmd_exit(int count, char** tok);
Outcome cmd_trace(int count, char** tok);
Outcome cmd_cd(int count, char** tok);
Outcome cmd_sleep(int count, char** tok);
Outcome cmd_help(int count, char** tok);

}  // namespace vorn
