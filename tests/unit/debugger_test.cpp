// The debugger's screen over the recording console: the source window
// around a statement with its highlight and marker, the keys that move it,
// the search, the user's screen kept aside, the colour schemes; and the
// stop check and the unit stack.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "engine/frame/debugger.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/options.h"
#include "engine/input/source.h"
#include "engine/screen/console.h"
#include "engine/screen/console_backend.h"
#include "engine/screen/key_codes.h"
#include "engine/screen/recording_backend.h"
#include "engine/screen/screen.h"
#include "engine/vorn_debug.h"
#include "host/debugger.h"
#include "host/debugger_screen.h"
#include "host/debugger_state.h"
#include "host/script_lines.h"
#include "host/source_window.h"
#include "host/unit_stack.h"

namespace vorn_host {
namespace {

using vorn::DebugState;
using vorn::InputEvent;
namespace scan = vorn::scan;

// Attribute bytes have the background in the high four bits and the foreground in the low four:
// 0x70 is foreground 0 on background 7, 0x0F foreground 15 on background 0.
constexpr int kHighlight = 0x70;  // black on light grey
constexpr int kDefaultText = 0x07;
constexpr int kMarker = 0x0F;

// "echo line N" for N from 1 to `lines`.
std::string numbered_lines(int lines) {
  std::string text;
  for (int i = 1; i <= lines; ++i) text += "echo line " + std::to_string(i) + "\n";
  return text;
}

// Runs the debugger against a script file in the temp directory. A test calls open_script, then
// stop_at, which queues keys and calls the step hook, and then reads rows and attributes from the
// recorded screen. The debugger's state sits in globals (g_debugger, g_units, g_ctx, the open
// source and the debug state), so SetUp and TearDown reset them; a new global needs the same, or
// tests begin to depend on their order.
class DebuggerScreen : public testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<vorn::RecordingBackend>();
    recording_ = backend.get();
    vorn::console::use_backend(std::move(backend));
    install_debugger();
    choose_colours(false);
    g_debugger = DebuggerState{};
    script_ = testing::TempDir() + "vorn_debugger_test.s";
  }
  void TearDown() override {
    show_user_screen();
    vorn::close_source();
    vorn::g_ctx.source_name.clear();
    vorn::set_debug_state(DebugState::kOff);
    g_units.set_depth(0);
    std::remove(script_.c_str());
  }

  // Writes the script and makes it the current source stream.
  void open_script(const std::string& text) {
    // Binary mode keeps line ends as given, so byte positions counted in text_ are also positions
    // in the file.
    FILE* file = std::fopen(script_.c_str(), "wb");
    std::fputs(text.c_str(), file);
    std::fclose(file);
    vorn::close_source();
    ASSERT_TRUE(vorn::open_source_stream(script_));
    text_ = text;
  }

  // The byte position of the start of line n (1-based).
  int32_t start_of(int line) const {
    size_t position = 0;
    for (int i = 1; i < line; ++i) position = text_.find('\n', position) + 1;
    return static_cast<int32_t>(position);
  }

  // Stops at the statement at `position` as the engine does before it,
  // with the keys fed first; returns once a key lets the statement run.
  void stop_at(int32_t position, std::vector<InputEvent> keys) {
    for (const InputEvent& key : keys) recording_->feed(key);
    // Goes in last, after the test's keys, so the debugger has a key that ends the stop. The
    // screen it drew last stays up for row() and attribute().
    recording_->feed(InputEvent::key(vorn::key::kEnter));
    // The debugger learns the statement's position from the stream, as args carries nothing here,
    // so the seek must come before the hook.
    vorn::debug::script_seek(position);
    vorn::set_debug_state(DebugState::kStep);
    vorn::HookArgs args;
    vorn::call_hook(vorn::kHookDebugStep, args);
  }

  std::string row(int line) {
    vorn::console::show();
    return recording_->line_text(line);
  }
  int attribute(int column, int line) {
    vorn::console::show();
    return recording_->cell(column, line) >> 8;
  }

