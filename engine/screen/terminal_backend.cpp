// The sequences written are ECMA-48 and DEC private modes that xterm and its
// kin, tmux, screen and the Linux console all take: CUP, CUF, CUB and CR to
// move, SGR 0, 5, 30-37, 90-97 and 40-47 for the attributes, DECTCEM to hide
// and show the cursor, line feeds on the last row to scroll. The cursor
// shape is the one capability that differs (DECSCUSR, or the Linux
// console's own sequence), chosen by TERM, and written only once a solid
// cursor is asked for. Synchronized updates (private mode 2026) wrap large
// updates; terminals without them ignore the mode.
#include "engine/screen/terminal_backend.h"

#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include "engine/screen/key_codes.h"
#include "engine/screen/stdin_input.h"

namespace vorn {

namespace {

// State the signal handlers use: the terminal's modes at start and the
// bytes that put it back, made in advance so the handlers only call
// write, tcsetattr and raise.
termios g_saved_modes{};
termios g_raw_modes{};
volatile std::sig_atomic_t g_have_terminal = 0;
volatile std::sig_atomic_t g_handed_over = 0;  // an external program has it
volatile std::sig_atomic_t g_resized = 0;
volatile std::sig_atomic_t g_continued = 0;
char g_reset_bytes[64] = "";
size_t g_reset_length = 0;

void write_bytes(const char* data, size_t size) {
  while (size > 0) {
    ssize_t n = ::write(STDOUT_FILENO, data, size);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    data += n;
    size -= static_cast<size_t>(n);
  }
}

void put_terminal_back() {
  write_bytes(g_reset_bytes, g_reset_length);
  ::tcsetattr(STDOUT_FILENO, TCSADRAIN, &g_saved_modes);
}

// Reads and writes elsewhere go on after the signal; a wait for a key
// (poll) ends, so the screen is redrawn at once.
void set_handler(int sig, void (*handler)(int)) {
  struct sigaction sa;
  std::memset(&sa, 0, sizeof sa);
  sa.sa_handler = handler;
  sa.sa_flags = SA_RESTART;
  sigemptyset(&sa.sa_mask);
  sigaction(sig, &sa, nullptr);
}

extern "C" void on_resize(int) { g_resized = 1; }

// Ctrl-Z: the terminal is put back before the engine stops; fg takes raw
// mode again, and the screen is redrawn at the next chance.
extern "C" void on_stop(int) {
  const int saved_errno = errno;
  if (!g_handed_over) put_terminal_back();
  std::signal(SIGTSTP, SIG_DFL);
  sigset_t stop;
  sigemptyset(&stop);
  sigaddset(&stop, SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop, nullptr);
  std::raise(SIGTSTP);
  // Running again.
  set_handler(SIGTSTP, on_stop);
  if (!g_handed_over) ::tcsetattr(STDOUT_FILENO, TCSADRAIN, &g_raw_modes);
  g_continued = 1;
  errno = saved_errno;
}

termios raw_modes(const termios& saved) {
  termios raw = saved;
  // Signals stay on: Ctrl-C is SIGINT, Ctrl-Z stops the engine.
  raw.c_lflag &= static_cast<tcflag_t>(~(ICANON | ECHO | IEXTEN));
  raw.c_iflag &= static_cast<tcflag_t>(~(IXON | ICRNL | INLCR | IGNCR));
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  return raw;
}

CursorShapes shapes_for_terminal() {
  const char* term = std::getenv("TERM");
  if (term && std::strncmp(term, "linux", 5) == 0) return CursorShapes::kLinux;
  return CursorShapes::kDecscusr;
}

// Made again whenever the cursor shape comes into use, never in a handler.
void prepare_reset_bytes(const ScreenPainter& painter) {
  ScreenPainter copy = painter;
  std::string reset;
  copy.append_reset(reset);
  reset += "\x1b[?1000l\x1b[?1006l";
  g_reset_length = std::min(reset.size(), sizeof g_reset_bytes - 1);
  std::memcpy(g_reset_bytes, reset.data(), g_reset_length);
}

// A process in the background of its terminal would be stopped by taking
// it (raw mode): it runs as without a terminal.
bool in_background_of_terminal() {
  const pid_t foreground = ::tcgetpgrp(STDOUT_FILENO);
  return foreground >= 0 && foreground != ::getpgrp();
}

}  // namespace

std::unique_ptr<TerminalBackend> TerminalBackend::open() {
  if (!::isatty(STDOUT_FILENO) || !::isatty(STDIN_FILENO)) return nullptr;
  if (in_background_of_terminal()) return nullptr;
  if (::tcgetattr(STDOUT_FILENO, &g_saved_modes) != 0) return nullptr;
  std::unique_ptr<TerminalBackend> backend(new TerminalBackend(shapes_for_terminal()));
  g_raw_modes = raw_modes(g_saved_modes);
  backend->take_terminal_size();
  prepare_reset_bytes(backend->painter_);
  // Room for the screen below what the terminal shows now.
  backend->write_out(std::string(static_cast<size_t>(kScreenHeight), '\n'));
  ::tcsetattr(STDOUT_FILENO, TCSADRAIN, &g_raw_modes);
  g_have_terminal = 1;
  set_handler(SIGWINCH, on_resize);
  set_handler(SIGTSTP, on_stop);
  return backend;
}

TerminalBackend::TerminalBackend(CursorShapes shapes) : painter_(shapes) {}

TerminalBackend::~TerminalBackend() { restore(); }

bool TerminalBackend::is_terminal() const { return true; }
MouseReport TerminalBackend::mouse() const { return mouse_; }

void TerminalBackend::write_out(const std::string& bytes) {
  write_bytes(bytes.data(), bytes.size());
}

void TerminalBackend::take_terminal_size() {
  winsize ws{};
  TerminalSize size;
  if (::ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_row > 0 && ws.ws_col > 0) {
    size.rows = ws.ws_row;
    size.columns = ws.ws_col;
  }
  painter_.set_size(size);
}

bool TerminalBackend::needs_redraw() const { return g_resized || g_continued; }

bool TerminalBackend::catch_up() {
  if (!g_resized && !g_continued) return false;
  if (g_resized) {
    g_resized = 0;
    take_terminal_size();
  }
  g_continued = 0;
  if (mouse_on_) write_out("\x1b[?1000h\x1b[?1006h");
  painter_.forget();
  out_ = "\x1b[m\x1b[2J";
  if (last_screen_) painter_.paint(*last_screen_, out_);
  write_out(out_);
  return true;
}

void TerminalBackend::present(const CellScreen& screen) {
  last_screen_ = &screen;
  if (!g_have_terminal || g_handed_over) return;
  if (catch_up()) return;
  out_.clear();
  const bool shapes_before = painter_.shape_sequences_used();
  painter_.paint(screen, out_);
  write_out(out_);
  if (painter_.shape_sequences_used() != shapes_before) prepare_reset_bytes(painter_);
}

InputEvent TerminalBackend::next_event(int wait_ms) {
  catch_up();
  InputEvent event = input_.next(wait_ms, [this] {
    catch_up();
    return false;
  });
  if (event.is_mouse()) {
    painter_.nearest_screen_cell(event.mouse.column, event.mouse.line, event.mouse.column,
                                 event.mouse.line);
    mouse_ = event.mouse;
  }
  return event;
}

bool TerminalBackend::mouse_report_buffered() const {
  if (stdin_input::peek_byte(0) != key::kEsc || stdin_input::peek_byte(1) != '[' ||
      stdin_input::peek_byte(2) != '<')
    return false;
  for (int i = 3;; ++i) {
    const int b = stdin_input::peek_byte(i);
    if (b == 'M' || b == 'm') return true;
    if (b < 0 || !((b >= '0' && b <= '9') || b == ';')) return false;
  }
}

bool TerminalBackend::key_waiting() {
  catch_up();
  for (;;) {
    if (!input_.waiting()) return false;
    if (!mouse_report_buffered()) return true;
    next_event(0);
  }
}

void TerminalBackend::set_mouse_reporting(bool on) {
  if (on == mouse_on_) return;
  mouse_on_ = on;
  write_out(on ? "\x1b[?1000h\x1b[?1006h" : "\x1b[?1000l\x1b[?1006l");
}

void TerminalBackend::suspend() {
  if (!g_have_terminal || g_handed_over) return;
  out_.clear();
  painter_.append_reset(out_);
  if (mouse_on_) out_ += "\x1b[?1000l\x1b[?1006l";
  write_out(out_);
  ::tcsetattr(STDOUT_FILENO, TCSADRAIN, &g_saved_modes);
  g_handed_over = 1;
}

// What the program wrote stays on the terminal: the cells are taken as
// shown, and later scrolls move that text up with the engine's own. A
// line the program left unfinished is ended: a row's width less one of
// blanks wraps to the next line only when the cursor stood after column 1,
// and the carriage return and the clear leave it at the start of an empty
// line. The cursor's line is then drawn again from the cells.
void TerminalBackend::resume(const CellScreen& screen) {
  if (!g_have_terminal || !g_handed_over) return;
  ::tcsetattr(STDOUT_FILENO, TCSADRAIN, &g_raw_modes);
  g_handed_over = 0;
  if (mouse_on_) write_out("\x1b[?1000h\x1b[?1006h");
  take_terminal_size();
  write_out("\x1b[m" + std::string(static_cast<size_t>(painter_.size().columns - 1), ' ') +
            "\r\x1b[K");
  painter_.assume_shown(screen);
  painter_.forget_line(screen.y);
  present(screen);
}

void TerminalBackend::restore() {
  if (!g_have_terminal) return;
  if (!g_handed_over) put_terminal_back();
  g_have_terminal = 0;
  std::signal(SIGWINCH, SIG_DFL);
  std::signal(SIGTSTP, SIG_DFL);
}

}  // namespace vorn
