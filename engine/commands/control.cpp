// The dispatcher's flow words: return, else, test, the closing words, the
// loop words outside a loop, exit and trace.
#include <cstdio>
#include <cstring>

#include "engine/commands/block_scan.h"
#include "engine/commands/conditions.h"
#include "engine/commands/dispatcher_commands.h"
#include "engine/frame/errors.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/screen/console.h"

namespace vorn {

Outcome report_now(const char* format, const char* argument) {
  finish_output(OutputFailures::kIgnore);
  int status = report_error(format, argument, current_line());
  return {status, true};
}

Outcome cmd_return(int count, char** tok) {
  const char* option = count > 2 ? tok[2] : g_empty_text;
  if (option_match(option, "-all")) {
    close_source();
    finish_output();
    return_all_jump();
  }
  if (option_match(option, "-entry") || option_match(option, "-file")) {
    close_source();
    finish_output();
    g_pending_return = true;
    return {0, true};
  }
  if (g_ctx.call_level == 0 && g_ctx.source_level >= 1) {
    // The running source file ends here.
    close_source();
    finish_output();
    return {0, true};
  }
  g_ctx.return_flag = 1;  // the running call or handler ends
  return go_on();
}

// Reached when the branch before it was taken: skips to the matching endif.
Outcome cmd_else(int, char**) {
  g_ctx.saved_position = source_tell();
  if (!g_ctx.source) return go_on();
  const int32_t saved = g_ctx.saved_position;
  if (skip_to_end_word("if", "endif") != 0 && g_ctx.source) {
    source_seek(saved);
    return report_now("Missing 'endif' statement");
  }
  return go_on();
}

Outcome cmd_test(int count, char** tok) {
  int result;
  if (option_match(tok[2], "-not")) {
    // The statement from entry 1 on: -not stands where the command word stands.
    result = if_condition(count - 1, tok + 1);
    if (result == 0)
      result = 1;
    else if (result > 0)
      result = 0;
  } else {
    result = if_condition(count, tok);
  }
  if (result < 0) return go_on(result);
  std::fputs(result > 0 ? "true\n" : "false\n", current_output());
  return go_on();
}

Outcome cmd_closing_word(int, char**) { return go_on(); }

Outcome cmd_loop_word_outside(int, char** tok) { return report_now("'%s' not in loop", tok[1]); }

// exit N and quit N with N from 0 to 255 end with status N; any other word
// after them is ignored.
Outcome cmd_exit(int count, char** tok) {
  const char* word = token_at(count, tok, 2);
  size_t digits = std::strspn(word, "0123456789");
  int status = -1;
  if (digits > 0 && digits <= 3 && word[digits] == '\0') status = atol32(word);
  throw EngineExit{status <= 255 ? status : -1};
}

Outcome cmd_trace(int count, char** tok) {
  const char* option = count > 2 ? tok[2] : g_empty_text;
  if (option_match(option, "-on") || option_match(option, "-all"))
    g_trace_mode = TraceMode::kEvery;
  else if (option_match(option, "-entry"))
    g_trace_mode = TraceMode::kEntry;
  else if (option_match(option, "-key"))
    g_trace_mode = TraceMode::kKey;
  else if (option_match(option, "-off"))
    g_trace_mode = TraceMode::kOff;
  else
    return report_now("Unknown command option");
  return go_on();
}

}  // namespace vorn
