// sel: the run-time settings: prompt, keywords, case folding, history,
// locator, box span, number format, and the screen settings it shares
// with scr -sel.
#include <cctype>
#include <string>

#include "engine/commands/locator.h"
#include "engine/commands/screen_commands.h"
#include "engine/expr/eval.h"
#include "engine/frame/errors.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/source.h"
#include "engine/screen/screen.h"

namespace vorn {

namespace {

// Applies at most one run-time setting for a sel statement. cmd_sel compares word 2 with its own
// options in turn, and the first match does its work and returns. What is left goes to
// screen_settings and then, if it is an option word, to the host's hook, so the host sees just
// what the engine did not take.
constexpr size_t kPromptChars = 25;  // sel -prom keeps this much

int set_prompt(char* text) {
  // Quotes go first, so that they do not use up any of the 25 characters.
  strip_quotes(text);
  g_options.prompt = std::string(text).substr(0, kPromptChars);
  return 0;
}

int set_history_mode(int count, char** tok) {
  if (count != 4) return report_here("Wrong argument count");
  if (word_equal(tok[3], "on"))
    g_console_reader.history = true;
  else if (word_equal(tok[3], "off"))
    g_console_reader.history = false;
  else
    return report_here("Unknown history mode '%s'", tok[3]);
  return 0;
}

int set_fixed_decimals(const char* word) {
  // Exactly one digit passes: "2" gives the format "%1.2f", while "12" and the empty word are
  // refused.
  if (std::char_traits<char>::length(word) != 1 || !std::isdigit(static_cast<unsigned char>(word[0])))
    return report_here("Invalid fix range '%s'", word);
  g_number_format = std::string("%1.") + word[0] + "f";
  return 0;
}

// Callback hook 15 takes an option sel does not know.
int host_option(int count, char** tok) {
  HookArgs args;
  args.text1 = tok[2] + 1;
  // Entries 0 to 2 are not passed on, so a count of 5 gives 2 tokens and a bare option gives 0.
  args.count = count > 3 ? count - 3 : 0;
  args.tokens = tok + 3;
  if (call_hook(kHookSelOption, args) != 0) return report_here("Unknown command option");
  return 0;
}

}  // namespace

int cmd_sel(int count, char** tok) {
  const char* word = token_at(count, tok, 2);
  char* argument = token_at(count, tok, 3);
  if (option_match(word, "-term")) return 0;
  if (option_match(word, "-syntax")) {
    fill_option_defaults(true);
    return 0;
  }
  if (option_match(word, "-prom")) return set_prompt(argument);
  if (option_match(word, "-loc")) {
    if (count != 4) return report_here("Wrong argument count");
    return locator_select(argument);
  }
  if (option_match(word, "-his")) return set_history_mode(count, tok);
  if (option_match(word, "-downc")) {
    // Any word but "on" turns folding off, without an error.
    g_options.case_folding = word_equal(argument, "on");
    return 0;
  }
  if (option_match(word, "-boxspan")) {
    set_box_span(word_equal(argument, "on") || word_equal(argument, "offset") ? 1 : 0);
    return 0;
  }
  if (option_match(word, "-fix")) return set_fixed_decimals(argument);
  // -1 means that the option is no screen setting; any other status, 0 included, ends the
  // statement here.
  if (const int status = screen_settings(count, tok); status != -1) return status;
  if (is_option_word(word)) return host_option(count, tok);
  return report_here("Required option missing");
}

}  // namespace vorn
