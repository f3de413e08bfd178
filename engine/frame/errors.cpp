/*
 * Turns a failure into a message with its location, then unwinds by throwing RecoveryJump unless
 * an exception callpoint has dealt with it. report_error formats the text and passes it to the
 * record handler before it tries the callpoint or prints; check_limit uses neither of those
 * handlers and goes straight to the printed line. The layers above are reached through g_handlers,
 * while g_errors carries the state of the statement from one report to the next.
 */
#include "engine/frame/errors.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/frame/execution_context.h"
#include "engine/frame/options.h"

namespace vorn {

ErrorFlags g_errors;
volatile std::sig_atomic_t g_interrupt_pending = 0;

namespace {

int no_line() { return 0; }
bool no_low_memory() { return false; }
void no_record(const std::string&, const std::string&) {}
void no_abort() {}
void plain_line(const std::string& line) { std::fputs(line.c_str(), stderr); }
// The value -2 stands for "no callpoint", so report_error goes on to print the message.
int no_exception_callpoint() { return -2; }

// Until run/ installs the engine's own, errors go plainly to stderr.
ErrorHandlers g_handlers{no_line, no_low_memory, no_record, no_abort, plain_line,
                         no_exception_callpoint};

int current_line() { return g_handlers.current_line(); }

// The argument as the message shows it: long texts cut, empty ones named,
// characters outside ASCII letters, digits, blanks and punctuation as '?'.
std::string message_argument(const char* argument) {
  std::string text = cut_argument(argument);
  if (text.empty()) return "(null)";
  for (char& c : text) {
    unsigned char u = static_cast<unsigned char>(c);
    bool ok = u < 128 && (std::isalnum(u) || std::isspace(u) || std::ispunct(u));
    if (!ok) c = '?';
  }
  return text;
}

std::string format_message(const char* format, const char* argument) {
  // A null argument returns the format untouched, even with a "%s" in it, whereas an empty
  // argument is shown as "(null)".
  if (!argument) return format ? format : "";
  std::string arg = message_argument(argument);
  std::string out;
  const char* f = format ? format : "";
  // Only the first "%s" is filled, by plain copying, so percent signs in the argument have no
  // effect. A format without one drops the argument.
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

std::string cut_argument(const std::string& argument) {
  constexpr size_t kLongArgument = 20;
  constexpr size_t kKeptCharacters = 12;
  // 19 characters pass unchanged; 20 become the first 12 plus the 7 of " (etc.)", again 19.
  if (argument.size() < kLongArgument) return argument;
  return argument.substr(0, kKeptCharacters) + " (etc.)";
}

void install_error_handlers(const ErrorHandlers& handlers) { g_handlers = handlers; }

void print_on_last_line(const std::string& line) { g_handlers.print_line(line); }

const char* short_file_name(const char* path) {
  // Shared by all calls: the next call overwrites the name returned here, so callers must use or
  // copy it first. It holds 16 characters and the terminator; "/a/Main.TXT" gives "main.txt".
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

void abort_to_console() { g_handlers.abort_to_console(); }

int report_error(const char* format, const char* argument, int line) {
  if (g_pending_return) return 0;
  const std::string& prefix = g_options.error_prefix;
  if (g_handlers.low_memory()) {
    g_errors.handler = false;
    abort_to_console();
    print_on_last_line(prefix + " - Not enough memory ( From : " +
                       short_file_name(g_ctx.source_name.c_str()) + " )\n");
    recovery_jump();
  }
  // Tested before the reported flag, which the error that started the callpoint has already set;
  // the other way round, a failure inside the callpoint would be silently ignored. The flag is
  // cleared before the jump so that later errors are reported normally.
  if (g_errors.handler) {
    g_errors.handler = false;
    abort_to_console();
    print_on_last_line(prefix + " - Error in exception handler ( From : " +
                       short_file_name(g_ctx.source_name.c_str()) + " )\n");
    recovery_jump();
  }
  if (g_errors.reported) return 0;
  // Set before any handler runs, so further errors return 0 until the flag is cleared elsewhere.
  g_errors.reported = true;

  std::string message = format_message(format, argument);
  std::string location = location_text(line);
  g_handlers.record(message, location);

  if (g_ctx.source) {
    // Quiet mode applies only while a source is open, and the message has already been recorded by
    // then.
    if (g_errors.quiet) recovery_jump();
    int handled = g_handlers.exception_callpoint();
    // 0 and -1 are the callpoint's own outcome and go back to the caller without printing or
    // jumping.
    if (handled != -2) return handled;
    abort_to_console();
  }
  print_on_last_line(prefix + " - " + message + " " + location + "\n");
  recovery_jump();
}

int report_here(const char* format, const char* argument) {
  return report_error(format, argument, current_line());
}


[[noreturn]] void report_constraint(const char* what) {
  // With value 0 and limit 0 the test 1 < 0 fails, so the check cannot return.
  check_limit(0, 0, what);
  recovery_jump();  // not reached: the check always reports
}

int check_limit(long value, long limit, const char* what) {
  // The last value that passes is limit - 2: with a limit of 10, 8 returns 0 and 9 is reported.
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
