// The console back end on a terminal: the screen is drawn with ECMA-48
// sequences (CP437 as UTF-8, 16 colours), only where it changed; keys and
// mouse reports are read in raw mode. It follows resizes, hands the terminal
// back on Ctrl-Z and takes it again on fg, and puts it back as it was on
// every way out.
#pragma once
#include <memory>
#include <string>

#include "engine/screen/console_backend.h"
#include "engine/screen/screen_painter.h"
#include "engine/screen/stdin_events.h"

namespace vorn {

class TerminalBackend final : public ConsoleBackend {
 public:
  // The back end when standard input and output are a terminal, else null.
  static std::unique_ptr<TerminalBackend> open();
  ~TerminalBackend() override;
  TerminalBackend(const TerminalBackend&) = delete;
  TerminalBackend& operator=(const TerminalBackend&) = delete;

  bool is_terminal() const override;
  void present(const CellScreen& screen) override;
  bool needs_redraw() const override;
  InputEvent next_event(int wait_ms) override;
  bool key_waiting() override;
  MouseReport mouse() const override;
  void set_mouse_reporting(bool on) override;
  void suspend() override;
  void resume(const CellScreen& screen) override;
  void restore() override;

 private:
  explicit TerminalBackend(CursorShapes shapes);
  void write_out(const std::string& bytes);
  void take_terminal_size();
  // Redraws after a resize or a continue; true when it did.
  bool catch_up();
  // True when the bytes read already begin with a whole mouse report.
  bool mouse_report_buffered() const;

  ScreenPainter painter_;
  StdinEvents input_;
  const CellScreen* last_screen_ = nullptr;
  std::string out_;
  bool mouse_on_ = false;
  MouseReport mouse_;
};

}  // namespace vorn
