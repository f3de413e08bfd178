// The minimal update of a terminal: it remembers what the terminal shows and
// writes only the runs of cells that changed, with the cursor moves and
// attribute changes they need. Pure: it appends bytes to a string.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "engine/screen/cells.h"

namespace vorn {

struct TerminalSize {
  int rows = kScreenHeight;
  int columns = kScreenWidth;
};

// How the terminal takes a cursor shape: DECSCUSR (xterm and its kin,
// tmux), the Linux console's own sequence, or not at all.
enum class CursorShapes { kDecscusr, kLinux, kNone };

class ScreenPainter {
 public:
  explicit ScreenPainter(CursorShapes shapes = CursorShapes::kDecscusr) : shapes_(shapes) {}

  // A new terminal size; a change forgets what is shown.
  void set_size(TerminalSize size);
  TerminalSize size() const { return size_; }
  // The terminal's content, cursor and attribute are unknown: the next
  // paint draws every visible cell.
  void forget();
  // Takes the screen's cells as shown (a program wrote over them; what it
  // wrote stays until the engine changes those cells).
  void assume_shown(const CellScreen& screen);
  // The cells of one screen line are unknown: the next paint draws them.
  void forget_line(int line);
  // Appends what brings the terminal to the screen.
  void paint(const CellScreen& screen, std::string& out);
  // Appends what puts the terminal's attribute and cursor back to normal
  // (before the terminal is handed over or given back).
  void append_reset(std::string& out);
  // True once a cursor shape sequence has been written.
  bool shape_sequences_used() const { return shape_changed_ever_; }

  // The terminal row and column of screen line 1, column 1 (may lie above
  // or left of the terminal when it is smaller than the screen).
  int row_of(int line) const { return line - top_line_ + first_row_; }
  int column_of(int column) const { return column - left_column_ + 1; }
  // The screen cell at a terminal position; false when none shows there.
  bool screen_cell(int column, int row, int& x, int& y) const;
  // The shown screen cell nearest to a terminal position (a click beside
  // or above the screen).
  void nearest_screen_cell(int column, int row, int& x, int& y) const;

 private:
  static constexpr uint32_t kUnknown = 0xFFFFFFFF;

  void follow_cursor(const CellScreen& screen);
  void scroll_terminal(int lines, std::string& out);
  void paint_line(const CellScreen& screen, int line, std::string& out);
  void move_to(int column, int line, std::string& out);
  void set_attribute(int attribute, std::string& out);
  void put_cell(uint16_t cell, int column, std::string& out);
  void show_cursor(const CellScreen& screen, std::string& out);
  bool line_visible(int line) const;

  CursorShapes shapes_;
  TerminalSize size_;
  std::array<uint32_t, kScreenCells> shown_{};
  int first_row_ = 1;     // terminal row of the first visible line
  int top_line_ = 1;      // first visible screen line
  int left_column_ = 1;   // first visible screen column
  int visible_lines_ = kScreenHeight;
  int visible_columns_ = kScreenWidth;
  int attribute_ = -1;    // the terminal's current attribute; -1 unknown
  int at_column_ = -1, at_line_ = -1;  // where the terminal's cursor is; -1 unknown
  int shown_shape_ = -1;
  bool shape_changed_ever_ = false;
};

}  // namespace vorn
