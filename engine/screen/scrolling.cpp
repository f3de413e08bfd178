// Scrolling the selection: on the screen with the console's line deletion
// and insertion inside a window, in the buffer by copying lines.
#include "engine/screen/console.h"
#include "engine/screen/screen.h"
#include "engine/screen/screen_buffer.h"

namespace vorn {

namespace {

// Runs `step` n times with the selection as the output window.
template <typename Step>
void scroll_on_screen(int n, Step step) {
  const ScreenState& s = screen_state();
  console::gotoxy(s.sel_xcoord, s.sel_ycoord);
  console::window(s.sel_xcoord, s.sel_ycoord, s.sel_xcoord + s.sel_width - 1,
                  s.sel_ycoord + s.sel_height - 1);
  for (int i = 0; i < n; ++i) step();
  console::window(1, 1, kScreenWidth, kScreenHeight);
  move_cursor(s.mov_xcoord, s.mov_ycoord);
}

void copy_buffer_line(int from, int to) {
  const ScreenState& s = screen_state();
  for (int x = s.sel_xcoord; x < s.sel_xcoord + s.sel_width; ++x) buffer_put(x, to, buffer_at(x, from));
}

void blank_buffer_line(int line) {
  const ScreenState& s = screen_state();
  for (int x = s.sel_xcoord; x < s.sel_xcoord + s.sel_width; ++x) buffer_put(x, line, buffer_cell_of(' '));
}

}  // namespace

void scroll_selection_up(int n) {
  if (!screen_state().buff) {
    scroll_on_screen(n, console::delline);
    return;
  }
  const ScreenState& s = screen_state();
  const int top = s.sel_ycoord, last = s.sel_ycoord + s.sel_height - 1;
  for (int line = top + n; line <= last; ++line) copy_buffer_line(line, line - n);
  for (int line = last - n + 1; line <= last; ++line)
    if (line >= top) blank_buffer_line(line);
}

void scroll_selection_down(int n) {
  if (!screen_state().buff) {
    scroll_on_screen(n, console::insline);
    return;
  }
  const ScreenState& s = screen_state();
  const int top = s.sel_ycoord, last = s.sel_ycoord + s.sel_height - 1;
  for (int line = last - n; line >= top; --line) copy_buffer_line(line, line + n);
  for (int line = top; line < top + n && line <= last; ++line) blank_buffer_line(line);
}

}  // namespace vorn
