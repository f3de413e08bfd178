// read: a line of standard input, a key name, a line typed into a field on
// the screen, a locator result, or a host option, stored in a variable.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/commands/locator.h"
#include "engine/commands/screen_commands.h"
#include "engine/commands/screen_words.h"
#include "engine/commands/set.h"
#include "engine/frame/errors.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/limits.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/source.h"
#include "engine/screen/console.h"
#include "engine/screen/keyboard.h"
#include "engine/screen/line_editor.h"
#include "engine/screen/screen.h"
#include "engine/screen/screen_field.h"
#include "engine/vars/store.h"

namespace vorn {

namespace {

constexpr size_t kReadLineChars = 118;  // read keeps this much of a line
constexpr size_t kHookBuffer = 120;     // the buffer hook 14 receives

int no_more_input() { return report_here("No more standard input"); }

// read -key $name. A store that fails takes the next key, as long as no
// return is pending.
int read_key_into(int count, char** tok) {
  for (;;) {
    if (set_args_check(CountRule::exactly, 4, 3, 0, count, tok) != 0) return -1;
    std::string name;
    switch (read_key(name)) {
      case KeyRead::kNothing: return 0;
      case KeyRead::kEnd: return no_more_input();
      case KeyRead::kKey: break;
    }
    if (var_store(tok[3], name.c_str()) == 0 || g_pending_return) return 0;
  }
}

// The width of a screen field named "screen" or "scr" with a width
// suffix: the suffix's absolute value when it is an integer (above 80 is
// an error), else up to the area's right edge; never past that edge.
// -1 for a name that is no screen name, -2 for a width above 80.
int field_width(const char* name) {
  const char* suffix = screen_name_suffix(name);
  if (!suffix) return -1;
  const ScreenState& s = screen_state();
  const int room = s.area_right - s.mov_xcoord;
  if (!is_integer_word(suffix)) return room;
  const int64_t wanted = word_magnitude(suffix);
  if (wanted > kScreenWidth) return -2;
  return std::min(static_cast<int>(wanted), room);
}

// read -scr[width] $name.
int read_field_into(int count, char** tok) {
  if (set_args_check(CountRule::exactly, 4, 3, 0, count, tok) != 0) return -1;
  apply_screen_state();
  const int width = field_width(tok[2] + 1);
  if (width == -1) return report_here("Unknown command option");
  if (width == -2) return report_here("Illegal format specification");
  std::string text;
  edit_screen_field(width, text);
  if (var_store(tok[3], text.c_str()) != 0) return report_here("Unknown command option");
  return 0;
}

// Another option: callback hook 14 takes it, with the variable name in
// its buffer.
int read_host_option(int count, char** tok) {
  if (!hook_installed(kHookReadOption)) return report_here("Unknown command option");
  if (set_args_check(CountRule::at_least, 4, 3, 0, count, tok) != 0) return -1;
  char buffer[kHookBuffer] = {};
  std::snprintf(buffer, sizeof buffer, "%s", tok[3]);
  HookArgs args;
  args.text1 = tok[2] + 1;
  args.buffer = buffer;
  if (call_hook(kHookReadOption, args) != 0) return report_here("Unknown command option");
  return 0;
}

// One line of standard input as a stream: up to a carriage return (with
// the line feed after it, as a text stream reads a line end), a line feed
// or the end of input. false when the input had ended before the line.
bool read_stream_line(std::string& line) {
  line.clear();
  bool any = false;
  for (;;) {
    const int c = std::getc(stdin);
    if (c == EOF) return any;
    any = true;
    if (c == '\n') return true;
    if (c == '\r') {
      const int next = std::getc(stdin);
      if (next != '\n' && next != EOF) std::ungetc(next, stdin);
      return true;
    }
    if (line.size() < kReadLineChars) line += static_cast<char>(c);
  }
}

// On a terminal the line is typed with echo and editing, as a console
// line is read.
bool read_terminal_line(std::string& line) {
  if (!console_read_input_line(line)) return false;
  if (!line.empty() && line.back() == '\n') line.pop_back();
  if (line.size() > kReadLineChars) line.resize(kReadLineChars);
  return true;
}

// read $name.
int read_line_into(int count, char** tok) {
  if (set_args_check(CountRule::exactly, 3, 2, 0, count, tok) != 0) return -1;
  if (g_pending_return) return 0;
  std::string line;
  const bool got = console::is_terminal() ? read_terminal_line(line) : read_stream_line(line);
  if (g_pending_return) return 0;
  if (!got) return no_more_input();
  if (var_store(tok[2], line.c_str()) != 0) return report_store();
  return 0;
}

}  // namespace

int cmd_read(int count, char** tok) {
  g_console_reader.prompt_mode = false;
  show_user_screen();
  console_prepare();
  const char* word = token_at(count, tok, 2);
  if (option_match(word, "-key")) return read_key_into(count, tok);
  if (option_match(word, "-scr")) return read_field_into(count, tok);
  if (option_match(word, "-loc")) return locator_read(count, tok);
  if (is_option_word(word)) return read_host_option(count, tok);
  return read_line_into(count, tok);
}

}  // namespace vorn
