// The key decoder: terminal bytes to PC key codes, for the xterm, VT220,
// rxvt and Linux console forms, modifiers, Esc before a key, UTF-8, and
// sequences that arrive byte by byte.
#include <gtest/gtest.h>

#include <deque>
#include <string>
#include <vector>

#include "engine/screen/key_codes.h"
#include "engine/screen/key_decoder.h"
#include "engine/screen/stdin_input.h"

namespace vorn {
namespace {

// Bytes that arrive with a delay before each; a read that does not wait
// long enough for the next byte gets nothing (and the time passes).
class TimedBytes final : public ByteSource {
 public:
  struct Arrival {
    int delay_ms;
    int byte;
  };
  explicit TimedBytes(std::deque<Arrival> bytes) : bytes_(std::move(bytes)) {}
  // All bytes at once, as a pipe or a paste delivers them.
  static TimedBytes at_once(const std::string& text) {
    std::deque<Arrival> bytes;
    for (char c : text) bytes.push_back({0, static_cast<unsigned char>(c)});
    return TimedBytes(std::move(bytes));
  }
  // One byte every `gap_ms`.
  static TimedBytes spaced(const std::string& text, int gap_ms) {
    TimedBytes in = at_once(text);
    for (Arrival& a : in.bytes_) a.delay_ms = gap_ms;
    return in;
  }

  int next_byte(int wait_ms) override {
    if (bytes_.empty()) return stdin_input::kEndOfInput;
    Arrival& next = bytes_.front();
    if (wait_ms >= 0 && next.delay_ms > wait_ms) {
      next.delay_ms -= wait_ms;
      return stdin_input::kNoByte;
    }
    const int b = next.byte;
    bytes_.pop_front();
    return b;
  }
  bool empty() const { return bytes_.empty(); }