  vorn::RecordingBackend* recording_ = nullptr;
  std::string script_;
  std::string text_;
};

TEST_F(DebuggerScreen, StatementOnLine30IsTheMiddleRowWithTenLinesEachSide) {
  open_script(numbered_lines(45));
  stop_at(start_of(30), {});
  EXPECT_EQ(row(13), " echo line 30");
  EXPECT_EQ(row(3), " echo line 20");
  EXPECT_EQ(row(12), " echo line 29");
  EXPECT_EQ(row(14), " echo line 31");
  EXPECT_EQ(row(23), " echo line 40");
  EXPECT_EQ(attribute(5, 13), kHighlight);
  EXPECT_EQ(attribute(5, 12), kDefaultText);
  EXPECT_EQ(g_debugger.cursor_target, start_of(30));
  EXPECT_EQ(g_debugger.stop.file, script_);
}

TEST_F(DebuggerScreen, LayoutRowsHeaderSeparatorsAndHelp) {
  open_script(numbered_lines(5));
  stop_at(start_of(2), {});
  std::string header = row(1);
  EXPECT_EQ(header.substr(0, 7), " FILE: ");
  EXPECT_NE(header.find("PgUp PgDn Home End Space"), std::string::npos);
  EXPECT_EQ(static_cast<int>(header.size()), 79);
  EXPECT_EQ(row(2), std::string(80, '\xC4'));
  EXPECT_EQ(row(24), std::string(80, '\xC4'));
  EXPECT_EQ(row(25), "  Esc=Exit     Enter=Step    ':'=Prompt     '/'=Find     F5=Run     F10=Screen");
}

TEST_F(DebuggerScreen, EarlyLineLeavesBlankRowsAbove) {
  open_script(numbered_lines(30));
  stop_at(start_of(3), {});
  for (int r = 3; r <= 10; ++r) EXPECT_EQ(row(r), "") << "row " << r;
  EXPECT_EQ(row(11), " echo line 1");
  EXPECT_EQ(row(13), " echo line 3");
}

TEST_F(DebuggerScreen, ShortScriptClearsTheRowsBelowIt) {
  open_script(numbered_lines(4));
  stop_at(start_of(1), {});
  EXPECT_EQ(row(13), " echo line 1");
  EXPECT_EQ(row(16), " echo line 4");
  EXPECT_EQ(row(17), "");
  EXPECT_EQ(row(23), "");
}

TEST_F(DebuggerScreen, LongLineShowsItsFirst78Characters) {
  std::string long_line(100, 'x');
  open_script("echo a\n" + long_line + "\necho b\n");
  stop_at(start_of(2), {});
  // The blank margin and 78 characters take columns 1 to 79. The rest of the line is cut, not
  // wrapped, so the next script line is in row 14.
  EXPECT_EQ(row(13), " " + std::string(78, 'x'));
  EXPECT_EQ(row(14), " echo b");
}

TEST_F(DebuggerScreen, TabsGoToTheNextStopAndControlsShowAsBlanks) {
  // The literal is split because the hex escape would otherwise take the c as one more digit.
  open_script("a\tb\x01" "c\n");
  stop_at(0, {});
  // Tab stops are eight apart and count from the line's first character, not the margin: a is at
  // offset 0, b at offset 8, with seven blanks between.
  EXPECT_EQ(row(13), " a       b c");
}

TEST_F(DebuggerScreen, MarkerIsOnTheStatementsFirstCharacter) {
  open_script("echo one\n   echo two;echo three\n");
  // The statement after the semicolon on line 2.
  const int32_t position = start_of(2) + static_cast<int32_t>(std::string("   echo two;").size());
  stop_at(position, {});
  // Offset 12 in the line plus 2, one for the margin and one for columns counting from 1, gives
  // column 14.
  const int column = 2 + static_cast<int>(std::string("   echo two;").size());
  EXPECT_EQ(attribute(column, 13), kMarker);
  EXPECT_EQ(attribute(column - 1, 13), kHighlight);
  EXPECT_EQ(attribute(column + 1, 13), kHighlight);
}

