// Keys as scripts know them: key names, read_key with the locator's mouse
// buttons, the prompt's line editor with its history (and the history
// file), the locator's coordinates and the text it finds under the pointer.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/commands/screen_commands.h"
#include "engine/frame/errors.h"
#include "engine/frame/options.h"
#include "engine/screen/console.h"
#include "engine/screen/history.h"
#include "engine/screen/key_codes.h"
#include "engine/screen/key_names.h"
#include "engine/screen/keyboard.h"
#include "engine/screen/line_editor.h"
#include "engine/screen/locator.h"
#include "engine/screen/recording_backend.h"
#include "engine/screen/screen.h"
#include "engine/vars/store.h"
#include "engine/vorn.h"

namespace vorn {
namespace {

// ---------------------------------------------------------------------------
// Key names.

TEST(KeyNames, EveryKindOfKeyHasItsName) {
  // A key is a pair: a character code with scan 0, or code 0 with a scan code. Codes without a
  // name of their own become "k" or "fn" and the number, held at 140, so 200 gives "k140" and scan
  // 163 gives "fn140". Scan 0 also ends as "fn140", and Ctrl-C has an empty name.
  struct Case {
    int code, scan;
    const char* name;
  } cases[] = {
      {'a', 0, "a"},          {' ', 0, " "},         {'~', 0, "~"},
      {key::kBackspace, 0, "backspace"},             {key::kLineFeed, 0, "lf"},
      {key::kEnter, 0, "enter"},                     {key::kEsc, 0, "esc"},
      {key::kTab, 0, "k9"},   {1, 0, "k1"},          {127, 0, "k127"},
      {139, 0, "k139"},       {140, 0, "k140"},      {200, 0, "k140"},
      {255, 0, "k140"},       {key::kCtrlC, 0, ""},
      {0, scan::kHome, "home"},   {0, scan::kUp, "up"},       {0, scan::kPgUp, "pgup"},
      {0, scan::kLeft, "left"},   {0, scan::kRight, "right"}, {0, scan::kEnd, "end"},
      {0, scan::kDown, "down"},   {0, scan::kPgDn, "pgdn"},   {0, scan::kIns, "ins"},
      {0, scan::kDel, "del"},     {0, scan::kF1, "f1"},       {0, scan::kF8, "f8"},
      {0, scan::kF9, "f9"},       {0, scan::kF10, "f10"},     {0, scan::kF11, "fn133"},
      {0, 104, "fn104"},          {0, 1, "fn1"},              {0, 139, "fn139"},
      {0, 140, "fn140"},          {0, 163, "fn140"},          {0, 0, "fn140"},
  };
  for (const Case& c : cases) EXPECT_EQ(key_name(c.code, c.scan), c.name) << c.code << "," << c.scan;
}

TEST(KeyNames, MouseButtons) {
  // The argument is a bit mask of the buttons held. "m3" stands for the middle button alone as
  // well as for left and right together, and a mask with none of the three bits, such as 8, gives
  // an empty name.
  EXPECT_EQ(button_name(mouse_button::kLeft), "m1");
  EXPECT_EQ(button_name(mouse_button::kRight), "m2");
  EXPECT_EQ(button_name(mouse_button::kLeft | mouse_button::kRight), "m3");
  EXPECT_EQ(button_name(mouse_button::kMiddle), "m3");
  EXPECT_EQ(button_name(7), "m3");
  EXPECT_EQ(button_name(0), "");
  EXPECT_EQ(button_name(8), "");
}

TEST(KeyNames, IsKeyName) {
  // The number after "fn" or "k" may carry a leading blank or sign as long as its value lies in 0
  // to 140, so "fn-0" passes while "k-1" and "fn141" fail.
  const char* yes[] = {"backspace", "lf", "enter", "esc", "home", "up", "pgup", "left",
                       "right", "end", "down", "pgdn", "ins", "del", "f1", "f9", "f10",
                       "m1", "m2", "m3", "fn0", "fn104", "fn140", "k0", "k9", "k140",
                       "k+5", "k 1", "fn-0"};
  const char* no[] = {"a", "q", "", "f0", "f11", "f1x", "fn141", "fn", "fnx", "fn1400",
                      "k141", "k", "kx", "k1400", "k-1", "ENTER", "m4", "m0"};
  for (const char* word : yes) EXPECT_TRUE(is_key_name(word)) << word;
  for (const char* word : no) EXPECT_FALSE(is_key_name(word)) << word;
  EXPECT_FALSE(is_key_name(nullptr));
}

TEST(KeyNames, FixedNamesFollowCaseFolding) {
  // Case folding is a global option. It has to be switched off again, since IsKeyName expects
  // "ENTER" to be refused.
  g_options.case_folding = true;
  EXPECT_TRUE(is_key_name("ENTER"));
  EXPECT_TRUE(is_key_name("Esc"));
  g_options.case_folding = false;
}

// ---------------------------------------------------------------------------
// The console with the recording back end.

class Console : public testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<RecordingBackend>();
    // The raw pointer must be taken before the move, because the unique_ptr is null afterwards.
    // The console then owns the back end, and screen_ only borrows it to feed events and inspect
    // the result.
    screen_ = backend.get();
    console::use_backend(std::move(backend));
    locator_switch_off();
    set_keyboard_interrupt([] { ++interrupts_; });
    interrupts_ = 0;
  }
  // Scrolling and the locator mode are engine state that outlives the fixture, so a test that
  // changed them must not hand them to the next one.
  void TearDown() override {
    set_scroll_off(false);
    locator_switch_off();
  }

