// The drawing routines under the screen commands: reading and writing cells
// at the cursor, text cut at the screen area, inverted and cleared
// rectangles. Each works on the console while buffering is off and on the
// buffer while it is on.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/screen/console.h"
#include "engine/screen/cp437.h"
#include "engine/screen/screen.h"
#include "engine/screen/screen_buffer.h"

namespace vorn {

namespace {

// The text through a "%s" format: an optional '-' (left-justified) and a
// width; anything else in the format is taken as plain "%s".
std::string format_text(const char* format, const std::string& text) {
  bool left = false;
  size_t width = 0;
  const char* p = format && format[0] == '%' ? format + 1 : "s";
  if (*p == '-') {
    left = true;
    ++p;
  }
  for (; *p >= '0' && *p <= '9' && width < kScreenCells; ++p) width = width * 10 + static_cast<size_t>(*p - '0');
  if (*p != 's' || p[1] != 0) return text;
  if (text.size() >= width) return text;
  const std::string pad(width - text.size(), ' ');
  return left ? text + pad : pad + text;
}

void invert_line_on_screen(int x, int y, int length) {
  if (length <= 0 || x < 1 || y < 1 || y > kScreenHeight) return;
  const int right = std::min(x + length - 1, kScreenWidth);
  std::vector<uint16_t> cells(static_cast<size_t>(right - x + 1));
  if (!console::gettext(x, y, right, y, cells.data())) return;
  for (uint16_t& cell : cells) cell = invert_cell(cell);
  console::puttext(x, y, right, y, cells.data());
}

void invert_line_in_buffer(int x, int y, int length) {
  for (int col = x; col < x + length; ++col) buffer_put(col, y, invert_cell(buffer_at(col, y)));
}

}  // namespace

CellRead read_cell(int x, int y) {
  if (x < 1 || x > kScreenWidth || y < 1 || y > kAreaBottom) return {};
  if (screen_state().buff) {
    const uint16_t cell = buffer_at(x, y);
    return {cell & 0xFF, cell & 0xFF00};
  }
  const uint16_t cell = console::cell(x, y);
  return {cell & 0xFF, cell >> 8};
}

void put_char(int character) {
  if (screen_state().buff) {
    buffer_put_char(character);
    return;
  }
  const char c = static_cast<char>(character);
  console::write_cp437(&c, 1);
}

void screen_write(const char* format, const char* text) {
  std::string cells = to_cp437(text ? text : "");
  const ScreenState& s = screen_state();
  const int64_t end = static_cast<int64_t>(cells.size()) + s.mov_xcoord;
  if (end > s.area_right) cells.resize(static_cast<size_t>(std::max(s.area_right - s.mov_xcoord, 0)));
  std::string shown = format_text(format, cells);
  if (!s.buff) {
    console::write_cp437(shown.data(), shown.size());
    return;
  }
  if (shown.size() > kScreenWidth) shown.resize(kScreenWidth);
  for (char c : shown) put_char(static_cast<unsigned char>(c));
}

uint16_t invert_cell(uint16_t cell) {
  const int attribute = cell >> 8;
  const int blink = attribute & 0x80;
  const int fore = attribute & 0x07;
  const int back = (attribute >> 4) & 0x07;
  return static_cast<uint16_t>(((blink | (fore << 4) | back) << 8) | (cell & 0xFF));
}

void invert_run(int x, int y, int length) {
  if (screen_state().buff)
    invert_line_in_buffer(x, y, length);
  else
    invert_line_on_screen(x, y, length);
}

// On the screen the rectangle ends before column 80 and line 25 at the
// latest; in the buffer before column 79 and line 24.
void invert_rectangle(int x, int y, int width, int height) {
  const bool buffered = screen_state().buff;
  const int max_x = buffered ? kScreenWidth - 1 : kScreenWidth;
  const int max_y = buffered ? kScreenHeight - 1 : kScreenHeight;
  width = std::min(width, max_x - x);
  height = std::min(height, max_y - y);
  for (int line = y; line < y + height; ++line) invert_run(x, line, width);
}

void clear_rectangle(int x, int y, int width, int height) {
  set_window(x, y, x + width - 1, y + height - 1);
  clear_window();
  set_whole_window();
}

}  // namespace vorn