TEST_F(DebuggerScreen, MarkerSkipsTheBlanksBeforeTheStatement) {
  open_script("echo one\n    echo two\n");
  // The stop is given as the line's start, yet the marker belongs on the first character that is
  // no blank: offset 4, column 6.
  stop_at(start_of(2), {});
  EXPECT_EQ(attribute(6, 13), kMarker);  // the 'e' after four blanks
  EXPECT_EQ(attribute(2, 13), kHighlight);
}

TEST_F(DebuggerScreen, ArrowsAndPagesMoveTheWindow) {
  open_script(numbered_lines(60));
  stop_at(start_of(30), {InputEvent::extended(scan::kPgDn)});
  EXPECT_EQ(row(13), " echo line 40");
  stop_at(start_of(30), {InputEvent::extended(scan::kPgUp), InputEvent::extended(scan::kUp)});
  EXPECT_EQ(row(13), " echo line 19");
  stop_at(start_of(30), {InputEvent::extended(scan::kDown), InputEvent::extended(scan::kDown)});
  EXPECT_EQ(row(13), " echo line 32");
  // The marker stays with the statement while the window moves.
  EXPECT_EQ(attribute(2, 11), kMarker);
}

TEST_F(DebuggerScreen, HomeEndAndSpace) {
  open_script(numbered_lines(60));
  stop_at(start_of(30), {InputEvent::extended(scan::kEnd)});
  EXPECT_EQ(row(13), " echo line 60");
  EXPECT_EQ(row(3), " echo line 50");
  EXPECT_EQ(row(14), "");
  stop_at(start_of(30), {InputEvent::extended(scan::kHome)});
  EXPECT_EQ(row(13), " echo line 1");
  stop_at(start_of(30), {InputEvent::extended(scan::kHome), InputEvent::key(' ')});
  EXPECT_EQ(row(13), " echo line 30");
}

TEST_F(DebuggerScreen, MovesStopAtTheEndsOfTheScript) {
  open_script(numbered_lines(12));
  stop_at(start_of(2), {InputEvent::extended(scan::kPgUp)});
  EXPECT_EQ(row(13), " echo line 1");
  stop_at(start_of(11), {InputEvent::extended(scan::kPgDn)});
  EXPECT_EQ(row(13), " echo line 12");
}

TEST_F(DebuggerScreen, LastLineWithoutLineEnd) {
  open_script("echo a\necho b\necho c");
  stop_at(start_of(2), {InputEvent::extended(scan::kEnd)});
  EXPECT_EQ(row(13), " echo c");
  EXPECT_EQ(row(12), " echo b");
}

TEST_F(DebuggerScreen, CommentsAndEmptyLinesAreNoStops) {
  open_script("# note\n\n   \necho a\n");
  recording_->feed(InputEvent::key('x'));  // would be read if it stopped
  for (int line = 1; line <= 3; ++line) {
    // Each round stands for the engine reaching one of the three lines: a comment, an empty line
    // and one of blanks. The hook has to return without taking a key.
    vorn::debug::script_seek(start_of(line));
    vorn::set_debug_state(DebugState::kStep);
    vorn::HookArgs args;
    vorn::call_hook(vorn::kHookDebugStep, args);
  }
  EXPECT_TRUE(vorn::console::kbhit());
  EXPECT_EQ(vorn::console::getch(), 'x');
}

