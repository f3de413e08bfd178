// The services the engine offers its debugger: the stopped script's source
// stream, the records of its units, the command line with everything it
// saves and restores, and the screen and keyboard.
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/commands/commands.h"
#include "engine/commands/context.h"
#include "engine/commands/interrupt.h"
#include "engine/commands/loop_table.h"
#include "engine/expr/eval.h"
#include "engine/frame/debugger.h"
#include "engine/frame/errors.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/options.h"
#include "engine/frame/paths.h"
#include "engine/frame/words.h"
#include "engine/input/redirect.h"
#include "engine/input/source.h"
#include "engine/input/statement.h"
#include "engine/run/lifecycle.h"
#include "engine/screen/console.h"
#include "engine/screen/key_codes.h"
#include "engine/screen/keyboard.h"
#include "engine/screen/screen.h"
#include "engine/vars/pattern.h"
#include "engine/vars/store.h"
#include "engine/vorn_debug.h"

namespace vorn::debug {

namespace {

bool readable(const std::string& path) {
  FILE* stream = open_for_reading(path);
  if (!stream) return false;
  std::fclose(stream);
  return true;
}

// The position in the file where the script starts: the bound offset when
// the file is this executable carrying a bound script.
long script_start(const char* file) {
  // The offset is added only when one is set and the file is the program itself, so positions in
  // any other file count from byte 0.
  return g_bound_offset != 0 && word_equal(file, g_paths.program.c_str()) ? g_bound_offset : 0;
}

// The name as a pattern that matches only itself.
std::string literal_pattern(const char* name) {
  const char escape = g_options.continuation ? g_options.continuation : '~';
  std::string pattern;
  for (const char* c = name; *c; ++c) {
    // With '~' as the escape, x+y becomes x~+y. The escape character is itself escaped, so a name
    // holding it still matches literally.
    if (*c == escape || std::strchr("^$*?+", *c)) pattern += escape;
    pattern += *c;
  }
  return pattern;
}

}  // namespace

// Statements read from stdin do not count as a script, so script_next_byte never takes bytes from
// the keyboard's stream.
bool script_open() { return g_ctx.source && g_ctx.source != stdin; }
const char* script_name() { return g_ctx.source_name.c_str(); }
int32_t script_tell() { return source_tell(); }
void script_seek(int32_t position) { source_seek(position); }

int script_next_byte() {
  if (!script_open()) return -1;
  int c = getc_unlocked(g_ctx.source);
  return c == EOF ? -1 : c;
}

const char* view_path() { return g_ctx.view_path.c_str(); }

int32_t line_holding(const char* file, int32_t position) {
  FILE* stream = open_for_reading(file ? file : "");
  if (!stream) return -1;
  int32_t line = 1;
  if (std::fseek(stream, script_start(file), SEEK_SET) == 0) {
    for (int32_t i = 0; i < position; ++i) {
      int c = getc_unlocked(stream);
      if (c == EOF) break;
      if (c == '\n') ++line;
    }
  }
  std::fclose(stream);
  return line;
}

int32_t find_callpoint(const char* name, std::string& file) {
  // A recorded callpoint whose file is gone would be reported with the
  // script's location; the command line reports it as its own error.
  for (const Callpoint& entry : callpoint_table()) {
    if (word_equal(entry.name.c_str(), name) && !readable(entry.file)) {
      file = entry.file;
      return kUnreadableCallpoint;
    }
  }
  return vorn::find_callpoint(name, file);
}

UnitOrigin unit_origin(const ExecutionContext* record) {
  if (!record) return {};
  return {record->saved_position, record->source_name, record->view_path};
}

bool file_name_ends_with(const char* name, const char* ending) {
  std::string pattern = literal_pattern(ending) + " +$";
  // The match takes its case folding from the shared option, so folding is switched on for this
  // one call and the running script's setting is put back.
  bool folding = g_options.case_folding;
  g_options.case_folding = true;
  bool found = pattern_match(pattern.c_str(), name) == 0;
  g_options.case_folding = folding;
  return found;
}

bool text_matches(const char* pattern, const char* text) { return pattern_match(pattern, text) == 0; }

bool is_integer(const char* text) { return test_attribute(text, "integer") == 1; }

int report(const char* format, const char* argument) { return report_here(format, argument); }

void print(const std::string& text) { std::fputs(text.c_str(), current_output()); }

[[noreturn]] void abandon_script() {
  // recovery_jump does not return, so the clean-up has to come before it; turn_reset takes tracked
  // files, arguments and loops down to zero.
  abort_to_console();
  turn_reset();
  console::setcursortype(2);
  recovery_jump();
}

// guarded() catches only RecoveryJump, so this passes through it up to engine_main, which takes
// the exit status and shuts down. A CommandLine on the way is destroyed and restores its state.
[[noreturn]] void input_ended() { throw EngineExit{}; }

// The newline is consumed but not returned. With limit 3 and "abcd" typed, the result is "abc" and
// the "d" with its newline stays for the next read. An empty line and ended input both give an
// empty string.
std::string read_typed_line(size_t limit) {
  bool prompt_mode = g_console_reader.prompt_mode;
  g_console_reader.prompt_mode = true;
  std::string line;
  while (line.size() < limit) {
    int c = next_char(stdin);
    if (c < 0 || c == '\n') break;
    line += static_cast<char>(c);
  }
  g_console_reader.prompt_mode = prompt_mode;
  return line;
}

// ---------------------------------------------------------------------------
// The command line.

struct CommandLine::Saved {
  // Filled by save_context in the constructor; the other saved values are copied by their
  // initialisers as soon as Saved is created.
  ExecutionContext context;
  ErrorFlags errors = g_errors;
  TraceMode trace_mode = g_trace_mode;
  bool pending_return = g_pending_return;
  bool prompt_mode = g_console_reader.prompt_mode;
  DebugState debug_state = g_debug_state;
  // This and the next three are marks, not copies: clean-up unwinds to them, so a loop opened on
  // top of two running ones goes and the two stay.
  int loops = loop_level();
  int tracked = tracked_count();
  int args = args_count();
  int pipes = g_pipe_counter;
  // The line last read. word() returns pointers taken from it, so they must not be kept across
  // another read().
  Statement statement;
};

namespace {

// The state of a prompt turn: no source, no calls, no loops of its own,
// trace off, no error flags, output on the console.
void prompt_state() {
  reset_for_turn(console_stream());
  g_ctx.source_name.clear();
  g_ctx.pipe_stream = nullptr;
  g_errors = ErrorFlags{};
  g_console_reader.prompt_mode = true;
  g_debug_state = DebugState::kOff;
}

}  // namespace

// Closes what the statements typed here opened: their source, files,
// loops and arguments, and their pipes.
void CommandLine::release_typed_statements() const {
  const Saved& saved = *saved_;
  close_source();
  close_tracked_from(saved.tracked);
  release_loops_from(saved.loops);
  args_unwind(saved.args);
  g_pipe_counter = saved.pipes;
}

// Saved has to be built before prompt_state() runs, because its initialisers read the very globals
// that prompt_state() overwrites.
CommandLine::CommandLine() : saved_(std::make_unique<Saved>()) {
  save_context(saved_->context);
  prompt_state();
}

// The typed statements are released while g_ctx is still the prompt's. Once the saved context is
// back, close_source() would close the script's own stream.
CommandLine::~CommandLine() {
  const Saved& saved = *saved_;
  // A source stream still open was opened by a statement typed here.
  release_typed_statements();
  bool pending_return = g_pending_return;
  g_ctx = saved.context;
  enter_context_view();
  g_errors = saved.errors;
  g_trace_mode = saved.trace_mode;
  // A return left pending by a typed statement survives the restore, as does one that was pending
  // before the command line opened.
  g_pending_return = saved.pending_return || pending_return;
  g_console_reader.prompt_mode = saved.prompt_mode;
  g_debug_state = saved.debug_state;
}

// Returns false when the command ended in a recovery jump; the prompt state is then rebuilt, so
// the next command can run. Other exceptions pass through.
bool CommandLine::guarded(const std::function<void()>& command) {
  try {
    command();
    return true;
  } catch (const RecoveryJump&) {
    // What a failed statement left behind goes, as before a prompt turn.
    release_typed_statements();
    prompt_state();
    return false;
  }
}

bool CommandLine::read() {
  Statement& st = saved_->statement;
  int status = 0;
  // A Ctrl-C while the line was typed drops it, as at the prompt.
  bool read = guarded([&] {
    status = read_statement(stdin, st);
    interrupt_poll();
  });
  // Ended input counts only if the read was not interrupted, and it is raised outside guarded().
  if (read && status == -1) input_ended();
  if (!read || status != 0 || st.count < 1) {
    // Emptying the count makes word_count() give 0 and word() give "" instead of words from a
    // dropped line.
    st.count = 0;
    return false;
  }
  return true;
}

int CommandLine::word_count() const {
  const Statement& st = saved_->statement;
  // Word 0 is not counted: a count of 3 means two words, numbered 1 and 2.
  return st.count > 1 ? st.count - 1 : 0;
}

const char* CommandLine::word(int n) const {
  const Statement& st = saved_->statement;
  // A number out of range gives "", never null, so callers can compare a word without checking the
  // count first.
  return n >= 1 && n < st.count && st.tok[n] ? st.tok[n] : "";
}

bool CommandLine::word_is(int n, const char* text) const { return word_equal(word(n), text); }

bool CommandLine::option_is(int n, const char* option) const { return option_match(word(n), option); }

bool CommandLine::run_own(const std::function<void()>& command) {
  return guarded([&] {
    command();
    finish_output();
  });
}

bool CommandLine::run_statement() {
  Statement& st = saved_->statement;
  bool pending = false;
  guarded([&] {
    dispatch(st.count, st.tok);
    // Read inside the guard, before anything resets it; a statement that fails leaves the result
    // false.
    pending = g_pending_return;
  });
  return pending;
}

// Lends the script's source and name to the prompt context while use runs. The destructor takes
// them back even when use throws, and clears the source without closing it, since the saved
// context still needs the stream. Seeks made by use act on that same stream.
void CommandLine::with_script(const std::function<void()>& use) {
  struct Script {
    explicit Script(const ExecutionContext& context) {
      g_ctx.source = context.source;
      g_ctx.source_name = context.source_name;
    }
    ~Script() {
      g_ctx.source = nullptr;
      g_ctx.source_name.clear();
    }
  } script(saved_->context);
  use();
}

}  // namespace vorn::debug

