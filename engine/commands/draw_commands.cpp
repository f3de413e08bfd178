// mov, scroll, lin and box: the move position, scrolling the selection,
// lines that join, and framed, cleared or inverted rectangles.
#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/commands/screen_words.h"
#include "engine/frame/errors.h"
#include "engine/frame/words.h"
#include "engine/screen/console.h"
#include "engine/screen/screen.h"

namespace vorn {

namespace {

// Parses the words of the cursor, scrolling, line and box commands and turns them into calls of
// the screen layer. Each command function matches the option word at tok[2] and hands the
// statement to a helper, and a refused statement draws nothing. mov stores its position in the
// screen state through finish_move, and the line commands start from that stored position, not
// from wherever the cursor stands. Framed, cleared and inverted boxes pass through a Geometry,
// which carries either a clamped rectangle or the status of the refusal.
int wrong_count() { return report_here("Wrong argument count"); }
int integer_expected() { return report_here("Integer argument expected"); }
int unknown_option() { return report_here("Unknown command option"); }

// Both ends are included. Callers test the word count first, so that the words asked for exist,
// and convert them only after this has returned true.
bool integers(int count, char** tok, int first, int last) {
  for (int i = first; i <= last; ++i)
    if (!is_integer_word(token_at(count, tok, i))) return false;
  return true;
}

// The word "-" opens an option that these commands do not take, unless it
// is a negative number.
bool unknown_dash_word(const char* word) { return word[0] == '-' && !is_integer_word(word); }

int half(int n) { return n / 2; }

// A length from `start` cut so that it ends at `limit` at the latest.
int cut_length(int start, int64_t length, int limit) {
  // With limit 80, start 70 and length 20 the sum 90 is too large, so 11 cells remain, 70 to 80
  // inclusive. The sum is formed in 64 bits, so a huge length is cut instead of wrapping round.
  return start + length > limit ? limit - start + 1 : to_int(length);
}

// The start of a centred run with margins: the position itself before the
// middle, else its mirror.
int centred_start(int position, int limit) {
  // With limit 80, position 10 stays 10 and position 70 becomes 10 as well, so a position on
  // either side of the middle gives the same run.
  return position < half(limit) ? position : limit - position;
}

// ---------------------------------------------------------------------------
// mov

int finish_move(int x, int y) {
  move_cursor(x, y);
  // Later lin commands and relative moves read this stored position. It has to be saved here
  // because the next call takes the cursor away from it again.
  set_move_position(x, y);
  goto_bottom_line();
  return 0;
}

int move_to_numbers(int64_t x, int64_t y) {
  // A negative coordinate is mirrored, not cut to the edge: from column 5 a relative step of -8
  // gives -3, which becomes 3. Only then is the point clamped to the area.
  int cx = to_int(x < 0 ? -x : x), cy = to_int(y < 0 ? -y : y);
  clamp_to_area(cx, cy);
  return finish_move(cx, cy);
}

// -down, -up, -right, -left with their optional count.
int move_step(int count, char** tok, int dx, int dy) {
  int64_t n = 1;
  if (count == 4) {
    if (!is_integer_word(tok[3])) return integer_expected();
    // The count is taken as a magnitude, so the direction comes from dx and dy alone.
    n = word_magnitude(tok[3]);
  } else if (count != 3) {
    return wrong_count();
  }
  const ScreenState& s = screen_state();
  // The sum is 64 bits wide, so a very large count goes past the edge and is caught below before
  // to_int narrows it.
  int64_t x = s.mov_xcoord + dx * n, y = s.mov_ycoord + dy * n;
  // Only the edge in the direction of travel is tested: from column 75 with a right edge of 80,
  // ten steps right give 85 and end at 80.
  if (dx > 0 && x > s.area_right) x = s.area_right;
  if (dx < 0 && x < s.area_left) x = s.area_left;
  if (dy > 0 && y > s.area_bottom) y = s.area_bottom;
  if (dy < 0 && y < s.area_top) y = s.area_top;
  return finish_move(to_int(x), to_int(y));
}

// ---------------------------------------------------------------------------
// scroll

int scroll_count(const char* word) {
  const int64_t n = word_number(word);
  // Zero and negative counts scroll one line, and larger ones stop at the height of the selection:
  // with 20 lines, 0 gives 1 and 50 gives 20.
  if (n <= 0) return 1;
  return n > screen_state().sel_height ? screen_state().sel_height : to_int(n);
}

// The cursor is hidden only while the lines move. An early return added between the two cursor
// calls would leave it hidden.
int scroll_by(int n, bool up) {
  hide_cursor();
  if (up)
    scroll_selection_up(n);
  else
    scroll_selection_down(n);
  restore_cursor_shape();
  return 0;
}

// ---------------------------------------------------------------------------
// lin

int centred_horizontal_line() {
  const ScreenState& s = screen_state();
  const int x = centred_start(s.mov_xcoord, s.area_right);
  // For a right edge of 80, a start of 10 and a box_span of 0 this gives 62 cells, columns 10 to
  // 71, with nine columns free on the left and nine on the right of columns 1 to 80.
  draw_horizontal_line(x, s.mov_ycoord, s.area_right - 2 * x + 2 - s.box_span);
  return 0;
}

// The word must already have passed is_integer_word, as both callers see to. The length is cut at
// the right edge, so the line does not wrap.
int horizontal_line(const char* word) {
  const ScreenState& s = screen_state();
  draw_horizontal_line(s.mov_xcoord, s.mov_ycoord,
                       cut_length(s.mov_xcoord, word_magnitude(word), s.area_right));
  return 0;
}

int line_horizontal(int count, char** tok) {
  // The option is the third word, so a count of 3 means that no length was given and the line is
  // centred. A fourth word is the length, measured from the move position.
  if (count == 3) return centred_horizontal_line();
  if (count != 4) return wrong_count();
  if (!is_integer_word(tok[3])) return integer_expected();
  return horizontal_line(tok[3]);
}

int line_vertical(int count, char** tok) {
  const ScreenState& s = screen_state();
  if (count == 3) {
    // The same centring as for horizontal lines, with rows in place of columns: the row is
    // mirrored about the middle of the area and the column stays at the move position.
    const int y = centred_start(s.mov_ycoord, s.area_bottom);
    draw_vertical_line(s.mov_xcoord, y, s.area_bottom - 2 * y + 2 - s.box_span);
    return 0;
  }
  if (count != 4) return wrong_count();
  if (!is_integer_word(tok[3])) return integer_expected();
  draw_vertical_line(s.mov_xcoord, s.mov_ycoord,
                     cut_length(s.mov_ycoord, word_magnitude(tok[3]), s.area_bottom));
  return 0;
}

// A run of blanks in the current colours from the move position.
int line_clear(int count, char** tok) {
  const ScreenState& s = screen_state();
  const int64_t n = word_number(token_at(count, tok, 3));
  int start = s.mov_xcoord;
  int64_t length = n;
  if (n <= 0) {
    start = centred_start(s.mov_xcoord, s.area_right);
    length = s.area_right - 2 * start + 2;
  }
  if (start + length >= s.area_right) length = s.area_right - start + 1;
  move_cursor(s.mov_xcoord, s.mov_ycoord);
  char format[16];
  // Builds a format such as "%62s". Printing one blank through it pads to the full width, so the
  // whole run goes out in a single write.
  std::snprintf(format, sizeof format, "%%%llds", static_cast<long long>(length));
  screen_write(format, " ");
  goto_bottom_line();
  return 0;
}

int line_inverted(int count, char** tok) {
  const ScreenState& s = screen_state();
  int x = s.mov_xcoord, length = 0;
  if (count == 4) {
    if (!is_integer_word(tok[3])) return integer_expected();
    // A given length starts at the move position itself, while the form without one moves x to the
    // centred start and takes box_span off the length.
    length = cut_length(x, word_magnitude(tok[3]), s.area_right);
  } else if (count == 3) {
    x = centred_start(s.mov_xcoord, s.area_right);
    length = s.area_right - 2 * x + 2 - s.box_span;
  } else {
    return wrong_count();
  }
  // The cursor is hidden only after the words have been checked, so that the error returns above
  // cannot leave it hidden.
  hide_cursor();
  invert_run(x, s.mov_ycoord, length);
  restore_cursor_shape();
  goto_bottom_line();
  return 0;
}

// ---------------------------------------------------------------------------
// box

struct Rectangle {
  int x = 1, y = 1, width = 2, height = 2;
};

// The rectangle with margins x and y on each side, clamped.
Rectangle centred_with_margins(int x, int y) {
  const ScreenState& s = screen_state();
  // The margins are brought into the area before centred_start sees them, because its mirroring of
  // a position beyond the limit would give a negative start.
  clamp_to_area(x, y);
  Rectangle r;
  r.x = centred_start(x, s.area_right);
  r.y = centred_start(y, s.area_bottom);
  // With a right edge of 80 and a margin of 10 the width is 62, columns 10 to 71. The height
  // follows the same rule: a bottom of 25 and a margin of 5 give 17 rows, 5 to 21.
  r.width = s.area_right - 2 * r.x + 2;
  r.height = s.area_bottom - 2 * r.y + 2;
  return r;
}

Rectangle clamped(Rectangle r) {
  // Here the size is handed over with the corner, so both can be adjusted; the two-argument calls
  // elsewhere concern a point only. The rectangle is a copy, so the caller's own stays as it was.
  clamp_to_area(r.x, r.y, &r.width, &r.height);
  return r;
}

// A geometry, or the result of the report that refused the words (then
// nothing is drawn, whatever the report gave).
struct Geometry {
  bool ok = false;
  Rectangle rectangle;
  int status = 0;
};

Geometry refused(int status) { return {false, {}, status}; }
// Clamping here covers both geometry functions, so their callers can draw an accepted rectangle
// without testing it again.
Geometry accepted(Rectangle r) { return {true, clamped(r), 0}; }

// The geometry of a framed box: four numbers, or two margins.
Geometry box_geometry(int count, char** tok) {
  const int span = screen_state().box_span;
  if (count == 6) {
    if (!integers(count, tok, 2, 5)) return refused(integer_expected());
    // The span is added before the sign is dropped: with a span of 1 the size word 10 gives 11,
    // but -10 gives 9.
    return accepted({to_int(word_magnitude(tok[2])), to_int(word_magnitude(tok[3])),
                     to_int(std::abs(word_number(tok[4]) + span)),
                     to_int(std::abs(word_number(tok[5]) + span))});
  }
  if (count != 4) return refused(wrong_count());
  if (!integers(count, tok, 2, 3)) return refused(integer_expected());
  return accepted(centred_with_margins(to_int(word_magnitude(tok[2])), to_int(word_magnitude(tok[3]))));
}

// The geometry of a cleared or inverted rectangle: the numbers keep their
// signs.
Geometry rectangle_geometry(int count, char** tok) {
  const int span = screen_state().box_span;
  // The option word occupies tok[2], so the numbers start one word later than in box_geometry and
  // each count is one higher.
  if (count == 7) {
    if (!integers(count, tok, 3, 6)) return refused(integer_expected());
    return accepted({to_int(word_number(tok[3])), to_int(word_number(tok[4])),
                     to_int(word_number(tok[5]) + span), to_int(word_number(tok[6]) + span)});
  }
  if (count != 5) return refused(wrong_count());
  if (!integers(count, tok, 3, 4)) return refused(integer_expected());
  return accepted(centred_with_margins(to_int(word_number(tok[3])), to_int(word_number(tok[4]))));
}

int box_rectangle(int count, char** tok, bool invert) {
  const Geometry geometry = rectangle_geometry(count, tok);
  // Leaves before the cursor is hidden, so a refused geometry needs no clean-up.
  if (!geometry.ok) return geometry.status;
  const Rectangle& r = geometry.rectangle;
  hide_cursor();
  if (invert)
    invert_rectangle(r.x, r.y, r.width, r.height);
  else
    clear_rectangle(r.x, r.y, r.width, r.height);
  restore_cursor_shape();
  goto_bottom_line();
  return 0;
}

// -cen w h: a single-line box in the middle, whatever the style and charset.
int centred_box(int count, char** tok) {
  if (count != 5) return wrong_count();
  if (!integers(count, tok, 3, 4)) return integer_expected();
  const ScreenState& s = screen_state();
  Rectangle r;
  r.width = to_int(word_magnitude(tok[3]));
  r.height = to_int(word_magnitude(tok[4]));
  // The free space is split in half: a right edge of 80 and a width of 20 give column 30. A width
  // beyond the edge gives a positive start through the absolute value and is left to the clamping
  // below.
  r.x = to_int(std::abs(static_cast<int64_t>(s.area_right) - r.width) / 2);
  r.y = to_int(std::abs(static_cast<int64_t>(s.area_bottom) - r.height) / 2);
  r = clamped(r);
  draw_box(r.x, r.y, r.width, r.height, box_characters(1, 0));
  return 0;
}

int box_style(int count, char** tok) {
  if (count != 4) return wrong_count();
  const int style = box_style_number(tok[3]);
  // A negative number marks an unknown name. The current style is kept in that case, since
  // set_box_style is not reached.
  if (style < 0) return report_here("Unknown box style '%s'", tok[3]);
  set_box_style(style);
  return 0;
}

}  // namespace

int cmd_mov(int count, char** tok) {
  const char* option = token_at(count, tok, 2);
  const ScreenState& s = screen_state();
  if (option_match(option, "-loc")) return locator_move(count, tok);
  const bool relative = option_match(option, "-rel");
  if (relative || option_match(option, "-abs")) {
    if (count != 5) return wrong_count();
    if (!integers(count, tok, 3, 4)) return integer_expected();
    // Kept in 64 bits so that adding the stored position for -rel cannot overflow before the
    // clamping.
    const int64_t x = word_number(tok[3]), y = word_number(tok[4]);
    return relative ? move_to_numbers(x + s.mov_xcoord, y + s.mov_ycoord) : move_to_numbers(x, y);
  }
  if (option_match(option, "-top")) {
    if (count != 3) return wrong_count();
    return finish_move(s.area_left, s.area_top);
  }
  if (option_match(option, "-home")) {
    if (count != 3) return wrong_count();
    // Home is the lower left corner of the area, whereas -top is the upper left one.
    return finish_move(s.area_left, s.area_bottom);
  }
  if (option_match(option, "-down")) return move_step(count, tok, 0, 1);
  if (option_match(option, "-up")) return move_step(count, tok, 0, -1);
  if (option_match(option, "-right")) return move_step(count, tok, 1, 0);
  if (option_match(option, "-left")) return move_step(count, tok, -1, 0);
  // Tested after the named options. A word such as -5 is a number and goes on to the coordinate
  // form below.
  if (unknown_dash_word(option)) return unknown_option();
  if (count != 4) return wrong_count();
  if (!integers(count, tok, 2, 3)) return integer_expected();
  return move_to_numbers(word_number(tok[2]), word_number(tok[3]));
}

int cmd_scroll(int count, char** tok) {
  const char* option = token_at(count, tok, 2);
  if (option_match(option, "-off") || option_match(option, "-on")) {
    // The setter takes the off state, so -off passes true and -on passes false.
    set_scroll_off(option_match(option, "-off"));
    return 0;
  }
  if (option_match(option, "-up")) return scroll_by(scroll_count(token_at(count, tok, 3)), true);
  if (option_match(option, "-down")) return scroll_by(scroll_count(token_at(count, tok, 3)), false);
  if (is_option_word(option)) return unknown_option();
  // The form without an option takes at most one word, the count, and scrolls up.
  if (count > 3) return wrong_count();
  if (count == 2) return scroll_by(1, true);
  if (!is_integer_word(option)) return report_here("Improper argument");
  return scroll_by(scroll_count(option), true);
}

int cmd_lin(int count, char** tok) {
  const char* option = token_at(count, tok, 2);
  // Accepted with status 0 and without any effect, whatever words follow.
  if (option_match(option, "-style")) return 0;
  if (option_match(option, "-inv")) return line_inverted(count, tok);
  if (option_match(option, "-hor")) return line_horizontal(count, tok);
  if (option_match(option, "-ver")) return line_vertical(count, tok);
  if (option_match(option, "-clear")) return line_clear(count, tok);
  if (is_option_word(option)) return unknown_option();
  if (count == 3) {
    if (!is_integer_word(option)) return report_here("Improper argument");
    // A lone number is a length, drawn to the right from the move position just as -hor with that
    // number would do.
    return horizontal_line(option);
  }
  if (count == 2) return centred_horizontal_line();
  return report_here("Line syntax error");
}

int cmd_box(int count, char** tok) {
  const char* option = token_at(count, tok, 2);
  if (option_match(option, "-inv")) return box_rectangle(count, tok, true);
  if (option_match(option, "-clear")) return box_rectangle(count, tok, false);
  if (option_match(option, "-cen")) return centred_box(count, tok);
  if (option_match(option, "-style")) return box_style(count, tok);
  if (unknown_dash_word(option)) return unknown_option();
  const ScreenState& s = screen_state();
  // Style and charset are read from the screen state for each box, so a change made by -style
  // applies from the next box on.
  const BoxCharacters characters = box_characters(s.boxstyle, s.charset);
  const Geometry geometry = box_geometry(count, tok);
  if (!geometry.ok) return geometry.status;
  const Rectangle& r = geometry.rectangle;
  draw_box(r.x, r.y, r.width, r.height, characters);
  return 0;
}

}  // namespace vorn