TEST_F(DebuggerScreen, EnterStepsAndF5Runs) {
  open_script(numbered_lines(5));
  stop_at(start_of(2), {});
  EXPECT_EQ(vorn::debug_state(), DebugState::kStep);
  // Drawing the window reads the script, so the stream has to be put back at the statement for the
  // engine to go on from there.
  EXPECT_EQ(vorn::debug::script_tell(), start_of(2));
  recording_->feed(InputEvent::extended(scan::kF5));
  vorn::debug::script_seek(start_of(3));
  vorn::HookArgs args;
  vorn::call_hook(vorn::kHookDebugStep, args);
  EXPECT_EQ(vorn::debug_state(), DebugState::kRun);
  EXPECT_EQ(vorn::debug::script_tell(), start_of(3));
}

TEST_F(DebuggerScreen, StartClearsTheStopTarget) {
  open_script(numbered_lines(5));
  g_debugger.stop = {"x.s", 40, true};
  recording_->feed(InputEvent::key(vorn::key::kEnter));
  vorn::set_debug_state(DebugState::kStart);
  vorn::HookArgs args;
  vorn::call_hook(vorn::kHookDebugStep, args);
  EXPECT_FALSE(g_debugger.stop.on_entry);
  EXPECT_EQ(g_debugger.stop.offset, 0);
  EXPECT_EQ(g_debugger.stop.file, script_);  // the window shown
}

TEST_F(DebuggerScreen, UserScreenIsKeptAsideAndBroughtBack) {
  vorn::console::gotoxy(1, 1);
  vorn::console::textattr(0x1E);
  vorn::console::write_text("user text", 9);
  // From here gotoxy counts within this window, so the position saved and restored is 3, 4
  // relative to it.
  vorn::console::window(5, 5, 60, 20);
  vorn::console::gotoxy(3, 4);
  vorn::set_cursor_shape(1);
  open_script(numbered_lines(5));
  stop_at(start_of(1), {});
  EXPECT_EQ(row(13), " echo line 1");
  show_user_screen();
  EXPECT_EQ(row(1), "user text");
  EXPECT_EQ(attribute(1, 1), 0x1E);
  EXPECT_EQ(vorn::console::cursor_type(), 1);
  vorn::set_cursor_shape(2);
  EXPECT_EQ(vorn::console::wherex(), 3);
  EXPECT_EQ(vorn::console::wherey(), 4);
  vorn::console::window(1, 1, 80, 25);
}

TEST_F(DebuggerScreen, F10ShowsTheUserScreenUntilAKey) {
  vorn::console::gotoxy(1, 1);
  vorn::console::write_text("mine", 4);
  open_script(numbered_lines(5));
  // F10, then the key that ends it; the debugger's screen is back after it.
  stop_at(start_of(2), {InputEvent::extended(scan::kF10), InputEvent::key('q')});
  EXPECT_EQ(row(13), " echo line 2");
  EXPECT_EQ(g_debugger.auto_step_delay, kStepDelayAfterUserScreenMs);
}

TEST_F(DebuggerScreen, ColourSchemeUnderColourModes) {
  choose_colours(true);
  open_script(numbered_lines(30));
  stop_at(start_of(20), {});
  EXPECT_EQ(attribute(5, 12), 0x17);  // light grey on blue
  EXPECT_EQ(attribute(5, 13), kHighlight);
  EXPECT_EQ(attribute(3, 1), 0x70);   // header black on light grey
  EXPECT_EQ(attribute(3, 2), 0x17);   // separator
  EXPECT_EQ(attribute(2, 13), kMarker);
  choose_colours(false);
  stop_at(start_of(20), {});
  EXPECT_EQ(attribute(5, 12), kDefaultText);
  EXPECT_EQ(attribute(3, 1), 0x0F);
  EXPECT_EQ(attribute(3, 2), 0x0F);
}

TEST_F(DebuggerScreen, ColourSchemeOnlyInAColourMode) {
  vorn::console::textmode(7);  // monochrome
  choose_colours(true);
  // Colours are asked for, but mode 7 has none, so the background stays 0. The mode is looked at
  // in choose_colours, which has to be called again after textmode.
  EXPECT_EQ(colours().text.background, 0);
  vorn::console::textmode(3);
  choose_colours(true);
  EXPECT_EQ(colours().text.background, 1);
}

