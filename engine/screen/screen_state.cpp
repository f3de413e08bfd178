// The screen state: its one record and the operations that change it.
#include <algorithm>

#include "engine/screen/console.h"
#include "engine/screen/screen.h"
#include "engine/screen/screen_buffer.h"

namespace vorn {

namespace {

ScreenState g_state;

// Attribute 7 in the high byte, a space (32) in the low one: 7 * 256 + 32 = 1824.
constexpr uint16_t kBlankCell = (7 << 8) | ' ';

bool in_buffer(int x, int y) { return x >= 1 && y >= 1 && x <= kScreenWidth && y <= kScreenHeight; }

// Cells lie row by row from (1, 1) at index 0, so (1, 2) is at kScreenWidth. Check with in_buffer
// first: a coordinate below 1 can become a huge index in the cast.
size_t buffer_index(int x, int y) { return static_cast<size_t>((y - 1) * kScreenWidth + (x - 1)); }

}  // namespace

const ScreenState& screen_state() { return g_state; }

void apply_screen_state() {
  console::textcolor(g_state.color_fore);
  console::textbackground(g_state.color_back);
  // A mode of -1 means not set up yet: the mode is taken from the console and the buffer blanked.
  // Otherwise only the colours are applied.
  if (g_state.mode != -1) return;
  TextInfo info;
  console::gettextinfo(info);
  g_state.mode = info.mode;
  g_state.buffer.fill(kBlankCell);
}

void move_cursor(int x, int y) {
  if (!g_state.buff) {
    console::gotoxy(x, y);
    return;
  }
  g_state.buffer_x = x;
  g_state.buffer_y = y;
}

void set_window(int left, int top, int right, int bottom) {
  if (!g_state.buff) {
    console::window(left, top, right, bottom);
    return;
  }
  g_state.buffer_left = left;
  g_state.buffer_top = top;
  // The far edges are cut here; the near ones are kept as given and raised to 1 where clear_window
  // uses them.
  g_state.buffer_right = std::min(right, kScreenWidth);
  g_state.buffer_bottom = std::min(bottom, kScreenHeight);
}

void set_whole_window() { set_window(1, 1, kScreenWidth, kScreenHeight); }

uint16_t buffer_cell_of(int character) {
  // Colours are stored without a range check; the sum wraps like the cell.
  const uint32_t fore = static_cast<uint32_t>(g_state.color_fore);
  const uint32_t back = static_cast<uint32_t>(g_state.color_back);
  // Background in the top four bits, foreground in the next four: fore 7, back 1 and 'A' (65) give
  // 4096 + 1792 + 65 = 5953.
  return static_cast<uint16_t>(back * 4096u + fore * 256u + static_cast<uint32_t>(character & 0xFF));
}

uint16_t buffer_at(int x, int y) { return in_buffer(x, y) ? g_state.buffer[buffer_index(x, y)] : 0; }

void buffer_put(int x, int y, uint16_t cell) {
  if (in_buffer(x, y)) g_state.buffer[buffer_index(x, y)] = cell;
}

void buffer_put_char(int character) {
  buffer_put(g_state.buffer_x, g_state.buffer_y, buffer_cell_of(character));
  // The cursor moves on even when the cell fell outside and was dropped, and it does not wrap at
  // the right edge.
  ++g_state.buffer_x;
}

void clear_window() {
  if (!g_state.buff) {
    console::clrscr();
    return;
  }
  const int left = std::max(g_state.buffer_left, 1), top = std::max(g_state.buffer_top, 1);
  for (int y = top; y <= g_state.buffer_bottom; ++y)
    for (int x = left; x <= g_state.buffer_right; ++x) buffer_put(x, y, buffer_cell_of(' '));
}

void set_move_position(int x, int y) {
  g_state.mov_xcoord = x;
  g_state.mov_ycoord = y;
}

void set_selection(int x, int y, int width, int height) {
  g_state.sel_xcoord = x;
  g_state.sel_ycoord = y;
  g_state.sel_width = width;
  g_state.sel_height = height;
}

// Buffered cells take the new colours at once; the console gets them at the next
// apply_screen_state.
void set_colours(int fore, int back) {
  g_state.color_fore = fore;
  g_state.color_back = back;
}

void set_mode(int mode) { g_state.mode = mode; }
void set_charset(int charset) { g_state.charset = charset; }
void set_box_style(int style) { g_state.boxstyle = style; }
void set_box_span(int span) { g_state.box_span = span; }
void set_scroll_off(bool off) { g_state.scroll_off = off; }

void set_cursor_shape(int shape) {
  g_state.cursor = shape;
  console::setcursortype(shape);
}

void restore_cursor_shape() { console::setcursortype(g_state.cursor); }
// The recorded shape is left alone, so restore_cursor_shape can bring it back.
void hide_cursor() { console::setcursortype(0); }

void save_screen_to_buffer() {
  console::gettext(1, 1, kScreenWidth, kScreenHeight, g_state.buffer.data());
}

void put_buffer_on_screen() {
  console::puttext(1, 1, kScreenWidth, kScreenHeight, g_state.buffer.data());
}

void set_buffering(bool on) {
  g_state.buff = on;
  // Buffered drawing starts from what the screen shows. Switching off copies nothing back; that
  // takes put_buffer_on_screen.
  if (on) save_screen_to_buffer();
}

void reset_screen_defaults() {
  g_state.mode = -1;
  g_state.area_left = g_state.area_top = 1;
  g_state.area_right = kAreaRight;
  g_state.area_bottom = kAreaBottom;
  set_selection(1, 1, kAreaRight, kAreaBottom);
  set_colours(7, 0);
  g_state.buff = false;
  g_state.boxstyle = 1;
}

void clamp_to_area(int& x, int& y, int* width, int* height) {
  const ScreenState& s = g_state;
  // With a width, x stops one column short of the edge, so that the least width of 2 fits. In an
  // area from 1 to 80, x 85 with width 10 becomes x 79 with width 2.
  x = std::max(std::min(x, width ? s.area_right - 1 : s.area_right), s.area_left);
  y = std::max(std::min(y, height ? s.area_bottom - 1 : s.area_bottom), s.area_top);
  if (width) {
    // The sum is made in 64 bits because a very large width would overflow an int.
    if (static_cast<int64_t>(x) + *width >= s.area_right + 1) *width = s.area_right - x + 1;
    *width = std::max(*width, 2);
  }
  // Height also gives up box_span rows: with bottom 25, span 2 and y 20, a height of 10 becomes 4.
  if (height) {
    if (static_cast<int64_t>(y) + *height >= s.area_bottom + 1 - s.box_span)
      *height = s.area_bottom - y + 1 - s.box_span;
    *height = std::max(*height, 2);
  }
}

}  // namespace vorn
