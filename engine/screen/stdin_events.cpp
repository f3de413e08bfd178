/*
 * Turns input bytes into events under one overall deadline. A byte the decoder held back, or else
 * a newly read one, goes to the decoder, which can draw the rest of a sequence from SequenceBytes.
 * Signals, timeouts and the end of input are sorted out before decoding, and bytes that yield no
 * event send the loop round with the time left.
 */
#include "engine/screen/stdin_events.h"

#include <chrono>

#include "engine/frame/errors.h"
#include "engine/screen/key_codes.h"
#include "engine/screen/stdin_input.h"

namespace vorn {

namespace {

using Clock = std::chrono::steady_clock;

// The bytes after the first of a sequence; a signal does not end them.
class SequenceBytes final : public ByteSource {
 public:
  int next_byte(int wait_ms) override {
    const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(wait_ms);
    for (;;) {
      int b = stdin_input::next_byte(wait_ms);
      if (b != stdin_input::kInterrupted) return b;
      auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      // With 50 ms allowed and 20 gone at the signal, the next wait is 30 ms.
      wait_ms = left.count() > 0 ? static_cast<int>(left.count()) : 0;
    }
  }
};

}  // namespace

InputEvent StdinEvents::next(int wait_ms, const SignalCheck& on_signal) {
  const bool forever = wait_ms < 0;
  const Clock::time_point deadline = Clock::now() + std::chrono::milliseconds(forever ? 0 : wait_ms);
  SequenceBytes rest;
  for (;;) {
    int left = -1;
    if (!forever) {
      auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
      left = ms.count() > 0 ? static_cast<int>(ms.count()) : 0;
    }
    // A Ctrl-C noted before the wait began would not end it.
    if (g_interrupt_pending && !decoder_.holds_byte()) return InputEvent::key(key::kCtrlC);
    const int held = decoder_.take_held_byte();
    // A held byte arrived before those still unread, so it goes first.
    const int b = held >= 0 ? held : stdin_input::next_byte(left);
    if (b == stdin_input::kEndOfInput) return InputEvent::end();
    if (b == stdin_input::kNoByte) return InputEvent::none();
    if (b == stdin_input::kInterrupted) {
      if (g_interrupt_pending) return InputEvent::key(key::kCtrlC);
      if (on_signal && on_signal()) return InputEvent::none();
      continue;
    }
    InputEvent event = decoder_.decode(b, rest);
    if (event.kind != InputEvent::Kind::kNone) return event;
    // Without this check, a steady run of bytes that name no key could hold a timed wait past its
    // deadline.
    if (!forever && Clock::now() >= deadline) return InputEvent::none();
  }
}

bool StdinEvents::waiting() const { return decoder_.holds_byte() || stdin_input::byte_waiting(); }

}  // namespace vorn
