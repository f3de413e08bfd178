// The debugger's side of the engine: the operations the engine calls at its
// stops, which the host registers, the debug state they share, and the
// services the engine offers the debugger in return. A host without a
// debugger registers nothing; the engine then never stops.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace vorn {

// Where the engine stands with the debugger. The prompt sets it to kOff at
// every turn.
enum class DebugState : int {
  kOff = 0,    // no debugger
  kStart = 1,  // the next statement stops; the breakpoints are cleared first
  kStep = 2,   // the next statement stops
  kRun = 4,    // only a stop target stops
};

// The execution context saved when a unit (a source run or a call) started;
// read through unit_origin().
struct ExecutionContext;

struct DebuggerOps {
  // Called before a statement while running, and at every position that
  // skips, text blocks and calls move to; returns the debug state after it.
  DebugState (*check_stop)(int32_t position) = nullptr;
  // Around a source run ("Main program") or a call (the callpoint's name).
  void (*enter_unit)(const char* name, const ExecutionContext* record) = nullptr;
  void (*leave_unit)() = nullptr;
  // The depth of the debugger's call stack; the quiet -cmd condition saves
  // and restores it, `source -debug` resets it.
  int (*depth)() = nullptr;
  void (*set_depth)(int depth) = nullptr;
  // The colour choice at start: true for the colour scheme (-cdebug).
  void (*colours)(bool colour_scheme) = nullptr;
};

// Installs the host's debugger operations (before engine_main).
void engine_set_debugger(const DebuggerOps& ops);

DebugState debug_state();
void set_debug_state(DebugState state);

// ---------------------------------------------------------------------------
// What the engine offers its debugger.
namespace debug {

// The script the debugger shows: the current source stream, read byte by
// byte as the file holds it, with positions relative to the script.
bool script_open();
const char* script_name();
int32_t script_tell();
void script_seek(int32_t position);
int script_next_byte();  // 0 to 255, -1 at the end
// The current view's path text.
const char* view_path();

// The line (1 for the first) of a script file that holds `position`,
// reading the file afresh; -1 when the file cannot be opened.
int32_t line_holding(const char* file, int32_t position);

// The callpoint a call from the current script finds: its position and
// file, -1 when there is none, kUnreadableCallpoint when it is recorded
// in a file that can no longer be read (`file` then names that file).
inline constexpr int32_t kUnreadableCallpoint = -2;
int32_t find_callpoint(const char* name, std::string& file);

// Where the caller of a unit stood when the unit started.
struct UnitOrigin {
  int32_t position = 0;  // after the statement that started the unit
  std::string file;
  std::string view_path;
};
UnitOrigin unit_origin(const ExecutionContext* record);

// True when the file name ends with `ending`, blanks allowed after it,
// letters compared regardless of case (the stop test).
bool file_name_ends_with(const char* name, const char* ending);
// The engine's text pattern test.
bool text_matches(const char* pattern, const char* text);
bool is_integer(const char* text);
// Reports an error as a command does: the recovery jump, unless a handler
// took it.
int report(const char* format, const char* argument = nullptr);
// Writes text to the current output stream, as commands write.
void print(const std::string& text);

// Escape: the script is abandoned as after an interrupt (back to the
// console, the turn reset, normal cursor, the recovery jump).
[[noreturn]] void abandon_script();
// Standard input ended while the debugger waited: the engine ends, as at
// the prompt.
[[noreturn]] void input_ended();

// Reads a line typed on the console (up to a line feed or `limit`
// characters, the line feed not kept), as the prompt reads it.
std::string read_typed_line(size_t limit);

// The command line: while one is open, statements typed at it run as at
// the prompt (not debugged, no source stream, output on the console, their
// errors back at the command line), and everything they may change of the
// stopped script is put back when it closes.
class CommandLine {
 public:
  CommandLine();
  ~CommandLine();
  CommandLine(const CommandLine&) = delete;
  CommandLine& operator=(const CommandLine&) = delete;

  // Reads one statement from standard input (the prompt is shown by the
  // caller). false when reading it reported an error.
  bool read();
  int word_count() const;  // the words read; 0 for an empty line
  const char* word(int n) const;  // word n from 1; "" past the last
  bool word_is(int n, const char* text) const;      // word equality
  bool option_is(int n, const char* option) const;  // option match
  // Runs the statement read, as the prompt does. true when it left a
  // return pending.
  bool run_statement();
  // Runs one of the debugger's own commands as the statement read: its
  // output goes where the statement sends it, an error it reports comes
  // back here. false when one did.
  bool run_own(const std::function<void()>& command);
  // Runs `use` with the stopped script as the current source stream.
  void with_script(const std::function<void()>& use);

 private:
  struct Saved;
  bool guarded(const std::function<void()>& command);
  void release_typed_statements() const;
  std::unique_ptr<Saved> saved_;
};

}  // namespace debug

// ---------------------------------------------------------------------------
// The screen and keyboard as the debugger uses them.
namespace debug_screen {

inline constexpr int kColumns = 80;
inline constexpr int kRows = 25;

// What the debugger keeps of the user's screen while its own is up.
struct Image {
  std::array<uint16_t, kColumns * kRows> cells{};
  int column = 1, row = 1;  // the cursor, in screen coordinates
  int window_left = 1, window_top = 1, window_right = kColumns, window_bottom = kRows;
};
void save(Image& image);
// The cursor comes back in the shape the screen commands use. The text
// attribute stays: the engine sets its colours itself around the restore,
// a screen command's just before it.
void restore(const Image& image);

// The whole screen becomes the window, blanked in black.
void clear();
void set_colours(int foreground, int background);
void move_to(int column, int row);
int column();
void write(const char* text, size_t length);
void clear_to_line_end();
// Redraws the cell in other colours, keeping its character.
void recolour(int column, int row, int foreground, int background);
enum class Cursor { kHidden = 0, kSolid = 1, kNormal = 2 };
void set_cursor(Cursor shape);
// The console's text mode (3: 80 columns in colour).
int text_mode();

// Keys as the debugger reads them.
enum class Key {
  kEnter, kF5, kF10, kEscape, kSpace, kInsert, kUp, kDown, kPageUp, kPageDown,
  kHome, kEnd, kSlash, kColon, kOther, kInputEnded,
  kInterrupted,  // Ctrl-C: the interrupt steps ran (the script's interrupt
                 // callpoint) and came back
};
// Reads a key. Ctrl-C runs the interrupt steps at once, as the keyboard
// does for a script; they may end in the recovery jump.
Key read_key();
bool key_waiting();
void pause(int milliseconds);
// Draws what changed now (output is otherwise drawn at the points where it
// must show).
void show();

}  // namespace debug_screen

}  // namespace vorn
