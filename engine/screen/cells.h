// The console's screen: 80x25 cells (CP437 character in the low byte,
// attribute in the high byte) with the window, cursor and attribute that
// the console operations work with.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>

namespace vorn {

inline constexpr int kScreenWidth = 80;
inline constexpr int kScreenHeight = 25;
inline constexpr int kScreenCells = kScreenWidth * kScreenHeight;

// Screen coordinates are 1-based; the cursor (x, y) is in screen coordinates.
struct CellScreen {
  std::array<uint16_t, kScreenCells> cells{};
  int attribute = 7;
  int mode = 3;
  int cursor_shape = 2;
  int left = 1, top = 1, right = kScreenWidth, bottom = kScreenHeight;
  int x = 1, y = 1;
  // Scrolls of the whole screen not yet shown; the terminal scrolls too, so
  // what programs wrote to it moves up with the engine's text.
  int pending_scrolls = 0;

  void reset();
  uint16_t& at(int col, int row);
  void set_window(int l, int t, int r, int b);
  void move_to(int col, int row);  // window-relative
  void scroll_up(int from_row);
  void scroll_down(int from_row);
  void clear_window();
  void clear_to_eol();
  void line_feed();
  void put_char(uint8_t ch);
  void put_control_or_char(uint8_t ch);
  // Text as UTF-8 where it is valid and in CP437, else byte by byte.
  void write(const char* text, size_t length);
  // Text that is CP437 already.
  void write_cp437(const char* text, size_t length);
  int copy_out(int l, int t, int r, int b, uint16_t* dst) const;
  int copy_in(int l, int t, int r, int b, const uint16_t* src);
};

}  // namespace vorn
