// The search through the stopped script with "FIND:> ".
#include <string>

#include "engine/vorn_debug.h"
#include "host/debugger_screen.h"
#include "host/debugger_state.h"
#include "host/script_lines.h"
#include "host/source_window.h"

namespace vorn_host {

namespace debug = vorn::debug;
namespace screen = vorn::debug_screen;

namespace {

constexpr size_t kPatternLimit = 120;
constexpr int kMessageMs = 1000;

// A message on the status row for a second; then the script goes back to
// the statement and the screen is blanked for the redraw.
int32_t give_up(const char* message, int32_t view) {
  show_status(message);
  screen::pause(kMessageMs);
  debug::script_seek(g_debugger.statement);
  screen::clear();
  return view;
}

}  // namespace

int32_t find_line(const std::string& pattern, int32_t start) {
  int32_t here = start;
  int wraps = 0;
  std::string line;
  debug::script_seek(here);
  for (;;) {
    if (!read_line(line)) {
      if (++wraps > 1) return -1;
      here = 0;
      debug::script_seek(0);
      continue;
    }
    if (debug::text_matches(pattern.c_str(), line.c_str())) return here;
    here = debug::script_tell();
    if (here == start) return -1;
  }
}

int32_t search_source() {
  const int32_t view = g_debugger.view;
  show_status("FIND:> ");
  screen::set_cursor(screen::Cursor::kNormal);
  const std::string pattern = debug::read_typed_line(kPatternLimit);
  screen::set_cursor(screen::Cursor::kHidden);
  if (pattern.empty()) return view;
  int32_t start = next_line(view);
  if (start < 0) start = end_of_script();
  if (start <= view) return give_up("!? - Text file is corrupt.", view);
  show_status("Searching ...");
  const int32_t found = find_line(pattern, start);
  if (found < 0) return give_up("Not found.   ", view);
  debug::script_seek(g_debugger.statement);
  return found;
}

}  // namespace vorn_host