  void keys(const std::string& text) {
    // The cast keeps bytes from 0x80 up positive where char is signed; 0x82 must arrive as 130 and
    // not as -126.
    for (char c : text) screen_->feed(InputEvent::key(static_cast<unsigned char>(c)));
  }
  void extended(int scan_code) { screen_->feed(InputEvent::extended(scan_code)); }
  void mouse(int buttons, int column, int line) {
    screen_->feed(InputEvent::mouse_report({buttons, column, line}));
  }
  std::string line(int n) {
    // Shown first, so that the text read from the back end includes what was written last. Lines
    // count from 1, with 25 at the bottom.
    console::show();
    return screen_->line_text(n);
  }

  RecordingBackend* screen_ = nullptr;
  // Static because the interrupt lambda captures nothing and could not reach an instance member.
  // It is shared by the tests, hence the reset in SetUp.
  static int interrupts_;
};
int Console::interrupts_ = 0;

// ---------------------------------------------------------------------------
// read_key.

using ReadKey = Console;

TEST_F(ReadKey, NamesKeysAndEndsAtTheEndOfInput) {
  keys("x\r\x1b");
  extended(scan::kUp);
  std::string name;
  EXPECT_EQ(read_key(name), KeyRead::kKey);
  EXPECT_EQ(name, "x");
  read_key(name);
  EXPECT_EQ(name, "enter");
  read_key(name);
  EXPECT_EQ(name, "esc");
  read_key(name);
  EXPECT_EQ(name, "up");
  // Once the fed events are used up, read_key returns kEnd instead of waiting. Loops that read
  // until something other than kKey comes back rely on this.
  EXPECT_EQ(read_key(name), KeyRead::kEnd);
}

TEST_F(ReadKey, HidesTheCursorWhileWaitingAndRestoresTheScreenShape) {
  // Shape 1 differs from the shape 2 set at the end, so a read that left the cursor in some other
  // shape would show up here.
  set_cursor_shape(1);
  keys("a");
  std::string name;
  read_key(name);
  console::show();
  EXPECT_EQ(screen_->cursor_shape(), 1);
  set_cursor_shape(2);
}

TEST_F(ReadKey, CtrlCRunsTheInterruptStepsAndGivesNothing) {
  // The literal is split because "b" is a hex digit: "\x03b" would be read as one character. The
  // Ctrl-C is used up by the first read, which runs the handler once, and the next read gets "b".
  keys("\x03" "b");
  std::string name;
  EXPECT_EQ(read_key(name), KeyRead::kNothing);
  EXPECT_EQ(interrupts_, 1);
  EXPECT_EQ(read_key(name), KeyRead::kKey);
  EXPECT_EQ(name, "b");
}

