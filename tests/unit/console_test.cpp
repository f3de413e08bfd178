// The console over the recording back end: text written reaches the cells
// the back end was shown, keys and mouse reports come back as fed; and the
// decoder that turns terminal bytes into keys and mouse reports.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/screen/console.h"
#include "engine/screen/key_codes.h"
#include "engine/screen/key_decoder.h"
#include "engine/screen/recording_backend.h"
#include "engine/screen/stdin_input.h"

namespace vorn {
namespace {

// Puts a fresh RecordingBackend under the console before the test body runs. Tests write through
// the console functions or feed events into recording_, then look at what comes out at the other
// end; show() has to come before a look at the cells.
class RecordingConsole : public testing::Test {
 protected:
  void SetUp() override {
    auto backend = std::make_unique<RecordingBackend>();
    // Taken before the move, which leaves backend empty.
    recording_ = backend.get();
    console::use_backend(std::move(backend));
  }
  // Borrowed; the console holds the owning pointer.
  RecordingBackend* recording_ = nullptr;
};

TEST_F(RecordingConsole, TextReachesTheCellsShown) {
  console::gotoxy(3, 2);
  console::textattr(0x1E);
  console::write_text("Hello", 5);
  console::show();
  EXPECT_EQ(recording_->line_text(2), "  Hello");
  // A cell holds the attribute in its high byte and the character in its low byte: 0x1E and 'H'
  // (0x48) make 0x1E48.
  EXPECT_EQ(recording_->cell(3, 2), 0x1E00 | 'H');
  EXPECT_EQ(recording_->cursor_x(), 8);
  EXPECT_EQ(recording_->cursor_y(), 2);
}

TEST_F(RecordingConsole, Utf8TextBecomesCp437Cells) {
  console::gotoxy(1, 1);
  // Six bytes but two characters, so just two cells may be filled.
  const std::string text = "\xe2\x94\x8c\xe2\x94\x80";  // box corner and line
  console::write_text(text.data(), text.size());
  console::show();
  EXPECT_EQ(recording_->cell(1, 1) & 0xFF, 218);
  EXPECT_EQ(recording_->cell(2, 1) & 0xFF, 196);
}

TEST_F(RecordingConsole, CursorShapeIsShown) {
  console::setcursortype(0);
  console::show();
  EXPECT_EQ(recording_->cursor_shape(), 0);
}

TEST_F(RecordingConsole, KeysComeBackAsPcCodes) {
  recording_->feed(InputEvent::key('a'));
  recording_->feed(InputEvent::extended(scan::kUp));
  EXPECT_TRUE(console::kbhit());
  EXPECT_EQ(console::getch(), 'a');
  // One extended event takes two reads, a kExtended mark and then the scan code, so the two events
  // fed give three results before -1.
  EXPECT_EQ(console::getch(), key::kExtended);
  EXPECT_EQ(console::getch(), scan::kUp);
  EXPECT_EQ(console::getch(), -1);  // the end of input
}

TEST_F(RecordingConsole, MouseReportsUpdateTheMouseAndAreNoKeys) {
  recording_->feed(InputEvent::mouse_report({mouse_button::kLeft, 12, 7}));
  recording_->feed(InputEvent::key(key::kEnter));
  // The report lies ahead of Enter in the queue. getch takes it in passing, keeps it for mouse()
  // and returns the key behind it.
  EXPECT_EQ(console::getch(), key::kEnter);
  MouseReport mouse = console::mouse();
  EXPECT_EQ(mouse.buttons, mouse_button::kLeft);
  EXPECT_EQ(mouse.column, 12);
  EXPECT_EQ(mouse.line, 7);
}

TEST_F(RecordingConsole, EventsKeepTheirKind) {
  recording_->feed(InputEvent::mouse_report({mouse_button::kRight, 80, 25}));
  InputEvent event = console::next_event(0);
  ASSERT_TRUE(event.is_mouse());
  EXPECT_EQ(event.mouse.buttons, mouse_button::kRight);
  EXPECT_EQ(console::next_event(0).kind, InputEvent::Kind::kEnd);
}

TEST_F(RecordingConsole, DrawingWaitsForAShowingPoint) {
  console::show();
  const int before = recording_->presents();
  console::gotoxy(1, 1);
  console::write_text("x", 1);
  console::setcursortype(1);
  // At most one drawing for the changes of one frame, and one at the show.
  console::show();
  // A drawing for each of the three calls plus the one at show() would make four and fail here.
  EXPECT_LE(recording_->presents() - before, 2);
  EXPECT_EQ(recording_->cell(1, 1) & 0xFF, 'x');
}

// Bytes from a list; after it, no byte arrives.
class ListedBytes final : public ByteSource {
 public:
  explicit ListedBytes(std::string bytes) : bytes_(std::move(bytes)) {}
  int next_byte(int) override {
    // Answers at once whatever its argument, so a lone Esc ends without a pause.
    if (pos_ >= bytes_.size()) return stdin_input::kNoByte;
    return static_cast<unsigned char>(bytes_[pos_++]);
  }
  bool empty() const { return pos_ >= bytes_.size(); }

