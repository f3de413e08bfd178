// The console operations over the cell screen, the console stream and the
// engine's own console routines.
#include "engine/screen/console.h"

#include <chrono>
#include <cstdio>
#include <thread>

#include "engine/frame/debugger.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/options.h"
#include "engine/screen/headless_backend.h"
#include "engine/screen/key_codes.h"
#include "engine/screen/stdin_input.h"
#include "engine/screen/terminal_backend.h"

namespace vorn {

namespace {

using Clock = std::chrono::steady_clock;

// Changes wait at most this long before they are drawn.
constexpr auto kFrame = std::chrono::milliseconds(20);

CellScreen g_screen;
// Never destroyed: text still buffered in the console stream may reach it
// while the process ends, after the static objects are gone.
ConsoleBackend* g_backend = nullptr;
bool g_initialised = false;
bool g_changed = false;
Clock::time_point g_last_shown;
FILE* g_console_stream = nullptr;
FILE* g_plain_stdout = nullptr;  // standard output as the process got it
TextInfo g_start;
// The scan code of an extended key whose 0 getch has delivered.
int g_pending_scan = -1;

ConsoleBackend& backend() {
  if (!g_backend) g_backend = new HeadlessBackend();
  return *g_backend;
}

void draw_now() {
  backend().present(g_screen);
  g_screen.pending_scrolls = 0;
  g_changed = false;
  g_last_shown = Clock::now();
}

// A change of the screen: drawn when a frame's time has passed.
void changed() {
  g_changed = true;
  if (Clock::now() - g_last_shown >= kFrame) draw_now();
}

ssize_t console_write(void*, const char* buf, size_t size) {
  g_screen.write(buf, size);
  changed();
  return static_cast<ssize_t>(size);
}

ssize_t error_write(void*, const char* buf, size_t size) {
  std::fflush(g_console_stream);
  return console_write(nullptr, buf, size);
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

// On a terminal the text still in the console stream's buffer belongs
// before what a console operation does next.
void flush_console_text() {
  if (g_console_stream && g_console_stream != g_plain_stdout) std::fflush(g_console_stream);
}

InputEvent take_event(int wait_ms) {
  if (g_changed) draw_now();
  return backend().next_event(wait_ms);
}

}  // namespace

FILE* console_stream() { return g_console_stream ? g_console_stream : stdout; }

bool same_stream(FILE* a, FILE* b) {
  if (!a || !b) return false;
  if (a == b) return true;
  int fd = ::fileno(a);
  return fd >= 0 && fd == ::fileno(b);
}

bool is_console_stream(FILE* stream) {
  return same_stream(stream, console_stream()) || same_stream(stream, stdout);
}

namespace console {

void init(bool allow_terminal) {
  if (g_initialised) return;
  g_initialised = true;
  g_plain_stdout = stdout;
  g_screen.reset();
  stdin_input::attach_stdin_stream();
  if (allow_terminal) {
    if (std::unique_ptr<TerminalBackend> terminal = TerminalBackend::open()) {
      g_backend = terminal.release();
      attach_terminal_streams();
      draw_now();
    }
  }
  g_console_stream = stdout;
}

void use_backend(std::unique_ptr<ConsoleBackend> replacement) {
  if (g_backend) g_backend->restore();
  delete g_backend;
  g_backend = replacement.release();
  g_screen.reset();
  g_pending_scan = -1;
  draw_now();
}

bool is_terminal() { return backend().is_terminal(); }

void gotoxy(int x, int y) {
  g_screen.move_to(x, y);
  changed();
}
int wherex() { return g_screen.x - g_screen.left + 1; }
int wherey() { return g_screen.y - g_screen.top + 1; }
void textcolor(int colour) {
  g_screen.attribute = (g_screen.attribute & 0x70) | (colour & 0x8F);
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
  changed();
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
  changed();
}
void clreol() {
  g_screen.clear_to_eol();
  changed();
}
void insline() {
  g_screen.scroll_down(g_screen.y);
  changed();
}
void delline() {
  g_screen.scroll_up(g_screen.y);
  changed();
}
void window(int left, int top, int right, int bottom) { g_screen.set_window(left, top, right, bottom); }
int gettext(int l, int t, int r, int b, uint16_t* cells) {
  flush_console_text();
  return g_screen.copy_out(l, t, r, b, cells);
}
int puttext(int l, int t, int r, int b, const uint16_t* cells) {
  int ok = g_screen.copy_in(l, t, r, b, cells);
  changed();
  return ok;
}
uint16_t cell(int x, int y) {
  if (x < 1 || y < 1 || x > kScreenWidth || y > kScreenHeight) return 0;
  return g_screen.at(x, y);
}
void setcursortype(int shape) {
  g_screen.cursor_shape = shape;
  changed();
}
int cursor_type() { return g_screen.cursor_shape; }
void write_text(const char* text, size_t length) {
  flush_console_text();
  g_screen.write(text, length);
  changed();
}

void write_cp437(const char* text, size_t length) {
  flush_console_text();
  g_screen.write_cp437(text, length);
  changed();
}

void delay(int milliseconds) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
  // Fuzzed scripts must not wait: the time budget counts statements.
  milliseconds = 0;
#endif
  show();
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

InputEvent next_event(int wait_ms) {
  std::fflush(console_stream());
  if (g_pending_scan >= 0) {
    InputEvent event = InputEvent::extended(g_pending_scan);
    g_pending_scan = -1;
    return event;
  }
  return take_event(wait_ms);
}

int getch() {
  if (g_pending_scan >= 0) {
    int scan_code = g_pending_scan;
    g_pending_scan = -1;
    return scan_code;
  }
  std::fflush(console_stream());
  for (;;) {
    InputEvent event = take_event(-1);
    if (event.kind == InputEvent::Kind::kEnd) return -1;
    if (!event.is_key()) continue;
    if (event.code == key::kExtended) g_pending_scan = event.scan;
    return event.code;
  }
}

bool kbhit() {
  if (g_pending_scan >= 0) return true;
  std::fflush(console_stream());
  if (g_changed) draw_now();
  return backend().key_waiting();
}

MouseReport mouse() { return backend().mouse(); }
void set_mouse_reporting(bool on) { backend().set_mouse_reporting(on); }

void show() {
  std::fflush(console_stream());
  if (g_changed || backend().needs_redraw()) draw_now();
}

void refresh_due() {
  if ((g_changed && Clock::now() - g_last_shown >= kFrame) || backend().needs_redraw()) draw_now();
}

void restore_terminal() {
  if (g_backend) g_backend->restore();
}

void suspend() {
  std::fflush(nullptr);
  if (g_changed) draw_now();
  backend().suspend();
}

void resume() {
  backend().resume(g_screen);
  g_screen.pending_scrolls = 0;
  g_changed = false;
  g_last_shown = Clock::now();
}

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
  changed();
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
  console::show();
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

FILE* current_output() {
  console_prepare();
  return g_ctx.current_output;
}

}  // namespace vorn