TEST_F(DebuggerScreen, CallStackInWhereMode) {
  open_script(numbered_lines(30));
  vorn::set_debug_state(DebugState::kStep);
  g_units.enter("Main program", nullptr);
  vorn::ExecutionContext caller;
  caller.saved_position = 77;
  caller.source_name = "main.s";
  g_units.enter("sub", &caller);
  g_debugger.where_mode = true;
  stop_at(start_of(20), {});
  EXPECT_EQ(row(3), "");
  EXPECT_EQ(row(4), " At:   sub                            " +
                        std::string(6 - std::to_string(start_of(20)).size(), '0') +
                        std::to_string(start_of(20)) + " File: " + script_);
  EXPECT_EQ(row(5), " From: Main program                   000077 File: main.s");
  EXPECT_EQ(row(6), "");
  EXPECT_EQ(g_debugger.cursor_target, start_of(20));
}

TEST_F(DebuggerScreen, SearchWrapsToFindAWordAboveTheView) {
  open_script(numbered_lines(10) + "echo needle\n" + numbered_lines(20));
  EXPECT_EQ(find_line("needle", start_of(25)), start_of(11));
  EXPECT_EQ(find_line("line 5$", start_of(25)), start_of(5));
  EXPECT_EQ(find_line("line 2?$", start_of(15)), start_of(31));
}

TEST_F(DebuggerScreen, SearchForAWordThatIsNowhere) {
  open_script(numbered_lines(10));
  EXPECT_EQ(find_line("nowhere", start_of(4)), -1);
  // The line the search started after is looked at last.
  EXPECT_EQ(find_line("line 3$", start_of(4)), start_of(3));
}

// ---------------------------------------------------------------------------
// The search's prompt and messages: the pattern typed on standard input, the
// status row as each drawing showed it.

// A console back end that keeps the status row of every drawing.
class StatusRowLog final : public vorn::ConsoleBackend {
 public:
  // Messages may be overwritten before the search returns, so they are kept here in the order
  // drawn.
  std::vector<std::string> rows;

  bool is_terminal() const override { return false; }
  void present(const vorn::CellScreen& screen) override {
    std::string row;
    // Row 25 starts at cell 24 * kScreenWidth, as cells run row by row from 0. The low byte is the
    // character; trailing blanks are cut to compare with short texts.
    for (int column = 1; column <= vorn::kScreenWidth; ++column)
      row += static_cast<char>(screen.cells[static_cast<size_t>(24 * vorn::kScreenWidth + column - 1)] & 0xFF);
    while (!row.empty() && row.back() == ' ') row.pop_back();
    if (rows.empty() || rows.back() != row) rows.push_back(row);
  }
  bool needs_redraw() const override { return false; }
  InputEvent next_event(int) override { return InputEvent::end(); }
  bool key_waiting() override { return true; }
  vorn::MouseReport mouse() const override { return {}; }
  void set_mouse_reporting(bool) override {}
  void suspend() override {}
  void resume(const vorn::CellScreen&) override {}
  void restore() override {}
};

// Puts StatusRowLog in place of the recording back end, so tests here ask shown() instead of row()
// or attribute(), which read through recording_.
class SearchMessages : public DebuggerScreen {
 protected:
  void SetUp() override {
    // Comes first, since it installs a back end of its own that would replace the log.
    DebuggerScreen::SetUp();
    auto backend = std::make_unique<StatusRowLog>();
    log_ = backend.get();
    vorn::console::use_backend(std::move(backend));
    // Standard input becomes a pipe the test writes the patterns into; it
    // stays open, so each search reads just its own line.
    if (typed_ < 0) {
      int ends[2];
      ASSERT_EQ(pipe(ends), 0);
      dup2(ends[0], 0);
      close(ends[0]);
      typed_ = ends[1];
    }
  }

