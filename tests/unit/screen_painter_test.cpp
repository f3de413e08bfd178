// The minimal update of the terminal: what it writes, replayed on a small
// terminal model, shows exactly the screen's cells and cursor, in few bytes;
// smaller and taller terminals show the right part; cursor shapes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/screen/cells.h"
#include "engine/screen/cp437.h"
#include "engine/screen/screen_painter.h"

namespace vorn {
namespace {

// A terminal that understands the sequences the painter writes.
class TerminalModel {
 public:
  // Cells are stored row by row with attribute in the high byte and character in the low byte, all
  // starting as grey-on-black spaces. Rows and columns are counted from 1, and the cursor starts
  // at 1, 1.
  TerminalModel(int rows, int columns)
      : rows_(rows), columns_(columns), cells_(static_cast<size_t>(rows * columns), kBlank) {}

  void feed(const std::string& bytes) {
    // The loop has no step of its own: each branch must move i forward, by one byte for a control
    // character or by the whole length of a sequence or encoded character.
    for (size_t i = 0; i < bytes.size();) {
      const unsigned char c = static_cast<unsigned char>(bytes[i]);
      if (c == 0x1b) {
        i = escape(bytes, i + 1);
      } else if (c == '\r') {
        column_ = 1, pending_wrap_ = false, ++i;
      } else if (c == '\n') {
        // A line feed keeps the column; only a carriage return goes back to column 1.
        line_feed(), ++i;
      } else {
        uint8_t ch = 0;
        i += next_cp437(bytes.data(), bytes.size(), i, ch);
        print(ch);
      }
    }
  }

  // The cell at a terminal position as a screen cell (CP437, attribute).
  uint16_t at(int row, int column) const {
    // On 80 columns, row 2 column 3 is index 1 * 80 + 2 = 82.
    return cells_[static_cast<size_t>((row - 1) * columns_ + (column - 1))];
  }
  int row() const { return row_; }
  int column() const { return column_; }
  bool cursor_visible() const { return cursor_visible_; }
  int scrolled() const { return scrolled_; }

 private:
  static constexpr uint16_t kBlank = 0x0720;

  // Packs the colours like a screen attribute: blink in bit 7, background in bits 4 to 6,
  // foreground in bits 0 to 3. Blink with background 1 and foreground 14 gives 0x9E.
  int attribute() const { return (blink_ ? 0x80 : 0) | (back_ << 4) | fore_; }

  // Above the bottom row this only moves the cursor. On the bottom row the first row is dropped
  // and a new one appended, so the cursor stays in place while the picture moves up.
  void line_feed() {
    pending_wrap_ = false;
    if (row_ < rows_) {
      ++row_;
      return;
    }
    cells_.erase(cells_.begin(), cells_.begin() + columns_);
    // The new row takes the current background but foreground 7 and no blink: attribute 0x1E gives
    // cells of 0x1720. A painter that scrolls with a colour still set therefore leaves coloured
    // cells, which expect_shows would notice.
    cells_.insert(cells_.end(), static_cast<size_t>(columns_),
                  static_cast<uint16_t>((attribute() & 0x70) << 8 | 0x0700 | ' '));
    ++scrolled_;
  }

  // Wrapping is delayed: a character in the last column leaves the cursor there, and only the next
  // character moves on to a new line. Filling the bottom right cell thus does not scroll by
  // itself.
  void print(uint8_t ch) {
    if (pending_wrap_) {
      column_ = 1;
      line_feed();
    }
    cells_[static_cast<size_t>((row_ - 1) * columns_ + (column_ - 1))] =
        static_cast<uint16_t>(attribute() << 8 | (ch == 0 ? ' ' : ch));
    if (column_ == columns_)
      pending_wrap_ = true;
    else
      ++column_;
  }

  void sgr(const std::vector<int>& params) {
    // An empty parameter list means a reset, the same as a single 0. Parameters apply in order, so
    // in 0;97;40 the reset comes first and foreground 15 on background 0 remains.
    for (int p : params.empty() ? std::vector<int>{0} : params) {
      if (p == 0) fore_ = 7, back_ = 0, blink_ = false;
      if (p == 5) blink_ = true;
      if (p >= 30 && p <= 37) fore_ = kPc[p - 30];
      if (p >= 90 && p <= 97) fore_ = kPc[p - 90] + 8;
      if (p >= 40 && p <= 47) back_ = kPc[p - 40];
    }
  }

