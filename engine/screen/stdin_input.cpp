#include "engine/screen/stdin_input.h"

#include <poll.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>

namespace vorn::stdin_input {

namespace {

std::array<unsigned char, 4096> g_buffer;
size_t g_start = 0;
size_t g_end = 0;
bool g_at_end = false;

bool buffered() { return g_start < g_end; }

// Waits for fd 0; kNoByte on timeout, kInterrupted on a signal, 0 when
// readable (or at its end).
int wait_readable(int wait_ms) {
  pollfd p{STDIN_FILENO, POLLIN, 0};
  int n = ::poll(&p, 1, wait_ms < 0 ? -1 : wait_ms);
  if (n > 0) return 0;
  if (n == 0) return kNoByte;
  return errno == EINTR ? kInterrupted : 0;
}

// Reads what fd 0 has now (it is readable); kEndOfInput at its end.
int fill() {
  for (;;) {
    ssize_t n = ::read(STDIN_FILENO, g_buffer.data(), g_buffer.size());
    if (n > 0) {
      g_start = 0;
      g_end = static_cast<size_t>(n);
      return 0;
    }
    if (n < 0 && errno == EINTR) return kInterrupted;
    g_at_end = true;
    return kEndOfInput;
  }
}

ssize_t cookie_read(void*, char* out, size_t size) {
  size_t done = 0;
  while (done < size) {
    if (!buffered()) {
      if (done > 0) break;
      if (g_at_end) return 0;
      int waited = wait_readable(-1);
      if (waited == kInterrupted) continue;
      int filled = fill();
      if (filled == kInterrupted) continue;
      if (filled == kEndOfInput) return 0;
    }
    size_t take = std::min(size - done, g_end - g_start);
    std::memcpy(out + done, g_buffer.data() + g_start, take);
    g_start += take;
    done += take;
  }
  return static_cast<ssize_t>(done);
}

}  // namespace

int next_byte(int wait_ms) {
  if (!buffered()) {
    if (g_at_end) return kEndOfInput;
    if (int waited = wait_readable(wait_ms); waited != 0) return waited;
    if (int filled = fill(); filled != 0) return filled;
  }
  return g_buffer[g_start++];
}

int peek_byte(int offset) {
  if (offset < 0 || g_start + static_cast<size_t>(offset) >= g_end) return kNoByte;
  return g_buffer[g_start + static_cast<size_t>(offset)];
}

// A readable descriptor is read at once, so the bytes can be looked at.
bool byte_waiting() {
  if (buffered() || g_at_end) return true;
  if (wait_readable(0) != 0) return false;
  fill();
  return true;
}

void attach_stdin_stream() {
  cookie_io_functions_t functions{cookie_read, nullptr, nullptr, nullptr};
  FILE* in = fopencookie(nullptr, "r", functions);
  if (!in) return;
  // Unbuffered, so that no byte waits in the stream where the keys cannot
  // see it; every byte still comes from the buffer here.
  std::setvbuf(in, nullptr, _IONBF, 0);
  stdin = in;
}

}  // namespace vorn::stdin_input
