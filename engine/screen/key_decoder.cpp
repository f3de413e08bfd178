#include "engine/screen/key_decoder.h"

#include "engine/screen/key_codes.h"

namespace vorn {

namespace {

// The scan code of "ESC [ n ~".
int tilde_scan(int n) {
  switch (n) {
    case 1: case 7: return scan::kHome;
    case 2: return scan::kIns;
    case 3: return scan::kDel;
    case 4: case 8: return scan::kEnd;
    case 5: return scan::kPgUp;
    case 6: return scan::kPgDn;
    case 11: return scan::kF1;
    case 12: return scan::kF2;
    case 13: return scan::kF3;
    case 14: return scan::kF4;
    case 15: return scan::kF5;
    case 17: return scan::kF6;
    case 18: return scan::kF7;
    case 19: return scan::kF8;
    case 20: return scan::kF9;
    case 21: return scan::kF10;
    case 23: return scan::kF11;
    case 24: return scan::kF12;
    default: return -1;
  }
}

// The scan code of "ESC [ letter", "ESC [ 1 ; m letter" or "ESC O letter".
int letter_scan(int letter, int modifier) {
  const bool ctrl = modifier == 5;
  switch (letter) {
    case 'A': return scan::kUp;
    case 'B': return scan::kDown;
    case 'C': return ctrl ? scan::kCtrlRight : scan::kRight;
    case 'D': return ctrl ? scan::kCtrlLeft : scan::kLeft;
    case 'H': return scan::kHome;
    case 'F': return scan::kEnd;
    case 'P': return scan::kF1;
    case 'Q': return scan::kF2;
    case 'R': return scan::kF3;
    case 'S': return scan::kF4;
    default: return -1;
  }
}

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
  if (first != key::kEsc) return InputEvent::key(first);
  return decode_escape(in);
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
  int c = in.next_byte(kEscapeWaitMs);
  if (c < 0) return InputEvent::key(key::kEsc);
  if (c == 'O') {
    int letter = in.next_byte(kEscapeWaitMs);
    return letter < 0 ? InputEvent::none() : scan_event(letter_scan(letter, 0));
  }
  if (c != '[') {
    // Esc, then a key of its own.
    held_ = c;
    return InputEvent::key(key::kEsc);
  }
  constexpr int kMaxParams = 3;
  int params[kMaxParams] = {0, 0, 0};
  int count = 0;
  bool mouse = false;
  for (;;) {
    int d = in.next_byte(kEscapeWaitMs);
    if (d < 0) return InputEvent::none();
    if (d == '<' && count == 0 && !mouse) {
      mouse = true;
    } else if (d >= '0' && d <= '9') {
      if (count == 0) count = 1;
      int& p = params[count - 1];
      if (count <= kMaxParams && p < 10000) p = p * 10 + (d - '0');
    } else if (d == ';') {
      if (count == 0) count = 1;
      if (++count > kMaxParams) count = kMaxParams;
    } else if (mouse) {
      if (d != 'M' && d != 'm') return InputEvent::none();
      return mouse_report(params[0], params[1], params[2], d == 'm');
    } else if (d == '~') {
      return scan_event(tilde_scan(params[0]));
    } else if (d >= 0x40 && d <= 0x7E) {
      return scan_event(letter_scan(d, count >= 2 ? params[1] : 0));
    }
  }
}

}  // namespace vorn
