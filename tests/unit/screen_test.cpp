// The screen commands over the recording console: the joining table and
// the strokes, the simple charset (which no script can choose before sel
// exists), boxes made with -cen, the character set and cursor settings,
// and drawing into the buffer.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "engine/commands/screen_commands.h"
#include "engine/frame/errors.h"
#include "engine/frame/execution_context.h"
#include "engine/frame/options.h"
#include "engine/screen/console.h"
#include "engine/screen/recording_backend.h"
#include "engine/screen/screen.h"

namespace vorn {
namespace {

// A statement's words as the tokenizer leaves them: slot 0, the words, and
// the empty text after the last.
class Words {
 public:
  // All texts are stored before the first pointer is taken. A growing vector moves its strings,
  // and short strings hold their characters inside themselves, so earlier pointers would dangle.
  explicit Words(const std::string& line) {
    texts_.push_back("");
    std::istringstream in(line);
    for (std::string w; in >> w;) texts_.push_back(w);
    texts_.push_back("");
    for (std::string& t : texts_) tok_.push_back(t.data());
  }
  // The index of the empty last text, not the number of entries: "mov 5 1" makes five entries and
  // a count of 4.
  int count() const { return static_cast<int>(tok_.size()) - 1; }
  char** tok() { return tok_.data(); }

 private:
  std::vector<std::string> texts_;
  std::vector<char*> tok_;
};

class Screen : public testing::Test {
 protected:
  // Charset, position, box span and outputs are global and outlive a test, so each test starts by
  // setting them again.
  void SetUp() override {
    auto backend = std::make_unique<RecordingBackend>();
    // The plain pointer must be taken before the move hands the backend to the console; it is for
    // looking only and never deleted here.
    recording_ = backend.get();
    console::use_backend(std::move(backend));
    reset_screen_defaults();
    set_charset(0);
    set_move_position(1, 1);
    set_box_span(0);
    g_ctx.base_output = g_ctx.current_output = console_stream();
  }
  void TearDown() override { set_charset(0); }

  // Runs a screen statement; the error line it printed, if any.
  std::string run(const std::string& line) {
    Words words(line);
    // Cleared for each statement, so that an error reported by an earlier one does not affect this
    // one.
    g_errors = ErrorFlags{};
    testing::internal::CaptureStderr();
    // A reported error leaves the command by throwing RecoveryJump. Catching it here lets the
    // capture of stderr end properly, and the text becomes the result.
    try {
      EXPECT_EQ(screen_command(words.count(), words.tok()), 0) << line;
    } catch (RecoveryJump&) {
    }
    return testing::internal::GetCapturedStderr();
  }

  // The recording holds only what was shown, so show() must come before the cell is read. The mask
  // drops the attribute in the high byte.
  int character_at(int x, int y) const {
    console::show();
    return recording_->cell(x, y) & 0xFF;
  }