 private:
  std::string bytes_;
  size_t pos_ = 0;
};

// Hands the first byte to decode() itself and the rest through the byte source, then checks that
// the decoder read the sequence to its end. The text must not be empty, as substr(1) would throw.
InputEvent decode_all(KeyDecoder& decoder, const std::string& bytes) {
  ListedBytes in(bytes.substr(1));
  InputEvent event = decoder.decode(static_cast<unsigned char>(bytes[0]), in);
  EXPECT_TRUE(in.empty()) << "bytes left after " << bytes.substr(1);
  return event;
}

TEST(KeyDecoder, TerminalSequencesBecomePcKeys) {
  struct Case {
    const char* bytes;
    // Zero for an extended key, which is told by its scan code instead.
    int code;
    int scan;
  } cases[] = {
      {"a", 'a', 0},
      {"\r", key::kEnter, 0},
      {"\n", key::kLineFeed, 0},
      {"\x7f", key::kBackspace, 0},
      {"\x03", key::kCtrlC, 0},
      {"\x1b", key::kEsc, 0},
      {"\x1b[A", 0, scan::kUp},
      {"\x1b[B", 0, scan::kDown},
      {"\x1b[C", 0, scan::kRight},
      {"\x1b[D", 0, scan::kLeft},
      {"\x1bOA", 0, scan::kUp},
      {"\x1b[H", 0, scan::kHome},
      {"\x1b[1~", 0, scan::kHome},
      {"\x1bOF", 0, scan::kEnd},
      {"\x1b[4~", 0, scan::kEnd},
      {"\x1b[2~", 0, scan::kIns},
      {"\x1b[3~", 0, scan::kDel},
      {"\x1b[5~", 0, scan::kPgUp},
      {"\x1b[6~", 0, scan::kPgDn},
      {"\x1bOP", 0, scan::kF1},
      {"\x1bOS", 0, scan::kF4},
      {"\x1b[11~", 0, scan::kF1},
      {"\x1b[15~", 0, scan::kF5},
      {"\x1b[21~", 0, scan::kF10},
      {"\x1b[24~", 0, scan::kF12},
      {"\x1b[1;5C", 0, scan::kCtrlRight},
      {"\x1b[1;5D", 0, scan::kCtrlLeft},
  };
  for (const Case& c : cases) {
    KeyDecoder decoder;
    InputEvent event = decode_all(decoder, c.bytes);
    ASSERT_TRUE(event.is_key()) << c.bytes + 1;
    EXPECT_EQ(event.code, c.code) << c.bytes + 1;
    EXPECT_EQ(event.scan, c.scan) << c.bytes + 1;
  }
}

TEST(KeyDecoder, SequencesThatNameNoKeyAreDropped) {
  for (const char* bytes : {"\x1b[99~", "\x1bOx", "\x1b[?1;2c"}) {
    KeyDecoder decoder;
    EXPECT_EQ(decode_all(decoder, bytes).kind, InputEvent::Kind::kNone) << bytes + 1;
  }
}

TEST(KeyDecoder, EscBeforeAnotherKeyKeepsThatKey) {
  KeyDecoder decoder;
  // The decoder has to read x to learn that no sequence follows, so it reports Esc and holds x for
  // the next take_held_byte().
  InputEvent esc = decode_all(decoder, "\x1bx");
  EXPECT_EQ(esc.code, key::kEsc);
  EXPECT_EQ(decoder.take_held_byte(), 'x');
  EXPECT_EQ(decoder.take_held_byte(), -1);
}

TEST(KeyDecoder, SgrMouseReportsKeepTheButtonsHeld) {
  // One decoder serves the whole test, because the buttons held are carried from report to report.
  KeyDecoder decoder;
  InputEvent press = decode_all(decoder, "\x1b[<0;10;5M");
  ASSERT_TRUE(press.is_mouse());
  EXPECT_EQ(press.mouse.buttons, mouse_button::kLeft);
  EXPECT_EQ(press.mouse.column, 10);
  EXPECT_EQ(press.mouse.line, 5);
  // The report names just the right button (2); left is added from the press before.
  InputEvent both = decode_all(decoder, "\x1b[<2;11;5M");
  EXPECT_EQ(both.mouse.buttons, mouse_button::kLeft | mouse_button::kRight);
  // The small m is a release: left goes, right stays, and the position is taken from this report.
  InputEvent release = decode_all(decoder, "\x1b[<0;11;6m");
  EXPECT_EQ(release.mouse.buttons, mouse_button::kRight);
  EXPECT_EQ(release.mouse.line, 6);
  EXPECT_EQ(decode_all(decoder, "\x1b[<64;1;1M").kind, InputEvent::Kind::kNone);  // wheel
}

}  // namespace
}  // namespace vorn