// ---------------------------------------------------------------------------
// The screen and keyboard.

namespace vorn::debug_screen {

namespace {

int attribute_of(int foreground, int background) {
  // Foreground keeps bits 0 to 3 and bit 7, background goes to bits 4 to 6: foreground 14 on
  // background 1 gives 0x1E.
  return (foreground & 0x8F) | ((background & 7) << 4);
}

void full_window() { console::window(1, 1, kColumns, kRows); }

Key extended_key(int scan_code) {
  switch (scan_code) {
    case scan::kF5: return Key::kF5;
    case scan::kF10: return Key::kF10;
    case scan::kIns: return Key::kInsert;
    case scan::kUp: return Key::kUp;
    case scan::kDown: return Key::kDown;
    case scan::kPgUp: return Key::kPageUp;
    case scan::kPgDn: return Key::kPageDown;
    case scan::kHome: return Key::kHome;
    case scan::kEnd: return Key::kEnd;
    default: return Key::kOther;
  }
}

}  // namespace

void save(Image& image) {
  console::gettext(1, 1, kColumns, kRows, image.cells.data());
  TextInfo info;
  console::gettextinfo(info);
  image.window_left = info.win_left;
  image.window_top = info.win_top;
  image.window_right = info.win_right;
  image.window_bottom = info.win_bottom;
  // Window-relative cursor positions are stored as screen positions: x 5 in a window starting at
  // column 10 is stored as 14, and restore() computes 14 - 10 + 1 = 5.
  image.column = info.cursor_x + info.win_left - 1;
  image.row = info.cursor_y + info.win_top - 1;
}

void restore(const Image& image) {
  console::puttext(1, 1, kColumns, kRows, image.cells.data());
  console::window(image.window_left, image.window_top, image.window_right, image.window_bottom);
  // gotoxy counts from the window's corner, so the window must be set first.
  console::gotoxy(image.column - image.window_left + 1, image.row - image.window_top + 1);
  restore_cursor_shape();
}

void clear() {
  // clrscr clears only the current window, so the window is widened to the whole screen first.
  full_window();
  console::textbackground(0);
  console::clrscr();
}

void set_colours(int foreground, int background) {
  console::textattr(attribute_of(foreground, background));
}

void move_to(int column, int row) {
  full_window();
  console::gotoxy(column, row);
}

int column() { return console::wherex(); }
void write(const char* text, size_t length) { console::write_text(text, length); }
void clear_to_line_end() { console::clreol(); }

void recolour(int column, int row, int foreground, int background) {
  // The low byte keeps the character and the high byte takes the new colours: 'A' (0x41) with
  // attribute 0x1E becomes 0x1E41.
  uint16_t cell = static_cast<uint16_t>((attribute_of(foreground, background) << 8) |
                                        (console::cell(column, row) & 0xFF));
  console::puttext(column, row, column, row, &cell);
}

// The values of Cursor must stay equal to the numbers setcursortype expects.
void set_cursor(Cursor shape) { console::setcursortype(static_cast<int>(shape)); }

int text_mode() {
  TextInfo info;
  console::gettextinfo(info);
  return info.mode;
}

Key read_key() {
  int code = console::getch();
  switch (code) {
    case -1: return Key::kInputEnded;
    case key::kExtended: {
      // An extended key arrives as two codes; input ending between them is reported as ended
      // input, not as an unknown key.
      int scan_code = console::getch();
      return scan_code < 0 ? Key::kInputEnded : extended_key(scan_code);
    }
    case key::kCtrlC:
      // Runs the interrupt steps installed with the keyboard. They may leave by a jump, so
      // kInterrupted is returned only when they come back.
      run_keyboard_interrupt();
      return Key::kInterrupted;
    case key::kEnter:
    case key::kLineFeed: return Key::kEnter;
    case key::kEsc: return Key::kEscape;
    case ' ': return Key::kSpace;
    case '/': return Key::kSlash;
    case ':': return Key::kColon;
    default: return Key::kOther;
  }
}

// The vorn:: qualifier is needed: without it the function would call itself.
bool key_waiting() { return vorn::key_waiting(); }
void pause(int milliseconds) { console::delay(milliseconds); }
void show() { console::show(); }

}  // namespace vorn::debug_screen
