/*
 * Reads what is typed at the "DEBUG:> " prompt and either carries it out on the spot or returns a
 * CommandResult that tells the key loop how to go on. The entry function draws the header, then
 * leaves the reading to a loop that compares the first word with the debugger's own words and runs
 * other input as a statement. The handlers share g_debugger: `stop` replaces its target, and
 * `trace` sets flags that the same loop tests at the next stop to step on without prompting.
 * `where` reads the unit stack and changes nothing.
 */
#include "host/command_line.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/vorn_debug.h"
#include "host/debugger_screen.h"
#include "host/source_window.h"
#include "host/unit_stack.h"

namespace vorn_host {

namespace debug = vorn::debug;
namespace screen = vorn::debug_screen;

namespace {

// The pattern isn't checked against the arguments, so each must match its conversion exactly:
// strings go in as c_str(), 32-bit numbers through as_long. The result holds at most 1023 bytes.
template <typename... Args>
std::string format(const char* pattern, Args... args) {
  char text[1024];
  std::snprintf(text, sizeof text, pattern, args...);
  return text;
}

// The patterns print with %ld, which needs a long even where int32_t is narrower.
long as_long(int32_t value) { return static_cast<long>(value); }

void report_invalid_path(const std::string& file) {
  debug::report("Path to '%s' no longer valid", file.c_str());
}

// ---------------------------------------------------------------------------
// where

enum class WhereForm { kLine, kOffset, kView };

// The line of `position` in `file`; an unreadable file is reported.
int32_t line_in(const std::string& file, int32_t position) {
  int32_t line = debug::line_holding(file.c_str(), position);
  if (line < 0) report_invalid_path(file);
  return line;
}

// The innermost unit is the one that is stopped, so its place comes from g_debugger; outer_line
// takes the place from a unit's origin instead.
std::string innermost_line(WhereForm form, const std::string& name) {
  const char* text = name.c_str();
  const std::string& file = g_debugger.file;
  switch (form) {
    case WhereForm::kLine:
      return format("At:    %-20s Line: %6ld : %s\n", text,
                    as_long(line_in(file, g_debugger.statement)), file.c_str());
    // %8.8ld fills with zeros to eight digits: offset 1234 shows as 00001234.
    case WhereForm::kOffset:
      return format("At:    %-20s %8.8ld File: %s\n", text, as_long(g_debugger.statement),
                    file.c_str());
    case WhereForm::kView:
      return format("At:    %-20s View: %s\n", text, debug::view_path());
  }
  return {};
}

// The outer unit `name`, where it started the unit within it.
std::string outer_line(WhereForm form, const std::string& name, const debug::UnitOrigin& origin) {
  const char* text = name.c_str();
  switch (form) {
    case WhereForm::kLine: {
      // The position is after the statement that started the unit; its
      // last byte ends that statement, on the statement's own line.
      int32_t line = line_in(origin.file, origin.position > 0 ? origin.position - 1 : 0);
      return format("From:  %-20s Line: %6ld : %s\n", text, as_long(line), origin.file.c_str());
    }
    // Unlike the line form, this prints the position as recorded, the byte after the starting
    // statement.
    case WhereForm::kOffset:
      return format("From:  %-20s %8.8ld File: %s\n", text, as_long(origin.position),
                    origin.file.c_str());
    case WhereForm::kView:
      return format("From:  %-20s View: %s\n", text, origin.view_path.c_str());
  }
  return {};
}

// Words count from 1, the command itself being word 1, so the option is word 2. With no units
// kept, nothing is printed, not even for a wrong option.
void where_command(const debug::CommandLine& line) {
  const int kept = g_units.kept();
  if (kept == 0) return;
  WhereForm form = WhereForm::kLine;
  if (line.word_count() >= 2 && !line.option_is(2, "-line")) {
    if (line.option_is(2, "-offset")) {
      form = WhereForm::kOffset;
    } else if (line.option_is(2, "-view")) {
      form = WhereForm::kView;
    } else {
      debug::report("Unknown command option");
      return;
    }
  }
  debug::print(innermost_line(form, g_units.unit(kept - 1).name));
  // A unit's record says where it was started, which is a place in the unit outside it. So the
  // name comes from i - 1 and the origin from i: with three units kept, unit 2 is printed above,
  // then unit 1 with the origin of 2, then unit 0 with the origin of 1.
  for (int i = kept - 1; i >= 1; --i)
    debug::print(outer_line(form, g_units.unit(i - 1).name, debug::unit_origin(g_units.unit(i).record)));
  debug::print("\n");
}

// ---------------------------------------------------------------------------
// stop

void print_stop_target() {
  // The entry stop has an empty file name too, so it must be tested before the empty name is taken
  // to mean that no stop is set.
  const StopTarget& stop = g_debugger.stop;
  if (stop.on_entry)
    debug::print("Stop on unit entry.\n");
  else if (stop.file.empty())
    debug::print("No stop currently set.\n");
  else
    debug::print(format("Stop at file: %s, offset: %8.8ld\n", stop.file.c_str(), as_long(stop.offset)));
}

// The whole target is replaced, so a file stop also ends a stop on entry; there is one target at a
// time.
void set_stop(const std::string& file, int32_t offset) {
  g_debugger.stop = {file, offset, false};
  debug::print(format("Stop in file: %s, offset: %8.8ld\n", file.c_str(), as_long(offset)));
}

// The start of line `number` of the stopped script, or -1 when the script
// has no such line; the script's position is kept.
int32_t start_of_line(debug::CommandLine& line, long long number) {
  int32_t position = -1;
  line.with_script([&] {
    const int32_t back = debug::script_tell();
    debug::script_seek(0);
    int32_t here = 0;
    bool found = true;
    for (long long ends = 0; found && ends < number - 1;) {
      int c = debug::script_next_byte();
      found = c >= 0;
      ++here;
      if (c == '\n') ++ends;
    }
    // A line exists when it holds at least one byte.
    if (found && debug::script_next_byte() >= 0) position = here;
    debug::script_seek(back);
  });
  return position;
}

void stop_at_line(debug::CommandLine& line) {
  if (line.word_count() != 3) {
    debug::report("No line specified");
    return;
  }
  const char* word = line.word(3);
  if (!debug::is_integer(word)) {
    debug::report("Integer argument expected");
    return;
  }
  const long long number = std::atoll(word);
  const int32_t position = number < 1 ? -1 : start_of_line(line, number);
  if (position < 0) {
    debug::report("Invalid line number");
    return;
  }
  g_debugger.stop = {g_debugger.file, position, false};
  debug::print(format("Stop in file: %s, offset: %8.8ld, line: %s\n", g_debugger.file.c_str(),
                      as_long(position), word));
}

void stop_at_callpoint(debug::CommandLine& line) {
  if (line.word_count() != 3) {
    debug::report("No callpoint specified");
    return;
  }
  const char* name = line.word(3);
  std::string file;
  int32_t position = -1;
  line.with_script([&] { position = debug::find_callpoint(name, file); });
  // An unreadable file has its own message, so this value is tested before the general "not found"
  // case; `file` then names the file that find_callpoint was looking at.
  if (position == debug::kUnreadableCallpoint) {
    report_invalid_path(file);
    return;
  }
  if (position < 0) {
    debug::report("Callpoint '%s' not found", name);
    return;
  }
  set_stop(file, position);
}

void stop_command(debug::CommandLine& line) {
  if (line.word_count() < 2 || line.option_is(2, "-where")) {
    print_stop_target();
  } else if (line.option_is(2, "-clear")) {
    g_debugger.stop.clear();
    debug::print("All breakpoints cleared.\n");
  } else if (line.option_is(2, "-call")) {
    stop_at_callpoint(line);
  } else if (line.option_is(2, "-file")) {
    if (line.word_count() != 3) {
      debug::report("No file specified");
      return;
    }
    // check_stop in host/debugger.cpp passes over position 0, so a target offset of 0 would never
    // stop the script.
    set_stop(line.word(3), 1);
  } else if (line.option_is(2, "-entry")) {
    if (line.word_count() != 2) {
      debug::report("Wrong argument count");
      return;
    }
    g_debugger.stop = {"", 0, true};
    debug::print("Stop on unit entry.\n");
  } else if (line.option_is(2, "-line")) {
    stop_at_line(line);
  } else {
    debug::report("Unknown command option");
  }
}

// ---------------------------------------------------------------------------
// The loop.

// trace: auto-step, with -where in where mode. false for another word.
bool start_trace(debug::CommandLine& line) {
  // A plain trace needn't clear where_mode: command_loop has cleared both flags before it read
  // this line.
  if (line.word_count() < 2 || line.word_is(2, "-step")) {
    g_debugger.auto_step = true;
    return true;
  }
  if (line.word_is(2, "-where")) {
    g_debugger.auto_step = g_debugger.where_mode = true;
    return true;
  }
  line.run_own([] { debug::report("Unknown command option"); });
  return false;
}

void show_prompt() {
  show_status("DEBUG:> ");
  screen::set_cursor(screen::Cursor::kNormal);
}

// Keeps the view that draw_source_window returns, so later scrolling starts from the window as
// drawn.
void redraw(debug::CommandLine& line) {
  line.with_script([] { g_debugger.view = draw_source_window(g_debugger.view, 0); });
  draw_header(g_debugger.file, HeaderNote::kTypeExit);
}

CommandResult command_loop(debug::CommandLine& line) {
  for (;;) {
    // While tracing, each stop comes through here again, because the kStep returned last time is
    // still pending in the key loop. It pauses and steps without reading a line until a key is
    // waiting.
    if (g_debugger.auto_step && !screen::key_waiting()) {
      screen::move_to(1, kStatusRow);
      screen::pause(g_debugger.auto_step_delay);
      return CommandResult::kStep;
    }
    // Reaching the prompt ends a trace, whether by a key or because none was on; only a new
    // `trace` sets the flags again.
    g_debugger.auto_step = g_debugger.where_mode = false;
    show_prompt();
    const bool read = line.read();
    screen::set_cursor(screen::Cursor::kHidden);
    if (!read) continue;
    if (line.word_count() == 0) {
      redraw(line);
    } else if (line.word_is(1, "source") || line.word_is(1, "return")) {
      line.run_own([] { debug::report("Disallowed debug operation"); });
      return CommandResult::kNothing;
    } else if (line.word_is(1, "quit") || line.word_is(1, "exit")) {
      // The key loop runs the script on for kRun and kStep alone, so kQuit just closes the prompt
      // and leads back to the source view.
      return CommandResult::kQuit;
    } else if (line.word_is(1, "trace")) {
      if (start_trace(line)) {
        screen::clear();
        return CommandResult::kStep;
      }
    } else if (line.word_is(1, "run") || line.word_is(1, "r")) {
      return CommandResult::kRun;
    } else if (line.word_is(1, "step") || line.word_is(1, "s")) {
      return CommandResult::kStep;
    } else if (line.word_is(1, "where")) {
      line.run_own([&] { where_command(line); });
    } else if (line.word_is(1, "stop")) {
      // Neither `where` nor `stop` returns, so the prompt comes up again after their output.
      line.run_own([&] { stop_command(line); });
    } else if (line.run_statement()) {
      return CommandResult::kNothing;
    }
  }
}

}  // namespace

CommandResult debugger_command_line() {
  // Makes the same test as the loop's first pass, so the header offers "Any key" just when the
  // loop is about to step by itself.
  const bool halting = g_debugger.auto_step && !screen::key_waiting();
  draw_header(g_debugger.file, halting ? HeaderNote::kAnyKey : HeaderNote::kTypeExit);
  CommandResult result;
  {
    // The block ends the CommandLine object before the screen is cleared below.
    debug::CommandLine line;
    result = command_loop(line);
  }
  // During a trace the screen is left as drawn between steps.
  if (!g_debugger.auto_step) screen::clear();
  return result;
}

}  // namespace vorn_host