TEST_F(ReadKey, MouseButtonsCountOnlyWhileTheLocatorIsOn) {
  // With the locator off, the press and the release are both passed over, and the same read_key
  // call goes on to the "k" behind them.
  mouse(mouse_button::kLeft, 5, 5);
  mouse(0, 5, 5);
  keys("k");
  std::string name;
  read_key(name);
  EXPECT_EQ(name, "k");

  locator_switch_on();
  EXPECT_TRUE(screen_->mouse_reporting());
  mouse(mouse_button::kLeft, 5, 5);
  mouse(0, 5, 5);
  mouse(mouse_button::kRight, 6, 5);
  mouse(0, 6, 5);
  mouse(mouse_button::kMiddle, 7, 5);
  mouse(0, 7, 5);
  // Both held: the second press counts with the first still down.
  mouse(mouse_button::kLeft, 8, 5);
  mouse(mouse_button::kLeft | mouse_button::kRight, 8, 5);
  std::vector<std::string> names;
  while (read_key(name) == KeyRead::kKey) names.push_back(name);
  // Five presses give five names and the releases give none. The last two come from column 8: left
  // alone is "m1", then left with right added is "m3".
  EXPECT_EQ(names, (std::vector<std::string>{"m1", "m2", "m3", "m1", "m3"}));
  EXPECT_EQ(locator_mode(), LocatorMode::kIdle);
  EXPECT_TRUE(screen_->mouse_reporting());
  locator_switch_off();
  EXPECT_FALSE(screen_->mouse_reporting());
}

TEST_F(ReadKey, TheLocatorModeMachine) {
  // Switching on leads to kIdle, showing the pointer to kKeyWait, and hiding it back to kIdle. If
  // locator_begin_read comes before the showing, the state is kReadWait instead, and hiding
  // returns to the mode that held before the read.
  locator_switch_on();
  locator_show_pointer();
  EXPECT_EQ(locator_mode(), LocatorMode::kKeyWait);
  locator_hide_pointer();
  EXPECT_EQ(locator_mode(), LocatorMode::kIdle);
  // read -loc from idle and from off gives the mode back.
  locator_begin_read();
  locator_show_pointer();
  EXPECT_EQ(locator_mode(), LocatorMode::kReadWait);
  locator_hide_pointer();
  EXPECT_EQ(locator_mode(), LocatorMode::kIdle);
  locator_switch_off();
  // Started from off, the read turns mouse reporting on by itself, so hiding the pointer has to
  // turn it off again as well as restore kOff.
  locator_begin_read();
  EXPECT_TRUE(screen_->mouse_reporting());
  locator_hide_pointer();
  EXPECT_EQ(locator_mode(), LocatorMode::kOff);
  EXPECT_FALSE(screen_->mouse_reporting());
  // Hiding when idle switches off; the end of the run always does.
  locator_switch_on();
  locator_hide_pointer();
  EXPECT_EQ(locator_mode(), LocatorMode::kOff);
  locator_switch_on();
  locator_show_pointer();
  locator_shutdown();
  EXPECT_EQ(locator_mode(), LocatorMode::kOff);
  EXPECT_FALSE(screen_->mouse_reporting());
}

TEST_F(ReadKey, ThePointerFollowsTheReportsAndMovesToACell) {
  locator_switch_on();
  int column = 0, row = 0;
  locator_pointer_cell(column, row);
  EXPECT_EQ(column, 1);
  EXPECT_EQ(row, 1);
  // Feeding only queues the report. The pointer moves and the button counts as held once read_key
  // has taken the event, and the button stays held because no release follows.
  mouse(mouse_button::kLeft, 30, 12);
  std::string name;
  read_key(name);
  locator_pointer_cell(column, row);
  EXPECT_EQ(column, 30);
  EXPECT_EQ(row, 12);
  EXPECT_EQ(locator_buttons(), mouse_button::kLeft);
  locator_move_pointer(80, 25);
  locator_pointer_cell(column, row);
  EXPECT_EQ(column, 80);
  EXPECT_EQ(row, 25);
}

TEST_F(ReadKey, WaitingForTheButtonsToBeReleasedKeepsAKey) {
  locator_switch_on();
  mouse(mouse_button::kLeft, 2, 2);
  std::string name;
  read_key(name);
  EXPECT_EQ(locator_buttons(), mouse_button::kLeft);
  keys("z");
  // The wait meets a key before any release, so it must return with the button still held and
  // leave "z" for the next read_key. The second wait below finds the release and ends with no
  // button held.
  wait_for_buttons_released();
  EXPECT_EQ(read_key(name), KeyRead::kKey);
  EXPECT_EQ(name, "z");
  mouse(0, 2, 2);
  wait_for_buttons_released();
  EXPECT_EQ(locator_buttons(), 0);
}

