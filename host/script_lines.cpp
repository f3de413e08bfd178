#include "host/script_lines.h"

#include <algorithm>
#include <cstdint>

#include "engine/vorn_debug.h"

namespace vorn_host {

namespace debug = vorn::debug;

namespace {

// The first stretch read back when looking for an earlier line start.
constexpr int32_t kFirstStretch = 72;

// Reads from `from` up to `position` and gives the last line start seen at
// or before `position`; -1 when the stretch shows none (a stretch from 0
// always shows one).
int32_t last_start_in(int32_t from, int32_t position) {
  debug::script_seek(from);
  int32_t start = from == 0 ? 0 : -1;
  for (int32_t here = from; here < position; ++here) {
    int c = debug::script_next_byte();
    if (c < 0) break;
    if (c == '\n') start = here + 1;
  }
  return start;
}

// True when nothing of the script lies at or after the position.
bool at_end(int32_t position) {
  debug::script_seek(position);
  return debug::script_next_byte() < 0;
}

}  // namespace

int32_t line_start(int32_t position) {
  if (position <= 0) return 0;
  if (at_end(position)) position = std::max(end_of_script() - 1, 0);
  for (int64_t stretch = kFirstStretch;; stretch *= 2) {
    int32_t from = static_cast<int32_t>(std::max<int64_t>(position - stretch, 0));
    int32_t start = last_start_in(from, position);
    if (start >= 0) return start;
  }
}

int32_t previous_line(int32_t position) {
  int32_t start = line_start(position);
  if (start == 0) {
    debug::script_seek(0);
    return -1;
  }
  int32_t previous = line_start(start - 1);
  debug::script_seek(previous);
  return previous;
}

int32_t next_line(int32_t position) {
  debug::script_seek(position);
  for (int32_t here = position;; ++here) {
    int c = debug::script_next_byte();
    if (c < 0) return -1;
    if (c == '\n') {
      // A line feed that ends the script starts no further line.
      int32_t next = here + 1;
      if (debug::script_next_byte() < 0) return -1;
      debug::script_seek(next);
      return next;
    }
  }
}

int32_t end_of_script() {
  debug::script_seek(0);
  int32_t end = 0;
  while (debug::script_next_byte() >= 0) ++end;
  return end;
}

bool read_line(std::string& line) {
  line.clear();
  int c = debug::script_next_byte();
  if (c < 0) return false;
  for (; c >= 0 && c != '\n'; c = debug::script_next_byte())
    if (c != '\r') line += static_cast<char>(c);
  return true;
}

}  // namespace vorn_host
