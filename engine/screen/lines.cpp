// Lines that join the lines already on the screen, and framed boxes.
#include <array>

#include "engine/screen/console.h"
#include "engine/screen/screen.h"

namespace vorn {

namespace {

constexpr int kHorizontal = 196, kVertical = 179;
constexpr int kSimpleHorizontal = '-', kSimpleVertical = '|', kSimpleCross = '+';
// Has no stroke in either character set, so the stroke test on a join fails and the plain line
// character is drawn.
constexpr int kNoJoin = 'X';

bool simple_charset() { return screen_state().charset == 1; }

// The single-line characters: all have both strokes but the two plain ones.
bool is_single_line(int c) {
  switch (c) {
    case 197: case 195: case 180: case 194: case 193:
    case 218: case 191: case 192: case 217:
      return true;
    default:
      return false;
  }
}

// A cell whose attribute value equals color_back counts as empty, whatever character it holds, so
// lines do not join to it.
bool counts_as_line(int attribute_value) { return attribute_value != screen_state().color_back; }

// Reads the screen afresh at each call, so it also sees the cells that the current line has
// already drawn.
bool vertical_at(int x, int y) {
  const CellRead cell = read_cell(x, y);
  return has_vertical_stroke(cell.character, cell.attribute_value);
}

bool horizontal_at(int x, int y) {
  const CellRead cell = read_cell(x, y);
  return has_horizontal_stroke(cell.character, cell.attribute_value);
}

void finish_line() {
  goto_bottom_line();
  restore_cursor_shape();
}

// Each row runs clockwise from the top-left corner, corners and sides in turn, in the order of the
// enum in draw_box. The stroke tests know only the single-line characters, so the double strokes
// 205 and 186 take no joins.
const std::array<BoxCharacters, 8> kBoxStyles = {{
    {218, 196, 191, 179, 217, 196, 192, 179},  // 0 and above 7: as single
    {218, 196, 191, 179, 217, 196, 192, 179},  // 1 single
    {201, 205, 187, 186, 188, 205, 200, 186},  // 2 double
    {214, 196, 183, 186, 189, 196, 211, 186},  // 3 french
    {213, 205, 184, 179, 190, 205, 212, 179},  // 4 roman
    {32, 32, 32, 32, 32, 32, 32, 32},          // 5 clear
    {201, 205, 184, 179, 217, 196, 211, 186},  // 6 hi
    {218, 196, 183, 186, 188, 205, 212, 179},  // 7 lo
}};
constexpr BoxCharacters kSimpleBox = {'+', '-', '+', '|', '+', '-', '+', '|'};

void put_at(int x, int y, int character) {
  move_cursor(x, y);
  put_char(character);
}

}  // namespace

bool has_vertical_stroke(int character, int attribute_value) {
  if (!counts_as_line(attribute_value)) return false;
  if (simple_charset()) return character == kSimpleCross || character == kSimpleVertical;
  return character == kVertical || is_single_line(character);
}

bool has_horizontal_stroke(int character, int attribute_value) {
  if (!counts_as_line(attribute_value)) return false;
  if (simple_charset()) return character == kSimpleCross || character == kSimpleHorizontal;
  return character == kHorizontal || is_single_line(character);
}

// Each side that has a line adds one bit: up, down and right give 8 + 4 + 1 = 13, 0b1101, a tee to
// the right. One arm alone, or two in a straight line, make no join. The simple set has one join
// for everything, so any arm gives a plus.
int join_character(bool up, bool down, bool left, bool right) {
  if (simple_charset()) return (up || down || left || right) ? kSimpleCross : kNoJoin;
  const int arms = (up ? 8 : 0) | (down ? 4 : 0) | (left ? 2 : 0) | (right ? 1 : 0);
  switch (arms) {
    case 0b1111: return 197;  // cross
    case 0b1101: return 195;  // tee right
    case 0b1110: return 180;  // tee left
    case 0b0111: return 194;  // tee down
    case 0b1011: return 193;  // tee up
    case 0b0101: return 218;  // corner top-left
    case 0b0110: return 191;  // corner top-right
    case 0b1001: return 192;  // corner bottom-left
    case 0b1010: return 217;  // corner bottom-right
    default: return kNoJoin;
  }
}

// Goes from left to right and joins where it meets a vertical stroke. A length of 0 or less draws
// nothing.
void draw_horizontal_line(int x, int y, int length) {
  const int plain = simple_charset() ? kSimpleHorizontal : kHorizontal;
  hide_cursor();
  for (int i = 0; i < length; ++i) {
    const int col = x + i;
    move_cursor(col, y);
    // The cell and its neighbours must be read before put_char replaces the old character.
    const CellRead cell = read_cell(col, y);
    int drawn = plain;
    if (has_vertical_stroke(cell.character, cell.attribute_value)) {
      // The left neighbour was drawn a step earlier and is read from the screen; the right one is
      // not drawn yet, so it counts as a line until the last step. A line that starts on a
      // vertical bar with nothing to its left thus has up, down and right, and gives 195.
      const int join = join_character(vertical_at(col, y - 1), vertical_at(col, y + 1),
                                      horizontal_at(col - 1, y),
                                      horizontal_at(col + 1, y) || i != length - 1);
      // The attribute has passed the test above, so only the character decides. A line of length 1
      // on a bar with no horizontal neighbours gets kNoJoin, and the plain stroke replaces the
      // bar.
      if (has_horizontal_stroke(join, cell.attribute_value)) drawn = join;
    }
    put_char(drawn);
  }
  finish_line();
}

// The same walk from top to bottom with the roles swapped: here the cell below is the one not
// drawn yet, and it counts as a line until the last step.
void draw_vertical_line(int x, int y, int length) {
  const int plain = simple_charset() ? kSimpleVertical : kVertical;
  hide_cursor();
  for (int i = 0; i < length; ++i) {
    const int line = y + i;
    move_cursor(x, line);
    const CellRead cell = read_cell(x, line);
    int drawn = plain;
    if (has_horizontal_stroke(cell.character, cell.attribute_value)) {
      const int join = join_character(vertical_at(x, line - 1),
                                      vertical_at(x, line + 1) || i != length - 1,
                                      horizontal_at(x - 1, line), horizontal_at(x + 1, line));
      if (has_vertical_stroke(join, cell.attribute_value)) drawn = join;
    }
    put_char(drawn);
  }
  finish_line();
}

// Charset 1 overrides the style; a style outside 1 to 7, negative ones included, gets the single
// frame.
BoxCharacters box_characters(int style, int charset) {
  if (charset == 1) return kSimpleBox;
  return style >= 1 && style <= 7 ? kBoxStyles[static_cast<size_t>(style)] : kBoxStyles[0];
}

// The rectangle is cleared first, so the frame replaces what was there and never joins it. With x
// 5 and width 4, right is 8 and the top side fills columns 6 and 7 between the corners.
void draw_box(int x, int y, int width, int height, const BoxCharacters& c) {
  enum { kTopLeft, kTop, kTopRight, kRight, kBottomRight, kBottom, kBottomLeft, kLeft };
  const int right = x + width - 1, bottom = y + height - 1;
  hide_cursor();
  clear_rectangle(x, y, width, height);
  put_at(x, y, c[kTopLeft]);
  for (int col = x + 1; col <= right - 1; ++col) put_at(col, y, c[kTop]);
  put_at(right, y, c[kTopRight]);
  // This loop runs through the bottom row too; the corner drawn next overwrites its last cell.
  for (int line = y + 1; line <= bottom; ++line) put_at(right, line, c[kRight]);
  put_at(right, bottom, c[kBottomRight]);
  for (int col = right - 1; col >= x + 1; --col) put_at(col, bottom, c[kBottom]);
  put_at(x, bottom, c[kBottomLeft]);
  for (int line = bottom - 1; line >= y + 1; --line) put_at(x, line, c[kLeft]);
  const ScreenState& s = screen_state();
  move_cursor(s.mov_xcoord, s.mov_ycoord);
  restore_cursor_shape();
  goto_bottom_line();
}

}  // namespace vorn
