// The commands the dispatcher runs itself.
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
// A word that is no engine command: screen commands, hook 4, external
// programs, else "Unknown command '%s'".
Outcome fall_back(int count, char** tok);

}  // namespace vorn
