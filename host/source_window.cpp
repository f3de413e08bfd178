#include "host/source_window.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "engine/vorn_debug.h"
#include "host/debugger_screen.h"
#include "host/debugger_state.h"
#include "host/script_lines.h"
#include "host/unit_stack.h"

namespace vorn_host {

namespace debug = vorn::debug;
namespace screen = vorn::debug_screen;

namespace {

constexpr int kLastTextColumn = 79;  // a source line shows 78 cells from column 2
constexpr int kTabWidth = 8;
constexpr size_t kStackLineWidth = 79;

// The bytes of the UTF-8 character a byte begins; 1 for any other byte.
size_t character_length(unsigned char lead) {
  if (lead >= 0xC0 && lead < 0xE0) return 2;
  if (lead >= 0xE0 && lead < 0xF0) return 3;
  if (lead >= 0xF0 && lead < 0xF8) return 4;
  return 1;
}

bool is_blank(char c) { return c == ' ' || c == '\t'; }

// One source line drawn on a row: where each byte's cell is, and how many
// bytes fitted.
struct DrawnLine {
  std::vector<int> columns;
  size_t shown = 0;
  int end_column = 2;
};

// " " and the line from column 2, tabs to the next stop, control characters
// as blanks, cut at column 79; the rest of the row cleared.
DrawnLine draw_text_line(int row, Colour colour, const std::string& line) {
  DrawnLine drawn;
  drawn.columns.assign(line.size(), kLastTextColumn);
  write_at(1, row, colour, " ");
  size_t i = 0;
  while (i < line.size()) {
    const int column = screen::column();
    const unsigned char c = static_cast<unsigned char>(line[i]);
    size_t length = c == '\t' ? 1 : std::min(character_length(c), line.size() - i);
    std::string piece;
    if (c == '\t') {
      piece.assign(static_cast<size_t>(kTabWidth - (column - 2) % kTabWidth), ' ');
      if (column + static_cast<int>(piece.size()) - 1 > kLastTextColumn)
        piece.resize(static_cast<size_t>(kLastTextColumn - column + 1));
    } else if (c < ' ') {
      piece = " ";
    } else {
      piece = line.substr(i, length);
    }
    // A piece never takes more cells than it has bytes.
    if (piece.empty() || column + static_cast<int>(piece.size()) - 1 > kLastTextColumn) break;
    drawn.columns[i] = column;
    screen::write(piece.data(), piece.size());
    i += length;
  }
  drawn.shown = i;
  drawn.end_column = screen::column();
  screen::clear_to_line_end();
  return drawn;
}

// The statement marker: the first non-blank character from the
// statement's byte in the line on, in the marker colours; a blank in them
// when the line has none there.
void draw_marker(int row, const std::string& line, const DrawnLine& drawn, size_t offset) {
  const Colour marker = colours().marker;
  size_t j = offset;
  while (j < line.size() && is_blank(line[j])) ++j;
  if (j < line.size()) {
    const int column = j < drawn.shown ? drawn.columns[j] : kLastTextColumn;
    screen::recolour(column, row, marker.foreground, marker.background);
    return;
  }
  int column = offset < drawn.shown ? drawn.columns[offset] : drawn.end_column;
  write_at(std::min(column, kLastTextColumn), row, marker, " ");
}

// The source lines from `top`, drawn from `first_row`; the rows below the
// end of the script cleared.
void draw_lines(int32_t top, int first_row) {
  const ColourScheme& scheme = colours();
  debug::script_seek(top);
  int row = first_row;
  std::string line;
  for (; row <= kLastWindowRow; ++row) {
    const int32_t start = debug::script_tell();
    if (!read_line(line)) break;
    const int32_t next = debug::script_tell();
    const Colour colour = row == kMiddleRow ? scheme.highlight : scheme.text;
    DrawnLine drawn = draw_text_line(row, colour, line);
    const int32_t statement = g_debugger.statement;
    if (statement >= start && statement < next)
      draw_marker(row, line, drawn, static_cast<size_t>(statement - start));
  }
  for (; row <= kLastWindowRow; ++row) clear_row(row, scheme.text);
}

std::string stack_line(const char* label, const std::string& name, int32_t position,
                       const std::string& file) {
  char text[512];
  std::snprintf(text, sizeof text, " %s %-30s %6.6ld File: %s", label, name.c_str(),
                static_cast<long>(position), file.c_str());
  std::string out = text;
  if (out.size() > kStackLineWidth) out.resize(kStackLineWidth);
  return out;
}

// The call stack in the window's place: the innermost unit on row 4, each
// outer one below it with where it called the next.
void draw_call_stack() {
  const Colour colour = colours().text;
  std::vector<std::string> lines;
  const int kept = g_units.kept();
  if (kept > 0) {
    lines.push_back(stack_line("At:  ", g_units.unit(kept - 1).name, g_debugger.statement,
                               debug::script_name()));
    for (int i = kept - 1; i >= 1; --i) {
      debug::UnitOrigin origin = debug::unit_origin(g_units.unit(i).record);
      lines.push_back(stack_line("From:", g_units.unit(i - 1).name, origin.position, origin.file));
    }
  }
  constexpr int kFirstStackRow = kFirstWindowRow + 1;
  for (int row = kFirstWindowRow; row <= kLastWindowRow; ++row) {
    size_t index = static_cast<size_t>(row - kFirstStackRow);
    clear_row(row, colour);
    if (row >= kFirstStackRow && index < lines.size()) write_at(1, row, colour, lines[index]);
  }
}

// The position `lines` lines below (negative: above) the one holding it.
int32_t moved(int32_t position, int lines) {
  int32_t here = position;
  for (int i = 0; i < lines; ++i) {
    int32_t next = next_line(here);
    if (next < 0) break;
    here = next;
  }
  for (int i = 0; i < -lines; ++i) {
    int32_t previous = previous_line(here);
    if (previous < 0) return 0;
    here = previous;
  }
  return here;
}

}  // namespace

int32_t draw_source_window(int32_t position, int lines) {
  screen::set_cursor(screen::Cursor::kHidden);
  if (!debug::script_open()) return 0;
  draw_separator(kTopSeparatorRow);
  const int32_t centre = line_start(moved(position, lines));
  int32_t top = centre;
  int above = 0;
  for (; above < kHalfHeight; ++above) {
    int32_t up = previous_line(top);
    if (up < 0) break;
    top = up;
  }
  g_debugger.cursor_target = centre;
  g_debugger.stop.file = debug::script_name();
  const int first_row = kMiddleRow - above;
  for (int row = kFirstWindowRow; row < first_row; ++row) clear_row(row, colours().text);
  if (g_debugger.where_mode)
    draw_call_stack();
  else
    draw_lines(top, first_row);
  draw_separator(kBottomSeparatorRow);
  screen::move_to(1, kStatusRow);
  return centre;
}

}  // namespace vorn_host