  // Takes the index just after the escape byte and returns the index just after the sequence,
  // where feed goes on. When no '[' follows, one byte is skipped.
  size_t escape(const std::string& b, size_t i) {
    if (i >= b.size() || b[i] != '[') return i + 1;
    ++i;
    bool is_private = i < b.size() && b[i] == '?';
    if (is_private) ++i;
    std::vector<int> params;
    // Here -1 stands for no digits yet. An empty parameter before a semicolon is stored as 0,
    // while an empty last one is not stored, so a bare "m" reaches sgr with an empty list.
    int n = -1;
    for (; i < b.size(); ++i) {
      const char c = b[i];
      if (c >= '0' && c <= '9') {
        n = (n < 0 ? 0 : n * 10) + (c - '0');
      } else if (c == ';') {
        params.push_back(n < 0 ? 0 : n);
        n = -1;
      } else if (c == ' ') {
        continue;  // DECSCUSR's intermediate
      } else {
        if (n >= 0) params.push_back(n);
        final_byte(c, params, is_private);
        return i + 1;
      }
    }
    // A sequence cut off by the end of the bytes has no effect and is not carried into the next
    // feed, so each call needs whole sequences.
    return i;
  }

  void final_byte(char c, const std::vector<int>& p, bool is_private) {
    // A missing parameter and a zero both give the default, so "H" without numbers goes to row 1,
    // column 1.
    auto param = [&](size_t k, int otherwise) { return k < p.size() && p[k] > 0 ? p[k] : otherwise; };
    // Moving the cursor cancels a delayed wrap; other sequences, such as a colour change after the
    // last column, keep it.
    pending_wrap_ = pending_wrap_ && c != 'H' && c != 'C' && c != 'D';
    switch (c) {
      case 'H': row_ = param(0, 1), column_ = param(1, 1); break;
      case 'C': column_ = std::min(column_ + param(0, 1), columns_); break;
      case 'D': column_ = std::max(column_ - param(0, 1), 1); break;
      case 'm': sgr(p); break;
      // Clears the whole terminal whatever the parameter is, and leaves the cursor where it was.
      case 'J': std::fill(cells_.begin(), cells_.end(), kBlank); break;
      case 'h': if (is_private && param(0, 0) == 25) cursor_visible_ = true; break;
      case 'l': if (is_private && param(0, 0) == 25) cursor_visible_ = false; break;
      default: break;
    }
  }

