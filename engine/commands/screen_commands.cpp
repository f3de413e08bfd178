// The screen command family as the dispatcher tries it, the screen text of
// echo and echoblock, and the screen status listing.
#include "engine/commands/screen_commands.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <string>

#include "engine/commands/blocks.h"
#include "engine/commands/echo.h"
#include "engine/commands/screen_words.h"
#include "engine/frame/debugger.h"
#include "engine/frame/errors.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/options.h"
#include "engine/frame/words.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/screen/console.h"
#include "engine/screen/cp437.h"
#include "engine/screen/screen.h"

namespace vorn {

namespace {

// Routes the screen statements and writes text, blocks and the status listing from the shared
// screen state. screen_command picks a handler by the first characters of tok[1]. Text and block
// output apply the state first and then write at the move position; write_centred and
// screen_block_output shift that position for a while and put it back. A block is read line by
// line from the running source, and its lines go through screen_text_output.
constexpr size_t kBlockLineChars = 78;  // a screen block keeps this much of a line

// The range test keeps the -1 of next_char from being cast to 255 and looked up as a character.
bool is_space(int c) { return c >= 0 && std::isspace(static_cast<unsigned char>(c)); }

// The statement's output goes elsewhere than the base output.
bool output_redirected() {
  FILE* base = g_ctx.base_output ? g_ctx.base_output : console_stream();
  FILE* current = g_ctx.current_output ? g_ctx.current_output : base;
  return !same_stream(current, base);
}

// The text at the move position through the format the name's suffix asks
// for ("scr-20" gives "%-20s").
int write_at_move_position(const char* name, const char* text) {
  const char* suffix = screen_name_suffix(name);
  if (!suffix) return report_here("Unknown command option");
  std::string format;
  if (!build_format(suffix, "s", format)) return report_here("Illegal format specification");
  const ScreenState& s = screen_state();
  move_cursor(s.mov_xcoord, s.mov_ycoord);
  screen_write(format.c_str(), text);
  return 0;
}

int write_centred(const char* text) {
  const ScreenState& s = screen_state();
  const int saved_x = s.mov_xcoord, y = s.mov_ycoord;
  const int length = static_cast<int>(to_cp437(text).size());
  // The length is taken in code page 437, one byte for each character. A text of 10 starts at
  // column 36 and fills 36 to 45, the middle of 80 columns; a text of 90 would give -4 and starts
  // at 1 instead.
  set_move_position(std::max(41 - length / 2, 1), y);
  const int status = write_at_move_position("screen", text);
  set_move_position(saved_x, y);
  move_cursor(saved_x, y);
  return status;
}

// One line of a screen block: false at the end of the file before any
// character of the line. `ended` is set when the file ends inside it.
bool read_block_line(FILE* source, std::string& line, bool& ended) {
  line.clear();
  ended = false;
  int c;
  // Leading blanks are dropped, but a line feed stops the skip, so an empty line comes back as
  // true with an empty string.
  do c = next_char(source);
  while (c != -1 && c != '\n' && is_space(c));
  if (c == -1) return false;
  while (c != '\n') {
    if (c == -1) {
      ended = true;
      break;
    }
    // Characters past the limit are still read, so the stream stands at the next line afterwards.
    if (line.size() < kBlockLineChars) line += static_cast<char>(c);
    c = next_char(source);
  }
  while (!line.empty() && is_space(static_cast<unsigned char>(line.back()))) line.pop_back();
  return true;
}

void print_status_line(FILE* out, const std::string& name, const std::string& value) {
  std::fprintf(out, "scr%c%s\t%s\n", g_options.path_sep, name.c_str(), value.c_str());
}

}  // namespace

int screen_command(int count, char** tok) {
  apply_screen_state();
  const char* word = tok[1];
  if (first_chars_equal(word, "mov")) return cmd_mov(count, tok);
  // This test must come before the one for scr, because scroll begins with the same three
  // characters and would end up in cmd_scr.
  if (first_chars_equal(word, "scroll")) {
    show_user_screen_unbuffered();
    return cmd_scroll(count, tok);
  }
  if (first_chars_equal(word, "scr")) return cmd_scr(count, tok);
  if (first_chars_equal(word, "box")) {
    show_user_screen_unbuffered();
    return cmd_box(count, tok);
  }
  if (first_chars_equal(word, "lin")) {
    show_user_screen_unbuffered();
    return cmd_lin(count, tok);
  }
  return -1;
}

int screen_text_output(const char* name, const char* text) {
  apply_screen_state();
  show_user_screen_unbuffered();
  if (output_redirected()) return report_here("Cannot redirect screen output");
  if (first_chars_equal(name, "style")) return 0;
  const int status = first_chars_equal(name, "cen") ? write_centred(text)
                                                    : write_at_move_position(name, text);
  goto_bottom_line();
  return status;
}

int screen_block_output(const char* name) {
  apply_screen_state();
  const ScreenState& s = screen_state();
  const int saved_x = s.mov_xcoord, saved_y = s.mov_ycoord;
  move_cursor(saved_x, saved_y);
  show_user_screen_unbuffered();
  // Every exit below goes through finish, so the move position is the same after the block as
  // before it.
  auto finish = [&](int status) {
    set_move_position(saved_x, saved_y);
    goto_bottom_line();
    return status;
  };
  // Writing an empty text first tests the name, the format and the redirection before a block line
  // is read.
  if (screen_text_output(name, "") < 0) return finish(-1);
  FILE* source = g_ctx.source;
  std::string line;
  bool ended = false;
  for (;;) {
    debugger_check_stop(source_tell());
    if (!read_block_line(source, line, ended)) {
      report_here("Missing 'endblock' statement");
      return finish(-1);
    }
    if (ended || is_block_end_line(line)) return finish(0);
    // Lines from row area_bottom down are not written, but reading goes on so that the source ends
    // up behind the block. With a bottom of 25 the last row used is 24. The row is read again
    // through s on each pass, after the step below has moved it.
    if (s.mov_ycoord < s.area_bottom && screen_text_output(name, line.c_str()) < 0) return finish(-1);
    set_move_position(s.mov_xcoord, s.mov_ycoord + 1);
  }
}

int print_screen_status(const char* word) {
  if (!first_chars_equal(word, "scr")) return -1;
  apply_screen_state();
  const ScreenState& s = screen_state();
  const char sep = g_options.path_sep;
  // Joins two name parts; print_status_line puts scr in front, so with / as the separator the
  // background colour is listed as scr/color/back.
  auto path = [sep](const char* a, const char* b) { return std::string(a) + sep + b; };
  FILE* out = current_output();
  print_status_line(out, "boxstyle", std::to_string(s.boxstyle));
  print_status_line(out, "charset", s.charset == 1 ? "simple" : "graphic");
  print_status_line(out, "buff", s.buff ? "on" : "off");
  print_status_line(out, path("color", "back"), std::to_string(s.color_back));
  print_status_line(out, path("color", "fore"), std::to_string(s.color_fore));
  print_status_line(out, "cursor", std::to_string(s.cursor));
  print_status_line(out, "mode", std::to_string(s.mode));
  print_status_line(out, path("mov", "xcoord"), std::to_string(s.mov_xcoord));
  print_status_line(out, path("mov", "ycoord"), std::to_string(s.mov_ycoord));
  // The state holds the opposite of the printed word: a set scroll_off is listed as off.
  print_status_line(out, "scroll", s.scroll_off ? "off" : "on");
  print_status_line(out, path("sel", "height"), std::to_string(s.sel_height));
  print_status_line(out, path("sel", "width"), std::to_string(s.sel_width));
  print_status_line(out, path("sel", "xcoord"), std::to_string(s.sel_xcoord));
  print_status_line(out, path("sel", "ycoord"), std::to_string(s.sel_ycoord));
  return 0;
}

}  // namespace vorn
