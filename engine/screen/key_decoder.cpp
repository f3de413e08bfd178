#include "engine/screen/key_decoder.h"

#include "engine/screen/cp437.h"
#include "engine/screen/key_codes.h"

namespace vorn {

namespace {

// The scan codes of one key, plain and with Shift, Ctrl or Alt, as the PC
// keyboard gives them.
struct KeyScans {
  int plain, shift, ctrl, alt;
};

constexpr KeyScans kUp{scan::kUp, scan::kUp, 141, 152};
constexpr KeyScans kDown{scan::kDown, scan::kDown, 145, 160};
constexpr KeyScans kLeft{scan::kLeft, scan::kLeft, scan::kCtrlLeft, 155};
constexpr KeyScans kRight{scan::kRight, scan::kRight, scan::kCtrlRight, 157};
constexpr KeyScans kHome{scan::kHome, scan::kHome, 119, 151};
constexpr KeyScans kEnd{scan::kEnd, scan::kEnd, 117, 159};
constexpr KeyScans kPgUp{scan::kPgUp, scan::kPgUp, 132, 153};
constexpr KeyScans kPgDn{scan::kPgDn, scan::kPgDn, 118, 161};
constexpr KeyScans kIns{scan::kIns, scan::kIns, 146, 162};
constexpr KeyScans kDel{scan::kDel, scan::kDel, 147, 163};
constexpr KeyScans kNoKey{-1, -1, -1, -1};

// F1 to F10 count up from 59 (Shift 84, Ctrl 94, Alt 104); F11 and F12
// have codes of their own.
constexpr KeyScans function_key(int n) {
  if (n == 11) return {scan::kF11, 135, 137, 139};
  if (n == 12) return {scan::kF12, 136, 138, 140};
  return {scan::kF1 + n - 1, 84 + n - 1, 94 + n - 1, 104 + n - 1};
}

// The modifiers of a key, as xterm numbers them in "ESC [ 1 ; m X"
// (m - 1 holds the bits 1 Shift, 2 Alt, 4 Ctrl) and rxvt marks them with
// the last byte; the PC has one code per key and modifier, Alt winning.
enum class Modifier { kNone, kShift, kCtrl, kAlt };

Modifier xterm_modifier(int m) {
  const int bits = m > 1 ? m - 1 : 0;
  if (bits & 2) return Modifier::kAlt;
  if (bits & 4) return Modifier::kCtrl;
  if (bits & 1) return Modifier::kShift;
  return Modifier::kNone;
}

int scan_with(const KeyScans& key, Modifier modifier) {
  switch (modifier) {
    case Modifier::kShift: return key.shift;
    case Modifier::kCtrl: return key.ctrl;
    case Modifier::kAlt: return key.alt;
    default: return key.plain;
  }
}

// The key of "ESC [ n ~": VT220 and xterm; 7 and 8 are rxvt's Home and End.
KeyScans tilde_key(int n) {
  switch (n) {
    case 1: case 7: return kHome;
    case 2: return kIns;
    case 3: return kDel;
    case 4: case 8: return kEnd;
    case 5: return kPgUp;
    case 6: return kPgDn;
    case 11: case 12: case 13: case 14: case 15: return function_key(n - 10);
    case 17: case 18: case 19: case 20: case 21: return function_key(n - 11);
    case 23: case 24: return function_key(n - 12);
    default: return kNoKey;
  }
}

// The key of a final letter: "ESC [ X", "ESC [ 1 ; m X", "ESC O X".
KeyScans letter_key(int letter) {
  switch (letter) {
    case 'A': return kUp;
    case 'B': return kDown;
    case 'C': return kRight;
    case 'D': return kLeft;
    case 'H': return kHome;
    case 'F': return kEnd;
    case 'P': return function_key(1);
    case 'Q': return function_key(2);
    case 'R': return function_key(3);
    case 'S': return function_key(4);
    default: return kNoKey;
  }
}

// rxvt's lower-case arrows: Shift with "ESC [", Ctrl with "ESC O".
KeyScans rxvt_arrow(int letter) {
  switch (letter) {
    case 'a': return kUp;
    case 'b': return kDown;
    case 'c': return kRight;
    case 'd': return kLeft;
    default: return kNoKey;
  }
}

constexpr int kShiftTabScan = 15;

InputEvent scan_event(int scan_code) {
  return scan_code < 0 ? InputEvent::none() : InputEvent::extended(scan_code);
}

int button_bit(int code) {
  switch (code & 3) {
    case 0: return mouse_button::kLeft;
    case 1: return mouse_button::kMiddle;
    case 2: return mouse_button::kRight;
    default: return 0;
  }
}

}  // namespace

InputEvent KeyDecoder::decode(int first, ByteSource& in) {
  if (first == key::kDelete) return InputEvent::key(key::kBackspace);
  if (first == key::kEsc) return decode_escape(in);
  if (first >= 0x80) return decode_utf8(first, in);
  return InputEvent::key(first);
}

// A character of two to four bytes becomes its CP437 code; one that CP437
// lacks names no key. A byte that begins no valid sequence is taken as
// CP437 itself, and a byte that breaks a sequence begins the next event.
InputEvent KeyDecoder::decode_utf8(int first, ByteSource& in) {
  int need = 0;
  if (first >= 0xC2 && first <= 0xDF) need = 1;
  else if (first >= 0xE0 && first <= 0xEF) need = 2;
  else if (first >= 0xF0 && first <= 0xF4) need = 3;
  if (need == 0) return InputEvent::key(first);
  uint32_t code = static_cast<uint32_t>(first) & (0x3Fu >> need);
  for (int i = 0; i < need; ++i) {
    const int c = in.next_byte(kEscapeWaitMs);
    if (c < 0x80 || c > 0xBF) {
      // Cut short: a lone first byte is CP437 itself; a character broken
      // later is dropped. The breaking byte begins the next event.
      if (c >= 0) held_ = c;
      return i == 0 ? InputEvent::key(first) : InputEvent::none();
    }
    code = (code << 6) | (static_cast<uint32_t>(c) & 0x3F);
  }
  const int mapped = unicode_to_cp437(code);
  // Characters that CP437 shows in the control code places stay refused:
  // as keys those codes are Ctrl combinations.
  if (mapped < 0x80) return InputEvent::none();
  return InputEvent::key(mapped);
}

InputEvent KeyDecoder::mouse_report(int code, int column, int row, bool release) {
  constexpr int kWheel = 64, kMotion = 32;
  if (code & kWheel) return InputEvent::none();
  if (!(code & kMotion)) {
    const int bit = button_bit(code);
    if (release)
      buttons_ &= ~bit;
    else
      buttons_ |= bit;
  }
  return InputEvent::mouse_report({buttons_, column, row});
}

InputEvent KeyDecoder::decode_escape(ByteSource& in) {
  const int c = in.next_byte(kEscapeWaitMs);
  if (c < 0) return InputEvent::key(key::kEsc);
  if (c == '[') return decode_csi(in);
  if (c == 'O') return decode_ss3(in);
  // Esc, then a key of its own.
  held_ = c;
  return InputEvent::key(key::kEsc);
}

// "ESC O X": SS3 keys (application cursor keys, F1 to F4), Ctrl-arrows of
// rxvt, Enter of the keypad, and "ESC O m X" with a modifier digit.
InputEvent KeyDecoder::decode_ss3(ByteSource& in) {
  int c = in.next_byte(kEscapeWaitMs);
  int modifier = 0;
  while (c >= '0' && c <= '9') {
    modifier = modifier * 10 + (c - '0');
    if (modifier > 100) return InputEvent::none();
    c = in.next_byte(kEscapeWaitMs);
  }
  if (c < 0) return InputEvent::none();
  if (c == 'M') return InputEvent::key(key::kEnter);
  const KeyScans rxvt = rxvt_arrow(c);
  if (rxvt.plain >= 0) return scan_event(rxvt.ctrl);
  return scan_event(scan_with(letter_key(c), xterm_modifier(modifier)));
}

namespace {

// The parts of "ESC [ ...": a marker byte first ('<' for a mouse report,
// '=' to '?' for the answers of private forms), up to three numbers, and
// the final byte.
struct CsiSequence {
  static constexpr int kMaxParams = 3;
  int marker = 0;
  int params[kMaxParams] = {0, 0, 0};
  int count = 0;
  int final = 0;