  // The two numberings swap the red and blue bits: ANSI 1 (red) is PC 4, and ANSI 3 (yellow) is PC
  // 6.
  static constexpr int kPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};  // ANSI colour to PC colour
  int rows_, columns_;
  std::vector<uint16_t> cells_;
  int row_ = 1, column_ = 1;
  int fore_ = 7, back_ = 0;
  bool blink_ = false;
  bool pending_wrap_ = false;
  bool cursor_visible_ = true;
  int scrolled_ = 0;
};

CellScreen blank_screen() {
  CellScreen screen;
  screen.reset();
  return screen;
}

// The terminal shows every visible cell of the screen and the cursor.
void expect_shows(const TerminalModel& terminal, const ScreenPainter& painter,
                  const CellScreen& screen) {
  for (int line = 1; line <= kScreenHeight; ++line)
    for (int col = 1; col <= kScreenWidth; ++col) {
      // The painter's own mapping decides where a cell belongs; cells that fall outside the
      // terminal are skipped, so one check serves smaller and taller terminals.
      const int row = painter.row_of(line), column = painter.column_of(col);
      if (row < 1 || column < 1 || row > painter.size().rows || column > painter.size().columns)
        continue;
      uint16_t want = screen.cells[static_cast<size_t>((line - 1) * kScreenWidth + col - 1)];
      // Character 0 has no visible form and the model stores it as a space, so the expected cell
      // gets the same change.
      if ((want & 0xFF) == 0) want = static_cast<uint16_t>((want & 0xFF00) | ' ');
      // A failed ASSERT leaves only this helper: the cursor checks below are skipped, but the
      // calling test carries on.
      ASSERT_EQ(terminal.at(row, column), want) << "line " << line << " column " << col;
    }
  // Hidden or not, the terminal's cursor is where the screen's is.
  EXPECT_EQ(terminal.row(), painter.row_of(screen.y));
  EXPECT_EQ(terminal.column(), painter.column_of(screen.x));
  EXPECT_EQ(terminal.cursor_visible(), screen.cursor_shape != 0);
}

uint32_t g_seed = 1;
// Uses the upper 16 bits, because the low bits of such a generator repeat after short periods. The
// seed is shared by the tests here, so the numbers a test gets depend on which tests ran before
// it.
int next_random(int n) {
  g_seed = g_seed * 1103515245 + 12345;
  return static_cast<int>((g_seed >> 16) % static_cast<uint32_t>(n));
}

// About three quarters of the cells get attribute 7 and most get a letter; the rest take any byte
// value, control codes included. One cell may be hit twice, so the count is an upper limit.
void scribble(CellScreen& screen, int cells) {
  for (int i = 0; i < cells; ++i) {
    const int attribute = next_random(4) == 0 ? next_random(256) : 7;
    const int ch = next_random(5) == 0 ? next_random(256) : 'a' + next_random(26);
    screen.cells[static_cast<size_t>(next_random(kScreenCells))] =
        static_cast<uint16_t>(attribute << 8 | ch);
  }
  screen.x = 1 + next_random(kScreenWidth);
  screen.y = 1 + next_random(kScreenHeight);
}

TEST(ScreenPainter, UpdatesShowTheScreenExactly) {
  ScreenPainter painter;
  painter.set_size({kScreenHeight, kScreenWidth});
  TerminalModel terminal(kScreenHeight, kScreenWidth);
  CellScreen screen = blank_screen();
  for (int round = 0; round < 50; ++round) {
    // Every tenth round rewrites much of the screen, the others touch at most 40 cells. Painter
    // and terminal live through all rounds, so an error left by one update can show up in a later
    // one.
    scribble(screen, round % 10 == 0 ? 2000 : 1 + next_random(40));
    std::string out;
    painter.paint(screen, out);
    terminal.feed(out);
    expect_shows(terminal, painter, screen);
  }
}

TEST(ScreenPainter, NothingChangedWritesNothing) {
  ScreenPainter painter;
  CellScreen screen = blank_screen();
  std::string out;
  painter.paint(screen, out);
  out.clear();
  painter.paint(screen, out);
  EXPECT_EQ(out, "");
}

TEST(ScreenPainter, OneChangedCellCostsFewBytes) {
  ScreenPainter painter;
  CellScreen screen = blank_screen();
  scribble(screen, 2000);
  // The cursor rests at the bottom left, so the byte limit covers the way to the changed cell, its
  // colour and the way back.
  screen.x = 1, screen.y = 25;
  std::string out;
  painter.paint(screen, out);
  for (int i = 0; i < 100; ++i) {
    screen.cells[static_cast<size_t>(next_random(kScreenCells))] ^= 1;
    out.clear();
    painter.paint(screen, out);
    EXPECT_LT(out.size(), 32u) << out.substr(1);
  }
}

TEST(ScreenPainter, AFullFrameOfTextCostsLessThanThreeBytesACell) {
  ScreenPainter painter;
  CellScreen screen = blank_screen();
  std::string out;
  painter.paint(screen, out);
  for (int frame = 0; frame < 3; ++frame) {
    // Colours change every 400 cells, which is five lines, and the frame number shifts the
    // letters: cell 0 is 'a', then 'b', then 'c'. No cell keeps its value between frames, so none
    // can be skipped.
    for (size_t i = 0; i < screen.cells.size(); ++i)
      screen.cells[i] = static_cast<uint16_t>((i / 400 % 2 ? 0x1E00 : 0x0700) | ('a' + (i + frame) % 26));
    out.clear();
    painter.paint(screen, out);
    EXPECT_LT(out.size(), 3u * kScreenCells);
  }
}

TEST(ScreenPainter, PlainCellsUseTheTerminalsOwnColours) {
  ScreenPainter painter;
  CellScreen screen = blank_screen();
  std::string out;
  painter.paint(screen, out);
  screen.cells[0] = 0x0741;
  screen.cells[2] = 0x0F42;
  out.clear();
  painter.paint(screen, out);
  EXPECT_EQ(out.find("37;40"), std::string::npos);
  EXPECT_NE(out.find("\x1b[0;97;40m"), std::string::npos);
}

TEST(ScreenPainter, WholeScreenScrollsAreLineFeeds) {
  ScreenPainter painter;
  TerminalModel terminal(kScreenHeight, kScreenWidth);
  CellScreen screen = blank_screen();
  scribble(screen, 2000);
  std::string out;
  painter.paint(screen, out);
  terminal.feed(out);
  // With the cursor on the bottom line, two line feeds can do the work of both scrolls. The limit
  // is 2 * 3 * 80 + 40 = 520 bytes.
  screen.x = 1, screen.y = kScreenHeight;
  screen.scroll_up(1);
  screen.scroll_up(1);
  out.clear();
  painter.paint(screen, out);
  terminal.feed(out);
  EXPECT_EQ(terminal.scrolled(), 2);
  EXPECT_LT(out.size(), 2u * 3 * kScreenWidth + 40);  // two new lines, not a screen
  expect_shows(terminal, painter, screen);
}

TEST(ScreenPainter, SmallerTerminalShowsThePartWithTheCursor) {
  ScreenPainter painter;
  painter.set_size({10, 40});
  TerminalModel terminal(10, 40);
  CellScreen screen = blank_screen();
  scribble(screen, 2000);
  // The positions jump between corners and edges, so the shown part must move both ways.
  // screen_cell must undo the mapping that put the cursor there.
  for (auto [x, y] : {std::pair{1, 25}, {60, 20}, {80, 1}, {5, 12}, {40, 25}}) {
    screen.x = x, screen.y = y;
    std::string out;
    painter.paint(screen, out);
    terminal.feed(out);
    int sx = 0, sy = 0;
    EXPECT_TRUE(painter.screen_cell(terminal.column(), terminal.row(), sx, sy));
    EXPECT_EQ(sx, x);
    EXPECT_EQ(sy, y);
    expect_shows(terminal, painter, screen);
  }
}

// After a long line the prompt's line shows from its first column again.
TEST(ScreenPainter, NarrowTerminalShowsTheLineStartWhenTheCursorIsThere) {
  ScreenPainter painter;
  painter.set_size({10, 40});
  CellScreen screen = blank_screen();
  std::string out;
  screen.x = 60;
  painter.paint(screen, out);
  // Column 60 lands on the last terminal column, so columns 21 to 60 are showing. Going to column
  // 7 must bring back column 1, not merely make column 7 visible.
  EXPECT_EQ(painter.column_of(60), 40);
  screen.x = 7;
  painter.paint(screen, out);
  EXPECT_EQ(painter.column_of(1), 1);
}

// A click beside or above the screen counts for the nearest cell shown.
TEST(ScreenPainter, NearestScreenCellOfAClickOutsideTheScreen) {
  ScreenPainter taller;
  taller.set_size({40, 100});
  int x = 0, y = 0;
  taller.nearest_screen_cell(5, 3, x, y);
  EXPECT_EQ(x, 5);
  EXPECT_EQ(y, 1);
  taller.nearest_screen_cell(95, 40, x, y);
  EXPECT_EQ(x, 80);
  EXPECT_EQ(y, 25);
  ScreenPainter smaller;
  smaller.set_size({10, 40});
  smaller.nearest_screen_cell(40, 1, x, y);
  EXPECT_EQ(x, 40);
  EXPECT_EQ(y, 16);
}

TEST(ScreenPainter, TallerTerminalShowsTheScreenAtItsBottom) {
  ScreenPainter painter;
  painter.set_size({40, 100});
  EXPECT_EQ(painter.row_of(1), 16);
  EXPECT_EQ(painter.row_of(25), 40);
  TerminalModel terminal(40, 100);
  CellScreen screen = blank_screen();
  scribble(screen, 2000);
  std::string out;
  painter.paint(screen, out);
  terminal.feed(out);
  expect_shows(terminal, painter, screen);
}

TEST(ScreenPainter, CursorShapes) {
  ScreenPainter painter;
  CellScreen screen = blank_screen();
  std::string out;
  painter.paint(screen, out);
  EXPECT_EQ(out.find(" q"), std::string::npos);  // no shape until one is asked for
  // The cells stay the same from here on, so hiding the cursor must be the whole output.
  screen.cursor_shape = 0;
  out.clear();
  painter.paint(screen, out);
  EXPECT_EQ(out, "\x1b[?25l");
  screen.cursor_shape = 1;
  out.clear();
  painter.paint(screen, out);
  EXPECT_NE(out.find("\x1b[?25h"), std::string::npos);
  EXPECT_NE(out.find("\x1b[2 q"), std::string::npos);
  screen.cursor_shape = 2;
  out.clear();
  painter.paint(screen, out);
  EXPECT_NE(out.find("\x1b[0 q"), std::string::npos);

  // A new painter has to draw the full screen first, so the shape sequence is searched for within
  // a longer output.
  ScreenPainter linux_console(CursorShapes::kLinux);
  screen.cursor_shape = 1;
  out.clear();
  linux_console.paint(screen, out);
  EXPECT_NE(out.find("\x1b[?6c"), std::string::npos);
  EXPECT_EQ(out.find(" q"), std::string::npos);
}

}  // namespace
}  // namespace vorn
