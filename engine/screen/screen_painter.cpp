#include "engine/screen/screen_painter.h"

#include <algorithm>

#include "engine/screen/cp437.h"

namespace vorn {

namespace {

// PC colour numbers (bits 0 to 2) to ANSI colour numbers.
constexpr int kAnsiColour[8] = {0, 4, 2, 6, 1, 5, 3, 7};
constexpr int kPlainAttribute = 0x07;  // drawn in the terminal's own colours
constexpr int kBlinkBit = 0x80;
constexpr uint16_t kPlainBlank = (kPlainAttribute << 8) | ' ';
// Above this many changed cells the update is drawn with the cursor hidden
// and inside a synchronized update, so that it appears at once.
constexpr int kLargeUpdate = 2 * kScreenWidth;
// Unchanged cells up to this many are written again rather than skipped
// with a cursor move, which costs more bytes.
constexpr int kRewriteGap = 3;

size_t index_of(int column, int line) {
  return static_cast<size_t>((line - 1) * kScreenWidth + (column - 1));
}

void append_number(std::string& out, int n) { out += std::to_string(n); }

}  // namespace

void ScreenPainter::set_size(TerminalSize size) {
  size.rows = std::max(size.rows, 1);
  size.columns = std::max(size.columns, 1);
  if (size.rows == size_.rows && size.columns == size_.columns) return;
  size_ = size;
  visible_lines_ = std::min(size.rows, kScreenHeight);
  visible_columns_ = std::min(size.columns, kScreenWidth);
  // A taller terminal shows the screen at its bottom rows, a smaller one the
  // bottom lines (where the prompt is) until the cursor goes elsewhere.
  first_row_ = size.rows >= kScreenHeight ? size.rows - kScreenHeight + 1 : 1;
  top_line_ = kScreenHeight - visible_lines_ + 1;
  left_column_ = 1;
  forget();
}

void ScreenPainter::forget() {
  shown_.fill(kUnknown);
  attribute_ = -1;
  at_column_ = at_line_ = -1;
  shown_shape_ = -1;
}

void ScreenPainter::assume_shown(const CellScreen& screen) {
  std::copy(screen.cells.begin(), screen.cells.end(), shown_.begin());
  attribute_ = -1;
  at_column_ = at_line_ = -1;
  shown_shape_ = -1;
}

void ScreenPainter::forget_line(int line) {
  if (line < 1 || line > kScreenHeight) return;
  const auto first = shown_.begin() + static_cast<std::ptrdiff_t>(index_of(1, line));
  std::fill(first, first + kScreenWidth, kUnknown);
}

bool ScreenPainter::line_visible(int line) const {
  return line >= top_line_ && line < top_line_ + visible_lines_;
}

bool ScreenPainter::screen_cell(int column, int row, int& x, int& y) const {
  const int line = row - first_row_ + top_line_;
  const int col = column - 1 + left_column_;
  if (!line_visible(line) || col < left_column_ || col >= left_column_ + visible_columns_)
    return false;
  x = col;
  y = line;
  return true;
}

void ScreenPainter::nearest_screen_cell(int column, int row, int& x, int& y) const {
  x = std::clamp(column - 1 + left_column_, left_column_, left_column_ + visible_columns_ - 1);
  y = std::clamp(row - first_row_ + top_line_, top_line_, top_line_ + visible_lines_ - 1);
}

// The visible part follows the cursor when the terminal is smaller than the
// screen; moving it leaves every terminal cell showing another screen cell.
// The columns start at the first whenever the cursor is among them, so the
// prompt comes back into view with the cursor at the start of its line.
void ScreenPainter::follow_cursor(const CellScreen& screen) {
  int top = top_line_, left = left_column_;
  if (screen.y < top) top = screen.y;
  if (screen.y >= top + visible_lines_) top = screen.y - visible_lines_ + 1;
  if (screen.x <= visible_columns_) left = 1;
  if (screen.x < left) left = screen.x;
  if (screen.x >= left + visible_columns_) left = screen.x - visible_columns_ + 1;
  if (top == top_line_ && left == left_column_) return;
  top_line_ = top;
  left_column_ = left;
  forget();
}

// Whole-screen scrolls are made by the terminal itself (line feeds on its
// last row), so the text moves up into its scrollback as with any program;
// the new rows are blank in the terminal's colours.
void ScreenPainter::scroll_terminal(int lines, std::string& out) {
  if (lines <= 0) return;
  if (lines >= visible_lines_) {
    forget();
    return;
  }
  set_attribute(kPlainAttribute, out);
  out += "\x1b[";
  append_number(out, size_.rows);
  out += 'H';
  out.append(static_cast<size_t>(lines), '\n');
  const size_t shift = static_cast<size_t>(lines) * kScreenWidth;
  std::copy(shown_.begin() + static_cast<std::ptrdiff_t>(shift), shown_.end(), shown_.begin());
  std::fill(shown_.end() - static_cast<std::ptrdiff_t>(shift), shown_.end(), kUnknown);
  const int last = top_line_ + visible_lines_ - 1;
  for (int line = last - lines + 1; line <= last; ++line)
    for (int col = left_column_; col < left_column_ + visible_columns_; ++col)
      shown_[index_of(col, line)] = kPlainBlank;
  at_column_ = 1;
  at_line_ = last;
}

void ScreenPainter::move_to(int column, int line, std::string& out) {
  if (at_line_ == line && at_column_ == column) return;
  if (at_line_ == line && at_column_ > 0) {
    if (column == left_column_) {
      out += '\r';
    } else {
      const int n = column - at_column_;
      out += "\x1b[";
      if (n != 1 && n != -1) append_number(out, n > 0 ? n : -n);
      out += n > 0 ? 'C' : 'D';
    }
  } else {
    out += "\x1b[";
    append_number(out, row_of(line));
    if (column_of(column) != 1) {
      out += ';';
      append_number(out, column_of(column));
    }
    out += 'H';
  }
  at_column_ = column;
  at_line_ = line;
}

void ScreenPainter::set_attribute(int attribute, std::string& out) {
  if (attribute == attribute_) return;
  attribute_ = attribute;
  if (attribute == kPlainAttribute) {
    out += "\x1b[m";
    return;
  }
  const int fg = attribute & 0x0F, bg = (attribute >> 4) & 0x07;
  out += "\x1b[0;";
  append_number(out, (fg >= 8 ? 90 : 30) + kAnsiColour[fg & 7]);
  out += ';';
  append_number(out, 40 + kAnsiColour[bg]);
  if (attribute & kBlinkBit) out += ";5";
  out += 'm';
}

void ScreenPainter::put_cell(uint16_t cell, int column, std::string& out) {
  set_attribute(cell >> 8, out);
  append_cp437_utf8(out, static_cast<uint8_t>(cell & 0xFF));
  // After the terminal's last column the cursor waits to wrap: its place is
  // not known until the next move.
  at_column_ = column_of(column) >= size_.columns ? -1 : column + 1;
}

void ScreenPainter::paint_line(const CellScreen& screen, int line, std::string& out) {
  const int last = left_column_ + visible_columns_ - 1;
  for (int col = left_column_; col <= last; ++col) {
    const size_t i = index_of(col, line);
    const uint16_t want = screen.cells[i];
    if (shown_[i] == want) continue;
    const int gap = col - at_column_;
    bool rewrite = at_line_ == line && at_column_ > 0 && gap > 0 && gap <= kRewriteGap;
    for (int k = at_column_; rewrite && k < col; ++k) {
      const uint16_t cell = screen.cells[index_of(k, line)];
      rewrite = (cell >> 8) == attribute_ && (cell & 0xFF) >= 32 && (cell & 0xFF) < 127;
    }
    if (rewrite)
      for (int k = at_column_; k < col; ++k) put_cell(screen.cells[index_of(k, line)], k, out);
    else
      move_to(col, line, out);
    put_cell(want, col, out);
    shown_[i] = want;
  }
}

// A hidden cursor is placed too: a program started next, and the shell
// after the engine, write where the engine's cursor is.
void ScreenPainter::show_cursor(const CellScreen& screen, std::string& out) {
  const int shape = screen.cursor_shape;
  move_to(screen.x, screen.y, out);
  if (shape == 0) {
    if (shown_shape_ != 0) out += "\x1b[?25l";
    shown_shape_ = 0;
    return;
  }
  if (shown_shape_ == shape) return;
  if (shown_shape_ <= 0) out += "\x1b[?25h";
  // The shape sequence is written only once a solid cursor was asked for,
  // so a terminal that never needs it never sees it.
  if (shape == 1) shape_changed_ever_ = true;
  if (shape_changed_ever_ && shapes_ == CursorShapes::kDecscusr)
    out += shape == 1 ? "\x1b[2 q" : "\x1b[0 q";
  if (shape_changed_ever_ && shapes_ == CursorShapes::kLinux)
    out += shape == 1 ? "\x1b[?6c" : "\x1b[?0c";
  shown_shape_ = shape;
}

void ScreenPainter::paint(const CellScreen& screen, std::string& out) {
  follow_cursor(screen);
  scroll_terminal(screen.pending_scrolls, out);
  int changed = 0;
  for (int line = top_line_; line < top_line_ + visible_lines_; ++line)
    for (int col = left_column_; col < left_column_ + visible_columns_; ++col)
      if (shown_[index_of(col, line)] != screen.cells[index_of(col, line)]) ++changed;
  const bool large = changed > kLargeUpdate;
  if (large) {
    out += "\x1b[?2026h";
    if (shown_shape_ != 0) out += "\x1b[?25l";
    shown_shape_ = 0;
  }
  for (int line = top_line_; line < top_line_ + visible_lines_ && changed > 0; ++line)
    paint_line(screen, line, out);
  show_cursor(screen, out);
  if (large) out += "\x1b[?2026l";
}

void ScreenPainter::append_reset(std::string& out) {
  out += "\x1b[m\x1b[?25h";
  if (shape_changed_ever_ && shapes_ == CursorShapes::kDecscusr) out += "\x1b[0 q";
  if (shape_changed_ever_ && shapes_ == CursorShapes::kLinux) out += "\x1b[?0c";
  attribute_ = kPlainAttribute;
  shown_shape_ = -1;
}

}  // namespace vorn
