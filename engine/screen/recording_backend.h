// A console back end for tests: it keeps what was presented (cells, cursor,
// cursor shape) and hands out the input events fed to it.
#pragma once
#include <array>
#include <deque>
#include <string>

#include "engine/screen/console_backend.h"

namespace vorn {

class RecordingBackend final : public ConsoleBackend {
 public:
  // Input the console reads next; once the queue is empty, the end of input.
  void feed(const InputEvent& event) { events_.push_back(event); }

  const std::array<uint16_t, kScreenCells>& cells() const { return cells_; }
  uint16_t cell(int column, int line) const;
  // The characters of one line, trailing blanks removed.
  std::string line_text(int line) const;
  int cursor_x() const { return cursor_x_; }
  int cursor_y() const { return cursor_y_; }
  int cursor_shape() const { return cursor_shape_; }
  int presents() const { return presents_; }
  bool mouse_reporting() const { return mouse_reporting_; }
  bool suspended() const { return suspended_; }

  bool is_terminal() const override { return false; }
  void present(const CellScreen& screen) override;
  bool needs_redraw() const override { return false; }
  InputEvent next_event(int wait_ms) override;
  bool key_waiting() override;
  MouseReport mouse() const override { return mouse_; }
  void set_mouse_reporting(bool on) override { mouse_reporting_ = on; }
  void suspend() override { suspended_ = true; }
  void resume(const CellScreen& screen) override;
  void restore() override {}

 private:
  std::array<uint16_t, kScreenCells> cells_{};
  std::deque<InputEvent> events_;
  MouseReport mouse_;
  int cursor_x_ = 0, cursor_y_ = 0, cursor_shape_ = -1;
  int presents_ = 0;
  bool mouse_reporting_ = false;
  bool suspended_ = false;
};

}  // namespace vorn