// read -loc: the text under the pointer where a button was pressed.
class ReadLocation : public Console {
 protected:
  // Runs `read -loc $w` with the words after it; the value stored in w.
  std::string read_location(std::vector<std::string> words = {}) {
    // The command sees an empty string before and after its words. The count passed is one less
    // than the number of tokens, so it includes the leading empty string but not the closing one.
    std::vector<std::string> text = {"", "read", "-loc", "$w"};
    text.insert(text.end(), words.begin(), words.end());
    text.push_back("");
    std::vector<char*> tok;
    // The tokens point into the strings of text, so text must be complete before this loop and
    // stay unchanged until the command returns.
    for (std::string& word : text) tok.push_back(word.data());
    // A value known in advance tells a command that stored nothing from one that stored an empty
    // text, as a click on a blank does.
    var_store("$w", "(none)");
    EXPECT_EQ(cmd_read(static_cast<int>(tok.size()) - 1, tok.data()), 0);
    char value[128] = {};
    var_read("$w", value, 120);
    return value;
  }
  void text_at(int column, int line, const std::string& text) {
    console::gotoxy(column, line);
    console::write_text(text.data(), text.size());
  }
};

TEST_F(ReadLocation, TheWordUnderAClickOrTheNameOfAKey) {
  // The text starts at column 10, so "alpha," covers columns 12 to 17 and "beta" 19 to 22. A click
  // at 16 gives the word with its comma. With "," as separator, a click at 20 gives all that
  // follows the comma, without the blanks at its ends but with the two inside.
  text_at(10, 3, "  alpha, beta  gamma ");
  mouse(mouse_button::kLeft, 16, 3);
  mouse(0, 16, 3);
  EXPECT_EQ(read_location(), "alpha,");
  mouse(mouse_button::kRight, 20, 3);
  EXPECT_EQ(read_location({"by", ","}), "beta  gamma");
  // The release must come before the next press, because a button that is already down does not
  // count as a new click.
  mouse(0, 20, 3);
  mouse(mouse_button::kLeft, 10, 3);  // a blank
  EXPECT_EQ(read_location(), "");
  mouse(0, 10, 3);
  mouse(mouse_button::kLeft, 12, 3);
  EXPECT_EQ(read_location({"by", "'char'"}), "a");
  keys("\x1b");
  EXPECT_EQ(read_location(), "esc");
  EXPECT_EQ(locator_mode(), LocatorMode::kOff);
  EXPECT_FALSE(screen_->mouse_reporting());
}

TEST_F(ReadLocation, AButtonHeldBeforeTheReadingIsNoClick) {
  locator_switch_on();
  text_at(1, 2, "first second");
  mouse(mouse_button::kLeft, 2, 2);
  std::string name;
  // This leaves the left button marked as held when the reading starts. The release at column 2
  // must then be skipped, and only the new press at column 9, inside "second" at columns 7 to 12,
  // counts.
  read_key(name);  // the button is still held
  mouse(0, 2, 2);
  mouse(mouse_button::kLeft, 9, 2);
  EXPECT_EQ(read_location(), "second");
  EXPECT_EQ(locator_mode(), LocatorMode::kIdle);
}

// Options of read and sel that the host takes through hooks 14 and 15.
class HostOptions : public testing::Test {
 protected:
  // The hooks and the reported flag are global. A flag left set would keep the next error from
  // being thrown, and a hook left in place would answer for other tests.
  void TearDown() override {
    g_errors.reported = false;
    engine_set_hook(kHookReadOption, nullptr);
    engine_set_hook(kHookSelOption, nullptr);
  }
  // Takes the words by value, since it adds the empty strings at both ends itself. The count
  // leaves out the closing one, as in read_location.
  static int run(int (*command)(int, char**), std::vector<std::string> words) {
    words.insert(words.begin(), "");
    words.push_back("");
    std::vector<char*> tok;
    for (std::string& word : words) tok.push_back(word.data());
    return command(static_cast<int>(tok.size()) - 1, tok.data());
  }
  // Static, so that the hook lambdas, which capture nothing, can write to it.
  static std::string seen_;
};
std::string HostOptions::seen_;

