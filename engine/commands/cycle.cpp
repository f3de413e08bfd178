/*
 * Repeats one round of pre-checks, read, taker and dispatch until something ends the run. The
 * stream is looked up anew each round, so a statement that replaces or closes the source decides
 * where the next read comes from.
 */
#include "engine/commands/cycle.h"

#include <cstdio>

#include "engine/commands/commands.h"
#include "engine/commands/interrupt.h"
#include "engine/frame/debugger.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/source.h"

namespace vorn {

namespace {

// The steps before every statement: a noted Ctrl-C, then the debugger.
void before_statement() {
  interrupt_poll();
  if (g_debug_state == DebugState::kRun) debugger_check_stop(source_tell());
  // Tests the state again, so a stop check that switches to stepping gets its hook before this
  // same statement.
  if (g_debug_state == DebugState::kStart || g_debug_state == DebugState::kStep) {
    HookArgs args;
    call_hook(kHookDebugStep, args);
  }
}

}  // namespace

CycleResult run_statements(const RunRules& rules, StatementTaker* taker) {
  Statement st;
  for (;;) {
    before_statement();
    if (rules.before_read) rules.before_read();
    FILE* stream = rules.from_console ? stdin : g_ctx.source;
    int read = read_statement(stream, st);
    // Tested before the read result: a pending return wins over end of input and drops the
    // statement just read.
    if (g_pending_return) return {CycleEnd::kReturn, 0};
    if (read != 0 || !stream) return {CycleEnd::kInput, read};
    if (!rules.from_console && !g_ctx.source) return {CycleEnd::kInput, 0};
    if (rules.end_word && st.count >= 2 && word_equal(st.tok[1], rules.end_word))
      return {CycleEnd::kEndWord, 0};
    int status = 0;
    Take take = taker ? taker->take(st, status) : Take::kDispatch;
    if (take == Take::kEnd) return {CycleEnd::kTaken, status};
    if (take == Take::kGoOn) continue;
    status = dispatch_statement(st);
    if (status != 0) return {CycleEnd::kFailed, status};
    // Without this rule the return flag does not end the run here, and a pending return is noticed
    // only after the next read.
    if (rules.ends_after_return) {
      if (g_pending_return || g_ctx.return_flag) return {CycleEnd::kReturn, 0};
      if (!g_ctx.source) return {CycleEnd::kInput, 0};
    }
    if (taker && taker->ends_after(status)) return {CycleEnd::kTaken, status};
  }
}

}  // namespace vorn
