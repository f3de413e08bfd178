// The cell screen: 80x25 cells, the current window, cursor and attribute.
// All drawing logic works here; the terminal back end only shows the cells.
#include "engine/screen/cells.h"

#include <algorithm>
#include <cstring>

#include "engine/screen/cp437.h"

namespace vorn {

namespace {
// The attribute goes in the high byte, so attribute 7 gives 0x0720, a space in that colour.
uint16_t blank_cell(int attribute) { return static_cast<uint16_t>((attribute << 8) | ' '); }
}  // namespace

void CellScreen::reset() {
  attribute = 7;
  mode = 3;
  cursor_shape = 2;
  left = top = 1;
  right = kScreenWidth;
  bottom = kScreenHeight;
  x = y = 1;
  cells.fill(blank_cell(7));
  pending_scrolls = 0;
}

// Takes screen coordinates, not window ones, and checks no range: (1, 1) is index 0 and (80, 25)
// is index 1999, so callers must stay within the screen.
uint16_t& CellScreen::at(int col, int row) {
  return cells[static_cast<size_t>((row - 1) * kScreenWidth + (col - 1))];
}

// A rectangle off the screen or inside out changes nothing; an accepted one also moves the cursor
// to its top left corner, which keeps the cursor inside the window.
void CellScreen::set_window(int l, int t, int r, int b) {
  if (l < 1 || t < 1 || r > kScreenWidth || b > kScreenHeight || l > r || t > b) return;
  left = l;
  top = t;
  right = r;
  bottom = b;
  x = left;
  y = top;
}

// A target outside the window is ignored, not clamped, so the cursor stays where it was.
void CellScreen::move_to(int col, int row) {
  int ax = left + col - 1, ay = top + row - 1;
  if (ax < left || ax > right || ay < top || ay > bottom) return;
  x = ax;
  y = ay;
}

void CellScreen::scroll_up(int from_row) {
  // Only a scroll of all 80x25 cells is counted, since a terminal scrolling along would also move
  // text outside a smaller window or above from_row.
  if (from_row == 1 && top == 1 && bottom == kScreenHeight && left == 1 && right == kScreenWidth)
    ++pending_scrolls;
  // Runs downwards so that each row is read before it is overwritten; scroll_down runs upwards for
  // the same reason.
  for (int row = from_row; row < bottom; ++row)
    for (int col = left; col <= right; ++col) at(col, row) = at(col, row + 1);
  for (int col = left; col <= right; ++col) at(col, bottom) = blank_cell(attribute);
}

void CellScreen::scroll_down(int from_row) {
  for (int row = bottom; row > from_row; --row)
    for (int col = left; col <= right; ++col) at(col, row) = at(col, row - 1);
  for (int col = left; col <= right; ++col) at(col, from_row) = blank_cell(attribute);
}

void CellScreen::clear_window() {
  for (int row = top; row <= bottom; ++row)
    for (int col = left; col <= right; ++col) at(col, row) = blank_cell(attribute);
  x = left;
  y = top;
}

void CellScreen::clear_to_eol() {
  for (int col = x; col <= right; ++col) at(col, y) = blank_cell(attribute);
}

void CellScreen::line_feed() {
  if (y < bottom)
    ++y;
  else
    scroll_up(top);
}

void CellScreen::put_char(uint8_t ch) {
  at(x, y) = static_cast<uint16_t>((attribute << 8) | ch);
  // The wrap happens at once, so a character put in the window's last cell scrolls the window
  // straight away.
  if (++x > right) {
    x = left;
    line_feed();
  }
}

void CellScreen::put_control_or_char(uint8_t ch) {
  switch (ch) {
    case '\n': x = left; line_feed(); return;
    case '\r': x = left; return;
    case '\b': if (x > left) --x; return;
    case '\a': return;
    case '\t':
      // Stops are counted from the window's left edge: from offset 3 it writes five spaces. The
      // second test ends the tab when a space wraps to the next line.
      do put_char(' '); while ((x - left) % 8 != 0 && x != left);
      return;
    default: put_char(ch);
  }
}

// Text is UTF-8 where it is valid and the character exists in CP437, and
// CP437 byte by byte otherwise.
void CellScreen::write(const char* text, size_t length) {
  for (size_t i = 0; i < length;) {
    uint8_t ch = 0;
    i += next_cp437(text, length, i, ch);
    put_control_or_char(ch);
  }
}

void CellScreen::write_cp437(const char* text, size_t length) {
  for (size_t i = 0; i < length; ++i) put_control_or_char(static_cast<uint8_t>(text[i]));
}

int CellScreen::copy_out(int l, int t, int r, int b, uint16_t* dst) const {
  if (l < 1 || t < 1 || r > kScreenWidth || b > kScreenHeight || l > r || t > b) return 0;
  for (int row = t; row <= b; ++row)
    for (int col = l; col <= r; ++col)
      *dst++ = cells[static_cast<size_t>((row - 1) * kScreenWidth + (col - 1))];
  return 1;
}

int CellScreen::copy_in(int l, int t, int r, int b, const uint16_t* src) {
  if (l < 1 || t < 1 || r > kScreenWidth || b > kScreenHeight || l > r || t > b) return 0;
  for (int row = t; row <= b; ++row)
    for (int col = l; col <= r; ++col) at(col, row) = *src++;
  return 1;
}

}  // namespace vorn