TEST_F(HostOptions, Hook14GetsTheOptionAndTheVariableName) {
  testing::internal::CaptureStderr();
  g_errors.reported = false;
  EXPECT_THROW(run(cmd_read, {"read", "-host", "$v"}), RecoveryJump);  // no hook: unknown
  // The hook gets the option without its dash in text1 and the variable name in buffer. Returning
  // 0 means the option was handled; with 1 the command reports it as unknown, just as it does when
  // no hook is set.
  engine_set_hook(kHookReadOption, [](HookArgs& args) -> int16_t {
    seen_ = std::string(args.text1) + " " + args.buffer;
    return std::string(args.text1) == "host" ? 0 : 1;
  });
  EXPECT_EQ(run(cmd_read, {"read", "-host", "$v", "more"}), 0);
  EXPECT_EQ(seen_, "host $v");
  g_errors.reported = false;  // a new statement
  EXPECT_THROW(run(cmd_read, {"read", "-other", "$v"}), RecoveryJump);
  const std::string errors = testing::internal::GetCapturedStderr();
  EXPECT_NE(errors.find("Unknown command option"), std::string::npos) << errors;
}

TEST_F(HostOptions, Hook15GetsTheOptionAndTheWordsAfterIt) {
  // The count and the tokens start after the option itself, so "dark" is token 0 and the count is
  // 2.
  engine_set_hook(kHookSelOption, [](HookArgs& args) -> int16_t {
    seen_ = std::string(args.text1) + ":" + std::to_string(args.count) + ":" + args.tokens[0] +
            "," + args.tokens[1];
    return 0;
  });
  EXPECT_EQ(run(cmd_sel, {"sel", "-colours", "dark", "wide"}), 0);
  EXPECT_EQ(seen_, "colours:2:dark,wide");
}

// ---------------------------------------------------------------------------
// Locator coordinates and the text under the pointer.

TEST(Locator, CellsAndPoints) {
  EXPECT_EQ(point_of_cell(1, 1).x, 0);
  EXPECT_EQ(point_of_cell(1, 1).y, 0);
  EXPECT_EQ(point_of_cell(80, 25).x, 639);
  EXPECT_EQ(point_of_cell(80, 25).y, 199);
  // Cells are spread so that the first lies at 0 and the last at 639. Column 40 is 39 of 79 steps
  // along: 39 * 639 / 79 is about 315.4, which gives 315.
  EXPECT_EQ(point_of_cell(40, 13).x, 315);
  for (int column = 1; column <= 80; ++column)
    for (int row = 1; row <= 25; ++row) {
      int c = 0, r = 0;
      // Points are whole numbers, so the fraction is lost on the way there. Each of the 2000 cells
      // must still come back as itself.
      cell_of_point(point_of_cell(column, row), c, r);
      ASSERT_EQ(c, column);
      ASSERT_EQ(r, row);
    }
}

TEST(Locator, TextUnderThePointer) {
  // Indexes count from 0: "name:" is at 2 to 6, "Smith," at 8 to 13, and the bars are at 20 and
  // 30. A position on a blank, a punctuation mark or the separator gives an empty text in the
  // matching mode, and blanks inside a field are kept.
  const std::string line = "  name: Smith, John |  Paris  |" + std::string(49, ' ');
  ASSERT_EQ(line.size(), 80u);
  struct Case {
    int index;
    LocateBy by;
    char separator;
    std::string text;
  } cases[] = {
      {4, LocateBy::kWord, 0, "name:"},
      {2, LocateBy::kWord, 0, "name:"},
      {1, LocateBy::kWord, 0, ""},
      {9, LocateBy::kWord, 0, "Smith,"},
      {8, LocateBy::kChar, 0, "S"},
      {9, LocateBy::kPunct, 0, " Smith"},
      {6, LocateBy::kPunct, 0, ""},
      {15, LocateBy::kSeparator, ',', " John |  Paris  |" + std::string(49, ' ')},
      {9, LocateBy::kSeparator, ',', "  name: Smith"},
      {13, LocateBy::kSeparator, ',', ""},
      {24, LocateBy::kSeparator, '|', "  Paris  "},
      {0, LocateBy::kLine, 0, line},
  };
  for (const Case& c : cases)
    EXPECT_EQ(locate_text(line, c.index, c.by, c.separator), c.text) << c.index;
  std::string boxed(80, ' ');
  // Byte 0xB3 is the vertical line of CP437. It bounds the text for kGraph, and pointing at the
  // line itself gives nothing.
  boxed.replace(0, 12, "\xb3 one two \xb3");
  EXPECT_EQ(locate_text(boxed, 3, LocateBy::kGraph, 0), " one two ");
  EXPECT_EQ(locate_text(boxed, 0, LocateBy::kGraph, 0), "");
  EXPECT_EQ(locate_text(boxed, 79, LocateBy::kWord, 0), "");
}

// ---------------------------------------------------------------------------
// The line editor.

