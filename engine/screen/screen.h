// The text screen as the screen commands see it: the screen state with the
// off-screen buffer, and the drawing routines that work on the console's
// cells or, while buffering, on the buffer. The command parsers live with
// the commands; everything here works on cells and numbers.
#pragma once
#include <array>
#include <cstdint>
#include <cstdio>
#include <functional>

#include "engine/screen/cells.h"

namespace vorn {

// The screen area (fixed) and the rectangles that live inside it.
inline constexpr int kAreaRight = kScreenWidth;
inline constexpr int kAreaBottom = kScreenHeight - 1;
inline constexpr int kImageLines = kAreaBottom;  // lines a screen image holds

struct ScreenState {
  int charset = 0;    // 0 graphic, 1 simple
  int color_fore = 7;
  int color_back = 0;
  int boxstyle = 1;
  int cursor = 2;     // 0 hidden, 1 solid, 2 normal
  int mode = -1;      // -1: not yet read from the console
  int mov_xcoord = 1, mov_ycoord = 1;
  int area_left = 1, area_top = 1, area_right = kAreaRight, area_bottom = kAreaBottom;
  int sel_xcoord = 1, sel_ycoord = 1, sel_width = kAreaRight, sel_height = kAreaBottom;
  int buffer_left = 1, buffer_top = 1, buffer_right = kAreaRight, buffer_bottom = kAreaBottom;
  int buffer_x = 1, buffer_y = 1;
  bool buff = false;        // off-screen buffering is on
  bool scroll_off = false;  // scrolling switched off (read by the line editor)
  int box_span = 0;
  std::array<uint16_t, kScreenCells> buffer{};  // the off-screen screen
};

// ---------------------------------------------------------------------------
// The state and its operations.

const ScreenState& screen_state();

// The console colours from the state; the mode read (and the buffer blanked)
// when it is not known yet.
void apply_screen_state();
// The real cursor, or the buffer cursor while buffering.
void move_cursor(int x, int y);
// The output window, or the buffer window while buffering.
void set_window(int left, int top, int right, int bottom);
// Blanks the window (or the buffer window) in the current colours.
void clear_window();
// The whole screen as the window: 1, 1 to the screen's recorded size.
void set_whole_window();

void set_move_position(int x, int y);
void set_selection(int x, int y, int width, int height);
void set_colours(int fore, int back);
void set_mode(int mode);  // the number alone; textmode is the caller's
void set_charset(int charset);
void set_box_style(int style);
void set_box_span(int span);
void set_scroll_off(bool off);
// The cursor shape stored and applied.
void set_cursor_shape(int shape);
// The stored shape applied again (after drawing with the cursor hidden).
void restore_cursor_shape();
void hide_cursor();

// Buffering: on copies the whole screen into the buffer; off leaves it.
void set_buffering(bool on);
// The whole screen into the buffer, and the buffer onto the screen.
void save_screen_to_buffer();
void put_buffer_on_screen();
// The values `scr -def` restores (charset, move position, scroll and box
// span keep theirs).
void reset_screen_defaults();

// A position and optionally a size kept inside the screen area. Absent
// values are null.
void clamp_to_area(int& x, int& y, int* width = nullptr, int* height = nullptr);

// ---------------------------------------------------------------------------
// Drawing (on the screen, or in the buffer while buffering).

struct CellRead {
  int character = 0;
  // The attribute byte when read from the screen, the attribute times 256
  // when read from the buffer.
  int attribute_value = 0;
};

// The cell at a position; both 0 outside columns 1 to 80 and lines 1 to 24.
CellRead read_cell(int x, int y);
// One CP437 character at the cursor in the current colours; the cursor
// moves on.
void put_char(int character);
// Text (CP437 or UTF-8) at the cursor through a "%s" format with an
// optional flag and width ("%-20s"), cut first so it ends before the screen
// area's right edge.
void screen_write(const char* format, const char* text);

// Inverting: the foreground and background colours exchanged, the blink bit
// kept, the intensity bit cleared.
uint16_t invert_cell(uint16_t cell);
// Inverts a run of cells on one line.
void invert_run(int x, int y, int length);
// Inverts a rectangle of cells: on the screen it ends before column 80 and
// line 25 at the latest, in the buffer before column 79 and line 24.
void invert_rectangle(int x, int y, int width, int height);

// ---------------------------------------------------------------------------
// Lines and boxes.

bool has_vertical_stroke(int character, int attribute_value);
bool has_horizontal_stroke(int character, int attribute_value);
// The character that joins lines with the given arms; 'X' where none does.
int join_character(bool up, bool down, bool left, bool right);
void draw_horizontal_line(int x, int y, int length);
void draw_vertical_line(int x, int y, int length);

// The characters of a box style in the order top-left, top edge, top-right,
// right edge, bottom-right, bottom edge, bottom-left, left edge.
using BoxCharacters = std::array<uint8_t, 8>;
BoxCharacters box_characters(int style, int charset);
// A framed box over a cleared rectangle.
void draw_box(int x, int y, int width, int height, const BoxCharacters& characters);
// A rectangle blanked in the current colours.
void clear_rectangle(int x, int y, int width, int height);

// ---------------------------------------------------------------------------
// Scrolling the selection by n lines.

void scroll_selection_up(int n);
void scroll_selection_down(int n);

// ---------------------------------------------------------------------------
// Screen image files and listings.

// Lines 1 to 24 of the screen as a screen image file.
void write_screen_image(FILE* out, const uint16_t* cells /* kImageLines * 80 */);

enum class ImageStatus { kOk, kBadHeader, kBadBody };
// Reads a screen image; each line of 80 cells goes to `put_line` (line
// number 1 to 24, cells) as soon as it is complete.
ImageStatus read_screen_image(FILE* in,
                              const std::function<void(int line, const uint16_t* cells)>& put_line);

// The selection's lines as text, trailing blanks removed (plain), or with
// the colours as ANSI sequences; read from the real screen.
void write_plain_listing(FILE* out);
void write_ansi_listing(FILE* out);

}  // namespace vorn
