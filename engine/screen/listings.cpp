// The plain and the ANSI listing of the selection, read from the real
// screen. Characters are written as UTF-8, as this host writes text.
#include <algorithm>
#include <string>

#include "engine/screen/console.h"
#include "engine/screen/cp437.h"
#include "engine/screen/screen.h"

namespace vorn {

namespace {

// Indexed by PC colour, where bit 0 is blue and bit 2 red; ANSI has these two the other way round.
// PC blue, 1, thus gives 34 and PC red, 4, gives 31.
constexpr int kAnsiForeground[8] = {30, 34, 32, 36, 31, 35, 33, 37};
constexpr int kAnsiBackground[8] = {40, 44, 42, 46, 41, 45, 43, 47};

// The selection's columns, at most one less than the area is wide.
int listed_columns() {
  const ScreenState& s = screen_state();
  return std::max(std::min(s.sel_width, s.area_right - 1), 0);
}

template <typename Line>
void for_each_listed_line(Line line) {
  // The rows are sel_height lines from sel_ycoord down; a height of 0 lists nothing.
  const ScreenState& s = screen_state();
  for (int y = s.sel_ycoord; y < s.sel_ycoord + s.sel_height; ++y) line(y);
}

// The low byte of a cell is the character, the high byte its attribute.
void append_character(std::string& out, uint16_t cell) {
  append_cp437_utf8(out, static_cast<uint8_t>(cell & 0xFF));
}

}  // namespace

void write_plain_listing(FILE* out) {
  const int x = screen_state().sel_xcoord, columns = listed_columns();
  std::string text;
  for_each_listed_line([&](int y) {
    // Blanks and zero cells at the end of a row are cut by character alone, whatever their colour;
    // a row of nothing else becomes an empty line.
    int used = columns;
    while (used > 0 && ((console::cell(x + used - 1, y) & 0xFF) == ' ' ||
                        (console::cell(x + used - 1, y) & 0xFF) == 0))
      --used;
    text.clear();
    for (int col = x; col < x + used; ++col) append_character(text, console::cell(col, y));
    text += '\n';
    std::fwrite(text.data(), 1, text.size(), out);
  });
}

void write_ansi_listing(FILE* out) {
  const int x = screen_state().sel_xcoord, columns = listed_columns();
  std::string text;
  for_each_listed_line([&](int y) {
    text.clear();
    // Starts anew on each row, since the row before ended with a reset of the colours.
    int remembered = 0;
    for (int col = x; col < x + columns; ++col) {
      const uint16_t cell = console::cell(col, y);
      const int attribute = cell >> 8;
      if (attribute != remembered) {
        // Attribute 0x1E has foreground 14, which modulo 8 is 6 and gives 33, and background 1,
        // which gives 44. The bright and the top bit are left out. Trailing blanks stay, as their
        // background may show.
        text += "\x1b[" + std::to_string(kAnsiForeground[(attribute & 0x0F) % 8]) + ';' +
                std::to_string(kAnsiBackground[(attribute >> 4) & 7]) + 'm';
        remembered = attribute;
      }
      append_character(text, cell);
    }
    text += "\x1b[0m\n";
    std::fwrite(text.data(), 1, text.size(), out);
  });
}

}  // namespace vorn