class LineEditing : public Console {
 protected:
  // Prints the prompt on the last line and edits one line.
  bool edit(std::string& out) {
    // The prompt takes columns 1 to 6 of the bottom line, so editing starts at column 7. The line
    // is cleared first because text from an earlier edit may still be there.
    goto_bottom_line();
    console::clreol();
    console::write_text("vorn> ", 6);
    LineEditor editor(LineEditor::Use::kPrompt, history_);
    return editor.edit(out);
  }
  std::string typed(const std::string& text) {
    keys(text);
    std::string out;
    EXPECT_TRUE(edit(out));
    return out;
  }
  // Each test starts with an empty history of its own, which lasts across the edits made within
  // that test.
  CommandHistory history_;
};

TEST_F(LineEditing, TypedTextIsEchoedAndDelivered) {
  EXPECT_EQ(typed("echo hi\r"), "echo hi\n");
  // Enter scrolls the screen by one, so the finished line is found on 24 and the bottom line is
  // blank. The delivered text ends in "\n" whether "\r" or "\n" was typed.
  EXPECT_EQ(line(24), "vorn> echo hi");
  EXPECT_EQ(line(25), "");
  EXPECT_EQ(typed("a\n"), "a\n");
}

TEST_F(LineEditing, LeftInsOverwriteDelAndHomeEditTheLine) {
  keys("helo");
  extended(scan::kLeft);
  keys("l");  // insert: hello
  extended(scan::kHome);
  // Ins switches from inserting to overwriting. "J" replaces the "h" and leaves the cursor on "e";
  // Right moves it to the first "l", which Del removes. At the end of the line "!" is added even
  // though overwriting is on.
  extended(scan::kIns);
  keys("J");  // overwrite: Jello
  extended(scan::kRight);
  extended(scan::kDel);  // Jelo
  extended(scan::kEnd);
  keys("!\r");
  std::string out;
  ASSERT_TRUE(edit(out));
  EXPECT_EQ(out, "Jelo!\n");
  EXPECT_EQ(line(24), "vorn> Jelo!");
}

TEST_F(LineEditing, BackspaceEscAndTheCursorLimits) {
  keys("abc\x08\x08x");  // ax
  extended(scan::kLeft);
  extended(scan::kLeft);
  extended(scan::kLeft);  // not before the start
  keys("<");
  extended(scan::kEnd);
  extended(scan::kRight);  // not after the end
  keys(">\r");
  std::string out;
  ASSERT_TRUE(edit(out));
  EXPECT_EQ(out, "<ax>\n");
  // Esc empties the line without ending the edit, so only what is typed after it is delivered.
  EXPECT_EQ(typed("gone\x1bkept\r"), "kept\n");
  EXPECT_EQ(line(24), "vorn> kept");
}

TEST_F(LineEditing, CtrlArrowsMoveByWords) {
  keys("one two  three");
  extended(scan::kCtrlLeft);  // before three
  keys("[");
  // The cursor stands just after the "[", so this first step only reaches the start of "[three",
  // and a second one is needed to get to "two". Words are parted by blanks alone; a bracket
  // belongs to its word.
  extended(scan::kCtrlLeft);
  extended(scan::kCtrlLeft);  // before two
  keys("(");
  extended(scan::kCtrlRight);  // before [three
  keys(")");
  extended(scan::kHome);
  extended(scan::kCtrlRight);  // before (two
  keys("|\r");
  std::string out;
  ASSERT_TRUE(edit(out));
  EXPECT_EQ(out, "one |(two  )[three\n");
}

TEST_F(LineEditing, BlanksAroundTheLineAreDroppedAndABlankLineIsEmpty) {
  EXPECT_EQ(typed("  set a  \r"), "set a\n");
  // A line of blanks is delivered as a bare newline and is not stored, so the history still holds
  // one entry.
  EXPECT_EQ(typed("    \r"), "\n");
  EXPECT_EQ(history_.size(), 1);
  EXPECT_EQ(history_.entry(0), "set a");
}

TEST_F(LineEditing, TheLineStopsBeforeTheLastColumn) {
  // Of the 100 characters the last 28 find no room and are dropped, but the Enter behind them
  // still ends the line.
  keys(std::string(100, 'x') + "\r");
  std::string out;
  ASSERT_TRUE(edit(out));
  EXPECT_EQ(out, std::string(72, 'x') + "\n");  // columns 7 to 78
  EXPECT_EQ(line(24), "vorn> " + std::string(72, 'x'));
}