 private:
  std::deque<Arrival> bytes_;
};

// Events in a compact form: "a" style characters as their code, "0,72" for
// an extended key, "mouse B C L" for a report.
std::string describe(const InputEvent& e) {
  if (e.is_mouse())
    return "mouse " + std::to_string(e.mouse.buttons) + " " + std::to_string(e.mouse.column) +
           " " + std::to_string(e.mouse.line);
  if (e.code == key::kExtended) return "0," + std::to_string(e.scan);
  return std::to_string(e.code);
}

std::string ext(int scan_code) { return "0," + std::to_string(scan_code); }
std::string chr(int code) { return std::to_string(code); }

// Every event the bytes give, as the console reads them: a pending byte
// first, else the next byte however long it takes.
std::vector<std::string> decode_stream(TimedBytes in) {
  KeyDecoder decoder;
  std::vector<std::string> events;
  for (;;) {
    int first = decoder.take_held_byte();
    if (first < 0) first = in.next_byte(-1);
    if (first < 0) break;
    const InputEvent e = decoder.decode(first, in);
    if (e.kind != InputEvent::Kind::kNone) events.push_back(describe(e));
  }
  return events;
}

struct Case {
  const char* bytes;
  std::vector<std::string> events;
};

void expect_cases(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    EXPECT_EQ(decode_stream(TimedBytes::at_once(c.bytes)), c.events);
  }
}

TEST(KeyDecoder, CharactersAndControlKeys) {
  expect_cases({
      {"a", {chr('a')}},
      {"~", {chr('~')}},
      {"\r", {chr(key::kEnter)}},
      {"\n", {chr(key::kLineFeed)}},
      {"\t", {chr(key::kTab)}},
      {"\x7f", {chr(key::kBackspace)}},
      {"\x08", {chr(key::kBackspace)}},
      {"\x03", {chr(key::kCtrlC)}},
      {"\x04", {chr(key::kCtrlD)}},
      {"\x1b", {chr(key::kEsc)}},
      {"\x1b\x1b", {chr(key::kEsc), chr(key::kEsc)}},
      {"\x1b\r", {chr(key::kEsc), chr(key::kEnter)}},
  });
}

TEST(KeyDecoder, CursorAndEditingKeysInEveryForm) {
  expect_cases({
      // xterm and VT220
      {"\x1b[A", {ext(scan::kUp)}},
      {"\x1b[B", {ext(scan::kDown)}},
      {"\x1b[C", {ext(scan::kRight)}},
      {"\x1b[D", {ext(scan::kLeft)}},
      {"\x1b[H", {ext(scan::kHome)}},
      {"\x1b[F", {ext(scan::kEnd)}},
      {"\x1b[1~", {ext(scan::kHome)}},
      {"\x1b[4~", {ext(scan::kEnd)}},
      {"\x1b[2~", {ext(scan::kIns)}},
      {"\x1b[3~", {ext(scan::kDel)}},
      {"\x1b[5~", {ext(scan::kPgUp)}},
      {"\x1b[6~", {ext(scan::kPgDn)}},
      // application mode
      {"\x1bOA", {ext(scan::kUp)}},
      {"\x1bOB", {ext(scan::kDown)}},
      {"\x1bOC", {ext(scan::kRight)}},
      {"\x1bOD", {ext(scan::kLeft)}},
      {"\x1bOH", {ext(scan::kHome)}},
      {"\x1bOF", {ext(scan::kEnd)}},
      {"\x1bOM", {chr(key::kEnter)}},
      // rxvt
      {"\x1b[7~", {ext(scan::kHome)}},
      {"\x1b[8~", {ext(scan::kEnd)}},
      {"\x1b[a", {ext(scan::kUp)}},
      {"\x1b[d", {ext(scan::kLeft)}},
      {"\x1bOc", {ext(scan::kCtrlRight)}},
      {"\x1bOd", {ext(scan::kCtrlLeft)}},
      {"\x1bOa", {ext(141)}},
      {"\x1b[7^", {ext(119)}},
      {"\x1b[3$", {ext(scan::kDel)}},
      {"\x1b[3^", {ext(147)}},
      {"\x1b[Z", {ext(15)}},  // Shift-Tab
  });
}

TEST(KeyDecoder, FunctionKeysInEveryForm) {
  expect_cases({
      {"\x1bOP", {ext(scan::kF1)}},
      {"\x1bOQ", {ext(scan::kF2)}},
      {"\x1bOR", {ext(scan::kF3)}},
      {"\x1bOS", {ext(scan::kF4)}},
      {"\x1b[11~", {ext(scan::kF1)}},
      {"\x1b[12~", {ext(scan::kF2)}},
      {"\x1b[13~", {ext(scan::kF3)}},
      {"\x1b[14~", {ext(scan::kF4)}},
      {"\x1b[15~", {ext(scan::kF5)}},
      {"\x1b[17~", {ext(scan::kF6)}},
      {"\x1b[18~", {ext(scan::kF7)}},
      {"\x1b[19~", {ext(scan::kF8)}},
      {"\x1b[20~", {ext(scan::kF9)}},
      {"\x1b[21~", {ext(scan::kF10)}},
      {"\x1b[23~", {ext(scan::kF11)}},
      {"\x1b[24~", {ext(scan::kF12)}},
      // the Linux console
      {"\x1b[[A", {ext(scan::kF1)}},
      {"\x1b[[B", {ext(scan::kF2)}},
      {"\x1b[[C", {ext(scan::kF3)}},
      {"\x1b[[D", {ext(scan::kF4)}},
      {"\x1b[[E", {ext(scan::kF5)}},
  });
}

TEST(KeyDecoder, ModifiersGiveThePcCodesOfShiftCtrlAndAlt) {
  expect_cases({
      {"\x1b[1;5C", {ext(scan::kCtrlRight)}},
      {"\x1b[1;5D", {ext(scan::kCtrlLeft)}},
      {"\x1b[1;5A", {ext(141)}},
      {"\x1b[1;5B", {ext(145)}},
      {"\x1b[1;2A", {ext(scan::kUp)}},    // Shift-Up is Up
      {"\x1b[1;3A", {ext(152)}},          // Alt-Up
      {"\x1b[1;3D", {ext(155)}},          // Alt-Left
      {"\x1b[1;6C", {ext(scan::kCtrlRight)}},  // Ctrl-Shift
      {"\x1b[1;7C", {ext(157)}},          // Ctrl-Alt: Alt wins
      {"\x1b[1;5H", {ext(119)}},          // Ctrl-Home
      {"\x1b[1;5F", {ext(117)}},          // Ctrl-End
      {"\x1b[5;5~", {ext(132)}},          // Ctrl-PgUp
      {"\x1b[6;5~", {ext(118)}},          // Ctrl-PgDn
      {"\x1b[3;5~", {ext(147)}},          // Ctrl-Del
      {"\x1b[1;2P", {ext(84)}},           // Shift-F1
      {"\x1b[15;5~", {ext(98)}},          // Ctrl-F5
      {"\x1b[1;3P", {ext(104)}},          // Alt-F1
      {"\x1b[21;3~", {ext(113)}},         // Alt-F10
      {"\x1b[24;3~", {ext(140)}},         // Alt-F12
      {"\x1bO5C", {ext(scan::kCtrlRight)}},
  });
}

TEST(KeyDecoder, EscWithAnotherKeyRightAfterItIsEscAndThatKey) {
  expect_cases({
      {"\x1bq", {chr(key::kEsc), chr('q')}},
      {"\x1b" "1", {chr(key::kEsc), chr('1')}},
      {"\x1b.", {chr(key::kEsc), chr('.')}},
      {"\x1b\xc3\xa9", {chr(key::kEsc), chr(130)}},
  });
}

TEST(KeyDecoder, Utf8BecomesCp437WhereItExists) {
  expect_cases({
      {"\xc3\xa9", {chr(130)}},           // é
      {"\xc3\x87", {chr(128)}},           // Ç
      {"\xe2\x94\x80", {chr(196)}},       // ─
      {"\xc2\xa0", {chr(255)}},           // no-break space
      {"\xe2\x82\xac", {}},               // € is not in CP437: refused
      {"\xf0\x9f\x98\x80", {}},           // an emoji: refused
      {"a\xe2\x82\xac" "b", {chr('a'), chr('b')}},  // the rest of the line stays
      {"\xe2\x98\xba", {}},               // ☺ sits on a control code: refused
      {"\x82", {chr(0x82)}},              // a byte that begins nothing: itself
      {"\xc3" "a", {chr(0xC3), chr('a')}},  // a sequence cut short
      {"\xe2\x94" "a", {chr('a')}},       // broken later: dropped
  });
}

TEST(KeyDecoder, SequencesThatNameNoKeyAreDroppedWithTheirBytes) {
  expect_cases({
      {"\x1b[99~x", {chr('x')}},
      {"\x1b[?1;2cx", {chr('x')}},
      {"\x1bO~x", {chr('x')}},
      {"\x1b[1;5Xx", {chr('x')}},
      {"\x1b[\x1b[A", {ext(scan::kUp)}},  // a new sequence begins the next key
      {"\x1b[<64;1;1M", {}},               // the wheel
  });
}

TEST(KeyDecoder, SequencesArrivingByteByByteAreStillOneKey) {
  const std::vector<Case> cases = {
      {"\x1b[A", {ext(scan::kUp)}},
      {"\x1b[1;5C", {ext(scan::kCtrlRight)}},
      {"\x1b[15~", {ext(scan::kF5)}},
      {"\x1bOP", {ext(scan::kF1)}},
      {"\x1b[[C", {ext(scan::kF3)}},
      {"\xe2\x94\x80", {chr(196)}},
      {"\x1b[<0;10;5M", {"mouse 1 10 5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(std::string(c.bytes)));
    const int gap = KeyDecoder::kEscapeWaitMs - 10;
    EXPECT_EQ(decode_stream(TimedBytes::spaced(c.bytes, gap)), c.events);
  }
}

TEST(KeyDecoder, AnEscWithNothingSoonAfterIsEsc) {
  const int late = KeyDecoder::kEscapeWaitMs + 10;
  EXPECT_EQ(decode_stream(TimedBytes({{0, 27}, {late, '['}, {0, 'A'}})),
            (std::vector<std::string>{chr(key::kEsc), chr('['), chr('A')}));
  EXPECT_EQ(decode_stream(TimedBytes({{0, 27}, {late, 'x'}})),
            (std::vector<std::string>{chr(key::kEsc), chr('x')}));
  // The end of input right after it.
  EXPECT_EQ(decode_stream(TimedBytes::at_once("a\x1b")),
            (std::vector<std::string>{chr('a'), chr(key::kEsc)}));
}

TEST(KeyDecoder, MouseReportsKeepTheButtonsHeld) {
  EXPECT_EQ(decode_stream(TimedBytes::at_once("\x1b[<0;10;5M\x1b[<2;11;5M\x1b[<0;11;6m"
                                              "\x1b[<1;3;4M\x1b[<1;3;4m\x1b[<2;11;6m")),
            (std::vector<std::string>{"mouse 1 10 5", "mouse 3 11 5", "mouse 2 11 6",
                                      "mouse 6 3 4", "mouse 2 3 4", "mouse 0 11 6"}));
}

}  // namespace
}  // namespace vorn
