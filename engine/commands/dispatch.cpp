// The dispatcher: runs one statement by its command word, then finishes
// the statement's output and runs the trace step.
#include <string>

#include "engine/commands/bound_command.h"
#include "engine/commands/commands.h"
#include "engine/commands/dispatcher_commands.h"
#include "engine/commands/interrupt.h"
#include "engine/commands/screen_commands.h"
#include "engine/external/process.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/redirect.h"
#include "engine/screen/console.h"

namespace vorn {

namespace {

template <int (*Command)(int, char**)>
Outcome run(int count, char** tok) {
  return {Command(count, tok), false};
}

Outcome run_startblock(int, char**) { return {cmd_startblock(), false}; }

enum class Match {
  kEqual,   // word equality
  kPrefix,  // the first characters, exactly; the word may be longer
};

// One word of the command table. The keyword define options name their
// word through `option` instead of `word`.
struct Entry {
  const char* word;
  const std::string* option;
  Match match;
  Action action;
};

// In the order in which the words are tried: "set" before "setb", so that
// set itself is the assignment and every word beginning with setb is
// setblock.
const Entry kCommands[] = {
    {"set", nullptr, Match::kEqual, run<cmd_set>},
    {"setb", nullptr, Match::kPrefix, run<cmd_setblock>},
    {"echo", nullptr, Match::kEqual, run<cmd_echo>},
    {"echob", nullptr, Match::kPrefix, run<cmd_echoblock>},
    {"unset", nullptr, Match::kEqual, run<cmd_unset>},
    {"call", nullptr, Match::kEqual, run<cmd_call>},
    {nullptr, &g_options.source_word, Match::kEqual, run<cmd_source>},
    {"return", nullptr, Match::kEqual, cmd_return},
    {nullptr, &g_options.loop_word, Match::kEqual, run<cmd_loop>},
    {"if", nullptr, Match::kEqual, run<cmd_if>},
    {"else", nullptr, Match::kEqual, cmd_else},
    {"startb", nullptr, Match::kPrefix, run_startblock},
    {"list", nullptr, Match::kEqual, run<cmd_list>},
    {"lis", nullptr, Match::kEqual, run<cmd_list>},
    {"renum", nullptr, Match::kPrefix, run<cmd_renumber>},
    {"read", nullptr, Match::kPrefix, run<cmd_read>},
    {"sel", nullptr, Match::kPrefix, run<cmd_sel>},
    {"file", nullptr, Match::kEqual, run<cmd_file>},
    {"test", nullptr, Match::kEqual, cmd_test},
    {"endif", nullptr, Match::kEqual, cmd_closing_word},
    {nullptr, &g_options.loop_end_word, Match::kEqual, cmd_closing_word},
    {"endblock", nullptr, Match::kEqual, cmd_closing_word},
    {"while", nullptr, Match::kEqual, cmd_loop_word_outside},
    {"for", nullptr, Match::kEqual, cmd_loop_word_outside},
    {"foreach", nullptr, Match::kEqual, cmd_loop_word_outside},
    {"break", nullptr, Match::kEqual, cmd_loop_word_outside},
    {"exec", nullptr, Match::kEqual, cmd_exec},
    {"sh", nullptr, Match::kEqual, cmd_exec},
    {"exit", nullptr, Match::kEqual, cmd_exit},
    {"quit", nullptr, Match::kEqual, cmd_exit},
    {"QUIT", nullptr, Match::kEqual, cmd_exit},
    {"EXIT", nullptr, Match::kEqual, cmd_exit},
    {nullptr, &g_options.trace_word, Match::kEqual, cmd_trace},
    {"cd", nullptr, Match::kEqual, cmd_cd},
    {"sleep", nullptr, Match::kEqual, cmd_sleep},
    {"?", nullptr, Match::kEqual, cmd_help},
    {"help", nullptr, Match::kEqual, cmd_help},
};

inline char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c + 32) : c; }

bool entry_matches(const Entry& entry, const char* word) {
  const char* name = entry.word ? entry.word : entry.option->c_str();
  // A quick look at the first character spares most full comparisons.
  if (word[0] != name[0] && !(g_options.case_folding && lower(word[0]) == lower(name[0])))
    return false;
  if (entry.match == Match::kPrefix) return first_chars_equal(word, name);
  return word_equal(word, name);
}

// A word that is no engine command: the screen commands, hook 4, then a
// program; only then is it unknown.
Outcome fall_back(int count, char** tok) {
  if (screen_command(count, tok) == 0) return go_on();
  console_prepare();
  goto_bottom_line();
  HookArgs args;
  args.count = count;
  args.tokens = tok;
  if (call_hook(kHookUnknownCommand, args) == 0) return go_on();
  if (run_external(count, tok) == 0) {
    interrupt_poll();  // a Ctrl-C that ended the program is taken at once
    return go_on();
  }
  return report_now("Unknown command '%s'", tok[1]);
}

}  // namespace

Action command_action(const char* word) {
  for (const Entry& entry : kCommands)
    if (entry_matches(entry, word)) return entry.action;
  return fall_back;
}

namespace {

// After a statement: its output is finished, then the trace mode decides
// whether the trace handler runs.
int after_statement(int status) {
  int finished = finish_output();
  if (status == 0) status = finished;
  console::refresh_due();
  if (g_trace_mode == TraceMode::kOff || status != 0) return status;
  if (g_trace_mode == TraceMode::kEvery) return run_trace_handler();
  if (g_trace_mode == TraceMode::kKey && key_waiting()) return run_trace_handler();
  return status;
}


}  // namespace

int dispatch(int count, char** tok) {
  if (g_pending_return || count <= 1 || !tok[1] || !tok[1][0]) return 0;
  if (word_equal(tok[1], g_options.callpoint_marker.c_str())) {
    // A callpoint line reached inside a callpoint call ends that call.
    if (g_ctx.call_level > 0) g_ctx.return_flag = 1;
    return 0;
  }
  Outcome outcome = command_action(tok[1])(count, tok);
  if (outcome.ends_statement) return outcome.status;
  return after_statement(outcome.status);
}

int dispatch_statement(Statement& st) {
  const BoundCommand* bound = bound_command(st);
  if (!bound) return dispatch(st.count, st.tok);
  if (g_pending_return || st.count <= 1 || !st.tok[1][0]) return 0;
  if (bound->marker) {
    if (g_ctx.call_level > 0) g_ctx.return_flag = 1;
    return 0;
  }
  Outcome outcome;
  if (!bound->fast || !bound->fast(*bound, st, outcome))
    outcome = bound->action(st.count, st.tok);
  if (outcome.ends_statement) return outcome.status;
  return after_statement(outcome.status);
}

}  // namespace vorn