  int32_t search(const std::string& pattern, int32_t view) {
    std::string line = pattern + "\n";
    // Written before the search starts, as the same thread reads it. The line feed ends the read;
    // on an open pipe there is no end of file to do so.
    EXPECT_EQ(write(typed_, line.data(), line.size()), static_cast<ssize_t>(line.size()));
    g_debugger.view = view;
    return search_source();
  }
  bool shown(const std::string& row) const {
    for (const std::string& r : log_->rows)
      if (r == row) return true;
    return false;
  }

  StatusRowLog* log_ = nullptr;
  // Static because gtest makes a new fixture for each test while standard input stays redirected
  // for the process.
  static int typed_;
};

int SearchMessages::typed_ = -1;

TEST_F(SearchMessages, FoundNotFoundAndAnEmptyPattern) {
  open_script(numbered_lines(30));
  // Set apart from the view, since the two are used differently: the search starts from the view
  // and the stream goes back to the statement.
  g_debugger.statement = start_of(2);
  EXPECT_EQ(search("line 7$", start_of(20)), start_of(7));
  EXPECT_TRUE(shown("FIND:>"));
  EXPECT_TRUE(shown("Searching ..."));
  EXPECT_EQ(vorn::debug::script_tell(), start_of(2));  // back at the statement
  // Nothing found gives back the view unchanged, so the window does not move.
  EXPECT_EQ(search("nowhere", start_of(20)), start_of(20));
  EXPECT_TRUE(shown("Not found."));
  EXPECT_EQ(vorn::debug::script_tell(), start_of(2));
  log_->rows.clear();
  EXPECT_EQ(search("", start_of(20)), start_of(20));
  EXPECT_FALSE(shown("Searching ..."));
}

TEST_F(SearchMessages, PositionsPastTheEndOfTheScript) {
  open_script(numbered_lines(3));
  g_debugger.statement = 0;
  // A view past the end is refused with a message before a search begins, and comes back
  // unchanged.
  const int32_t beyond = static_cast<int32_t>(text_.size()) + 40;
  EXPECT_EQ(search("line", beyond), beyond);
  EXPECT_TRUE(shown("!? - Text file is corrupt."));
  EXPECT_FALSE(shown("Searching ..."));
}

// ---------------------------------------------------------------------------

class ScriptLines : public DebuggerScreen {};

TEST_F(ScriptLines, PreviousLineAcrossLongLines) {
  const std::string long_line(500, 'y');
  open_script("first\n" + long_line + "\n" + long_line + "\nlast\n");
  const int32_t last = start_of(4);
  EXPECT_EQ(previous_line(last), start_of(3));
  EXPECT_EQ(previous_line(last + 2), start_of(3));
  EXPECT_EQ(previous_line(start_of(3)), start_of(2));
  // 0 is a real position here, the start of the first line; -1 means that no line comes before.
  EXPECT_EQ(previous_line(start_of(2) + 300), 0);
  EXPECT_EQ(previous_line(3), -1);
  EXPECT_EQ(vorn::debug::script_tell(), 0);
}

TEST_F(ScriptLines, LineStartAndNextLine) {
  open_script("ab\r\ncd\n\nef");
  // By bytes: ab at 0, CR LF at 2 and 3, cd at 4, line feeds at 6 and 7, ef at 8, end at 10.
  EXPECT_EQ(line_start(5), 4);
  EXPECT_EQ(line_start(3), 0);   // the line feed belongs to its line
  EXPECT_EQ(line_start(11), 8);  // the end counts as on the last line
  EXPECT_EQ(next_line(0), 4);
  EXPECT_EQ(next_line(4), 7);
  EXPECT_EQ(next_line(7), 8);
  EXPECT_EQ(next_line(8), -1);
  EXPECT_EQ(end_of_script(), 10);
  vorn::debug::script_seek(0);
  std::string line;
  ASSERT_TRUE(read_line(line));
  EXPECT_EQ(line, "ab");
}