TEST_F(LineEditing, UpAndDownBrowseTheHistory) {
  typed("first\r");
  typed("second\r");
  extended(scan::kUp);
  extended(scan::kUp);
  extended(scan::kUp);  // no older entry
  // Editing a recalled entry does not change it: "first!" is stored as a new entry in front of
  // "second" and "first". That is why the next two steps up give "first!" and then "second".
  keys("!\r");
  std::string out;
  ASSERT_TRUE(edit(out));
  EXPECT_EQ(out, "first!\n");
  extended(scan::kUp);  // first!
  extended(scan::kUp);  // second
  extended(scan::kDown);  // first!
  extended(scan::kDown);  // back to an empty line
  extended(scan::kDown);  // nothing
  keys("new\r");
  ASSERT_TRUE(edit(out));
  EXPECT_EQ(out, "new\n");
}

TEST_F(LineEditing, UpWithAnEmptyHistoryAndDownWithoutUpDoNothing) {
  keys("ab");
  extended(scan::kUp);
  extended(scan::kDown);
  keys("\r");
  std::string out;
  ASSERT_TRUE(edit(out));
  EXPECT_EQ(out, "ab\n");
}

TEST_F(LineEditing, TheEndOfInputAndCtrlDOnAnEmptyLineEndTheInput) {
  // Input that ends before Enter makes edit return false, even with text on the line.
  keys("cut off");
  std::string out;
  EXPECT_FALSE(edit(out));
  keys("\x04");
  EXPECT_FALSE(edit(out));
  keys("ab\x04\r");  // Ctrl-D with text is ignored
  ASSERT_TRUE(edit(out));
  EXPECT_EQ(out, "ab\n");
  // Byte 0x1A, which is Ctrl-Z, ends the input on an empty line in the same way as Ctrl-D.
  keys("\x1a");
  EXPECT_FALSE(edit(out));
}

TEST_F(LineEditing, CtrlCDropsTheLineAndRunsTheInterruptSteps) {
  // Split because "d" is a hex digit. Ctrl-C does not make edit return: it goes on with an empty
  // line, and the single Enter delivers "d".
  keys("abc\x03" "d\r");
  std::string out;
  ASSERT_TRUE(edit(out));
  EXPECT_EQ(out, "d\n");
  EXPECT_EQ(interrupts_, 1);
  // The dropped line was scrolled up twice, once by Ctrl-C and once by Enter. It did not enter the
  // history, so entry 1 is past the end and reads as empty.
  EXPECT_EQ(line(23), "vorn> abc");
  EXPECT_EQ(history_.entry(0), "d");
  EXPECT_EQ(history_.entry(1), "");
}

TEST_F(LineEditing, WithScrollingOffThePromptStaysOnOneLine) {
  set_scroll_off(true);
  typed("first\r");
  EXPECT_EQ(line(25), "");
  EXPECT_EQ(line(24), "");
  keys("x");
  std::string out;
  EXPECT_FALSE(edit(out));
  EXPECT_EQ(line(25), "vorn> x");
  EXPECT_EQ(line(24), "");
}

// A CP437 character takes one column and reaches the statement in UTF-8.
TEST_F(LineEditing, TabsAndCp437CharactersAreKept) {
  keys("a\tb\x82\r");
  std::string out;
  ASSERT_TRUE(edit(out));
  EXPECT_EQ(out, "a\tb\xC3\xA9\n");
  // The tab shows as one blank but is delivered as a tab; byte 0x82 stays a single cell and is
  // delivered as two bytes.
  EXPECT_EQ(line(24), "vorn> a b\x82");
}

TEST_F(LineEditing, AnInputLineKeepsItsBlanksAndStaysOutOfTheHistory) {
  goto_bottom_line();
  keys(" x \r");
  // The same editor in its other use: the blanks at both ends stay, and nothing is added to the
  // history passed in.
  LineEditor editor(LineEditor::Use::kInput, history_);
  std::string out;
  ASSERT_TRUE(editor.edit(out));
  EXPECT_EQ(out, " x \n");
  EXPECT_EQ(history_.size(), 0);
}

// ---------------------------------------------------------------------------
// The history.

