// The console operations over the cell screen, the console stream and the
// engine's own console routines.
#include "engine/screen/console.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/frame/debugger.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/options.h"
#include "engine/screen/cells.h"
#include "engine/screen/keys.h"
#include "engine/screen/terminal.h"

namespace vorn {

namespace {

FILE* g_console_stream = nullptr;
bool g_initialised = false;
TextInfo g_start;

ssize_t console_write(void*, const char* buf, size_t size) {
  g_screen.write(buf, size);
  terminal::present();
  return static_cast<ssize_t>(size);
}

ssize_t error_write(void*, const char* buf, size_t size) {
  std::fflush(g_console_stream);
  g_screen.write(buf, size);
  terminal::present();
  return static_cast<ssize_t>(size);
}

// On a terminal, standard output and standard error write into the cell
// screen, so the screen always knows what is shown.
void attach_terminal_streams() {
  cookie_io_functions_t out_fns{nullptr, console_write, nullptr, nullptr};
  cookie_io_functions_t err_fns{nullptr, error_write, nullptr, nullptr};
  FILE* out = fopencookie(nullptr, "w", out_fns);
  FILE* err = fopencookie(nullptr, "w", err_fns);
  if (!out || !err) return;
  std::setvbuf(out, nullptr, _IOLBF, 4096);
  std::setvbuf(err, nullptr, _IONBF, 0);
  std::fflush(stdout);
  std::fflush(stderr);
  stdout = out;
  stderr = err;
}

}  // namespace

FILE* console_stream() { return g_console_stream ? g_console_stream : stdout; }

namespace console {

void init(bool allow_terminal) {
  if (g_initialised) return;
  g_initialised = true;
  g_screen.reset();
  if (allow_terminal && terminal::open()) {
    attach_terminal_streams();
    terminal::present();
  }
  g_console_stream = stdout;
}

bool is_terminal() { return terminal::active(); }

void gotoxy(int x, int y) {
  g_screen.move_to(x, y);
  terminal::present();
}
int wherex() { return g_screen.x - g_screen.left + 1; }
int wherey() { return g_screen.y - g_screen.top + 1; }
void textcolor(int colour) {
  g_screen.attribute = (g_screen.attribute & 0xF0) | (colour & 0x8F);
}
void textbackground(int colour) {
  g_screen.attribute = (g_screen.attribute & 0x8F) | ((colour & 7) << 4);
}
void textattr(int attribute) { g_screen.attribute = attribute & 0xFF; }
int attribute() { return g_screen.attribute; }

void textmode(int mode) {
  g_screen.mode = mode;
  int keep = g_screen.attribute;
  g_screen.set_window(1, 1, kScreenWidth, kScreenHeight);
  g_screen.attribute = 7;
  g_screen.clear_window();
  g_screen.attribute = keep;
  terminal::present();
}

void gettextinfo(TextInfo& info) {
  info.mode = g_screen.mode;
  info.attribute = g_screen.attribute;
  info.width = kScreenWidth;
  info.height = kScreenHeight;
  info.cursor_x = wherex();
  info.cursor_y = wherey();
  info.win_left = g_screen.left;
  info.win_top = g_screen.top;
  info.win_right = g_screen.right;
  info.win_bottom = g_screen.bottom;
}

void clrscr() {
  g_screen.clear_window();
  terminal::present();
}
void clreol() {
  g_screen.clear_to_eol();
  terminal::present();
}
void insline() {
  g_screen.scroll_down(g_screen.y);
  terminal::present();
}
void delline() {
  g_screen.scroll_up(g_screen.y);
  terminal::present();
}
void window(int left, int top, int right, int bottom) { g_screen.set_window(left, top, right, bottom); }
int gettext(int l, int t, int r, int b, uint16_t* cells) {
  std::fflush(console_stream());
  return g_screen.copy_out(l, t, r, b, cells);
}
int puttext(int l, int t, int r, int b, const uint16_t* cells) {
  int ok = g_screen.copy_in(l, t, r, b, cells);
  terminal::present();
  return ok;
}
uint16_t cell(int x, int y) {
  if (x < 1 || y < 1 || x > kScreenWidth || y > kScreenHeight) return 0;
  return g_screen.at(x, y);
}
void setcursortype(int shape) {
  g_screen.cursor_shape = shape;
  terminal::present();
}
void write_text(const char* text, size_t length) {
  std::fflush(console_stream());
  g_screen.write(text, length);
  terminal::present();
}

int getch() { return read_key(); }
bool kbhit() { return key_available(); }

void delay(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void restore_terminal() { terminal::restore(); }
void suspend() {
  std::fflush(nullptr);
  terminal::suspend();
}
void resume() { terminal::resume(); }

}  // namespace console

void record_start_screen() {
  console::gettextinfo(g_start);
  goto_bottom_line();
}
void goto_bottom_line() { goto_bottom_column(1); }
void goto_bottom_column(int column) {
  console::window(1, 1, kScreenWidth, kScreenHeight);
  g_screen.x = column < 1 ? 1 : column > kScreenWidth ? kScreenWidth : column;
  g_screen.y = g_start.height;
  terminal::present();
}
int start_attribute() { return g_start.attribute; }
void restore_start_attribute() { console::textattr(g_start.attribute); }

// The start mode is restored; on a terminal the text on the screen is left
// in place (it stays in the terminal's scrollback), so only a changed mode
// clears the screen.
void restore_start_screen() {
  if (g_screen.mode != g_start.mode) console::textmode(g_start.mode);
  console::window(1, 1, kScreenWidth, kScreenHeight);
  console::textattr(g_start.attribute);
  goto_bottom_line();
  console::clreol();
}

bool key_waiting() { return console::kbhit(); }

// Readies the console before output to it: the outputs repaired, the
// user's screen shown while debugging, the cursor on the last line.
void console_prepare() {
  if (!g_ctx.base_output) g_ctx.base_output = g_ctx.current_output = console_stream();
  if (!g_ctx.current_output) g_ctx.current_output = g_ctx.base_output;
  if (g_ctx.current_output != console_stream()) return;
  if (debugging()) {
    HookArgs args;
    call_hook(kHookScreenRestore, args);
  }
  // On a terminal the text still buffered must reach the cells before the
  // cursor moves; headless the cells only follow the cursor.
  if (console::is_terminal()) std::fflush(console_stream());
  goto_bottom_column(console::wherex());
  console::textattr(start_attribute());
}

}  // namespace vorn