  int modifier() const { return count >= 2 ? params[1] : 0; }
};

// Reads a sequence from its first byte `d` up to its final byte; false
// when it breaks off. A byte that belongs to no sequence ends it; an ESC
// among them is kept in `held`.
bool read_csi(int d, ByteSource& in, CsiSequence& seq, int& held) {
  for (bool first = true;; first = false, d = in.next_byte(KeyDecoder::kEscapeWaitMs)) {
    if (d < 0) return false;
    if (first && d >= '<' && d <= '?') {
      seq.marker = d;
    } else if (d >= '0' && d <= '9') {
      if (seq.count == 0) seq.count = 1;
      int& p = seq.params[seq.count - 1];
      if (p < 10000) p = p * 10 + (d - '0');
    } else if (d == ';') {
      if (seq.count == 0) seq.count = 1;
      if (seq.count < CsiSequence::kMaxParams)
        ++seq.count;
      else
        seq.params[CsiSequence::kMaxParams - 1] = 0;
    } else if (d == '$' && seq.marker == 0) {
      seq.final = d;  // rxvt's Shift ending
      return true;
    } else if (d >= 0x40 && d <= 0x7E) {
      seq.final = d;
      return true;
    } else if (d < 0x20 || d > 0x3F) {
      if (d == key::kEsc) held = d;
      return false;
    }
  }
}

// The key of a whole "ESC [ ..." sequence without a marker.
InputEvent csi_key(const CsiSequence& seq) {
  const int d = seq.final;
  if (d == '~' || d == '$' || d == '^' || d == '@') {
    Modifier modifier = xterm_modifier(seq.modifier());
    if (d == '$') modifier = Modifier::kShift;
    if (d == '^' || d == '@') modifier = Modifier::kCtrl;
    return scan_event(scan_with(tilde_key(seq.params[0]), modifier));
  }
  if (d == 'Z') return InputEvent::extended(kShiftTabScan);
  if (d >= 'a' && d <= 'd') return seq.count == 0 ? scan_event(rxvt_arrow(d).shift) : InputEvent::none();
  return scan_event(scan_with(letter_key(d), xterm_modifier(seq.modifier())));
}

}  // namespace

// "ESC [ ...": cursor and editing keys with xterm modifiers, rxvt's
// modifier endings and Shift-arrows, the Linux console's "ESC [ [ A" to
// "E" (F1 to F5), Shift-Tab, and SGR mouse reports.
InputEvent KeyDecoder::decode_csi(ByteSource& in) {
  CsiSequence seq;
  const int c = in.next_byte(kEscapeWaitMs);
  if (c == '[') {
    const int letter = in.next_byte(kEscapeWaitMs);
    if (letter < 'A' || letter > 'E') return InputEvent::none();
    return InputEvent::extended(function_key(letter - 'A' + 1).plain);
  }
  if (!read_csi(c, in, seq, held_)) return InputEvent::none();
  if (seq.marker == '<') {
    if (seq.final != 'M' && seq.final != 'm') return InputEvent::none();
    return mouse_report(seq.params[0], seq.params[1], seq.params[2], seq.final == 'm');
  }
  if (seq.marker != 0) return InputEvent::none();
  return csi_key(seq);
}

}  // namespace vorn
