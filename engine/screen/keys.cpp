/*
 * Reads raw bytes from the terminal or from stdin and turns them into PC key codes. read_key
 * passes plain bytes through, and on ESC lets decode_escape pull the rest of the sequence through
 * a callback with a short time limit. An extended key takes two calls: the first returns 0, the
 * second the scan code kept in g_pending.
 */
#include "engine/screen/keys.h"

#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <deque>

#include "engine/screen/terminal.h"

namespace vorn {

namespace {

std::deque<int> g_pending;  // scan codes waiting after a 0
// How long each byte after ESC may take; silence right after ESC means the Esc key itself.
constexpr int kEscWaitMs = 50;

// poll sees only the descriptor, so bytes that stdio has already taken into its buffer must be
// looked for here, or a wait could time out with input at hand.
bool stdin_buffered() { return stdin->_IO_read_ptr < stdin->_IO_read_end; }

bool wait_readable(int fd, int ms) {
  pollfd p{fd, POLLIN, 0};
  return ::poll(&p, 1, ms) > 0;
}

// One raw byte; -1 at end of input. With wait_ms >= 0, -1 also when no byte
// arrives in that time.
int raw_byte(int wait_ms) {
  if (terminal::active()) {
    if (wait_ms >= 0 && !wait_readable(terminal::input_fd(), wait_ms)) return -1;
    unsigned char c;
    for (;;) {
      ssize_t n = ::read(terminal::input_fd(), &c, 1);
      if (n == 1) return c;
      if (n == 0) return -1;
      // A signal that interrupts the read is no end of input, so the read is tried again.
      if (errno != EINTR) return -1;
    }
  }
  if (wait_ms >= 0 && !stdin_buffered() && !wait_readable(STDIN_FILENO, wait_ms)) return -1;
  int c = std::fgetc(stdin);
  return c == EOF ? -1 : c;
}

int next_escape_byte(void*) { return raw_byte(kEscWaitMs); }

int tilde_code(int n) {
  switch (n) {
    case 1: case 7: return 71;
    case 2: return 82;
    case 3: return 83;
    case 4: case 8: return 79;
    case 5: return 73;
    case 6: return 81;
    case 11: return 59;
    case 12: return 60;
    case 13: return 61;
    case 14: return 62;
    case 15: return 63;
    case 17: return 64;
    case 18: return 65;
    case 19: return 66;
    case 20: return 67;
    case 21: return 68;
    case 23: return 133;
    case 24: return 134;
    default: return -1;
  }
}

// Modifier 5 is Ctrl in xterm sequences; it changes only the left and right arrows, and other
// modifiers are ignored.
int letter_code(int c, int modifier) {
  bool ctrl = modifier == 5;
  switch (c) {
    case 'A': return 72;
    case 'B': return 80;
    case 'C': return ctrl ? 116 : 77;
    case 'D': return ctrl ? 115 : 75;
    case 'H': return 71;
    case 'F': return 79;
    case 'P': return 59;
    case 'Q': return 60;
    case 'R': return 61;
    case 'S': return 62;
    default: return -1;
  }
}

}  // namespace

// For ESC [ 1 ; 5 C the digits give params {1, 5} and count 2, and the final C with modifier 5
// gives 116, Ctrl-Right. ESC [ 15 ~ goes through tilde_code and gives 63. Numbers after the second
// are skipped.
int decode_escape(int (*next)(void*), void* context) {
  int c = next(context);
  if (c < 0) return 0;
  if (c == 'O') {
    int d = next(context);
    return d < 0 ? -1 : letter_code(d, 0);
  }
  if (c != '[') return -1;
  int params[2] = {0, 0}, count = 0;
  for (;;) {
    int d = next(context);
    if (d < 0) return -1;
    if (d >= '0' && d <= '9') {
      if (count == 0) count = 1;
      if (count <= 2) params[count - 1] = params[count - 1] * 10 + (d - '0');
    } else if (d == ';') {
      ++count;
    } else if (d == '~') {
      return tilde_code(params[0]);
    } else {
      return letter_code(d, count >= 2 ? params[1] : 0);
    }
  }
}

int read_key() {
  if (!g_pending.empty()) {
    int code = g_pending.front();
    g_pending.pop_front();
    return code;
  }
  for (;;) {
    int c = raw_byte(-1);
    if (c < 0) return -1;
    // Terminals commonly send 127 for Backspace, where PC codes have 8.
    if (c == 127) return 8;
    if (c != 27) return c;
    int scan = decode_escape(next_escape_byte, nullptr);
    if (scan == 0) return 27;
    // A sequence that names no key is swallowed whole and the wait goes on.
    if (scan < 0) continue;
    g_pending.push_back(scan);
    return 0;
  }
}

bool key_available() {
  if (!g_pending.empty()) return true;
  if (terminal::active()) return wait_readable(terminal::input_fd(), 0);
  return stdin_buffered() || wait_readable(STDIN_FILENO, 0);
}

}  // namespace vorn
