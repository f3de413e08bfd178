// Input events decoded from the bytes of standard input (a terminal in raw
// mode, or a pipe or file when headless).
#pragma once
#include <functional>

#include "engine/screen/input_event.h"
#include "engine/screen/key_decoder.h"

namespace vorn {

class StdinEvents {
 public:
  // Runs when a signal ends a wait; returns true when the wait should end
  // with no event (the caller has something to do first).
  using SignalCheck = std::function<bool()>;

  // The next event within wait_ms (negative: no limit). A Ctrl-C noted while
  // waiting arrives as the key Ctrl-C. Sequences that name no key are
  // dropped.
  InputEvent next(int wait_ms, const SignalCheck& on_signal);
  bool waiting() const;

 private:
  KeyDecoder decoder_;
};

}  // namespace vorn