  RecordingBackend* recording_ = nullptr;
};

// A join needs at least one vertical and one horizontal side. Straight runs, single sides and no
// sides give 'X', the answer for no join.
TEST_F(Screen, JoinTableOfTheGraphicCharset) {
  struct Case {
    bool up, down, left, right;
    int character;
  } cases[] = {
      {true, true, true, true, 197},    {true, true, false, true, 195},
      {true, true, true, false, 180},   {false, true, true, true, 194},
      {true, false, true, true, 193},   {false, true, false, true, 218},
      {false, true, true, false, 191},  {true, false, false, true, 192},
      {true, false, true, false, 217},  {true, true, false, false, 'X'},
      {false, false, true, true, 'X'},  {false, false, false, false, 'X'},
      {true, false, false, false, 'X'},
  };
  for (const Case& c : cases)
    EXPECT_EQ(join_character(c.up, c.down, c.left, c.right), c.character)
        << c.up << c.down << c.left << c.right;
}

// Unlike the graphic charset, one side is enough for '+' here; only a call with no sides gives
// 'X'.
TEST_F(Screen, JoinsOfTheSimpleCharset) {
  set_charset(1);
  EXPECT_EQ(join_character(true, false, false, false), '+');
  EXPECT_EQ(join_character(false, false, false, false), 'X');
  EXPECT_TRUE(has_vertical_stroke('|', 7));
  EXPECT_TRUE(has_vertical_stroke('+', 7));
  EXPECT_FALSE(has_vertical_stroke('-', 7));
  EXPECT_TRUE(has_horizontal_stroke('-', 7));
  EXPECT_FALSE(has_horizontal_stroke(196, 7));  // graphic characters do not count
}

TEST_F(Screen, StrokesOfTheGraphicCharset) {
  const int vertical[] = {179, 197, 195, 180, 194, 193, 218, 191, 192, 217};
  for (int c : vertical) EXPECT_TRUE(has_vertical_stroke(c, 7)) << c;
  EXPECT_FALSE(has_vertical_stroke(196, 7));
  EXPECT_FALSE(has_vertical_stroke(186, 7));  // double lines do not join
  EXPECT_TRUE(has_horizontal_stroke(196, 7));
  EXPECT_FALSE(has_horizontal_stroke(179, 7));
  // In the background colour a line character is no line.
  EXPECT_FALSE(has_vertical_stroke(179, 0));
}

TEST_F(Screen, SimpleCharsetLinesAndBoxes) {
  set_charset(1);
  // The order matters: the vertical line covers rows 1 to 3 of column 5, and the horizontal one
  // then crosses it in row 2, where the '+' must appear.
  run("mov 5 1");
  run("lin -ver 3");
  run("mov 1 2");
  run("lin -hor 8");
  EXPECT_EQ(character_at(5, 2), '+');
  EXPECT_EQ(character_at(1, 2), '-');
  EXPECT_EQ(character_at(5, 3), '|');
  // The numbers are column, row, width and height.
  run("box 10 5 4 3");
  EXPECT_EQ(character_at(10, 5), '+');
  EXPECT_EQ(character_at(11, 5), '-');
  EXPECT_EQ(character_at(10, 6), '|');
}

TEST_F(Screen, CentredBoxIsSingleLineGraphicWhateverCharsetAndStyle) {
  set_charset(1);
  run("box -style double");
  run("box -cen 20 4");
  // x = |80 - 20| / 2, y = |24 - 4| / 2
  EXPECT_EQ(character_at(30, 10), 218);
  // The right edge is 30 + 20 - 1 = 49 and the bottom 10 + 4 - 1 = 13. Neither the simple charset
  // nor the double style set above may show in the characters.
  EXPECT_EQ(character_at(31, 10), 196);
  EXPECT_EQ(character_at(49, 10), 191);
  EXPECT_EQ(character_at(30, 13), 192);
  EXPECT_EQ(character_at(49, 11), 179);
}

TEST_F(Screen, CharsetAndCursorSettings) {
  // Returns the error line if one was printed, else the status as text, so one comparison covers
  // both outcomes.
  auto settings = [](const std::string& line) {
    Words words(line);
    g_errors = ErrorFlags{};
    testing::internal::CaptureStderr();
    int status = 0;
    try {
      status = screen_settings(words.count(), words.tok());
    } catch (RecoveryJump&) {
    }
    std::string error = testing::internal::GetCapturedStderr();
    return error.empty() ? std::to_string(status) : error;
  };
  EXPECT_EQ(settings("sel -charset simple"), "0");
  EXPECT_EQ(screen_state().charset, 1);
  EXPECT_EQ(settings("sel -charset graphic"), "0");
  EXPECT_EQ(screen_state().charset, 0);
  EXPECT_EQ(settings("sel -charset fancy"), "!? - Unknown character set 'fancy' ( From : console )\n");
  // Numbers may carry trailing characters: "1x" counts as 1.
  struct Case {
    const char* word;
    int shape;
  } shapes[] = {{"off", 0}, {"0", 0}, {"solid", 1}, {"1x", 1}, {"on", 2}, {"2", 2}, {"normal", 2}};
  for (const Case& c : shapes) {
    EXPECT_EQ(settings(std::string("sel -curs ") + c.word), "0") << c.word;
    EXPECT_EQ(screen_state().cursor, c.shape) << c.word;
    // The shape reaches the backend only through show(), so the setting and the recorded shape are
    // checked separately.
    console::show();
    EXPECT_EQ(recording_->cursor_shape(), c.shape) << c.word;
  }
  EXPECT_EQ(settings("sel -curs blink"), "!? - Unknown cursor type 'blink' ( From : console )\n");
  EXPECT_EQ(settings("sel -curs"), "!? - Wrong argument count ( From : console )\n");
  // A word that screen_settings does not handle gives -1 without an error line, unlike a bad value
  // for a known word.
  EXPECT_EQ(settings("sel -prom x"), "-1");
}

TEST_F(Screen, BufferingKeepsTheScreenUntilFlush) {
  // While buffering is on, drawing changes what read_cell sees but not what the backend shows; the
  // flush brings the two together.
  run("scr -buf on");
  run("mov 3 3");
  run("lin -hor 5");
  EXPECT_EQ(character_at(3, 3), ' ');
  EXPECT_EQ(read_cell(3, 3).character, 196);
  EXPECT_EQ(read_cell(3, 3).attribute_value, 0x0700);  // the attribute times 256
  run("scr -flush");
  EXPECT_EQ(character_at(3, 3), 196);
  run("scr -buf off");
  EXPECT_EQ(read_cell(3, 3).attribute_value, 0x07);
}

TEST_F(Screen, ReadCellOutsideTheAreaIsZero) {
  for (auto [x, y] : {std::pair{0, 1}, {81, 1}, {1, 0}, {1, 25}}) {
    EXPECT_EQ(read_cell(x, y).character, 0);
    EXPECT_EQ(read_cell(x, y).attribute_value, 0);
  }
}

TEST_F(Screen, InvertingSwapsColoursKeepsBlinkDropsIntensity) {
  // The foreground E loses its intensity bit and becomes 6, then trades places with background 1,
  // giving 0x61.
  EXPECT_EQ(invert_cell(0x1E41), 0x6141);  // yellow on blue: blue on brown
  EXPECT_EQ(invert_cell(0x0741), 0x7041);
  // Blink, 0x80, stays where it is; foreground F becomes background 7, giving 0xF0.
  EXPECT_EQ(invert_cell(0x8F41), 0xF041);
}

TEST_F(Screen, BoxSpanWidensAndShortensBoxes) {
  set_box_span(1);
  run("box 1 1 4 3");
  // Width and height 5 and 4; the bottom limit of heights drops by one.
  EXPECT_EQ(character_at(5, 1), 191);
  EXPECT_EQ(character_at(1, 4), 192);
  run("box 1 20 4 30");
  EXPECT_EQ(character_at(1, 23), 192);
}

TEST_F(Screen, StatusListingUsesThePathSeparator) {
  // Options and output are global, so both are put back before the captured text is checked; a
  // failed check can then no longer skip that. The output must also stop pointing at the file
  // before it is closed.
  const char saved = g_options.path_sep;
  g_options.path_sep = '.';
  FILE* capture = std::tmpfile();
  g_ctx.current_output = capture;
  EXPECT_EQ(print_screen_status("scr"), 0);
  EXPECT_EQ(print_screen_status("sc"), -1);
  g_ctx.current_output = g_ctx.base_output;
  g_options.path_sep = saved;
  std::rewind(capture);
  char line[80];
  std::vector<std::string> lines;
  while (std::fgets(line, sizeof line, capture)) lines.push_back(line);
  std::fclose(capture);
  ASSERT_EQ(lines.size(), 14u);
  EXPECT_EQ(lines[0], "scr.boxstyle\t1\n");
  EXPECT_EQ(lines[3], "scr.color.back\t0\n");
  EXPECT_EQ(lines[13], "scr.sel.ycoord\t1\n");
}

}  // namespace
}  // namespace vorn
