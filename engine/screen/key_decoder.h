// Turns the bytes a terminal sends into input events: characters (UTF-8
// taken as CP437), the escape sequences of the xterm, VT220, rxvt and Linux
// console keys with their modifiers, and SGR mouse reports.
#pragma once

#include "engine/screen/input_event.h"

namespace vorn {

// Where the bytes come from: a byte (0 to 255), or a negative value of
// stdin_input (no byte in time, end of input, interrupted).
class ByteSource {
 public:
  virtual ~ByteSource() = default;
  virtual int next_byte(int wait_ms) = 0;
};

class KeyDecoder {
 public:
  // How long the rest of an escape or UTF-8 sequence may take; a lone ESC
  // is Esc.
  static constexpr int kEscapeWaitMs = 50;

  // The event that begins with `first`, reading the rest of a sequence from
  // `in`. kNone for a sequence that names no key (and for a character that
  // CP437 lacks). Mouse reports carry the terminal's own 1-based column and
  // row.
  InputEvent decode(int first, ByteSource& in);

  // A byte read after the end of an event that begins the next one (the
  // byte after a lone ESC, or after a broken UTF-8 sequence); -1 when none.
  // The caller decodes it before reading further.
  int take_held_byte() {
    const int b = held_;
    held_ = -1;
    return b;
  }
  bool holds_byte() const { return held_ >= 0; }

 private:
  InputEvent decode_escape(ByteSource& in);
  InputEvent decode_csi(ByteSource& in);
  InputEvent decode_ss3(ByteSource& in);
  InputEvent decode_utf8(int first, ByteSource& in);
  InputEvent mouse_report(int code, int column, int row, bool release);

  int buttons_ = 0;   // mouse buttons held, as the reports left them
  int held_ = -1;  // see take_held_byte
};

}  // namespace vorn
