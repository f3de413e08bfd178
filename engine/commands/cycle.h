// The statement cycle: the one place where statements are read and run.
//
// Every body of statements runs through run_statements: a source file, a
// call and the handlers, a loop body, a startblock group, the statement of
// the quiet -cmd condition and a prompt turn. Before each statement the
// cycle takes the interrupt steps of a noted Ctrl-C and the debugger's stop
// check (while running) or step hook (while stepping); then it reads the
// statement, with its own Statement, from the current source stream (or
// from standard input at the prompt) and runs it through the dispatcher,
// unless the run's taker takes it. The rules say what ends a run.
#pragma once

#include "engine/input/statement.h"

namespace vorn {

// Why a run ended.
enum class CycleEnd {
  kInput,    // end of input (or a handled error at it), or no source stream
  kReturn,   // a return is pending, or the return flag ended a call
  kEndWord,  // the run's end word was read (and not run)
  kFailed,   // a dispatched statement returned a status other than 0
  kTaken,    // the taker ended the run
};

struct CycleResult {
  CycleEnd end = CycleEnd::kInput;
  int status = 0;  // kInput: the reader's result; kFailed, kTaken: the status
};

// What the taker does with a statement before the dispatcher would see it.
enum class Take {
  kDispatch,  // the dispatcher runs it
  kGoOn,      // taken; the run goes on with the next statement
  kEnd,       // taken; the run ends with kTaken
};

// Lets a run take statements itself (a loop takes its control statements).
class StatementTaker {
 public:
  virtual ~StatementTaker() = default;
  // Called for every statement read; `status` is the run's status on kEnd.
  virtual Take take(Statement& st, int& status) = 0;
  // Called after every dispatched statement that succeeded: true ends the
  // run with kTaken and `status`.
  virtual bool ends_after(int& status) {
    (void)status;
    return false;
  }
};

struct RunRules {
  // Read from standard input through the console reader (the prompt).
  bool from_console = false;
  // A call or handler: the return flag, a pending return or the loss of the
  // source stream after a statement ends the run (kReturn or kInput).
  bool ends_after_return = false;
  // A text block group: a statement with this command word ends the run.
  const char* end_word = nullptr;
  // Shown before each statement is read (the prompt).
  void (*before_read)() = nullptr;
};

CycleResult run_statements(const RunRules& rules, StatementTaker* taker = nullptr);

}  // namespace vorn