TEST(History, TheSameLineIsKeptOnceAndThe26thDropsTheOldest) {
  CommandHistory history;
  history.add("a");
  history.add("b");
  // Adding "a" again moves it to the front instead of storing it twice; an empty line is ignored.
  history.add("a");
  EXPECT_EQ(history.size(), 2);
  EXPECT_EQ(history.entry(0), "a");
  EXPECT_EQ(history.entry(1), "b");
  history.add("");
  EXPECT_EQ(history.size(), 2);
  history.clear();
  for (int i = 1; i <= 26; ++i) history.add("line " + std::to_string(i));
  EXPECT_EQ(history.size(), 25);
  EXPECT_EQ(history.entry(0), "line 26");
  EXPECT_EQ(history.entry(24), "line 2");
  EXPECT_EQ(history.entry(25), "");
  // An entry met again moves to the front; nothing drops.
  history.add("line 10");
  EXPECT_EQ(history.size(), 25);
  EXPECT_EQ(history.entry(0), "line 10");
  EXPECT_EQ(history.entry(24), "line 2");
}

TEST(History, EqualityFollowsCaseFolding) {
  CommandHistory history;
  g_options.case_folding = true;
  history.add("Echo");
  history.add("echo");
  g_options.case_folding = false;
  // With folding on, the two spellings count as one line, and the later spelling is the one kept.
  EXPECT_EQ(history.size(), 1);
  EXPECT_EQ(history.entry(0), "echo");
}

class HistoryFile : public testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the X characters, so this must be a writable array. The
    // history file itself is not created, and each test begins without one.
    char pattern[] = "/tmp/vorn-history-XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    path_ = dir_ + "/history";
    command_history().clear();
  }
  void TearDown() override {
    command_history().clear();
    load_history_file(nullptr);
    std::string cleanup = "rm -rf '" + dir_ + "'";
    EXPECT_EQ(std::system(cleanup.c_str()), 0);
  }
  static std::string contents(const std::string& path) {
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  }
  std::string dir_, path_;
};

TEST_F(HistoryFile, WrittenOldestFirstWithMode0600AndReadBack) {
  // save_history_file takes no path and writes to the one given here, so this call must come first
  // even though there is no file to read yet.
  load_history_file(path_.c_str());  // absent: nothing, no message
  command_history().add("one");
  command_history().add("two");
  save_history_file();
  // Oldest first in the file means that adding the lines in order on reading makes the newest
  // entry 0 again.
  EXPECT_EQ(contents(path_), "one\ntwo\n");
  struct stat info {};
  ASSERT_EQ(stat(path_.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u);
  command_history().clear();
  load_history_file(path_.c_str());
  EXPECT_EQ(command_history().entry(0), "two");
  EXPECT_EQ(command_history().entry(1), "one");
}

TEST_F(HistoryFile, ReadingKeepsTheLast25DifferentLines) {
  // The temporary stream is destroyed at the end of the statement, which closes the file before it
  // is loaded. The carriage return and the empty line disappear, the second "a" moves ahead of
  // "b", and the 300 characters are cut to 119.
  std::ofstream(path_) << "a\r\n\nb\na\n" << std::string(300, 'x') << "\n";
  load_history_file(path_.c_str());
  EXPECT_EQ(command_history().size(), 3);
  EXPECT_EQ(command_history().entry(0), std::string(119, 'x'));
  EXPECT_EQ(command_history().entry(1), "a");
  EXPECT_EQ(command_history().entry(2), "b");
}

TEST_F(HistoryFile, ASymbolicLinkIsNeverFollowed) {
  const std::string target = dir_ + "/target";
  std::ofstream(target) << "secret\n";
  ASSERT_EQ(symlink(target.c_str(), path_.c_str()), 0);
  testing::internal::CaptureStderr();
  load_history_file(path_.c_str());
  command_history().add("typed");
  save_history_file();
  const std::string messages = testing::internal::GetCapturedStderr();
  // The one entry is the line added here, so nothing was read through the link, and the unchanged
  // target shows that saving did not write through it either.
  EXPECT_EQ(command_history().size(), 1);
  EXPECT_EQ(contents(target), "secret\n");
  EXPECT_NE(messages.find("symbolic link"), std::string::npos) << messages;
}

TEST_F(HistoryFile, ADirectoryIsRefused) {
  ASSERT_EQ(mkdir(path_.c_str(), 0700), 0);
  // The capture spans both calls, so the message may come from the loading or from the saving.
  testing::internal::CaptureStderr();
  load_history_file(path_.c_str());
  save_history_file();
  const std::string messages = testing::internal::GetCapturedStderr();
  EXPECT_NE(messages.find("not a regular file"), std::string::npos) << messages;
}

}  // namespace
}  // namespace vorn
