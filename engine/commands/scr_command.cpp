// scr: clearing, saving and restoring the screen (in the buffer or in a
// screen image file), buffering, listings, colours, the mode, the
// selection and the defaults; and the screen settings sel shares.
#include <cstdio>
#include <memory>

#include "engine/commands/screen_commands.h"
#include "engine/commands/screen_words.h"
#include "engine/frame/errors.h"
#include "engine/frame/file_changes.h"
#include "engine/frame/words.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/screen/console.h"
#include "engine/screen/screen.h"

namespace vorn {

namespace {

// Runs the scr statement: cmd_scr picks a handler by the option in tok[2], so a count of 3 means
// the option stands alone, and tok[3] holds its first argument. The handlers change the shared
// screen state through setters such as set_colours and set_selection, and several drive the
// console directly as well. Many of them end in to_last_line, which moves to the bottom line and
// gives status 0. screen_settings is a second entry with options of its own, and scr -sel reaches
// it by rewriting its option token.
struct FileCloser {
  void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

int wrong_count() { return report_here("Wrong argument count"); }

int to_last_line() {
  goto_bottom_line();
  return 0;
}

// Mode 64 counts as a colour mode for the foreground but not for the background, so there a fore
// of 4 stays 4 while a back of 4 becomes 0.
bool is_colour_mode_for_fore(int mode) { return mode == 1 || mode == 3 || mode == 64; }
bool is_colour_mode_for_back(int mode) { return mode == 1 || mode == 3; }
// Outside the colour modes only black, normal and bold stay.
bool is_plain_colour(int colour) { return colour == 0 || colour == 7 || colour == 15; }

int scr_clear() {
  show_user_screen_unbuffered();
  set_whole_window();
  clear_window();
  return to_last_line();
}

// The cells are read from the console before the file is opened. Opening empties an existing file,
// so a later write error does not bring the old image back.
int save_image_file(const char* name) {
  std::array<uint16_t, kImageLines * kScreenWidth> cells{};
  console::gettext(1, 1, kScreenWidth, kImageLines, cells.data());
  note_file_changes();
  File file(std::fopen(name, "w"));
  if (!file) return report_here("Cannot create file '%s'", name);
  write_screen_image(file.get(), cells.data());
  // A file that could not be written whole (a full disk) holds no image.
  const bool written = std::fflush(file.get()) == 0 && !std::ferror(file.get());
  // The pointer is released so that File does not close it a second time. The result of fclose
  // counts too, since closing can still fail after a good flush.
  if (std::fclose(file.release()) != 0 || !written)
    return report_here("Cannot create file '%s'", name);
  return 0;
}

int scr_save(int count, char** tok) {
  if (g_redirect_kind != 0) return report_here("Illegal output redirection");
  show_user_screen();
  if (count == 3) {
    save_screen_to_buffer();
    return 0;
  }
  return save_image_file(tok[3]);
}

int scr_buffering(int count, char** tok) {
  if (count != 4) return wrong_count();
  const char* word = tok[3];
  const ScreenState& s = screen_state();
  if (first_chars_equal(word, "off")) {
    set_buffering(false);
    move_cursor(s.mov_xcoord, s.mov_ycoord);
    return 0;
  }
  if (first_chars_equal(word, "on")) {
    show_user_screen();
    set_buffering(true);
    move_cursor(s.area_left, s.area_bottom);
    return 0;
  }
  return report_here("Unknown buffering type '%s'", word);
}

// A bad image body leaves a cleared screen, never part of one.
int load_image_file(const char* name) {
  File file(open_for_reading(name));
  if (!file) return report_here("File '%s' not found", name);
  // The callback draws straight on the console before the final status is known, which is why a
  // bad body needs the clear below.
  const ImageStatus status = read_screen_image(file.get(), [](int line, const uint16_t* cells) {
    console::puttext(1, line, kScreenWidth, line, cells);
  });
  file.reset();
  if (status == ImageStatus::kOk) return 0;
  if (status == ImageStatus::kBadBody) {
    console::window(1, 1, kScreenWidth, kScreenHeight);
    console::clrscr();
  }
  return report_here("File '%s' bad format", name);
}

int scr_flush(int count, char** tok) {
  show_user_screen();
  if (count == 3) {
    put_buffer_on_screen();
    console::show();
    return 0;
  }
  const int status = load_image_file(tok[3]);
  // Runs after a failed load too, so a screen cleared for a bad body is also shown.
  console::show();
  return status;
}

int scr_listing(bool ansi) {
  show_user_screen();
  apply_screen_state();
  FILE* out = current_output();
  if (ansi)
    write_ansi_listing(out);
  else
    write_plain_listing(out);
  return to_last_line();
}

int scr_colour(int count, char** tok, bool fore) {
  if (count != 4) return wrong_count();
  const int colour = colour_number(tok[3]);
  if (colour < 0) return report_here("Unknown screen color '%s'", tok[3]);
  const ScreenState& s = screen_state();
  const bool colour_mode = fore ? is_colour_mode_for_fore(s.mode) : is_colour_mode_for_back(s.mode);
  // Colour modes take a foreground as it is and fold a background into 0 to 7, so 12 becomes 4.
  // Outside them a colour other than 0, 7 or 15 falls back to 7 for the foreground and 0 for the
  // background.
  int value = colour;
  if (colour_mode && !fore) value = colour % 8;
  if (!colour_mode) value = is_plain_colour(colour) ? colour : (fore ? 7 : 0);
  if (fore) {
    set_colours(value, s.color_back);
    console::textcolor(value);
  } else {
    set_colours(s.color_fore, value);
    console::textbackground(value);
  }
  if (colour_mode) goto_bottom_line();
  return 0;
}

int scr_mode(int count, char** tok) {
  show_user_screen_unbuffered();
  if (count != 4) return wrong_count();
  const int mode = mode_number(tok[3]);
  if (mode < 0) return report_here("Unknown screen mode '%s'", tok[3]);
  set_mode(mode);
  console::textmode(mode);
  return to_last_line();
}

int scr_selection(int count, char** tok) {
  // Static, because tok[2] still points at it after the return. Its first character is set to the
  // current switch character on each call, and screen_settings then takes its -scr branch,
  // selection_setting.
  static char scr_option[] = "-scr";
  scr_option[0] = g_options.switch_char;
  tok[2] = scr_option;
  screen_settings(count, tok);
  return to_last_line();
}

int scr_defaults() {
  show_user_screen();
  reset_screen_defaults();
  set_whole_window();
  set_cursor_shape(0);
  apply_screen_state();
  // The mode is read after the reset, so the console gets the default mode and not the one in use
  // before.
  console::textmode(screen_state().mode);
  move_cursor(1, 1);
  return to_last_line();
}

// ---------------------------------------------------------------------------
// The screen settings.

int charset_setting(int count, char** tok) {
  const char* word = token_at(count, tok, 3);
  if (word_equal(word, "graphic")) {
    set_charset(0);
  } else if (word_equal(word, "simple")) {
    set_charset(1);
  } else {
    return report_here("Unknown character set '%s'", word);
  }
  return 0;
}

int cursor_setting(int count, char** tok) {
  if (count != 4) return wrong_count();
  const char* word = tok[3];
  int shape = -1;
  // A digit is judged by the first character alone, so 10 picks shape 1 just as 1 does. A word
  // that fits nothing leaves -1 and is reported before the state changes.
  if (first_chars_equal(word, "off") || word[0] == '0')
    shape = 0;
  else if (first_chars_equal(word, "solid") || word[0] == '1')
    shape = 1;
  else if (first_chars_equal(word, "on") || word[0] == '2' || first_chars_equal(word, "norm"))
    shape = 2;
  if (shape < 0) return report_here("Unknown cursor type '%s'", word);
  set_cursor_shape(shape);
  return 0;
}

int selection_setting(int count, char** tok) {
  const ScreenState& s = screen_state();
  if (count == 3) {
    set_selection(s.area_left, s.area_top, s.area_right - s.area_left, s.area_bottom - s.area_top);
    return 0;
  }
  if (count == 5) {
    if (!is_integer_word(tok[3]) || !is_integer_word(tok[4]))
      return report_here("Integer argument expected");
    int x = to_int(word_magnitude(tok[3])), y = to_int(word_magnitude(tok[4]));
    clamp_to_area(x, y);
    // Two numbers give a corner, and the selection is centred around the middle: a point in the
    // right or lower half is mirrored first. With a right edge of 80, an x of 70 becomes 10 and
    // the width 80 - 20 + 2 = 62, so columns 10 to 71 leave nine free on each side.
    if (x >= s.area_right / 2) x = s.area_right - x;
    if (y >= s.area_bottom / 2) y = s.area_bottom - y;
    int width = s.area_right - 2 * x + 2, height = s.area_bottom - 2 * y + 2;
    clamp_to_area(x, y, &width, &height);
    set_selection(x, y, width, height);
    return 0;
  }
  if (count != 7) return wrong_count();
  for (int i = 3; i <= 6; ++i)
    if (!is_integer_word(tok[i])) return report_here("Integer argument expected");
  int x = to_int(word_magnitude(tok[3])), y = to_int(word_magnitude(tok[4]));
  const int64_t w = word_number(tok[5]), h = word_number(tok[6]);
  // box_span is added before the sign is dropped, so w and h are read with their signs, while x
  // and y are plain magnitudes.
  int width = to_int(std::abs(w + s.box_span)), height = to_int(std::abs(h + s.box_span));
  clamp_to_area(x, y, &width, &height);
  // A given size of exactly 1 stays 1 whatever box_span and the clamp made of it, which keeps a
  // single column or row possible.
  if (w == 1) width = 1;
  if (h == 1) height = 1;
  set_selection(x, y, width, height);
  return 0;
}

}  // namespace

int screen_settings(int count, char** tok) {
  const char* option = token_at(count, tok, 2);
  if (option_match(option, "-charset")) return charset_setting(count, tok);
  if (option_match(option, "-curs")) return cursor_setting(count, tok);
  if (option_match(option, "-scr")) return selection_setting(count, tok);
  return -1;
}

int cmd_scr(int count, char** tok) {
  // This also guards the read of tok[2] below and lets the handlers rely on a count of at least 3.
  if (count <= 2) return report_here("Required option missing");
  const char* option = tok[2];
  if (option_match(option, "-clear")) return scr_clear();
  if (option_match(option, "-sav")) return scr_save(count, tok);
  if (option_match(option, "-buf")) return scr_buffering(count, tok);
  if (option_match(option, "-flush")) return scr_flush(count, tok);
  if (option_match(option, "-ansi")) return scr_listing(true);
  if (option_match(option, "-lis")) return scr_listing(false);
  if (option_match(option, "-fore")) return scr_colour(count, tok, true);
  if (option_match(option, "-back")) return scr_colour(count, tok, false);
  if (option_match(option, "-mode")) return scr_mode(count, tok);
  if (option_match(option, "-sel")) return scr_selection(count, tok);
  if (option_match(option, "-def")) return scr_defaults();
  return report_here("Unknown command option");
}

}  // namespace vorn
