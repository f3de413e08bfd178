#include "engine/frame/errors.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/frame/lifecycle.h"
#include "engine/frame/options.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/screen/console.h"
#include "engine/vars/store.h"

namespace vorn {

ErrorFlags g_errors;
volatile std::sig_atomic_t g_interrupt_pending = 0;

namespace {

// The argument as the message shows it: long texts cut, empty ones named,
// characters outside ASCII letters, digits, blanks and punctuation as '?'.
std::string message_argument(const char* argument) {
  std::string text = argument;
  if (text.size() >= 20) text = text.substr(0, 12) + " (etc.)";
  if (text.empty()) return "(null)";
  for (char& c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    bool ok = u < 128 && (std::isalnum(u) || std::isspace(u) || std::ispunct(u));
    if (!ok) c = '?';
  }
  return text;
}

std::string format_message(const char* format, const char* argument) {
  if (!argument) return format ? format : "";
  std::string arg = message_argument(argument);
  std::string out;
  const char* f = format ? format : "";
  const char* hole = std::strstr(f, "%s");
  if (!hole) return f;
  out.assign(f, hole);
  out += arg;
  out += hole + 2;
  return out;
}

std::string location_text(int line) {
  char buf[128];
  if (g_ctx.source) {
    const char* name = short_file_name(g_ctx.source_name.c_str());
    if (line > 0)
      std::snprintf(buf, sizeof buf, "( %s : %d )", name, line);
    else
      std::snprintf(buf, sizeof buf, "( From : %s )", name);
  } else {
    std::snprintf(buf, sizeof buf, "( From : console )");
  }
  return buf;
}


}  // namespace

void print_on_last_line(const std::string& line) {
  console_prepare();
  goto_bottom_line();
  std::fflush(console_stream());
  std::fputs(line.c_str(), stderr);
  std::fflush(stderr);
}

namespace {

// Runs the exception callpoint of the current file; -2 when there is none.
int run_exception_callpoint() {
  char file[kTargetField * 4] = {};
  if (find_callpoint(g_options.exception_label.c_str(), file) < 0) return -2;
  static char call_word[] = "call";
  std::string label = g_options.exception_label;
  char empty[1] = {0};
  char* tok[kVectorEntries + 1] = {};
  tok[0] = empty;
  tok[1] = call_word;
  tok[2] = label.data();
  tok[3] = empty;
  g_errors.handler = true;
  int status = call_callpoint(3, tok);
  g_errors.handler = false;
  // The handler's statements cleared the reported flag; the error still
  // belongs to the failing statement, whose later reports stay silent.
  g_errors.reported = true;
  return status == 0 ? 0 : -1;
}

}  // namespace

const char* short_file_name(const char* path) {
  static char buffer[17];
  if (!path || !*path) return "console";
  const char* start = path;
  for (const char* p = path; *p; ++p)
    if (*p == ':' || *p == '\\' || *p == '/') start = p + 1;
  size_t n = 0;
  for (; start[n] && n < 16; ++n)
    buffer[n] = static_cast<char>(std::tolower(static_cast<unsigned char>(start[n])));
  buffer[n] = 0;
  return buffer;
}

[[noreturn]] void recovery_jump() { throw RecoveryJump{}; }
[[noreturn]] void return_all_jump() { throw RecoveryJump{true}; }

void abort_to_console() {
  close_source();
  finish_output();
  g_ctx.base_output = console_stream();
  g_ctx.current_output = console_stream();
  console_prepare();
  goto_bottom_line();
  console::insline();
}

int report_error(const char* format, const char* argument, int line) {
  if (g_pending_return) return 0;
  const std::string& prefix = g_options.error_prefix;
  if (store_low_memory()) {
    g_errors.handler = false;
    abort_to_console();
    print_on_last_line(prefix + " - Not enough memory ( From : " +
                       short_file_name(g_ctx.source_name.c_str()) + " )\n");
    recovery_jump();
  }
  if (g_errors.handler) {
    g_errors.handler = false;
    abort_to_console();
    print_on_last_line(prefix + " - Error in exception handler ( From : " +
                       short_file_name(g_ctx.source_name.c_str()) + " )\n");
    recovery_jump();
  }
  if (g_errors.reported) return 0;
  g_errors.reported = true;

  std::string message = format_message(format, argument);
  std::string location = location_text(line);
  store_sys_value("errtxt", message);
  store_sys_value("errloc", location);

  if (g_ctx.source) {
    if (g_errors.quiet) recovery_jump();
    int handled = run_exception_callpoint();
    if (handled != -2) return handled;
    abort_to_console();
  }
  print_on_last_line(prefix + " - " + message + " " + location + "\n");
  recovery_jump();
}

int report_here(const char* format, const char* argument) {
  return report_error(format, argument, current_line());
}

int report_store() { return report_error(store_message(), nullptr, current_line()); }

[[noreturn]] void report_constraint(const char* what) {
  check_limit(0, 0, what);
  recovery_jump();  // not reached: the check always reports
}

int check_limit(long value, long limit, const char* what) {
  if (value + 1 < limit) return 0;
  std::string location;
  if (g_ctx.source) {
    char buf[128];
    std::snprintf(buf, sizeof buf, " ( %s : %d )\n",
                  short_file_name(g_ctx.source_name.c_str()), current_line());
    location = buf;
  } else {
    location = "( From : console )\n";
  }
  abort_to_console();
  // The line ends with a blank after the location's line feed.
  print_on_last_line(g_options.error_prefix + " - Constraint: " + what +
                     " exceeded " + location + " ");
  recovery_jump();
}

}  // namespace vorn
