// The console back end without a terminal: nothing is drawn, keys are the
// bytes of standard input, and the mouse reads as no button.
#pragma once

#include "engine/screen/console_backend.h"
#include "engine/screen/stdin_events.h"

namespace vorn {

class HeadlessBackend final : public ConsoleBackend {
 public:
  HeadlessBackend();
  ~HeadlessBackend() override;

  bool is_terminal() const override;
  void present(const CellScreen&) override;
  bool needs_redraw() const override;
  InputEvent next_event(int wait_ms) override;
  bool key_waiting() override;
  MouseReport mouse() const override;
  void set_mouse_reporting(bool) override;
  void suspend() override;
  void resume(const CellScreen&) override;
  void restore() override;

 private:
  StdinEvents input_;
};

}  // namespace vorn
