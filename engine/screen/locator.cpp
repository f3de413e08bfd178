/*
 * Keeps the mouse pointer, its buttons and the locator's mode in one shared state, and picks
 * pieces of text out of a line. Every mode change goes through set_mode, which keeps the
 * terminal's mouse reporting in step. The pointer is held in points and turned into cells on
 * request. Button and pointer queries first take in the console's latest report, so they need no
 * separate update.
 */
#include "engine/screen/locator.h"

#include <algorithm>
#include <cctype>

#include "engine/screen/cells.h"
#include "engine/screen/console.h"

namespace vorn {

namespace {

constexpr int kPointsRight = 639;   // the last point of a line
constexpr int kPointsBottom = 199;  // the last point of a column

struct LocatorState {
  LocatorMode mode = LocatorMode::kOff;
  LocatorMode saved = LocatorMode::kOff;  // the mode read -loc found
  PointerPoint pointer;
  MouseReport last_report;  // the console's mouse as last taken in
  int buttons = 0;
};
LocatorState g_locator;

// The terminal reports the mouse exactly while the locator is on.
void set_mode(LocatorMode mode) {
  g_locator.mode = mode;
  console::set_mouse_reporting(mode != LocatorMode::kOff);
}

bool same_report(const MouseReport& a, const MouseReport& b) {
  return a.buttons == b.buttons && a.column == b.column && a.line == b.line;
}

bool is_blank(unsigned char c) { return std::isspace(c) != 0; }

// Tells whether a character continues the piece being located. kPunct accepts letters, digits and
// blanks, so punctuation ends the piece.
bool belongs(unsigned char c, LocateBy by, char separator) {
  switch (by) {
    case LocateBy::kWord: return !is_blank(c);
    case LocateBy::kPunct: return std::isalnum(c) || is_blank(c);
    case LocateBy::kGraph: return c >= 32 && c <= 126;
    case LocateBy::kSeparator: return c != static_cast<unsigned char>(separator);
    default: return true;
  }
}

}  // namespace

// Spreads the cells over the points so that the first falls on 0 and the last on the last point.
// Column 2 gives 639 / 79, cut to 8, and cell_of_point turns 8 back into 8 * 80 / 639 + 1 = 2.
PointerPoint point_of_cell(int column, int line) {
  PointerPoint p;
  p.x = static_cast<int>((column - 1) * static_cast<double>(kPointsRight) / (kScreenWidth - 1));
  p.y = static_cast<int>((line - 1) * static_cast<double>(kPointsBottom) / (kScreenHeight - 1));
  return p;
}

// The last point of a line lies in column 81 by the driver's arithmetic;
// it is kept within the screen.
void cell_of_point(PointerPoint point, int& column, int& line) {
  // Negative points become 0 before the cast, which would otherwise turn them into huge values.
  const unsigned px = static_cast<unsigned>(std::max(point.x, 0));
  const unsigned py = static_cast<unsigned>(std::max(point.y, 0));
  column = std::min(static_cast<int>(px * kScreenWidth / kPointsRight) + 1, kScreenWidth);
  line = std::min(static_cast<int>(py * kScreenHeight / kPointsBottom) + 1, kScreenHeight);
}

LocatorMode locator_mode() { return g_locator.mode; }
bool locator_on() { return g_locator.mode != LocatorMode::kOff; }

void locator_switch_on() {
  set_mode(LocatorMode::kIdle);
  g_locator.pointer = PointerPoint{};
}

void locator_switch_off() { set_mode(LocatorMode::kOff); }

// A read in progress keeps its own mode. From kOff this would start mouse reporting, so
// ShownPointer asks locator_on first.
void locator_show_pointer() {
  if (g_locator.mode != LocatorMode::kReadWait) set_mode(LocatorMode::kKeyWait);
}

// Ends whichever wait is on: a key wait falls back to idle, a read to the mode that
// locator_begin_read saved. With no wait on, the locator goes off.
void locator_hide_pointer() {
  switch (g_locator.mode) {
    case LocatorMode::kKeyWait: set_mode(LocatorMode::kIdle); break;
    case LocatorMode::kReadWait: set_mode(g_locator.saved); break;
    default: set_mode(LocatorMode::kOff); break;
  }
}

void locator_begin_read() {
  // Must come before set_mode, which overwrites the mode to be saved.
  g_locator.saved = g_locator.mode;
  set_mode(LocatorMode::kReadWait);
}

void locator_shutdown() {
  if (g_locator.mode == LocatorMode::kKeyWait || g_locator.mode == LocatorMode::kReadWait)
    locator_hide_pointer();
  set_mode(LocatorMode::kOff);
}

// Gives only the buttons that have gone down since the last report: with 1 held and 3 reported, 3
// & ~1 gives 2. A release or a mere move gives 0. An unchanged report gives 0 too, so each press
// is told once.
int locator_follow_mouse() {
  const MouseReport report = console::mouse();
  if (same_report(report, g_locator.last_report)) return 0;
  g_locator.last_report = report;
  const int pressed = report.buttons & ~g_locator.buttons;
  g_locator.buttons = report.buttons;
  g_locator.pointer = point_of_cell(std::clamp(report.column, 1, kScreenWidth),
                                    std::clamp(report.line, 1, kScreenHeight));
  return pressed;
}

// Takes in the mouse itself and drops the new presses, so a caller that wants them must call
// locator_follow_mouse first, as read_key does.
int locator_buttons() {
  locator_follow_mouse();
  return g_locator.buttons;
}

void locator_pointer_cell(int& column, int& line) {
  locator_follow_mouse();
  cell_of_point(g_locator.pointer, column, line);
}

// Holds until the next changed mouse report, which sets the pointer again.
void locator_move_pointer(int column, int line) { g_locator.pointer = point_of_cell(column, line); }

// Grows the piece both ways from index while the characters belong. In "cd /usr/lib" at index 4,
// kWord gives "/usr/lib" and kPunct gives "usr". An index outside the line, or on a character that
// does not belong, gives "".
std::string locate_text(const std::string& line, int index, LocateBy by, char separator) {
  const int length = static_cast<int>(line.size());
  if (index < 0 || index >= length) return "";
  const auto at = [&](int i) { return static_cast<unsigned char>(line[static_cast<size_t>(i)]); };
  if (by == LocateBy::kChar) return line.substr(static_cast<size_t>(index), 1);
  if (by == LocateBy::kLine) return line;
  if (by == LocateBy::kWord && at(index) == ' ') return "";
  if (!belongs(at(index), by, separator)) return "";
  int first = index, last = index;
  while (first > 0 && belongs(at(first - 1), by, separator)) --first;
  while (last + 1 < length && belongs(at(last + 1), by, separator)) ++last;
  return line.substr(static_cast<size_t>(first), static_cast<size_t>(last - first + 1));
}

}  // namespace vorn
