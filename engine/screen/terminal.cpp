/*
 * Draws the cell screen by sending only what differs from a record of what the terminal shows.
 * present() first turns pending scrolls into real ones, then compares cell by cell, gathers the
 * sequences in one string and writes it. open() must succeed first, since it saves the modes that
 * suspend() and restore() put back. suspend() and resume() bracket a spell in which another
 * program uses the terminal.
 */
#include "engine/screen/terminal.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <string>

#include "engine/screen/cells.h"
#include "engine/screen/cp437.h"

namespace vorn::terminal {

namespace {

bool g_active = false;
bool g_raw = false;
int g_fd = -1;
termios g_saved{};
int g_origin_row = 1;  // terminal row of screen line 1
// Entries are wider than the 16-bit cells so that 0xFFFFFFFF can mean unknown: it equals no cell
// and forces a redraw.
std::array<uint32_t, kScreenWidth * kScreenHeight> g_shown{};
int g_shown_x = -1, g_shown_y = -1, g_shown_shape = -1;

// PC colour numbers to ANSI colour numbers.
constexpr int kAnsi[8] = {0, 4, 2, 6, 1, 5, 3, 7};

void write_all(const std::string& s) {
  size_t done = 0;
  while (done < s.size()) {
    ssize_t n = ::write(g_fd, s.data() + done, s.size() - done);
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

void append_attribute(std::string& out, int attr) {
  int fg = attr & 15, bg = (attr >> 4) & 7;
  out += "\x1b[0;";
  // Colours 8 to 15 use the bright codes from 90. Attribute 0x1E has foreground 14 and background
  // 1, which gives 93 and 44.
  out += std::to_string(fg >= 8 ? 90 + kAnsi[fg - 8] : 30 + kAnsi[fg]);
  out += ';';
  out += std::to_string(40 + kAnsi[bg]);
  out += 'm';
}

void append_move(std::string& out, int col, int row) {
  out += "\x1b[" + std::to_string(g_origin_row + row - 1) + ";" + std::to_string(col) + "H";
}

void enter_raw() {
  termios raw = g_saved;
  // ISIG is not cleared, so Ctrl-C still raises a signal instead of arriving as a byte.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  ::tcsetattr(g_fd, TCSADRAIN, &raw);
  g_raw = true;
}

}  // namespace

bool open() {
  if (!::isatty(STDOUT_FILENO) || !::isatty(STDIN_FILENO)) return false;
  g_fd = STDOUT_FILENO;
  if (::tcgetattr(g_fd, &g_saved) != 0) return false;
  winsize ws{};
  int rows = 25;
  if (::ioctl(g_fd, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0) rows = ws.ws_row;
  g_origin_row = rows > kScreenHeight ? rows - kScreenHeight + 1 : 1;
  // Make room for the screen below what the terminal shows now.
  write_all(std::string(static_cast<size_t>(kScreenHeight), '\n'));
  g_active = true;
  enter_raw();
  forget_shown();
  return true;
}

bool active() { return g_active; }
int input_fd() { return STDIN_FILENO; }

void forget_shown() {
  g_shown.fill(0xFFFFFFFF);
  g_shown_x = g_shown_y = g_shown_shape = -1;
}

// Scrolls the terminal itself for whole-screen scrolls, keeping the record
// of what it shows in step.
void scroll_shown(std::string& out) {
  int k = g_screen.pending_scrolls;
  g_screen.pending_scrolls = 0;
  if (k <= 0) return;
  // No shown line would survive such a scroll, so everything is redrawn instead.
  if (k >= kScreenHeight) {
    forget_shown();
    return;
  }
  // Line feeds scroll only from the last row. The attributes are reset before them because some
  // terminals fill new rows with the current background.
  append_move(out, 1, kScreenHeight);
  out += "\x1b[0m";
  out.append(static_cast<size_t>(k), '\n');
  std::copy(g_shown.begin() + k * kScreenWidth, g_shown.end(), g_shown.begin());
  std::fill(g_shown.end() - k * kScreenWidth, g_shown.end(), 0xFFFFFFFF);
  g_shown_x = g_shown_y = -1;
}

void present() {
  if (!g_active) return;
  std::string out;
  scroll_shown(out);
  int last_attr = -1, pos_col = -1, pos_row = -1;
  for (int row = 1; row <= kScreenHeight; ++row) {
    for (int col = 1; col <= kScreenWidth; ++col) {
      size_t i = static_cast<size_t>((row - 1) * kScreenWidth + (col - 1));
      uint16_t cell = g_screen.cells[i];
      if (g_shown[i] == cell) continue;
      g_shown[i] = cell;
      // Printing moves the cursor one column on, so a run of changed neighbours needs a single
      // move at its start.
      if (pos_row != row || pos_col != col) append_move(out, col, row);
      int attr = cell >> 8;
      if (attr != last_attr) append_attribute(out, attr);
      last_attr = attr;
      append_cp437_utf8(out, static_cast<uint8_t>(cell & 0xFF));
      pos_col = col + 1;
      pos_row = row;
    }
  }
  // Drawing leaves the cursor after the last cell written, so any output calls for a move back to
  // its place.
  if (!out.empty() || g_shown_x != g_screen.x || g_shown_y != g_screen.y) {
    append_move(out, g_screen.x, g_screen.y);
    g_shown_x = g_screen.x;
    g_shown_y = g_screen.y;
  }
  if (g_shown_shape != g_screen.cursor_shape) {
    out += g_screen.cursor_shape == 0 ? "\x1b[?25l" : "\x1b[?25h";
    g_shown_shape = g_screen.cursor_shape;
  }
  if (!out.empty()) write_all(out + "\x1b[0m");
}

void suspend() {
  if (!g_active) return;
  // Pending changes go out first, so the other program starts below an up-to-date screen.
  present();
  write_all("\x1b[0m\x1b[?25h");
  ::tcsetattr(g_fd, TCSADRAIN, &g_saved);
  g_raw = false;
}

// What a program wrote stays on the terminal: the cells are taken as shown,
// and later scrolls move that text up with the engine's own.
void resume() {
  if (!g_active) return;
  enter_raw();
  std::copy(g_screen.cells.begin(), g_screen.cells.end(), g_shown.begin());
  g_screen.pending_scrolls = 0;
  // The program may have left the cursor anywhere, so its place counts as unknown and present()
  // sets it.
  g_shown_x = g_shown_y = -1;
  present();
}

void restore() {
  if (!g_active) return;
  // Safe in a signal handler: no allocation.
  static const char kReset[] = "\x1b[0m\x1b[?25h\x1b[?1000l\x1b[?1006l";
  ssize_t ignored = ::write(g_fd, kReset, sizeof kReset - 1);
  (void)ignored;
  ::tcsetattr(g_fd, TCSADRAIN, &g_saved);
  g_raw = false;
  // From here on present(), suspend(), resume() and a second restore() return at once.
  g_active = false;
}

}  // namespace vorn::terminal