// ---------------------------------------------------------------------------
// The stop check and the unit stack.

class StopCheck : public DebuggerScreen {
 protected:
  // The check while running in the file `name`.
  DebugState check(const char* name, int32_t position) {
    vorn::g_ctx.source_name = name;
    vorn::set_debug_state(DebugState::kRun);
    return vorn::debugger_check_stop(position);
  }
};

TEST_F(StopCheck, StopsAtTheCursorTargetOrTheStopOffsetInTheStopFile) {
  g_debugger.cursor_target = 120;
  g_debugger.stop = {"main.s", 300, false};
  // The stop file has no directory, so it is matched with the end of the path. Both targets work
  // on their own and need the exact position: 121 misses 120.
  EXPECT_EQ(check("/work/main.s", 120), DebugState::kStep);
  EXPECT_EQ(check("/work/main.s", 300), DebugState::kStep);
  EXPECT_EQ(check("/work/main.s", 121), DebugState::kRun);
  EXPECT_EQ(check("/work/other.s", 300), DebugState::kRun);
  EXPECT_EQ(check("/work/MAIN.S", 300), DebugState::kStep);  // case folded
}

TEST_F(StopCheck, PositionZeroNeverStops) {
  // 0 is also what a cleared target holds, so it must mean no stop.
  g_debugger.cursor_target = 0;
  g_debugger.stop = {"main.s", 0, false};
  EXPECT_EQ(check("main.s", 0), DebugState::kRun);
}

TEST_F(StopCheck, FileNamesAreTakenLiterally) {
  g_debugger.stop = {"c++/a?.s", 50, false};
  EXPECT_EQ(check("/src/c++/a?.s", 50), DebugState::kStep);
  EXPECT_EQ(check("/src/c/ab.s", 50), DebugState::kRun);
}

TEST_F(StopCheck, OnlyWhileRunning) {
  g_debugger.stop = {"main.s", 50, false};
  vorn::g_ctx.source_name = "main.s";
  vorn::set_debug_state(DebugState::kOff);
  EXPECT_EQ(vorn::debugger_check_stop(50), DebugState::kOff);
}

TEST_F(StopCheck, UnitEntryStopsWhenAsked) {
  vorn::set_debug_state(DebugState::kRun);
  g_debugger.stop = {"", 0, true};
  vorn::debugger_enter_unit("sub", nullptr);
  EXPECT_EQ(vorn::debug_state(), DebugState::kStep);
  EXPECT_EQ(g_units.depth(), 1);
  vorn::debugger_leave_unit();
  EXPECT_EQ(g_units.depth(), 0);
  // Off: units are not recorded.
  vorn::set_debug_state(DebugState::kOff);
  vorn::debugger_enter_unit("sub", nullptr);
  EXPECT_EQ(g_units.depth(), 0);
}

TEST(UnitStack, DepthsAndEntriesBeyondTheTable) {
  UnitStack units;
  // The name's string is gone after the call, so the stack needs its own copy.
  for (int i = 0; i < 30; ++i) units.enter(("u" + std::to_string(i)).c_str(), nullptr);
  // depth() counts units beyond the table too, so that leaves pair with enters; kept() halts at
  // kEntries.
  EXPECT_EQ(units.depth(), 30);
  EXPECT_EQ(units.kept(), UnitStack::kEntries);
  for (int i = 0; i < 6; ++i) units.leave();
  EXPECT_EQ(units.depth(), 24);
  EXPECT_EQ(units.unit(23).name, "u23");
  units.set_depth(3);
  EXPECT_EQ(units.depth(), 3);
  EXPECT_EQ(units.unit(3).name, "");
  units.set_depth(10);  // never deeper than it is
  EXPECT_EQ(units.depth(), 3);
  units.set_depth(-1);
  EXPECT_EQ(units.depth(), 0);
  units.leave();  // nothing to leave
  EXPECT_EQ(units.depth(), 0);
}

}  // namespace
}  // namespace vorn_host
