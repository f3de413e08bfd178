// The console back end without a terminal: nothing is drawn, keys are the
// bytes of standard input, and the mouse reads as no button.
#pragma once

#include "engine/screen/console_backend.h"
#include "engine/screen/stdin_events.h"

namespace vorn {

class HeadlessBackend final : public ConsoleBackend {
 public:
  bool is_terminal() const override { return false; }
  void present(const CellScreen&) override {}
  InputEvent next_event(int wait_ms) override { return input_.next(wait_ms, nullptr); }
  bool key_waiting() override { return input_.waiting(); }
  MouseReport mouse() const override { return {0, 1, 1}; }
  void set_mouse_reporting(bool) override {}
  void suspend() override {}
  void resume(const CellScreen&) override {}
  void restore() override {}

 private:
  StdinEvents input_;
};

}  // namespace vorn
